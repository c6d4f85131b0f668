# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# GCC's runtime libraries (gcc.txt is its entry in NOTICES); see glibc.cmake.
set(libraries libgcc.a)
set(shared_libraries libgcc_s.so.1)
# GCC's sanitizers' runtimes, which a sanitized build loads, among them.
set(sonames "^(libstdc[+][+]|libgcc_s|libasan|libubsan|liblsan|libtsan|libatomic)[.]so")
set(supplier "GNU Project")
set(copyright "Free Software Foundation, Inc.")
set(calls glibc mingw-w64)
set(debian_licence GPL-3)
set(licence_folders gcc-libs libgcc libstdc++ gcc)
set(spdx "GPL-3.0-or-later WITH GCC-exception-3.1")
set(text_at "https://www.gnu.org/licenses/gpl-3.0.txt and\n    https://www.gnu.org/licenses/gcc-exception-3.1.txt")
# GCC's statement covers all of GCC; of it, only the Runtime Library Exception is not in
# /usr/share/common-licenses, and the .deb's notices carry that part alone.
set(debian_excerpt_from "GCC RUNTIME LIBRARY EXCEPTION")
set(debian_excerpt_to "requirements of the license of GCC.")
if("libcxx" IN_LIST runtimes)
    set(gcc_libraries "libgcc and libgcc_eh")
    set(gcc_contents "GCC's support code for arithmetic and exception handling; the C++\n    standard library is libc++, listed on its own")
else()
    list(PREPEND libraries libstdc++.a)
    list(PREPEND shared_libraries libstdc++.so.6)
    set(gcc_libraries "libstdc++, libgcc and libgcc_eh")
    set(gcc_contents "the C++ standard library and GCC's support code for arithmetic and\n    exception handling")
endif()
if(NOT version)
    # Another compiler that links GCC's runtime (clang++ with libgcc) names GCC's
    # version in the runtime's path: .../gcc/<triple>/<version>/libgcc.a.
    linked_library(libgcc.a libgcc)
    string(REGEX MATCH "/gcc(-cross)?/[^/]+/([0-9][0-9.]*)" ignored "${libgcc}")
    set(version "${CMAKE_MATCH_2}")
endif()
