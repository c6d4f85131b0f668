# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# What the tests that build the source release as a distribution does share
# (debian_build_test.cmake, distribution_flags_test.cmake).
#
# distribution_work(<variable> <name>): the folder that the build works in, the one in
# <variable> (WORK) unless the user nobody, as whom a build run by root works, cannot
# reach it (a build tree under root's own home, say): then a new folder of its own in
# /tmp, /tmp/product-report-<name>-<random>, which the test removes when it passes
# (<variable>_TEMPORARY).
#
# unpack_release(<name>): the source release in RELEASE unpacked, as a distribution's
# build takes it, in "<work>/a dir (1)", a folder whose path has a space and a
# parenthesis, under the folder that distribution_work(WORK <name>) chooses; sets work
# to that folder and tree to the unpacked tree. Where the release is dated after this
# host's clock, it ends the test as not run (not_run_if_dated_ahead) instead.
#
# packager_environment(<work folder> <variable>): the packager's environment rather than
# the caller's build settings (compilers, flags, SOURCE_DATE_EPOCH, MAKEFLAGS), HOME in
# <work folder>/home; and, run by root, <work folder> handed to the user nobody and
# <variable> set to the command that runs a command as nobody, as a distribution builds
# its packages as a user of no privilege (whose build cannot write into the system);
# else <variable> empty.
#
# expect_tests_ran(<tool> <log>): the build's own tests ran and passed, as CTest's
# summary in the tool's log says.
#
# end_distribution_build(<summary>): says what the build gave, and removes the folder of
# its own in /tmp that distribution_work chose, if it did, where nothing failed.
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)

function(distribution_work variable name)
    set(work ${${variable}})
    set(reason)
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
    set(${variable}_TEMPORARY OFF PARENT_SCOPE)
    if(reason)
        string(RANDOM LENGTH 12 suffix)
        set(work /tmp/product-report-${name}-${suffix})
        message(STATUS "The build works in ${work}: ${reason}")
        set(${variable} ${work} PARENT_SCOPE)
        set(${variable}_TEMPORARY ON PARENT_SCOPE)
    endif()
endfunction()

macro(unpack_release name)
    release_time_stamp(${RELEASE}/${source_release} release_epoch)
    not_run_if_dated_ahead(release_epoch "the time stamp it records")
    distribution_work(WORK ${name})
    set(work "${WORK}/a dir (1)")
    file(REMOVE_RECURSE ${WORK})
    file(MAKE_DIRECTORY "${work}")
    unpack_archive(${RELEASE}/${source_release} "${work}")
    set(tree "${work}/${source_stem}")
endmacro()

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

function(expect_tests_ran tool log)
    string(REGEX MATCH "[0-9]+% tests passed[^\n]*" tests "${log}")
    if(NOT tests)
        fail("${tool} ran no tests, though they are on:\n${log}")
    endif()
    set(tests_summary "${tests}" PARENT_SCOPE)
endfunction()

function(end_distribution_build summary)
    end_on_failures()
    message(STATUS "${summary}")
    if(WORK_TEMPORARY)
        file(REMOVE_RECURSE ${WORK})
    endif()
endfunction()
