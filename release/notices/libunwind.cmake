# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# LLVM's unwinder, which a shared libc++ loads (Debian's libc++.so names it); its facts
# are libc++'s but its files. See glibc.cmake.
set(version "${version_libcxx}")
include(${CMAKE_CURRENT_LIST_DIR}/libcxx.cmake)
set(libraries libunwind.a)
set(shared_libraries libunwind.so.1)
set(sonames "^libunwind[.]so")
set(calls glibc)
