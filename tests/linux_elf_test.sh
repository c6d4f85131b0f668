#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Checks that a Linux build of the program is linked the way configure chose, runs on
# the oldest glibc that the README promises, and keeps the protections every build
# promises: position-independent (ASLR), full RELRO (relocations read-only after
# start-up, all bound at once) and a stack that is not executable.
#
# usage: linux_elf_test.sh READELF PROGRAM LINKING GLIBC_FLOOR CMAKE GLIBC_NEEDS
#   LINKING      static-pie (no shared library at all), static-runtime (only glibc:
#                the C and maths libraries and the dynamic loader) or shared
#   GLIBC_FLOOR  the oldest glibc the program must run on, such as 2.35, or none where
#                the build states none
#   GLIBC_NEEDS  cmake/glibc-needs.cmake, run by CMAKE, which reads the version needs
set -euo pipefail
# readelf's words, which the checks below match, untranslated.
export LC_ALL=C

readelf=$1
program=$2
linking=$3
glibc_floor=$4
cmake=$5
glibc_needs=$6
headers=$("$readelf" --file-header --program-headers --dynamic --wide "$program")
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

grep -qE '^ +Type: +DYN ' <<<"$headers" || fail "not position-independent"
# GNU readelf writes "(FLAGS_1) Flags: NOW PIE", llvm-readelf "(FLAGS_1) NOW PIE".
grep -qE '\(FLAGS_1\) .*\<PIE\>' <<<"$headers" || fail "not marked as a PIE"
grep -qE '^ +GNU_RELRO ' <<<"$headers" || fail "no RELRO segment"
grep -qE '\(FLAGS\) .*\<BIND_NOW\>|\(FLAGS_1\) .*\<NOW\>' <<<"$headers" || fail "symbols are bound lazily"

stack_flags=$(awk '$1 == "GNU_STACK" { print $7 }' <<<"$headers")
[[ -n $stack_flags ]] || fail "no GNU_STACK header, so the stack may be executable"
[[ $stack_flags != *E* ]] || fail "the stack is executable"

needed=$(sed -nE 's/.*\(NEEDED\).*\[(.*)\]$/\1/p' <<<"$headers" | tr '\n' ' ')
needed=${needed% }
case $linking in
    static-pie)
        grep -qE '^ +INTERP ' <<<"$headers" && fail "asks for a dynamic loader"
        [[ -z $needed ]] || fail "needs shared libraries: $needed"
        ;;
    static-runtime)
        [[ " $needed " == *" libc.so.6 "* ]] || fail "does not need glibc's libc.so.6 (needs: ${needed:-nothing})"
        for library in $needed; do
            [[ $library =~ ^(lib[cm]\.so\.6|ld-linux.*\.so\.[0-9]+|ld64\.so\.[0-9]+)$ ]] ||
                fail "needs $library, which is not part of glibc"
        done
        ;;
    shared)
        [[ " $needed " =~ \ lib(std)?c\+\+\.so\.[0-9]+\  ]] ||
            fail "does not need a shared C++ library (needs: ${needed:-nothing})"
        ;;
    *) echo "unknown linking: $linking" >&2; exit 2 ;;
esac

# A static PIE needs no glibc version (0); any other build names the newest it needs.
glibc=$("$cmake" -DREADELF="$readelf" -DBINARY="$program" -P "$glibc_needs")
if [[ $linking == static-pie ]]; then
    [[ $glibc == 0 ]] || fail "needs glibc $glibc, though it has glibc linked in"
elif ! [[ $glibc =~ ^[0-9]+\.[0-9]+ ]]; then
    fail "names no glibc version that it needs ('$glibc')"
elif [[ $glibc_floor != none ]] && [[ $(printf '%s\n' "$glibc" "$glibc_floor" | sort -V | tail -n 1) != "$glibc_floor" ]]; then
    fail "needs glibc $glibc, newer than $glibc_floor, the oldest it must run on"
fi

[[ $status -ne 0 ]] || echo "glibc $glibc at most (floor $glibc_floor);" \
    "$linking PIE, full RELRO, non-executable stack; needs: ${needed:-nothing}"
exit "$status"
