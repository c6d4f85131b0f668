# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# A Fedora-style build of the source release as it stands: rpmbuild with a packager's
# recipe (rpm/product-report.spec) and, for an rpm without Fedora's own macros, Fedora's
# build flags, debug packages and %cmake macros (rpm/macros). The project is unpacked and
# built in a folder whose path has a space and a parenthesis (rpm's own folders have
# none: rpm 4.18 unpacks the sources and globs %files unquoted). rpmbuild must pass, its
# %check running the tests, and make the package and its debug packages; the package
# must give what distribution_build.cmake asks, with the licence as its %license.
# rpmbuild runs as the user nobody when the test is run by root.
#
# cmake -DBUILD=<build tree> -DRELEASE=<folder with the source release> -DRPM=<the rpm/
#       fixture> -DELF_TEST=<linux_elf_test.sh> -DBASH=<bash> -DREADELF=<readelf>
#       -DGLIBC_NEEDS=<cmake/glibc-needs.cmake> -DWORK=<folder> -P rpm_build_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/archives.cmake)
include(${BUILD}/CPackSourceConfig.cmake)
set(source_release ${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz)
include(${CMAKE_CURRENT_LIST_DIR}/distribution_build.cmake)
# rpm's debug-package scripts (find-debuginfo, brp-strip) cannot read a path that is not
# ASCII under the C locale.
distribution_work(WORK rpm ASCII)
set(top ${WORK}/rpmbuild)
set(build_folder "${WORK}/a dir (1)")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY "${build_folder}")
file(COPY ${RELEASE}/${source_release} DESTINATION ${top}/SOURCES)
file(COPY ${RPM}/macros ${RPM}/product-report.spec DESTINATION ${WORK}/rpm)

# The packager's environment, with no rpm macros of the caller's (HOME).
packager_environment(${WORK} as_user)
# The BuildRequires name Fedora's packages, which this rpm's database does not know.
execute_process(COMMAND ${as_user} rpmbuild -bb --nodeps --define "_topdir ${top}" --define "_builddir ${build_folder}"
                        --load ${WORK}/rpm/macros ${WORK}/rpm/product-report.spec
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(WRITE ${WORK}/rpmbuild.log "${log}")
file(GLOB made RELATIVE ${top}/RPMS ${top}/RPMS/*/*.rpm)
list(SORT made)
if(NOT status EQUAL 0 OR NOT made MATCHES "/product-report-1[^;]*;[^;]*/product-report-debuginfo-[^;]*;[^;]*/product-report-debugsource-")
    # What failed: the tests of %check that did, and rpmbuild's own account.
    string(REGEX MATCHALL "[^\n]*[*][*][*]Failed[^\n]*(\n[^\n]+)?(\n[^\n]+)?(\n[^\n]+)?" failed_tests "${log}")
    string(REGEX MATCH "RPM build errors:.*" errors "${log}")
    list(JOIN failed_tests "\n" failed_tests)
    message(FATAL_ERROR "rpmbuild exited ${status} and made ${made}:\n${failed_tests}\n${errors}"
        "(all of it in ${WORK}/rpmbuild.log)")
endif()
list(GET made 0 package)
set(package ${top}/RPMS/${package})

file(MAKE_DIRECTORY ${WORK}/unpacked)
unpack_archive(${package} ${WORK}/unpacked)
# The program's own compile command, as %cmake_build shows it.
string(REGEX MATCH "[^\n]* -o CMakeFiles/product-report[.]dir/src/main[.]cpp[.]o -c [^\n]*" compile "${log}")
set(licence /usr/share/licenses/product-report/LICENSE)
set(faults)
check_distribution_package(${WORK}/unpacked ${licence} "${compile}" faults)
execute_process(COMMAND rpm -qp --licensefiles ${package} OUTPUT_VARIABLE licence_files COMMAND_ERROR_IS_FATAL ANY)
if(NOT licence_files STREQUAL "${licence}\n")
    list(APPEND faults "its %license files are not ${licence} alone but: ${licence_files}")
endif()

end_distribution_build("rpmbuild -bb" ${package} "${faults}" "${log}" "${made}" "; ${elf_summary}")
