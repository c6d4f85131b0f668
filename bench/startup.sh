#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Start-up benchmark: builds of product-report beside /bin/true, whose start-up (the
# dynamic loader and the C library, nothing else) is the floor of a dynamically linked
# program, and the printf a shell user would write instead. Prints a Markdown table of
# median wall time (hyperfine), user-space instructions (callgrind), peak memory and
# binary size, each with its ratio to /bin/true. It measures and asserts nothing.
#
# The programs run interleaved, round by round, each round a short block of runs of
# every program in turn, so that a machine whose speed drifts during the benchmark
# shifts all of them alike. A program's time is the median of its rounds' medians, and
# its ratio the median of its per-round ratios to /bin/true.
#
# Every program is run from a fresh copy in a temporary folder, /bin/true and printf
# too, so that all of them start with their file just written and in the page cache:
# where a binary was last read from disk otherwise shifts its figure. A build's copy is
# stripped as its packages strip it (the command its build tree's CPackConfig.cmake
# gives), so that its size is the shipped program's.
#
# Needs hyperfine, valgrind and GNU time (Debian packages hyperfine, valgrind, time).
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

# Each program is named by its path; argv is set to the command that a name stands for,
# with the program's fresh copy.
names=("$@" /bin/true printf)
mkdir "$work/programs"
# The strip command of the build tree that a program was built in, if it names one.
strip_command() {
    local config
    config=$(dirname "$1")/CPackConfig.cmake
    [[ -f $config ]] || return 0
    printf 'include("%s")\nstring(REPLACE ";" "\\n" lines "${CPACK_PRODUCT_REPORT_STRIP}")\nmessage("${lines}")\n' \
        "$config" >"$work/strip-command.cmake"
    cmake -P "$work/strip-command.cmake" 2>&1
}
for index in "${!names[@]}"; do
    source=${names[$index]}
    [[ $source == printf ]] && source=/usr/bin/printf
    cp "$source" "$work/programs/$index"
    if [[ $index -lt $# ]]; then
        mapfile -t strip < <(strip_command "$source")
        if [[ -n ${strip[0]:-} ]]; then
            "${strip[@]}" "$work/programs/$index"
        fi
    fi
done
arguments() {
    local index
    for index in "${!names[@]}"; do
        [[ ${names[$index]} == "$1" ]] && break
    done
    case $1 in
        printf) argv=("$work/programs/$index" '6 multiplied by 8 is 48\n') ;;
        *) argv=("$work/programs/$index") ;;
    esac
}

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

declare -A wall ratio instructions memory size
for ((round = 1; round <= rounds; round++)); do
    for index in "${!names[@]}"; do
        arguments "${names[$index]}"
        # Quoted as a shell would read it: hyperfine splits the line the same way.
        printf -v command_line '%q ' "${argv[@]}"
        # Its warnings about outliers, one per short block, would drown the table.
        hyperfine --shell=none --style=none --warmup "$warmup" --runs "$runs" \
            --export-csv "$work/block.csv" "$command_line" >/dev/null 2>"$work/hyperfine.log" ||
            { cat "$work/hyperfine.log" >&2; exit 1; }
        IFS=, read -r _command _mean _stddev block_median _rest < <(tail -n 1 "$work/block.csv")
        echo "$block_median" >>"$work/wall-$index"
    done
    true_index=$((${#names[@]} - 2))
    true_median=$(tail -n 1 "$work/wall-$true_index")
    for index in "${!names[@]}"; do
        awk -v a="$(tail -n 1 "$work/wall-$index")" -v b="$true_median" 'BEGIN { print a / b }' >>"$work/ratio-$index"
    done
done

for index in "${!names[@]}"; do
    name=${names[$index]}
    arguments "$name"
    wall[$name]=$(median <"$work/wall-$index")
    ratio[$name]=$(median <"$work/ratio-$index")
    instructions[$name]=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null -- "${argv[@]}" 2>&1 >/dev/null |
        awk '/Collected :/ { print $4 }')
    memory[$name]=$(/usr/bin/time -f %M -- "${argv[@]}" 2>&1 >/dev/null | tail -n 1)
    size[$name]=$(stat -L -c %s "${argv[0]}")
done

fraction() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

echo "| command | median wall time | × true | instructions | × true | peak memory | × true | binary size | × true |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for name in "${names[@]}"; do
    printf '| %s | %.3f ms | %.2f | %s | %s | %s KiB | %s | %s | %s |\n' "$name" \
        "$(awk -v s="${wall[$name]}" 'BEGIN { print s * 1000 }')" "${ratio[$name]}" \
        "${instructions[$name]}" "$(fraction "${instructions[$name]}" "${instructions[/bin/true]}")" \
        "${memory[$name]}" "$(fraction "${memory[$name]}" "${memory[/bin/true]}")" \
        "${size[$name]}" "$(fraction "${size[$name]}" "${size[/bin/true]}")"
done
echo
echo "$rounds rounds, each of $runs runs per program after $warmup warm-up runs, the programs" \
    "in turn; instructions are user-space instructions counted by callgrind; peak memory is" \
    "the maximum resident set size."
