# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Microsoft's C and C++ runtime libraries, linked statically (msvc.txt is its entry in
# NOTICES); see glibc.cmake.
# Its linker finds them in the folders of the LIB environment variable, as in a
# Developer Command Prompt.
set(libraries libcmt.lib libcpmt.lib)
set(spdx LicenseRef-Microsoft-Visual-Studio)
set(supplier "Microsoft Corporation")
set(copyright "Microsoft Corporation")
set(calls)
set(text_at "the licence terms of the Visual Studio that built the exe")
# _MSC_FULL_VER is major, minor (two digits) and build (five): 194435207 is 19.44.35207,
# the SBOM's version_number.
if(version MATCHES "^([0-9]+)([0-9][0-9])([0-9][0-9][0-9][0-9][0-9])$")
    math(EXPR minor "${CMAKE_MATCH_2}")
    math(EXPR build "${CMAKE_MATCH_3}")
    set(version_number ${CMAKE_MATCH_1}.${minor}.${build})
endif()
set(version "${version} (_MSC_FULL_VER)")
