#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build side by side for the given seconds, each from its
# seed corpus under fuzz/corpus. Fails, naming the target, when one finds a crash, a leak
# or a hang; the input that shows it is left in <build>/fuzz-findings.
#   scripts/fuzz.sh <fuzz build folder> <seconds>
set -eu
cd "$(dirname "$0")/.."
build=$1
seconds=$2
findings="$build/fuzz-findings"
mkdir -p "$findings"

pids=()
targets=()
for target in "$build"/fuzz/fuzz_*; do
    name=$(basename "$target")
    corpus="$build/fuzz-corpus/${name#fuzz_}"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    seeds="fuzz/corpus/${name#fuzz_}"
    for seed in "$seeds"/*; do
        case "$seed" in
            # Result files are kept as text and made binary here in each classic format.
            *.cdl)
                for kind in nc3 nc6 nc5; do
                    ncgen -k "$kind" -o "$corpus/$(basename "$seed" .cdl).$kind" "$seed"
                done ;;
            *) cp "$seed" "$corpus/" ;;
        esac
    done
    "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/$name-" "$corpus" > "$build/$name.log" 2>&1 &
    pids+=($!)
    targets+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "Fuzz target ${targets[$i]} found a fault; see $build/${targets[$i]}.log" >&2
        tail -30 "$build/${targets[$i]}.log" >&2
        failed=1
    else
        echo "${targets[$i]}: $(grep -E '^Done [0-9]+ runs' "$build/${targets[$i]}.log")"
    fi
done
exit $failed
