#!/bin/sh
# Builds the fuzz preset, writes the seed corpus and fuzzes whole runs.
#
#   fuzz/run.sh [SECONDS [CORPUS_DIR]]
#
# SECONDS defaults to 60. CORPUS_DIR (kept and grown between runs) defaults
# to a fresh build/fuzz/corpus-<target>-<date>. PAVO_FUZZ_TARGET picks the
# target: pavo_fuzz (the netlister, the default) or outputs_fuzz (the whole
# program with every output option). PAVO_FUZZ_JOBS=N fuzzes in N worker
# processes (default 1); PAVO_FUZZ_TIMEOUT is the seconds one input may take
# (default 10). Inputs go up to 70000 bytes from the start, enough for full
# page and part tables. A worker that finds a fault, hits a timeout or runs
# out of memory leaves its input and is replaced, so a campaign goes on and
# collects every finding; at the end each new one is listed with what it
# was. Exits non-zero when a crash, failed check, leak, UB report, timeout
# or out-of-memory input was found; the inputs are left in
# build/fuzz/artifacts/<target>/.
set -eu

seconds=${1:-60}
target=${PAVO_FUZZ_TARGET:-pavo_fuzz}
case $target in
pavo_fuzz | outputs_fuzz) ;;
*)
    echo "fuzz/run.sh: PAVO_FUZZ_TARGET is pavo_fuzz or outputs_fuzz, not $target" >&2
    exit 2
    ;;
esac
src=$(cd "$(dirname "$0")/.." && pwd)
build=$src/build/fuzz
corpus=${2:-$build/corpus-$target-$(date +%Y%m%d-%H%M%S)}
jobs=${PAVO_FUZZ_JOBS:-1}
timeout=${PAVO_FUZZ_TIMEOUT:-10}
artifacts=$build/artifacts/$target

cd "$src"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$target" make_seeds

seeds=$build/seeds
rm -rf "$seeds"
"$build/fuzz/make_seeds" "$seeds"
mkdir -p "$corpus" "$artifacts"
corpus=$(cd "$corpus" && pwd)

# Every run rewrites its design files: keep them in memory when possible, in
# a directory of this script's own that goes when it ends.
base=${TMPDIR:-/tmp}
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then base=/dev/shm; fi
work=$(mktemp -d "$base/pavo-fuzz-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

# Fork mode runs the workers; with -ignore_crashes=1, -ignore_timeouts=1 and
# -ignore_ooms=1 a worker that stops on a finding is replaced (its input is
# kept as an artifact) rather than ending the campaign.
set -- -max_len=70000 -len_control=0 -timeout="$timeout" -rss_limit_mb=2048 \
    -max_total_time="$seconds" -print_final_stats=1 -dict="$src/fuzz/pavo.dict" \
    -artifact_prefix="$artifacts/" \
    -fork="$jobs" -ignore_timeouts=1 -ignore_ooms=1 -ignore_crashes=1

ls "$artifacts" | sort >"$work/before"
status=0
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/$target" "$@" "$corpus" "$seeds" || status=$?
ls "$artifacts" | sort >"$work/after"
found=$(comm -13 "$work/before" "$work/after")

echo "corpus: $corpus ($(ls "$corpus" | wc -l) inputs)"
if [ "$status" -ne 0 ] || [ -n "$found" ]; then
    echo "$target found $(printf '%s' "$found" | grep -c .) faulty input(s) (status $status) in $artifacts/:" >&2
    # What each one was: a crash or failed check is replayed for its first
    # lines; a timeout or memory limit is named by its file.
    for name in $found; do
        case $name in
        crash-* | leak-*)
            why=$(cd "$work" && timeout 60 "$build/fuzz/$target" "$artifacts/$name" 2>&1 |
                grep -a -m 3 -E 'not sound|disagree|more work|ERROR:|runtime error|unexpected|  [a-zA-Z]' |
                grep -a -v 'deadly signal' | head -n 2 | tr '\n' ' ' || :)
            ;;
        *) why=${name%%-*} ;;
        esac
        echo "  $name: ${why:-see the replay}" >&2
    done
    echo "replay one with: $build/fuzz/$target $artifacts/NAME" >&2
    exit 1
fi
