# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The man page, as groff reads it with every warning on: it must say nothing.
#
# cmake -DGROFF=<groff> -DPAGE=<page> -P man_page.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../failures.cmake)
execute_process(COMMAND ${GROFF} -man -ww -z ${PAGE}
    OUTPUT_VARIABLE warnings ERROR_VARIABLE warnings RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    fail("groff -man -ww warns about ${PAGE} (exit status ${status}):\n${warnings}")
endif()
end_on_failures()
message(STATUS "groff -man -ww: no warnings about ${PAGE}")
