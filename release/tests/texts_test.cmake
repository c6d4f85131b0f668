# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Every text that shows the program against what the built program writes: the README,
# the man page's description and examples, the workflow that runs it on Windows, and in
# the packages (package-make's, in PACKAGES) the installed README, the zip's README.txt
# and the .deb's description. The line is what PROGRAM writes, run through the emulator
# of a cross build; its size is that line and a newline, CR LF on Windows. Each text must
# show the line where the table below says, and every line of the form "N multiplied by
# M is P" that it holds must be that line.
#
# cmake -DSOURCE=<source tree> -DPACKAGES=<folder> -DPROGRAM=<built binary>
#       [-DEMULATOR=<command|...>] -DWORK=<folder> -P texts_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/packages.cmake)
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# Into a file, as execute_process's OUTPUT_VARIABLE would drop a CR.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} OUTPUT_FILE ${WORK}/output RESULT_VARIABLE status)
file(READ ${WORK}/output output)
string(REGEX REPLACE "\r?\n$" "" line "${output}")
if(NOT status EQUAL 0 OR line MATCHES "\n" OR line STREQUAL output)
    message(FATAL_ERROR "${PROGRAM} exited ${status} and wrote no single line:\n${output}")
endif()
string(LENGTH "${line}" length)
math(EXPR lf "${length} + 1")
math(EXPR crlf "${length} + 2")

# What each text must say, as a regular expression: @line@, @lf@ and @crlf@ stand for
# the line and the sizes with LF and CR LF.
set(texts
    README.md "`@line@`" "CR LF on Windows: @crlf@ bytes, @lf@ elsewhere"
    doc/product-report.1 "\n\\.EX\n@line@\n\\.EE\n" "\\$ product-report\n@line@\n\\$ product-report --help; echo \\$\\?\n@line@\n0\n"
    doc/product-report.1 "@crlf@\nbytes in all, where other platforms write @lf@\\."
    .github/workflows/windows.yml "GetBytes\\(\"@line@`r`n\"\\)" "The @crlf@ bytes, from PowerShell"
    .github/workflows/windows.yml "the @crlf@ bytes of the line")
# The same in the packages that this build made: where each holds its README, and the
# .deb's description.
foreach(format IN ITEMS tar.gz deb zip)
    binary_package(${format} ${PROGRAM} package)
    if(EXISTS ${PACKAGES}/${package})
        unpack_archive(${PACKAGES}/${package} ${WORK}/${format})
        set(docs ${format}/${package_stem}/${${format}_docs})
        # file(READ) gives the zip's CR LF as LF; package-contents checks its line ends.
        if(format STREQUAL "zip")
            list(APPEND texts ${docs}/README.txt "\n    @line@\n")
        else()
            list(APPEND texts ${docs}/README "\n    @line@\n")
        endif()
        if(format STREQUAL "deb")
            execute_process(COMMAND dpkg-deb --field ${PACKAGES}/${package} Description
                OUTPUT_FILE ${WORK}/${package}.Description COMMAND_ERROR_IS_FATAL ANY)
            list(APPEND texts ${package}.Description "'@line@'")
        endif()
    endif()
endforeach()

# The line as a regular expression: its characters that are operators stand in brackets.
string(REGEX REPLACE "([][.+*?$()|^\\\\])" "\\\\\\1" line_pattern "${line}")
set(checked)
set(current)
foreach(entry IN LISTS texts)
    if(EXISTS ${SOURCE}/${entry} OR EXISTS ${WORK}/${entry})
        set(current ${entry})
        set(file ${SOURCE}/${entry})
        if(NOT EXISTS ${file})
            set(file ${WORK}/${entry})
        endif()
        file(READ ${file} text)
        if(NOT current IN_LIST checked)
            list(APPEND checked ${current})
            string(REGEX MATCHALL "[0-9]+ multiplied by [0-9]+ is [0-9]+" shown "${text}")
            list(REMOVE_DUPLICATES shown)
            list(REMOVE_ITEM shown "${line}")
            if(shown)
                fail("${entry} shows ${shown}, but the program writes '${line}'")
            endif()
        endif()
        continue()
    endif()
    string(REPLACE "@line@" "${line_pattern}" pattern "${entry}")
    string(REPLACE "@lf@" "${lf}" pattern "${pattern}")
    string(REPLACE "@crlf@" "${crlf}" pattern "${pattern}")
    if(NOT text MATCHES "${pattern}")
        string(REPLACE "@line@" "${line}" wanted "${entry}")
        string(REPLACE "@lf@" "${lf}" wanted "${wanted}")
        string(REPLACE "@crlf@" "${crlf}" wanted "${wanted}")
        string(REGEX REPLACE "\\\\(.)" "\\1" wanted "${wanted}")
        fail("${current} does not say what the program writes: '${wanted}' "
            "(the line '${line}', ${lf} bytes with LF, ${crlf} with CR LF)")
    endif()
endforeach()

end_on_failures()
list(JOIN checked ", " checked)
message(STATUS "'${line}', ${lf} and ${crlf} bytes, as ${checked} say")
