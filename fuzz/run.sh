#!/bin/sh
# Builds the fuzz preset, writes the seed corpus and fuzzes whole runs.
#
#   fuzz/run.sh [SECONDS [CORPUS_DIR]]
#
# SECONDS defaults to 60. CORPUS_DIR (kept and grown between runs) defaults
# to a fresh build/fuzz/corpus-<date>. PAVO_FUZZ_JOBS=N fuzzes in N forked
# processes (default 1). Exits non-zero when a crash, leak, UB report or
# timeout was found; the input is left in build/fuzz/artifacts/.
set -eu

seconds=${1:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build/fuzz
corpus=${2:-$build/corpus-$(date +%Y%m%d-%H%M%S)}
jobs=${PAVO_FUZZ_JOBS:-1}

cd "$src"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target pavo_fuzz make_seeds

seeds=$build/seeds
rm -rf "$seeds"
"$build/fuzz/make_seeds" "$seeds"
mkdir -p "$corpus" "$build/artifacts"
corpus=$(cd "$corpus" && pwd)

# Every run rewrites its design files: keep them in memory when possible, in
# a directory of this script's own that goes when it ends.
base=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
work=$(mktemp -d "$base/pavo-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

set -- -max_len=20000 -timeout=10 -rss_limit_mb=2048 -max_total_time="$seconds" \
    -print_final_stats=1 -dict="$src/fuzz/pavo.dict" -artifact_prefix="$build/artifacts/"
if [ "$jobs" -gt 1 ]; then
    set -- "$@" -fork="$jobs"
fi

before=$(ls "$build/artifacts" | wc -l)
status=0
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/pavo_fuzz" "$@" "$corpus" "$seeds" || status=$?
after=$(ls "$build/artifacts" | wc -l)

echo "corpus: $corpus ($(ls "$corpus" | wc -l) inputs)"
if [ "$status" -ne 0 ] || [ "$after" -ne "$before" ]; then
    echo "pavo_fuzz found a fault (status $status); see $build/artifacts/" >&2
    exit 1
fi
