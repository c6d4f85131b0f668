# A Fedora-style build of the source release as it stands: rpmbuild with a packager's
# spec (rpm/product-report.spec) and, for an rpm without Fedora's own macros, Fedora's
# build flags, debug packages and %cmake macros (rpm/macros). The project is unpacked and
# built in a folder whose path has a space and a parenthesis (rpm's own folders have
# none: rpm 4.18 unpacks the sources and globs %files unquoted). rpmbuild must pass, its
# %check running the tests, and make the package and its debug packages. The package
# needs the shared C++ runtime, libstdc++.so.6, as the distribution ships it, and the
# glibc that packed relative relocations ask for, so the distribution's link flags
# reached the link; its binary, as rpm stripped it, keeps the protections that
# linux_elf_test.sh checks (linked shared, no glibc floor stated); the compiler kept the
# distribution's _FORTIFY_SOURCE level; the licence is the package's %license, where its
# README says it is.
#
# cmake -DBUILD=<build tree> -DRELEASE=<folder with the source release> -DRPM=<the rpm/
#       fixture> -DELF_TEST=<linux_elf_test.sh> -DBASH=<bash> -DREADELF=<readelf>
#       -DGLIBC_NEEDS=<cmake/glibc-needs.cmake> -DWORK=<folder> -P rpm_build_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${BUILD}/CPackSourceConfig.cmake)
set(source_release ${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz)
set(top ${WORK}/rpmbuild)
set(build_folder "${WORK}/a dir (1)")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY "${build_folder}" ${WORK}/home)
file(COPY ${RELEASE}/${source_release} DESTINATION ${top}/SOURCES)

# The packager's environment, not the caller's build settings, nor rpm macros of its own.
foreach(variable IN ITEMS CC CXX CFLAGS CXXFLAGS LDFLAGS SOURCE_DATE_EPOCH MAKEFLAGS)
    unset(ENV{${variable}})
endforeach()
set(ENV{HOME} ${WORK}/home)
# The BuildRequires name Fedora's packages, which this rpm's database does not know.
execute_process(COMMAND rpmbuild -bb --nodeps --define "_topdir ${top}" --define "_builddir ${build_folder}"
                        --load ${RPM}/macros ${RPM}/product-report.spec
    OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE status)
file(WRITE ${WORK}/rpmbuild.log "${log}")
file(GLOB made RELATIVE ${top}/RPMS ${top}/RPMS/*/*.rpm)
list(SORT made)
if(NOT status EQUAL 0 OR NOT made MATCHES "/product-report-1[^;]*;[^;]*/product-report-debuginfo-[^;]*;[^;]*/product-report-debugsource-")
    # What failed: the tests of %check that did, and rpmbuild's own account.
    string(REGEX MATCHALL "[^\n]*[*][*][*]Failed[^\n]*\n[^\n]*" failed_tests "${log}")
    string(REGEX MATCH "RPM build errors:.*" errors "${log}")
    list(JOIN failed_tests "\n" failed_tests)
    message(FATAL_ERROR "rpmbuild exited ${status} and made ${made}:\n${failed_tests}\n${errors}"
        "(all of it in ${WORK}/rpmbuild.log)")
endif()
list(GET made 0 package)
set(package ${top}/RPMS/${package})

set(faults)
execute_process(COMMAND rpm -qp --requires ${package} OUTPUT_VARIABLE requires COMMAND_ERROR_IS_FATAL ANY)
if(NOT requires MATCHES "(^|\n)libstdc[+][+][.]so[.]6[(][)]")
    list(APPEND faults "it does not need the shared C++ runtime libstdc++.so.6")
endif()
if(NOT requires MATCHES "[(]GLIBC_ABI_DT_RELR[)]")
    list(APPEND faults "it does not need GLIBC_ABI_DT_RELR: -Wl,-z,pack-relative-relocs did not reach the link")
endif()
# The program's own compile command, as %cmake_build shows it.
string(REGEX MATCH "[^\n]* -o CMakeFiles/product-report[.]dir/src/main[.]cpp[.]o -c [^\n]*" compile "${log}")
if(NOT compile MATCHES "_FORTIFY_SOURCE=3" OR compile MATCHES "_FORTIFY_SOURCE=[^3]")
    list(APPEND faults "src/main.cpp is not compiled with the distribution's _FORTIFY_SOURCE=3 alone: ${compile}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E make_directory ${WORK}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package} WORKING_DIRECTORY ${WORK}/unpacked
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${BASH} ${ELF_TEST} ${READELF} ${WORK}/unpacked/usr/bin/product-report shared none
                        ${CMAKE_COMMAND} ${GLIBC_NEEDS}
    OUTPUT_VARIABLE elf ERROR_VARIABLE elf RESULT_VARIABLE elf_status)
if(NOT elf_status EQUAL 0)
    list(APPEND faults "its binary: ${elf}")
endif()

set(licence /usr/share/licenses/product-report/LICENSE)
execute_process(COMMAND rpm -qp --licensefiles ${package} OUTPUT_VARIABLE licence_files COMMAND_ERROR_IS_FATAL ANY)
file(READ ${WORK}/unpacked/usr/share/doc/product-report/README readme)
if(NOT licence_files STREQUAL "${licence}\n")
    list(APPEND faults "its licence files are not ${licence} alone but: ${licence_files}")
endif()
if(NOT readme MATCHES "\n    ${licence}\n")
    list(APPEND faults "its README does not name ${licence}")
endif()

if(faults)
    list(JOIN faults "; " faults)
    message(FATAL_ERROR "${package}: ${faults}")
endif()
string(REGEX MATCH "[0-9]+% tests passed[^\n]*" tests "${log}")
string(STRIP "${elf}" elf)
message(STATUS "rpmbuild -bb: ${tests}; made ${made}; ${elf}")
