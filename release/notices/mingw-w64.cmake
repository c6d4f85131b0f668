# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The MinGW-w64 runtime and winpthreads (mingw-w64.txt is its entry in NOTICES); see
# glibc.cmake. Debian ships none of its licences in /usr/share/common-licenses.
set(libraries libmsvcrt.a libwinpthread.a)
set(licence_folders crt winpthreads libwinpthread mingw-w64 mingw-w64-crt)
# Lucent's terms cover gdtoa and pformat, Keith Marshall's pformat: the C++ runtime's
# number output calls them, so they are in the exe. SPDX has no identifier for either.
set(spdx "ZPL-2.1 AND MIT AND BSD-3-Clause AND ISC AND LicenseRef-Lucent-gdtoa AND LicenseRef-Keith-Marshall-pformat")
set(supplier "mingw-w64 project")
set(copyright "the mingw-w64 project and others")
# Its code calls Windows' own DLLs (msvcrt.dll, KERNEL32.dll), which are no runtime.
set(calls)
set(text_at "the file COPYING.MinGW-w64-runtime.txt of its source,\n    https://sourceforge.net/p/mingw-w64/mingw-w64/ci/master/tree/COPYING.MinGW-w64-runtime/")
