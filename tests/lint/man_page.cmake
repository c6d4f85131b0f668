# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The man page, as groff reads it with every warning on: it must say nothing.
#
# cmake -DGROFF=<groff> -DPAGE=<page> -P man_page.cmake
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
    OUTPUT_VARIABLE warnings ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff -man -ww warns about ${PAGE} (exit status ${status}):\n${warnings}")
endif()
message(STATUS "groff -man -ww: no warnings about ${PAGE}")
