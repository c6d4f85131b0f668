# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# An Arch Linux build of the source release as it stands: makepkg with a packager's
# PKGBUILD (arch/PKGBUILD) and, for a makepkg without Arch's own configuration, Arch's
# build flags, LTO, debug package and stripping (arch/makepkg.conf). makepkg must pass,
# its check() running the tests, and make the package and its -debug package; the
# package must give what distribution_build.cmake asks. makepkg refuses to run as root:
# run by root, the test runs it as the user nobody, in a folder of nobody's.
# The folder's path has neither a space nor a parenthesis: makepkg's debug option puts
# the source folder into CFLAGS (-ffile-prefix-map), which cannot hold either.
#
# cmake -DBUILD=<build tree> -DRELEASE=<folder with the source release> -DARCH=<the arch/
#       fixture> -DELF_TEST=<linux_elf_test.sh> -DBASH=<bash> -DREADELF=<readelf>
#       -DGLIBC_NEEDS=<cmake/glibc-needs.cmake> -DWORK=<folder> -P arch_build_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/archives.cmake)
include(${BUILD}/CPackSourceConfig.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/distribution_build.cmake)
distribution_work(WORK arch)
set(build_folder ${WORK}/build)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${build_folder})
file(COPY ${RELEASE}/${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz ${ARCH}/PKGBUILD DESTINATION ${build_folder})
file(COPY ${ARCH}/makepkg.conf DESTINATION ${WORK})

packager_environment(${WORK} as_user)
# The PKGBUILD's depends and makedepends name Arch's packages, which pacman here does not
# know.
execute_process(COMMAND ${as_user} makepkg --nodeps --config ${WORK}/makepkg.conf
    WORKING_DIRECTORY ${build_folder} OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(WRITE ${WORK}/makepkg.log "${log}")
file(GLOB made RELATIVE ${build_folder} ${build_folder}/*.pkg.tar.zst)
list(SORT made)
if(NOT status EQUAL 0 OR NOT made MATCHES "^product-report-1[^;]*;product-report-debug-")
    string(REGEX MATCHALL "[^\n]*[*][*][*]Failed[^\n]*(\n[^\n]+)?(\n[^\n]+)?(\n[^\n]+)?" failed_tests "${log}")
    string(REGEX MATCHALL "==> ERROR:[^\n]*" errors "${log}")
    list(JOIN failed_tests "\n" failed_tests)
    list(JOIN errors "\n" errors)
    message(FATAL_ERROR "makepkg exited ${status} and made ${made}:\n${failed_tests}\n${errors}\n"
        "(all of it in ${WORK}/makepkg.log)")
endif()
list(GET made 0 package)
set(package ${build_folder}/${package})

file(MAKE_DIRECTORY ${WORK}/unpacked)
unpack_archive(${package} ${WORK}/unpacked)
# The program's own compile flags, as the build tree that makepkg leaves has them.
file(STRINGS ${build_folder}/src/build/CMakeFiles/product-report.dir/flags.make compile REGEX "^CXX_(FLAGS|DEFINES) =")
set(faults)
check_distribution_package(${WORK}/unpacked /usr/share/licenses/product-report/LICENSE "${compile}" faults)
end_distribution_build(makepkg ${package} "${faults}" "${log}" "${made}" "; ${elf_summary}")
