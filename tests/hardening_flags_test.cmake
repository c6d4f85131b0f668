# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The hardening that the compiler is told to build the program with, where the binary
# cannot show it: the stack protector and _FORTIFY_SOURCE change nothing in code that
# has no array on the stack and calls no fortified function, as the program's code is
# today. The program's own compile commands (src/main.cpp of product-report, and
# src/multiply.cpp of multiply) are taken from compile_commands.json and run once more
# with -E -dM, which prints the macros that the compiler ends up with, whether the
# project, the flags or the compiler itself set them.
#
# cmake -DCOMMANDS=<compile_commands.json> -DSOURCE=<source tree> -DKIND=<kind>
#       -DOPTIMISED=<ON for an optimised build, OFF for Debug> -P hardening_flags_test.cmake
# with KIND linux-x86 or linux (ELF targets on x86 or not) or mingw (MinGW-w64).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/failures.cmake)

# What each kind of target must get: the macros that must be defined, each with the
# smallest value it may have, and the options that no macro shows, which must be in the
# command with no -fno- form after them. _FORTIFY_SOURCE is glibc's and wanted only in
# an optimised build, where it works.
set(fortify _FORTIFY_SOURCE=2)
if(NOT OPTIMISED)
    set(fortify)
endif()
set(linux_macros ${fortify} __SSP_STRONG__=2)
set(linux_options -fstack-clash-protection)
set(linux-x86_macros ${linux_macros} __CET__=3)
set(linux-x86_options ${linux_options})
set(mingw_macros __SSP_STRONG__=2)
set(mingw_options)
if(NOT DEFINED ${KIND}_macros)
    message(FATAL_ERROR "no hardening is stated for targets of kind \"${KIND}\"")
endif()

# The compile command of a source file in a target's own folder of the build tree. On
# Windows the generator writes the file and the object with backslashes, and the command
# is a Windows command line.
function(compile_command json file target command directory)
    string(JSON count LENGTH "${json}")
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON entry_file GET "${json}" ${index} file)
        string(JSON entry_command GET "${json}" ${index} command)
        file(TO_CMAKE_PATH "${entry_file}" entry_file)
        if(NOT entry_file STREQUAL "${SOURCE}/${file}")
            continue()
        endif()
        # The object it writes: the argument after -o.
        separate_arguments(entry_arguments NATIVE_COMMAND "${entry_command}")
        list(FIND entry_arguments -o output)
        set(object)
        if(output GREATER -1)
            math(EXPR output "${output} + 1")
            list(GET entry_arguments ${output} object)
            file(TO_CMAKE_PATH "${object}" object)
        endif()
        if(object MATCHES "(^|/)CMakeFiles/${target}[.]dir/${file}[.]o(bj)?$")
            string(JSON entry_directory GET "${json}" ${index} directory)
            set(${command} "${entry_command}" PARENT_SCOPE)
            set(${directory} "${entry_directory}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "${COMMANDS} has no compile command for ${file} of ${target}")
endfunction()

file(READ ${COMMANDS} json)
set(files src/main.cpp src/multiply.cpp)
set(targets product-report multiply)
foreach(file target IN ZIP_LISTS files targets)
    compile_command("${json}" ${file} ${target} command directory)
    # The same command, told to print its macros instead of writing the object.
    separate_arguments(arguments NATIVE_COMMAND "${command}")
    list(FIND arguments -o output)
    list(REMOVE_AT arguments ${output})
    list(REMOVE_AT arguments ${output})
    list(REMOVE_ITEM arguments -c)
    execute_process(COMMAND ${arguments} -E -dM WORKING_DIRECTORY ${directory}
        OUTPUT_VARIABLE macros ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${arguments} -E -dM failed:\n${errors}")
    endif()
    foreach(expected IN LISTS ${KIND}_macros)
        string(REPLACE "=" ";" expected ${expected})
        list(GET expected 0 name)
        list(GET expected 1 least)
        if(NOT "\n${macros}" MATCHES "\n#define ${name} ([0-9]+)\n")
            fail("${file}: ${name} is not defined (at least ${least} expected):\n${command}")
        elseif(CMAKE_MATCH_1 LESS least)
            fail("${file}: ${name} is ${CMAKE_MATCH_1}, at least ${least} expected:\n${command}")
        endif()
    endforeach()
    foreach(option IN LISTS ${KIND}_options)
        string(REPLACE "-f" "-fno-" negated ${option})
        # The last of the option and its -fno- form is the one that counts.
        set(last_word)
        foreach(argument IN LISTS arguments)
            if(argument STREQUAL option OR argument STREQUAL negated)
                set(last_word ${argument})
            endif()
        endforeach()
        if(NOT last_word STREQUAL option)
            fail("${file}: ${option} is not in its compile command:\n${command}")
        endif()
    endforeach()
endforeach()

end_on_failures()
set(summary ${${KIND}_macros} ${${KIND}_options})
list(JOIN summary ", " summary)
message(STATUS "main.cpp and multiply.cpp are compiled with ${summary}")
