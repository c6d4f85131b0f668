# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# libc++'s ABI library, which a shared libc++ loads beside it (Debian's libc++.a holds
# it, so a static build lists it under libc++); its facts are libc++'s but its files.
# See glibc.cmake.
set(version "${version_libcxx}")
include(${CMAKE_CURRENT_LIST_DIR}/libcxx.cmake)
set(libraries libc++abi.a)
set(shared_libraries libc++abi.so.1)
set(sonames "^libc[+][+]abi[.]so")
set(calls libunwind gcc glibc)
