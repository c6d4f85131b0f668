#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Start-up benchmark. hyperfine does the timing; what this script adds is the order: it
# interleaves the programs round by round, each round a short hyperfine block of every
# program in turn, so that a machine whose speed drifts shifts all of them alike.
# hyperfine on its own times all runs of one command, then all of the next: on a shared
# machine (a 15-core AMD EPYC virtual machine, 2027-01-02; doc/performance.md has the
# figures) five such runs of 5,000 runs per program put the release build at 1.06 to
# 1.16 times /bin/true, and five interleaved runs of as many at 1.10 to 1.11.
#
# It prints a Markdown table of builds of product-report beside /bin/true, the floor of a
# dynamically linked program, and the printf a shell user would write instead: median
# wall time, user-space instructions (callgrind), peak memory (GNU time) and binary size,
# each with its ratio to /bin/true. It measures and asserts nothing. A program's time is
# the median of its rounds' medians, and its ratio the median of its per-round ratios.
#
# Every program runs from a copy just written by cp, because how a binary's file was last
# written shifts its start-up: the static PIE run from its build tree took 15% longer
# than a copy of it. A build is stripped first as its packages strip it, so that its size
# is the shipped program's.
#
# Needs hyperfine, valgrind, GNU time and objcopy (Debian packages hyperfine, valgrind,
# time, binutils).
set -euo pipefail

usage() {
    cat <<'TEXT'
usage: bench/startup.sh [--quick] [PROGRAM...]
  PROGRAM  builds of product-report to measure; by default those of the release,
           static-pie and gcc presets, which cmake --workflow --preset NAME builds
  --quick  two short rounds, only to show that the script works
  --help   this text
TEXT
}

rounds=20 runs=250 warmup=20
while [[ $# -gt 0 ]]; do
    case $1 in
        --quick) rounds=2 runs=10 warmup=2 ;;
        --help)
            usage
            exit 0
            ;;
        --)
            shift
            break
            ;;
        -*)
            echo "bench/startup.sh: unknown option $1" >&2
            usage >&2
            exit 2
            ;;
        *) break ;;
    esac
    shift
done
missing=()
for tool in hyperfine valgrind; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/bin/time ]] || missing+=(time)
command -v objcopy >/dev/null || missing+=(binutils)
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "bench/startup.sh: install ${missing[*]} (Debian's packages of those names)" >&2
    exit 1
fi
if [[ $# -eq 0 ]]; then
    set -- build/release/product-report build/static-pie/product-report build/gcc/product-report
fi
for program in "$@"; do
    if [[ ! -x $program ]]; then
        preset=${program#build/}
        echo "bench/startup.sh: $program is not built; build it first," \
            "for instance with cmake --workflow --preset ${preset%%/*}" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# names[i] is what the table calls program i; work/i is its fresh copy.
names=("$@" /bin/true printf)
true_index=$#
for index in "${!names[@]}"; do
    if [[ $index -lt $true_index ]]; then
        # Into a file of its own, then copied: stripping the copy in place left it slower.
        objcopy --strip-all --remove-section=.comment "${names[$index]}" "$work/stripped"
        cp "$work/stripped" "$work/$index"
    elif [[ ${names[$index]} == printf ]]; then
        cp /usr/bin/printf "$work/$index"
    else
        cp /bin/true "$work/$index"
    fi
done
# Sets argv to the command that program $1 stands for.
arguments() {
    argv=("$work/$1")
    [[ ${names[$1]} == printf ]] && argv+=('6 multiplied by 8 is 48\n')
    return 0
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for ((round = 1; round <= rounds; round++)); do
    for index in "${!names[@]}"; do
        arguments "$index"
        # Quoted as a shell would read it: hyperfine splits the line the same way.
        printf -v command_line '%q ' "${argv[@]}"
        # Its warnings about outliers, one per short block, would drown the table.
        hyperfine --shell=none --style=none --warmup "$warmup" --runs "$runs" \
            --export-csv "$work/block.csv" "$command_line" >/dev/null 2>"$work/hyperfine.log" ||
            { cat "$work/hyperfine.log" >&2; exit 1; }
        IFS=, read -r _command _mean _stddev block_median _rest < <(tail -n 1 "$work/block.csv")
        echo "$block_median" >>"$work/wall-$index"
    done
    true_median=$(tail -n 1 "$work/wall-$true_index")
    for index in "${!names[@]}"; do
        awk -v a="$(tail -n 1 "$work/wall-$index")" -v b="$true_median" 'BEGIN { print a / b }' >>"$work/ratio-$index"
    done
done

declare -a wall ratio instructions memory size
for index in "${!names[@]}"; do
    arguments "$index"
    wall[index]=$(median <"$work/wall-$index")
    ratio[index]=$(median <"$work/ratio-$index")
    instructions[index]=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null -- "${argv[@]}" 2>&1 >/dev/null |
        awk '/Collected :/ { print $4 }')
    # One run's peak memory varies by a tenth from run to run, with the address-space
    # layout; the median of 21 runs, by a few hundredths.
    memory[index]=$(for _ in {1..21}; do
        /usr/bin/time -f %M -- "${argv[@]}" 2>&1 >/dev/null | tail -n 1
    done | median)
    size[index]=$(stat -c %s "$work/$index")
done

fraction() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

echo "| command | median wall time | × true | instructions | × true | peak memory | × true | binary size | × true |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for index in "${!names[@]}"; do
    printf '| %s | %.3f ms | %.2f | %s | %s | %s KiB | %s | %s | %s |\n' "${names[$index]}" \
        "$(awk -v s="${wall[index]}" 'BEGIN { print s * 1000 }')" "${ratio[index]}" \
        "${instructions[index]}" "$(fraction "${instructions[index]}" "${instructions[true_index]}")" \
        "${memory[index]}" "$(fraction "${memory[index]}" "${memory[true_index]}")" \
        "${size[index]}" "$(fraction "${size[index]}" "${size[true_index]}")"
done
echo
echo "$rounds rounds, each of $runs runs per program after $warmup warm-up runs, the programs" \
    "in turn; instructions are user-space instructions counted by callgrind; peak memory is" \
    "the median of 21 runs' maximum resident set size."
