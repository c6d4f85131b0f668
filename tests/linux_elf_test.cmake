# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# A Linux build of the program is linked the way configure chose, runs on the oldest
# glibc that the build states (PRODUCT_REPORT_GLIBC_FLOOR), and keeps the protections
# every build promises: position-independent (ASLR), full RELRO (relocations read-only
# after start-up, all bound at once) and a stack that is not executable. Where the build
# states the toolchain's floor, that floor is the one the table below gives for the
# glibc that the toolchain builds against.
#
# cmake -DREADELF=<readelf> -DPROGRAM=<binary> -DLINKING=<linking> -DGLIBC_FLOOR=<version|none>
#       [-DTOOLCHAIN_FLOOR=<compiler>|<option>...] -P linux_elf_test.cmake
#   LINKING          static-pie (no shared library at all), static-runtime (only glibc:
#                    the C and maths libraries and the dynamic loader) or shared
#   GLIBC_FLOOR      the oldest glibc the program must run on, such as 2.35, or none where
#                    the build states none
#   TOOLCHAIN_FLOOR  where the build states the toolchain's floor: the compiler and its
#                    options, which give the version of the glibc it builds against
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/failures.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/glibc-needs.cmake)

# The toolchain's floor, by the glibc it builds against, from the newest: the runtimes
# linked in were compiled against that glibc, and from 2.38 on call its ISO C23
# functions (__isoc23_sscanf, __isoc23_strtoll_l); GCC's unwinder asks for 2.35's
# _dl_find_object. Against an older glibc the build states none.
set(toolchain_floors
    2.38 2.38
    2.35 2.35
    0    none)
if(TOOLCHAIN_FLOOR)
    string(REPLACE "|" ";" compiler "${TOOLCHAIN_FLOOR}")
    execute_process(COMMAND ${compiler} -E -dM -x c++ -include cstdio /dev/null
        OUTPUT_VARIABLE macros COMMAND_ERROR_IS_FATAL ANY)
    set(against)
    foreach(macro IN ITEMS __GLIBC__ __GLIBC_MINOR__)
        if(NOT macros MATCHES "#define ${macro} ([0-9]+)")
            message(FATAL_ERROR "${compiler} names no glibc version (${macro})")
        endif()
        list(APPEND against ${CMAKE_MATCH_1})
    endforeach()
    list(JOIN against . against)
    set(floors ${toolchain_floors})
    while(floors)
        list(POP_FRONT floors from floor)
        if(NOT against VERSION_LESS from)
            break()
        endif()
    endwhile()
    if(NOT GLIBC_FLOOR STREQUAL floor)
        fail("the build states glibc ${GLIBC_FLOOR} as the floor, where a build against glibc ${against} "
            "has ${floor}")
    endif()
endif()

# readelf's words, which the checks below match, untranslated.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${READELF} --file-header --program-headers --dynamic --wide ${PROGRAM}
    OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
set(headers "\n${headers}")

if(NOT headers MATCHES "\n +Type: +DYN ")
    fail("not position-independent")
endif()
# GNU readelf writes "(FLAGS_1) Flags: NOW PIE", llvm-readelf "(FLAGS_1) NOW PIE".
if(NOT headers MATCHES "\\(FLAGS_1\\)[^\n]* PIE")
    fail("not marked as a PIE")
endif()
if(NOT headers MATCHES "\n +GNU_RELRO ")
    fail("no RELRO segment")
endif()
if(NOT headers MATCHES "\\(FLAGS\\)[^\n]*BIND_NOW|\\(FLAGS_1\\)[^\n]* NOW")
    fail("symbols are bound lazily")
endif()
if(NOT headers MATCHES "\n +GNU_STACK +[^\n]*")
    fail("no GNU_STACK header, so the stack may be executable")
elseif(CMAKE_MATCH_0 MATCHES " RWE ")
    fail("the stack is executable")
endif()

string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]*\\]" needed "${headers}")
list(TRANSFORM needed REPLACE ".*\\[(.*)\\]" "\\1")
list(JOIN needed " " shown_needed)
if(NOT shown_needed)
    set(shown_needed nothing)
endif()
set(has_interpreter OFF)
if(headers MATCHES "\n +INTERP ")
    set(has_interpreter ON)
endif()
if(LINKING STREQUAL "static-pie")
    if(has_interpreter)
        fail("asks for a dynamic loader")
    endif()
    if(needed)
        fail("needs shared libraries: ${shown_needed}")
    endif()
elseif(LINKING STREQUAL "static-runtime")
    if(NOT "libc.so.6" IN_LIST needed)
        fail("does not need glibc's libc.so.6 (needs: ${shown_needed})")
    endif()
    foreach(library IN LISTS needed)
        if(NOT library MATCHES "^(lib[cm]\\.so\\.6|ld-linux.*\\.so\\.[0-9]+|ld64\\.so\\.[0-9]+)$")
            fail("needs ${library}, which is not part of glibc")
        endif()
    endforeach()
elseif(LINKING STREQUAL "shared")
    if(NOT needed MATCHES "(^|;)lib(std)?c\\+\\+\\.so\\.[0-9]+(;|$)")
        fail("does not need a shared C++ library (needs: ${shown_needed})")
    endif()
else()
    message(FATAL_ERROR "unknown linking: ${LINKING}")
endif()

# A static PIE needs no glibc version (0); any other build names the newest it needs.
glibc_version_needed(${READELF} ${PROGRAM} glibc)
if(LINKING STREQUAL "static-pie")
    if(NOT glibc STREQUAL "0")
        fail("needs glibc ${glibc}, though it has glibc linked in")
    endif()
elseif(NOT glibc MATCHES "^[0-9]+\\.[0-9]+")
    fail("names no glibc version that it needs ('${glibc}')")
elseif(NOT GLIBC_FLOOR STREQUAL "none" AND glibc VERSION_GREATER GLIBC_FLOOR)
    fail("needs glibc ${glibc}, newer than ${GLIBC_FLOOR}, the oldest it must run on")
endif()

end_on_failures()
if(TOOLCHAIN_FLOOR)
    set(GLIBC_FLOOR "${GLIBC_FLOOR}, the toolchain's, built against glibc ${against}")
endif()
message(STATUS "glibc ${glibc} at most (floor ${GLIBC_FLOOR}); ${LINKING} PIE, full RELRO, "
    "non-executable stack; needs: ${shown_needed}")
