# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# What the tests that build a distribution's package of the source release share
# (debian_build_test.cmake, rpm_build_test.cmake, arch_build_test.cmake).
#
# distribution_work(<variable> <name> [ASCII]): the folder that the build works in, the
# one in <variable> (WORK) unless the user nobody, as whom a build run by root works,
# cannot reach it (a build tree under root's own home, say), or, with ASCII, its path is
# not ASCII (which rpm's scripts cannot read): then a new folder of its own in /tmp,
# /tmp/product-report-<name>-<random>, which the test removes when it passes
# (<variable>_TEMPORARY).
#
# end_distribution_build(<tool> <package> <faults> <log> <made> [<summary>]): the test's
# end: it fails with the faults found in the package, or where the tool's log shows that
# the build's own tests did not run (a build that runs none passes too); else it says
# what the tests and the tool gave, and removes the folder of its own in /tmp that
# distribution_work chose, if it did.
#
# packager_environment(<work folder> <variable>): the packager's environment rather than
# the caller's build settings (compilers, flags, SOURCE_DATE_EPOCH, MAKEFLAGS), HOME in
# <work folder>/home; and, run by root, <work folder> handed to the user nobody and
# <variable> set to the command that runs a command as nobody, as a distribution builds
# its packages as a user of no privilege (whose build cannot write into the system);
# else <variable> empty.
#
# check_distribution_package(<unpacked package> <licence's path in it>
#                            <compile flags of src/main.cpp> <list of faults to append to>),
# with BASH, ELF_TEST (linux_elf_test.sh), READELF and GLIBC_NEEDS
# (cmake/glibc-needs.cmake) set: what a distribution's build of the program must give,
# whatever the distribution. The binary needs the shared C++ runtime, libstdc++.so.6, as
# the distribution ships it, and the glibc that packed relative relocations ask for
# (GLIBC_ABI_DT_RELR), which shows that the distribution's link flags reached the link;
# it keeps the protections that linux_elf_test.sh checks, linked shared and held to no
# glibc floor, as the build states none; the program was compiled with the
# distribution's _FORTIFY_SOURCE level alone; and the README names where the licence is,
# a file that the package holds. Sets elf_summary to what linux_elf_test.sh says of the
# binary.
function(distribution_work variable name)
    set(work ${${variable}})
    set(reason)
    string(REGEX MATCH "[^ -~]" not_ascii "${work}")
    if(not_ascii AND "ASCII" IN_LIST ARGN)
        set(reason "its scripts cannot read the path ${work}")
    else()
        execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(uid STREQUAL "0")
            file(MAKE_DIRECTORY ${work})
            execute_process(COMMAND id -g nobody OUTPUT_VARIABLE gid OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
            execute_process(COMMAND setpriv --reuid=nobody --regid=${gid} --clear-groups test -x ${work}
                RESULT_VARIABLE status)
            if(NOT status EQUAL 0)
                set(reason "the user nobody, who builds it, cannot reach ${work}")
            endif()
        endif()
    endif()
    set(${variable}_TEMPORARY OFF PARENT_SCOPE)
    if(reason)
        string(RANDOM LENGTH 12 suffix)
        set(work /tmp/product-report-${name}-${suffix})
        message(STATUS "The build works in ${work}: ${reason}")
        set(${variable} ${work} PARENT_SCOPE)
        set(${variable}_TEMPORARY ON PARENT_SCOPE)
    endif()
endfunction()

function(end_distribution_build tool package faults log made)
    if(faults)
        list(JOIN faults "; " faults)
        message(FATAL_ERROR "${package}: ${faults}")
    endif()
    string(REGEX MATCH "[0-9]+% tests passed[^\n]*" tests "${log}")
    if(NOT tests)
        message(FATAL_ERROR "${tool} ran no tests, though they are on:\n${log}")
    endif()
    list(JOIN ARGN "; " summary)
    message(STATUS "${tool}: ${tests}; made ${made}${summary}")
    if(WORK_TEMPORARY)
        file(REMOVE_RECURSE ${WORK})
    endif()
endfunction()

function(packager_environment work variable)
    foreach(name IN ITEMS CC CXX CFLAGS CXXFLAGS LDFLAGS DEB_BUILD_OPTIONS SOURCE_DATE_EPOCH MAKEFLAGS)
        unset(ENV{${name}})
    endforeach()
    file(MAKE_DIRECTORY ${work}/home)
    set(ENV{HOME} ${work}/home)
    set(as_user)
    execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(uid EQUAL 0)
        execute_process(COMMAND id -g nobody OUTPUT_VARIABLE gid OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND chown -R nobody:${gid} ${work} COMMAND_ERROR_IS_FATAL ANY)
        set(as_user setpriv --reuid=nobody --regid=${gid} --clear-groups)
        execute_process(COMMAND ${as_user} test -w ${work} RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "Run as root, this test builds as the user nobody, who cannot reach "
                "${work}: let others search the folders above the build tree (chmod o+x)")
        endif()
    endif()
    set(${variable} ${as_user} PARENT_SCOPE)
endfunction()

function(check_distribution_package root licence compile_flags faults_variable)
    set(faults ${${faults_variable}})
    set(program ${root}/usr/bin/product-report)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF} --dynamic --version-info --wide ${program}
        OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
    if(NOT headers MATCHES "[(]NEEDED[)][^\n]*\\[libstdc[+][+][.]so[.]6\\]")
        list(APPEND faults "its binary does not need the shared C++ runtime libstdc++.so.6")
    endif()
    if(NOT headers MATCHES "Name: GLIBC_ABI_DT_RELR")
        list(APPEND faults "its binary does not need GLIBC_ABI_DT_RELR: -Wl,-z,pack-relative-relocs did not reach the link")
    endif()
    execute_process(COMMAND ${BASH} ${ELF_TEST} ${READELF} ${program} shared none ${CMAKE_COMMAND} ${GLIBC_NEEDS}
        OUTPUT_VARIABLE elf ERROR_VARIABLE elf RESULT_VARIABLE status)
    string(STRIP "${elf}" elf)
    if(NOT status EQUAL 0)
        list(APPEND faults "its binary: ${elf}")
    endif()
    if(NOT compile_flags MATCHES "_FORTIFY_SOURCE=3" OR compile_flags MATCHES "_FORTIFY_SOURCE=[^3]")
        list(APPEND faults "src/main.cpp is not compiled with the distribution's _FORTIFY_SOURCE=3 alone: ${compile_flags}")
    endif()
    file(READ ${root}/usr/share/doc/product-report/README readme)
    if(NOT EXISTS ${root}${licence})
        list(APPEND faults "it holds no ${licence}")
    endif()
    if(NOT readme MATCHES "\n    ${licence}\n")
        list(APPEND faults "its README does not name ${licence}")
    endif()
    set(${faults_variable} ${faults} PARENT_SCOPE)
    set(elf_summary "${elf}" PARENT_SCOPE)
endfunction()
