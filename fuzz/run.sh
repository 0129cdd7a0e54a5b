#!/bin/sh
# Builds the fuzz preset, writes the seed corpus and fuzzes whole runs.
#
#   fuzz/run.sh [SECONDS [CORPUS_DIR]]
#
# SECONDS defaults to 60. CORPUS_DIR (kept and grown between runs) defaults
# to a fresh build/fuzz/corpus-<date>. PAVO_FUZZ_JOBS=N fuzzes in N worker
# processes (default 1); PAVO_FUZZ_TIMEOUT is the seconds one input may take
# (default 10). Inputs go up to 70000 bytes from the start, enough for full
# page and part tables. A worker that hits a timeout or runs out of memory
# leaves its input and is replaced, so a long campaign collects every slow
# input instead of ending at the first; a crash ends the campaign. Exits
# non-zero when a crash, leak, UB report, timeout or out-of-memory input was
# found; the inputs are left in build/fuzz/artifacts/.
set -eu

seconds=${1:-60}
src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build/fuzz
corpus=${2:-$build/corpus-$(date +%Y%m%d-%H%M%S)}
jobs=${PAVO_FUZZ_JOBS:-1}
timeout=${PAVO_FUZZ_TIMEOUT:-10}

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

# Fork mode runs the workers; with -ignore_timeouts=1 and -ignore_ooms=1 a
# worker that stops on a timeout or on its memory limit is replaced (its
# input is kept as an artifact) rather than ending the campaign.
set -- -max_len=70000 -len_control=0 -timeout="$timeout" -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -dict="$src/fuzz/pavo.dict" \
    -artifact_prefix="$build/artifacts/" \
    -fork="$jobs" -ignore_timeouts=1 -ignore_ooms=1 -ignore_crashes=0

before=$(ls "$build/artifacts" | wc -l)
status=0
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/pavo_fuzz" "$@" "$corpus" "$seeds" || status=$?
after=$(ls "$build/artifacts" | wc -l)

echo "corpus: $corpus ($(ls "$corpus" | wc -l) inputs)"
if [ "$status" -ne 0 ] || [ "$after" -ne "$before" ]; then
    echo "pavo_fuzz found $((after - before)) faulty input(s) (status $status); see $build/artifacts/:" >&2
    ls -t "$build/artifacts" | head -n "$((after - before))" >&2
    exit 1
fi
