# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Configure-only toolchain for MSVC's ABI on a host without MSVC: LLVM's clang-cl,
# lld-link, llvm-rc and llvm-lib (Debian: clang, lld and llvm) targeting
# i686-pc-windows-msvc, as the cl compiler MSVC_COMPAT_VERSION (for instance 19.44)
# would. Without MSVC's headers and libraries nothing here compiles or links; the
# generated build files show the options that cl, link and rc would receive, which the
# msvc-abi test checks.
#
# usage: cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/clang-cl-msvc-x86.cmake
#              -DMSVC_COMPAT_VERSION=<cl version> [-DMSVC_COMPAT_TARGET=<triple>] ...
#   MSVC_COMPAT_TARGET  i686-pc-windows-msvc unless told otherwise, as an x64 Developer
#                       Command Prompt's cl would be x86_64-pc-windows-msvc
if(NOT MSVC_COMPAT_VERSION)
    message(FATAL_ERROR "Set MSVC_COMPAT_VERSION to the cl version to stand for, for instance 19.44")
endif()
if(NOT MSVC_COMPAT_TARGET)
    set(MSVC_COMPAT_TARGET i686-pc-windows-msvc)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MSVC_COMPAT_VERSION MSVC_COMPAT_TARGET)

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)

# The plain names, or Debian's versioned ones.
foreach(tool IN ITEMS clang-cl lld-link llvm-rc llvm-lib)
    string(MAKE_C_IDENTIFIER ${tool} variable)
    find_program(${variable}_program NAMES ${tool} ${tool}-19 ${tool}-18 ${tool}-17 ${tool}-16 ${tool}-15 ${tool}-14
        REQUIRED)
endforeach()
set(CMAKE_C_COMPILER ${clang_cl_program})
set(CMAKE_CXX_COMPILER ${clang_cl_program})
set(CMAKE_C_COMPILER_TARGET ${MSVC_COMPAT_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${MSVC_COMPAT_TARGET})
set(CMAKE_LINKER ${lld_link_program})
set(CMAKE_RC_COMPILER ${llvm_rc_program})
set(CMAKE_AR ${llvm_lib_program})
set(CMAKE_C_FLAGS_INIT -fms-compatibility-version=${MSVC_COMPAT_VERSION})
set(CMAKE_CXX_FLAGS_INIT -fms-compatibility-version=${MSVC_COMPAT_VERSION})
# CMake's own checks compile but do not link: there are no libraries to link with.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
