#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every fuzz target of a fuzz build for SECONDS each, on its seeds plus the corpus kept in
# the build folder, and prints executions and findings. Exits 1 when any target found a crash.
# usage: fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 seconds=$2
shift 2
bin=$build/fuzz/bin
work=$build/fuzz-runs
[ -d "$bin" ] || { echo "no fuzz targets in $bin" >&2; exit 1; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for t in "$bin"/fuzz_*; do targets+=("$(basename "$t")"); done
fi

python3 "$here/make_seeds.py" "$work/seeds"
# Section files may be a little longer than the section buffer; the rest stay small.
max_len() { case $1 in fuzz_section_file) echo 66000 ;; fuzz_picture_* | fuzz_convert_picture) echo 8192 ;; *) echo 16384 ;; esac; }

status=0
printf '%-22s %12s %8s %6s %s\n' target executions exec/s cov findings > "$work/summary.txt"
for t in "${targets[@]}"; do
    corpus=$work/corpus/$t artifacts=$work/artifacts/$t
    mkdir -p "$corpus" "$artifacts"
    log=$work/$t.log
    # Each target gets its own scratch space, emptied afterwards.
    scratch=$(mktemp -d)
    set +e
    TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
        "$bin/$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "$work/seeds/$t" > "$log" 2>&1
    rc=$?
    set -e
    rm -rf "$scratch"
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    cov=$( (grep -o 'cov: [0-9]*' "$log" || true) | tail -1 | cut -d' ' -f2)
    found=$(find "$artifacts" -type f | wc -l)
    if [ "$rc" -ne 0 ]; then
        status=1
        echo "== $t failed (exit $rc); its log: $log" >&2
        grep -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$log" | head -20 >&2 || true
    fi
    printf '%-22s %12s %8s %6s %s\n' "$t" "${execs:-?}" "${speed:-?}" "${cov:-?}" "$found" \
        >> "$work/summary.txt"
done
cat "$work/summary.txt"
exit $status
