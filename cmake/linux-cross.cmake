# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Cross build for another Linux architecture with Debian's cross compilers
# (g++-<triple>, for instance g++-aarch64-linux-gnu), tested without binfmt: under
# qemu-user, or on the host's own CPU where it can run the target's code.
#
# usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake -DCROSS_TRIPLE=<triple> ...
if(NOT CROSS_TRIPLE)
    message(FATAL_ERROR "Set CROSS_TRIPLE to the target's GNU triple, for instance aarch64-linux-gnu")
endif()
# CMake reads this file again for each try_compile, which must see the triple too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_TRIPLE)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${CROSS_TRIPLE}")

set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)

set(sysroot /usr/${CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
    # 32-bit x86 code runs on the host's CPU: the target's own dynamic loader starts it
    # with the target's libraries, so no 32-bit libraries need be installed on the host.
    set(CMAKE_CROSSCOMPILING_EMULATOR ${sysroot}/lib/ld-linux.so.2 --library-path ${sysroot}/lib)
else()
    # qemu names some architectures differently from the GNU triple.
    string(REGEX REPLACE "^i.86$" "i386" qemu_arch "${CMAKE_SYSTEM_PROCESSOR}")
    string(REGEX REPLACE "^arm.*" "arm" qemu_arch "${qemu_arch}")
    string(REGEX REPLACE "^powerpc" "ppc" qemu_arch "${qemu_arch}")
    set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu_arch} -L ${sysroot})
endif()
