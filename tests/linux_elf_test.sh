#!/usr/bin/env bash
# Checks that a Linux build of the program is linked the way configure chose, and keeps
# the protections every build promises: position-independent (ASLR), full RELRO
# (relocations read-only after start-up, all bound at once) and a stack that is not
# executable.
#
# usage: linux_elf_test.sh READELF PROGRAM LINKING
#   LINKING  static-pie (no shared library at all), static-runtime (no shared C++ or
#            GCC runtime) or shared
set -euo pipefail

readelf=$1
program=$2
linking=$3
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
        [[ ! " $needed" =~ \ lib(stdc\+\+|c\+\+|c\+\+abi|gcc_s)\. ]] ||
            fail "needs a shared C++ or GCC runtime: $needed"
        ;;
    shared) ;;
    *) echo "unknown linking: $linking" >&2; exit 2 ;;
esac

[[ $status -ne 0 ]] || echo "$linking PIE, full RELRO, non-executable stack; needs: ${needed:-nothing}"
exit "$status"
