# SPDX-License-Identifier: MIT
# What the hostile-surroundings scripts share: their arguments and scratch
# folder, pass/fail/skip, and the designs and checks more than one uses.
# Sourced, not run.

# Takes the scripts' arguments PAVO PICTOOL [SANITIZED] and makes the
# scratch folder, removed at the end.
start_hostile() {
    pavo=$(realpath "$1")
    pictool=$(realpath "$2")
    sanitized=${3:-0}
    src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    work=$(mktemp -d "${TMPDIR:-/tmp}/pavo-hostile.XXXXXX")
    chmod 755 "$work"
    trap 'umount "$work/full" 2>/dev/null; rm -rf "$work"' EXIT
    failures=0
}

# Ends the script: status 1 when any case failed.
end_hostile() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures hostile case(s) failed"
        exit 1
    fi
    echo "all hostile cases passed"
}

pass() { echo "ok   $1"; }
fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}
skip() { echo "skip $1: $2"; }
is_root() { [ "$(id -u)" = 0 ]; }

# --- designs -------------------------------------------------------------

# The tests' gate part (tests/fixtures/parts/GATE.txt) in picture text.
gate_part() { cat "$src/tests/fixtures/parts/GATE.txt"; }

# The example design RADIO: run as `pavo RADIOp1 MODE lib` with "1 2".
make_radio() {
    mkdir -p "$1/lib"
    for f in "$src"/examples/radio/*.txt; do
        "$pictool" build "$f" "$1/$(basename "${f%.txt}").pic" || return 1
    done
    for f in "$src"/examples/radio/lib/*.txt; do
        "$pictool" build "$f" "$1/lib/$(basename "${f%.txt}").pic" || return 1
    done
}

# CHAIN: 300 gates in rows of 20, each one's pin 4 wired to the next one's
# pin 1, so that the netlist and the reference list are a few KB each. The
# pins have designators (1a, 4y), so the netlists of the two pin modes
# differ. Run as `pavo CHAIN MODE lib`.
make_chain() {
    mkdir -p "$1/lib"
    gate_part | sed -e 's/"1"/"1a"/' -e 's/"4"/"4y"/' >"$1/lib/GATE.txt"
    {
        echo "version 3"
        for i in $(seq 1 300); do
            x=$((200 * ((i - 1) % 20)))
            y=$((100 * ((i - 1) / 20)))
            echo "part $x $y $((64 * i)) \"u:GATE\""
            [ $(((i - 1) % 20)) -lt 19 ] && echo "line $((x + 60)) $y $((x + 180)) $y"
        done
    } >"$1/CHAIN.txt"
    "$pictool" build "$1/lib/GATE.txt" "$1/lib/GATE.pic" &&
        "$pictool" build "$1/CHAIN.txt" "$1/CHAIN.pic"
}

# A netlist without the lines that depend on the clock.
steady() { grep -av -e '^Time:' -e '^Date:' -e '^Processing time:' "$1"; }

# No temporary output file (a hidden one beside the outputs) may be left.
no_leftovers() {
    [ -z "$(find "$1" -mindepth 1 -maxdepth 1 -name '.*' | head -1)" ]
}

