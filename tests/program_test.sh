#!/usr/bin/env bash
# Runs product-report as a user would, in one situation, and checks what it does.
#
# usage: program_test.sh SITUATION LINE_END COMMAND...
#   SITUATION  plain, arguments, stdin-open, stdout-closed, stdout-broken-pipe,
#              stdout-full or stdout-over-size-limit
#   LINE_END   lf, or crlf for a Windows build
#   COMMAND    the program, preceded by its emulator for a cross build
#
# In every situation the program must exit 0 and write nothing to standard error;
# where standard output works, it must receive exactly the report line.
set -euo pipefail

situation=$1
case $2 in
    lf) line_end=$'\n' ;;
    crlf) line_end=$'\r\n' ;;
    *) echo "unknown line end: $2" >&2; exit 2 ;;
esac
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=$work/out
err=$work/err

# Generous enough for a start under an emulator; it only turns a hang into a failure.
run=(timeout 60 "$@")

fail() {
    echo "FAIL ($situation): $*"
    exit 1
}

status=0
case $situation in
    plain)
        "${run[@]}" </dev/null >"$out" 2>"$err" || status=$?
        ;;
    arguments)
        "${run[@]}" --help -x 7 '' 'two words' '*' '$HOME' </dev/null >"$out" 2>"$err" || status=$?
        ;;
    stdin-open)
        # A pipe that stays open and empty: a single read from it would block.
        mkfifo "$work/stdin"
        exec 3<>"$work/stdin"
        "${run[@]}" <&3 >"$out" 2>"$err" || status=$?
        exec 3<&-
        ;;
    stdout-closed)
        "${run[@]}" </dev/null >&- 2>"$err" || status=$?
        ;;
    stdout-broken-pipe)
        # A pipe whose only reader has closed, so every write fails with EPIPE. The
        # program gets the default SIGPIPE action, which would kill it unless it
        # ignores the signal itself.
        mkfifo "$work/pipe"
        exec 4<>"$work/pipe" 5>"$work/pipe"
        exec 4<&-
        env --default-signal=PIPE "${run[@]}" </dev/null >&5 2>"$err" || status=$?
        exec 5>&-
        ;;
    stdout-full)
        "${run[@]}" </dev/null >/dev/full 2>"$err" || status=$?
        ;;
    stdout-over-size-limit)
        # A file that may not grow: the write fails, and the default SIGXFSZ action
        # would kill the program. The limit would stop a file from holding standard
        # error too, so that is read from a pipe here.
        stderr_text=$(
            ulimit -f 0
            exec env --default-signal=XFSZ "${run[@]}" </dev/null 2>&1 >"$out"
        ) || status=$?
        printf '%s' "$stderr_text" >"$err"
        ;;
    *)
        echo "unknown situation: $situation" >&2
        exit 2
        ;;
esac

if [[ $status -eq 124 ]]; then
    fail "did not end within 60 seconds"
fi
if [[ $status -ne 0 ]]; then
    fail "exit status $status, expected 0"
fi
if [[ -s $err ]]; then
    fail "wrote to standard error: $(od -c "$err")"
fi
case $situation in
    plain | arguments | stdin-open)
        printf '6 multiplied by 8 is 48%s' "$line_end" >"$work/expected"
        if ! cmp -s "$work/expected" "$out"; then
            fail "standard output differs; expected:
$(od -c "$work/expected")
got:
$(od -c "$out")"
        fi
        ;;
esac
echo "ok ($situation)"
