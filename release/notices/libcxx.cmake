# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# LLVM's C++ standard library (libcxx.txt is its entry in NOTICES); see glibc.cmake.
set(libraries libc++.a)
set(shared_libraries libc++.so.1)
set(sonames "^libc[+][+][.]so")
set(supplier "LLVM Project")
set(copyright "the LLVM project's contributors")
# Linked in, its libc++.a holds libc++abi; the unwinder is GCC's (libgcc_eh).
set(calls gcc glibc mingw-w64)
set(debian_licence Apache-2.0)
set(licence_folders libc++ libcxx llvm)
set(spdx "Apache-2.0 WITH LLVM-exception")
set(text_at https://llvm.org/LICENSE.txt)
# _LIBCPP_VERSION is major * 10000 + minor * 100 + patch from LLVM 16 on; up to 15 it was
# major * 1000 alone, whatever the point release (14000 for every 14.0.x), so that only
# the major version can be read from it. Without a package manager's version, the SBOM
# takes the version that can be read (version_number).
if(version GREATER_EQUAL 100000)
    math(EXPR major "${version} / 10000")
    math(EXPR minor "${version} / 100 % 100")
    math(EXPR patch "${version} % 100")
    set(version_number ${major}.${minor}.${patch})
else()
    math(EXPR major "${version} / 1000")
    set(version_number ${major})
endif()
set(version "${major} (_LIBCPP_VERSION ${version})")
