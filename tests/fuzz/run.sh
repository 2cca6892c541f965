#!/usr/bin/env bash
# Runs fuzz targets one after another on one core: each over its corpus in the repository, then
# for SECONDS more. New inputs go to BIN_DIR/../fuzz-corpus/NAME, failing inputs are kept as
# files in BIN_DIR/../fuzz-crashes/. Exits non-zero when any target failed.
# usage: run.sh BIN_DIR SECONDS [NAME...]   (no NAME: every target with a corpus)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
seconds=$2
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for dir in "$here"/corpus/*/; do names+=("$(basename "$dir")"); done
fi
out=$(cd "$bin/.." && pwd)
crashes=$out/fuzz-crashes
mkdir -p "$crashes"
failed=0
for name in "${names[@]}"; do
    work=$out/fuzz-corpus/$name
    log=$out/fuzz-$name.log
    mkdir -p "$work"
    if "$bin/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$crashes/$name-" "$work" "$here/corpus/$name" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "$name: clean, $runs executions in $seconds s"
    else
        failed=1
        tail -n 40 "$log"
        echo "$name: FAILED, the input is kept in $crashes (log: $log)"
    fi
done
exit $failed
