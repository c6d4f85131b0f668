#!/usr/bin/env bash
# Checks that a Windows build of the program runs on a clean Windows machine and says
# what it needs: a 32-bit x86 console program for Windows Vista (6.0) and later, as its
# imports and manifest say, that imports only DLLs every Windows has, with ASLR and DEP
# on, terminal-server aware and marked as having no SEH handlers; and that it carries
# the version resource that Properties > Details shows and the application manifest
# that Windows reads at start.
#
# usage: windows_exe_test.sh OBJDUMP WRESTOOL EXE VERSION
#   WRESTOOL  wrestool, from icoutils
#   VERSION   the project's version, major.minor.patch
set -euo pipefail

objdump=$1
wrestool=$2
exe=$3
version=$4
headers=$("$objdump" -p "$exe")
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

grep -q 'file format pei-i386' <<<"$headers" || fail "not a PE32 image for Intel 386"
grep -qE '^Subsystem[[:space:]]+0+3[[:space:]]' <<<"$headers" || fail "not a console program"

field() {
    awk -v name="$1" '$1 == name { print $2 }' <<<"$headers"
}
os_version="$(field MajorOSystemVersion).$(field MinorOSystemVersion)"
subsystem_version="$(field MajorSubsystemVersion).$(field MinorSubsystemVersion)"
[[ $os_version == 6.0 ]] || fail "the OS version is $os_version, expected 6.0 (Windows Vista)"
[[ $subsystem_version == 6.0 ]] || fail "the subsystem version is $subsystem_version, expected 6.0 (Windows Vista)"

characteristics=$((16#$(field DllCharacteristics)))
((characteristics & 0x40)) || fail "ASLR (DYNAMIC_BASE) is off"
((characteristics & 0x100)) || fail "DEP (NX_COMPAT) is off"
((characteristics & 0x400)) || fail "not marked NO_SEH"
((characteristics & 0x8000)) || fail "not terminal-server aware"

while read -r dll; do
    case ${dll,,} in
        kernel32.dll | msvcrt.dll) echo "imports $dll" ;;
        *) fail "imports $dll, which a clean Windows machine does not have" ;;
    esac
done < <(awk '/DLL Name:/ { print $3 }' <<<"$headers")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$wrestool" --extract --raw --type=16 "$exe" >"$work/version" ||
    ! "$wrestool" --extract --raw --type=24 "$exe" >"$work/manifest"; then
    echo "FAIL: cannot read the exe's resources with '$wrestool' (Debian package icoutils)"
    exit 1
fi
[[ -s $work/version ]] || fail "no version resource"
[[ -s $work/manifest ]] || fail "no application manifest"
[[ $status -eq 0 ]] || exit "$status"

# The version resource: VS_FIXEDFILEINFO starts at byte 40, after the header and its
# key; it holds a signature, a structure version, then the file and product versions,
# each as two 32-bit words: major << 16 | minor, then patch << 16 | build.
IFS=. read -r major minor patch <<<"$version"
expected="$((major << 16 | minor)) $((patch << 16))"
read -r signature _ file_ms file_ls product_ms product_ls \
    < <(od --endian=little -An -t u4 -w24 -j 40 -N 24 "$work/version")
[[ $signature -eq $((16#FEEF04BD)) ]] || fail "no fixed version information"
[[ "$file_ms $file_ls" == "$expected" ]] || fail "file version is $file_ms $file_ls, expected $expected"
[[ "$product_ms $product_ls" == "$expected" ]] || fail "product version is $product_ms $product_ls, expected $expected"

# Its strings, UTF-16 each: a key, then its value.
declare -A version_strings
previous=
while read -r line; do
    [[ -n $previous ]] && version_strings[$previous]=$line
    previous=$line
done < <(strings --encoding=l "$work/version")
for key in CompanyName FileDescription LegalCopyright ProductName; do
    [[ -n ${version_strings[$key]:-} ]] || fail "the version resource has no $key"
done
[[ ${version_strings[FileVersion]:-} == "$version" ]] || fail "FileVersion is '${version_strings[FileVersion]:-}', expected $version"
[[ ${version_strings[ProductVersion]:-} == "$version" ]] || fail "ProductVersion is '${version_strings[ProductVersion]:-}', expected $version"
[[ ${version_strings[OriginalFilename]:-} == product-report.exe ]] || fail "OriginalFilename is '${version_strings[OriginalFilename]:-}'"

manifest=$(<"$work/manifest")
grep -q "name=\"product-report\" version=\"$version.0\"" <<<"$manifest" || fail "the manifest names another program or version"
grep -q 'requestedExecutionLevel level="asInvoker"' <<<"$manifest" || fail "the manifest does not run the program as invoker"
# Windows 10 and 11
grep -q 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"' <<<"$manifest" || fail "the manifest declares no supported Windows version"

[[ $status -ne 0 ]] || echo "Windows $os_version (subsystem $subsystem_version), NO_SEH, terminal-server aware;" \
    "version $version, manifest as invoker"
exit "$status"
