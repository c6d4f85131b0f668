#!/usr/bin/env bash
# Start-up benchmark: each given build of product-report beside /bin/true and the printf
# a shell user would write instead. Prints a Markdown table of median wall
# time (hyperfine), user-space instructions (callgrind), peak memory and binary size,
# each with its ratio to /bin/true. It measures and asserts nothing.
#
# usage: bench/startup.sh [--quick] [PROGRAM...]
#   PROGRAM  defaults to the release and clang-libcxx builds:
#            build/release/product-report build/clang-libcxx/product-report
#   --quick  few runs, only to show that the script works
# Needs hyperfine, valgrind and GNU time (Debian packages hyperfine, valgrind, time).
set -euo pipefail

warmup=200 runs=5000
if [[ ${1:-} == --quick ]]; then
    warmup=5 runs=20
    shift
fi
if [[ $# -eq 0 ]]; then
    set -- build/release/product-report build/clang-libcxx/product-report
fi

# Each program is named by its path; argv is set to the command that a name stands for.
names=("$@" /bin/true printf)
arguments() {
    case $1 in
        printf) argv=(/usr/bin/printf '6 multiplied by 8 is 48\n') ;;
        *) argv=("$1") ;;
    esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

hyperfine_arguments=()
for name in "${names[@]}"; do
    arguments "$name"
    # Quoted as a shell would read it: hyperfine splits the line the same way.
    printf -v command_line '%q ' "${argv[@]}"
    hyperfine_arguments+=(--command-name "$name" "$command_line")
done
hyperfine --shell=none --style=none --warmup "$warmup" --runs "$runs" \
    --export-csv "$work/times.csv" "${hyperfine_arguments[@]}" >/dev/null

declare -A wall instructions memory size
while IFS=, read -r name _mean _stddev median _rest; do
    wall[$name]=$median
done < <(tail -n +2 "$work/times.csv")

for name in "${names[@]}"; do
    arguments "$name"
    instructions[$name]=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null -- "${argv[@]}" 2>&1 >/dev/null |
        awk '/Collected :/ { print $4 }')
    memory[$name]=$(/usr/bin/time -f %M -- "${argv[@]}" 2>&1 >/dev/null | tail -n 1)
    size[$name]=$(stat -L -c %s "${argv[0]}")
done

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'
}

echo "| command | median wall time | × true | instructions | × true | peak memory | × true | binary size | × true |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for name in "${names[@]}"; do
    printf '| %s | %.3f ms | %s | %s | %s | %s KiB | %s | %s | %s |\n' "$name" \
        "$(awk -v s="${wall[$name]}" 'BEGIN { print s * 1000 }')" "$(ratio "${wall[$name]}" "${wall[/bin/true]}")" \
        "${instructions[$name]}" "$(ratio "${instructions[$name]}" "${instructions[/bin/true]}")" \
        "${memory[$name]}" "$(ratio "${memory[$name]}" "${memory[/bin/true]}")" \
        "${size[$name]}" "$(ratio "${size[$name]}" "${size[/bin/true]}")"
done
echo
echo "$runs runs after $warmup warm-up runs each; instructions are user-space instructions counted by callgrind; peak memory is the maximum resident set size."
