# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Tests whose tools the host may lack, for every folder of tests.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/node.cmake)

# Marks a test as not run, and says why at configure and in CTest's summary, whose
# "did not run" list gives only "(Disabled)": the reason becomes one of the test's labels,
# which the label summary just above that list shows. disable_test(TEST REASON).
function(disable_test test reason)
    message(STATUS "${test} test not run: ${reason}")
    set_property(TEST ${test} APPEND PROPERTY LABELS "${test} not run: ${reason}")
    set_tests_properties(${test} PROPERTIES DISABLED TRUE)
endfunction()

# Marks a test as not run where a tool it needs is missing, and says what to install:
# disable_without(TEST VARIABLE PACKAGE...), each VARIABLE naming where the tool was
# found, each PACKAGE what provides it (Debian's package, or npm's).
function(disable_without test)
    set(missing)
    while(ARGN)
        list(POP_FRONT ARGN variable package)
        if(package STREQUAL "")
            message(FATAL_ERROR "disable_without(${test}): nothing named to install for ${variable}")
        endif()
        if(NOT ${variable})
            list(APPEND missing "${package}")
        endif()
    endwhile()
    if(missing)
        list(REMOVE_DUPLICATES missing)
        list(JOIN missing ", " missing)
        disable_test(${test} "install ${missing}")
    endif()
endfunction()

# LLVM's tools that stand in for MSVC's in a configure for MSVC's ABI
# (cmake/clang-cl-msvc-x86.cmake), with Ninja: into <variable>, the arguments of
# disable_without that name each with its Debian package.
function(find_msvc_abi_tools variable)
    set(found)
    set(tools clang-cl lld-link llvm-rc llvm-lib)
    set(packages clang-tools lld llvm llvm)
    foreach(tool package IN ZIP_LISTS tools packages)
        string(MAKE_C_IDENTIFIER ${tool} program)
        string(TOUPPER ${program}_PROGRAM program)
        find_program(${program} NAMES ${tool} ${tool}-19 ${tool}-18 ${tool}-17 ${tool}-16 ${tool}-15 ${tool}-14)
        list(APPEND found ${program} ${package})
    endforeach()
    find_program(NINJA_PROGRAM ninja)
    set(${variable} ${found} NINJA_PROGRAM ninja-build PARENT_SCOPE)
endfunction()
