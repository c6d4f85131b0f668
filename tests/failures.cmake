# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# How every test script fails, included by each. The failures are counted wherever they
# are raised, in a function or nested ones: in a global property, as a variable set in a
# function reaches only its caller.
#   fail(<text>...)          prints "FAIL: " and the text (lists with commas), and counts it
#   run(<execute_process>)   runs a command; one that fails ends the script at once, with
#                            what it wrote where the caller does not take its output
#   end_on_failures()        ends the script with an error when anything failed
include_guard(GLOBAL)
set_property(GLOBAL PROPERTY test_script_failures 0)

function(fail)
    string(JOIN "" message ${ARGN})
    string(REPLACE ";" ", " message "${message}")
    message("FAIL: ${message}")
    get_property(count GLOBAL PROPERTY test_script_failures)
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY test_script_failures ${count})
endfunction()

function(run)
    if("OUTPUT_FILE" IN_LIST ARGN OR "OUTPUT_VARIABLE" IN_LIST ARGN)
        execute_process(${ARGN} COMMAND_ERROR_IS_FATAL ANY)
        return()
    endif()
    list(REMOVE_ITEM ARGN OUTPUT_QUIET ERROR_QUIET)
    execute_process(${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} exited ${status}:\n${output}")
    endif()
endfunction()

function(end_on_failures)
    get_property(count GLOBAL PROPERTY test_script_failures)
    if(count GREATER 0)
        message(FATAL_ERROR "${count} failures")
    endif()
endfunction()
