# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The failures of a test script, counted wherever they are raised, in a function or
# nested ones: a global property, as a variable set in a function reaches only its
# caller.
#   fail(<text>...)          prints "FAIL: " and the text (lists with commas), and counts it
#   run(<execute_process>)   runs a command; one that fails ends the script at once
#   end_on_failures()        ends the script with an error when anything failed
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
    execute_process(${ARGN} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

function(end_on_failures)
    get_property(count GLOBAL PROPERTY test_script_failures)
    if(count GREATER 0)
        message(FATAL_ERROR "${count} failures")
    endif()
endfunction()
