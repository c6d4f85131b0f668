# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# The GNU C Library, linked into a static PIE (glibc.txt is its entry in NOTICES).
# Each runtime's facts file sets: the library files that stand for it; the licence
# text Debian ships for it in /usr/share/common-licenses; the folders under
# share/licenses where other hosts keep its licence files; its licence's SPDX
# identifier and where that text is published; and the texts its entry fills in.
set(libraries libc.a)
set(debian_licence LGPL-2.1)
set(licence_folders glibc)
set(spdx LGPL-2.1-or-later)
set(text_at https://www.gnu.org/licenses/old-licenses/lgpl-2.1.txt)
