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

# Wine keeps its server's socket and lock in a folder under TMPDIR, which it does not
# remove; beside the prefix, they stay inside the build tree.
export TMPDIR=$WINEPREFIX.tmp
mkdir -p "$TMPDIR"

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
