#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Runs a Windows program under Wine for the tests.
#
# usage: wine-emulator.sh PREFIX PROGRAM [ARGUMENT...]
#
# Wine gets its own prefix, PREFIX, which is created on first use: that first start
# takes several seconds and reports its setup on standard error, which would otherwise
# land in the output of whichever test came first. Wine shows no dialogs and adds no
# diagnostics of its own, so what a test sees is the program's own behaviour.
set -euo pipefail

export WINEPREFIX=$1
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
shift

# Wine 10's wineboot aborts ("free(): invalid pointer") whenever TMPDIR is set, even to
# /tmp: Wine keeps its server's socket in /tmp/.wine-<uid> instead.
unset TMPDIR
# Wine stores a file name that is not ASCII only under a UTF-8 locale (the tests copy
# the program into a folder named with é, CJK and a character beyond the BMP), and
# speaks no other language: C.UTF-8 is glibc's own, whatever locales the host has.
export LC_ALL=C.UTF-8

if [[ ! -f $WINEPREFIX/system.reg ]]; then
    (
        flock 9
        if [[ ! -f $WINEPREFIX/system.reg ]]; then
            if ! wineboot -i >"$WINEPREFIX.log" 2>&1; then
                cat "$WINEPREFIX.log" >&2
                exit 1
            fi
        fi
    ) 9>"$WINEPREFIX.lock"
fi

# Each test starts Wine afresh; a server that stays up for a while after the last
# program has ended makes every start after the first take milliseconds, not seconds.
# Wine's background services live as long as the server, so they are started here
# with no hold on the test's output, which CTest reads until every writer is gone.
wineserver --persistent=30 </dev/null >/dev/null 2>&1 || true # fails when one is up
wineboot </dev/null >/dev/null 2>&1

exec wine "$@"
