# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The GNU C Library, linked into a static PIE, else loaded (glibc.txt is its entry in
# NOTICES). Each runtime's facts file sets: the library files that stand for it when it
# is linked in (libraries) and when the system loader loads it (shared_libraries, where
# they differ); the names of its shared libraries, as a regular expression (sonames);
# the licence text Debian ships for it in /usr/share/common-licenses; the folders under
# share/licenses where other hosts keep its licence files; its licence's SPDX
# identifier and where that text is published; who makes it (supplier) and its
# copyright holders (copyright); the runtimes that its code calls when it is linked in
# (calls: those of them that the build has); and the texts its entry fills in.
set(libraries libc.a)
set(shared_libraries libc.so.6)
set(sonames "^(libc|libm|libpthread|libdl|librt|libresolv)[.]so|^ld(64|-linux[^.]*)[.]so")
set(supplier "GNU Project")
set(copyright "Free Software Foundation, Inc. and others")
set(calls)
set(debian_licence LGPL-2.1)
set(licence_folders glibc)
set(spdx LGPL-2.1-or-later)
set(text_at https://www.gnu.org/licenses/old-licenses/lgpl-2.1.txt)
