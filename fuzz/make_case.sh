#!/bin/sh
# SPDX-License-Identifier: MIT
# Turns one fuzz input into a readable whole-run case of the normal tests.
#
#   fuzz/make_case.sh INPUT CASE_DIR
#
# Writes CASE_DIR/run and the page and part files as picture-file text
# (d.txt or dp1.txt/dp2.txt, lib/NAME.txt), in the layout fuzz_input.h
# describes. The expected results are then written by the test itself:
#
#   PAVO_WRITE_EXPECTED=1 build/default/tests/pavo_tests --gtest_filter='*CASE*'
#
# Read them before keeping them: they are what the run gives now.
set -eu

[ $# -eq 2 ] || { echo "usage: fuzz/make_case.sh INPUT CASE_DIR" >&2; exit 2; }
src=$(cd "$(dirname "$0")/.." && pwd)
pictool=${PICTOOL:-$src/build/default/pictool}
[ -x "$pictool" ] || { echo "make_case: no $pictool (build the default preset)" >&2; exit 2; }
input=$1
case_dir=$2
mkdir -p "$case_dir/lib"
chunks=$(mktemp -d)
trap 'rm -rf "$chunks"' EXIT

# The chunks as files named after where the target puts them; the run file.
python3 - "$input" "$chunks" "$case_dir/run" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
out, run = sys.argv[2], sys.argv[3]
flags = data[0] if data else 0
extra = data[1] if len(data) > 1 else 0
chunks = data[2:].split(b"\n@PAVO@\n") if len(data) >= 2 else []
pages = ["dp1", "dp2"] if flags & 2 else ["d"]
names = pages + ["lib/" + n for n in ("GATE", "U", "LINES", "GND", "R", "CONN2")]
for name, chunk in zip(names, chunks):
    open(out + "/" + name.replace("/", "_") + ".pic", "wb").write(chunk)
answers = ["1 2", "1 1", "2 2", "2 1"][(flags >> 2) & 3]
with open(run, "w") as f:
    f.write(pages[0] + " " + ("n" if flags & 1 else "p") + "\n" + answers + "\n")
    if flags & 0x10:
        f.write("grants %d\n" % (1 + 2000 + 1 + 2500 + extra))
EOF

for pic in "$chunks"/*.pic; do
    [ -e "$pic" ] || continue
    name=$(basename "$pic" .pic)
    case $name in
    lib_*) out=$case_dir/lib/${name#lib_}.txt ;;
    *) out=$case_dir/$name.txt ;;
    esac
    # A damaged file is dumped as far as it reads; pictool says what is wrong.
    "$pictool" dump "$pic" >"$out" || :
done
echo "wrote $case_dir; now: PAVO_WRITE_EXPECTED=1 build/default/tests/pavo_tests --gtest_filter='*$(basename "$case_dir")*'"
