# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# A distribution's build of the source release as it stands: the release unpacked in a
# folder whose path has a space and a parenthesis, a minimal debian/ beside it
# (debhelper 13, dh --buildsystem=cmake, the tests on, the build type dh's own), and
# dpkg-buildpackage -us -uc -b (as the user nobody when the test is run by root), which
# must pass and make the package and its debug symbols; the package carries the licence
# in its copyright file, not as a LICENSE. Told not to run the tests, a build configures
# no GoogleTest.
#
# cmake -DRELEASE=<folder with the source release> -DDEBIAN=<the debian/ fixture>
#       -DWORK=<folder> -P debian_build_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/distribution_build.cmake)
unpack_release(debian)
# Writable, as the packager's own debian/ is, whatever the fixture's permissions are
# (dh_gencontrol fails on a read-only debian/control); rules executable.
file(COPY ${DEBIAN}/ DESTINATION "${tree}/debian" NO_SOURCE_PERMISSIONS)
file(CHMOD "${tree}/debian/rules" PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

packager_environment(${WORK} as_user)
execute_process(COMMAND ${as_user} dpkg-buildpackage -us -uc -b
    WORKING_DIRECTORY "${tree}" OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(GLOB made RELATIVE "${work}" "${work}/*.deb")
list(SORT made)
if(NOT status EQUAL 0 OR NOT made MATCHES "product-report-dbgsym_.*;product-report_")
    message(FATAL_ERROR "dpkg-buildpackage exited ${status} and made ${made}:\n${log}")
endif()
expect_tests_ran("dpkg-buildpackage -us -uc -b" "${log}")
# The copyright file alone carries the licence (a LICENSE beside it is lintian's
# extra-license-file), and the README names that file, not a LICENSE.
set(package ${made})
list(FILTER package INCLUDE REGEX "^product-report_")
execute_process(COMMAND dpkg-deb -x "${work}/${package}" "${work}/unpacked" COMMAND_ERROR_IS_FATAL ANY)
set(doc "${work}/unpacked/usr/share/doc/product-report")
file(GLOB_RECURSE licence_files RELATIVE "${work}/unpacked" "${work}/unpacked/*LICENSE*")
file(READ "${doc}/README" readme)
if(licence_files)
    fail("${package} holds ${licence_files}")
endif()
if(NOT EXISTS "${doc}/copyright")
    fail("${package} has no copyright file")
endif()
if(readme MATCHES "LICENSE")
    fail("${package}'s README names a LICENSE")
endif()
if(NOT readme MATCHES "\n    /usr/share/doc/product-report/copyright ")
    fail("${package}'s README does not name /usr/share/doc/product-report/copyright")
endif()
# Told not to run the tests, a build configures no GoogleTest, which it would lack.
execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_OPTIONS=nocheck
                        ${CMAKE_COMMAND} -S "${tree}" -B "${work}/nocheck"
    OUTPUT_VARIABLE nocheck ERROR_VARIABLE nocheck COMMAND_ERROR_IS_FATAL ANY)
if(nocheck MATCHES "GoogleTest")
    fail("with DEB_BUILD_OPTIONS=nocheck, configure takes GoogleTest:\n${nocheck}")
endif()
end_distribution_build("dpkg-buildpackage -us -uc -b: ${tests_summary}; made ${made}")

