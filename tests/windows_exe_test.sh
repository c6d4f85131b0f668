#!/usr/bin/env bash
# Checks that a Windows build of the program runs on a clean Windows machine: a 32-bit
# x86 console program that imports only DLLs every Windows has, with ASLR and DEP on.
#
# usage: windows_exe_test.sh OBJDUMP EXE
set -euo pipefail

objdump=$1
exe=$2
headers=$("$objdump" -p "$exe")
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

grep -q 'file format pei-i386' <<<"$headers" || fail "not a PE32 image for Intel 386"
grep -qE '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$headers" || fail "not a console program"

characteristics=$((16#$(awk '$1 == "DllCharacteristics" { print $2 }' <<<"$headers")))
((characteristics & 0x40)) || fail "ASLR (DYNAMIC_BASE) is off"
((characteristics & 0x100)) || fail "DEP (NX_COMPAT) is off"

while read -r dll; do
    case ${dll,,} in
        kernel32.dll | msvcrt.dll) echo "imports $dll" ;;
        *) fail "imports $dll, which a clean Windows machine does not have" ;;
    esac
done < <(awk '/DLL Name:/ { print $3 }' <<<"$headers")

exit "$status"
