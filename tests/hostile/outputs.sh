#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole runs of the real pavo and pictool with every output option, named the
# way scripts and people name outputs: device nodes, FIFOs, standard output
# and links to it, links inside output folders, folders of another design,
# two runs at once into one folder, a file size limit part-way through a
# folder, signals at random moments and memory limits. Every case checks
# that nothing but the named outputs changed and each is one run's whole.
#
#   tests/hostile/outputs.sh PAVO PICTOOL [SANITIZED]
#
# The device node case needs root (mknod); it says "skip" without it.
# SANITIZED=1 skips the memory limits, which a sanitizer cannot run under.
# Exits 1 when any case fails.
set -u

. "$(dirname "$0")/lib.sh"
start_hostile "$@"
# Every run's outputs the same bytes, whenever it runs.
export SOURCE_DATE_EPOCH=0

# BIG: 20 pages of 15 gates in chains (run as `pavo BIGp1 p lib` with
# "1 20"), big enough that its outputs take a while to write.
make_big() {
    mkdir -p "$1/lib"
    gate_part | sed -e 's/"1"/"1a"/' -e 's/"4"/"4y"/' >"$1/lib/GATE.txt"
    "$pictool" build "$1/lib/GATE.txt" "$1/lib/GATE.pic" || return 1
    local p i x n
    for p in $(seq 1 20); do
        {
            echo "version 3"
            echo "line 0 -100 40 -100"
            echo "text 4 -104 \"LINK$((p % 5))\""
            for i in $(seq 1 15); do
                n=$((15 * (p - 1) + i))
                x=$((200 * (i - 1)))
                echo "part $x 0 $((64 * n)) \"u:GATE\""
                [ "$i" -lt 15 ] && echo "line $((x + 60)) 0 $((x + 180)) 0"
            done
        } >"$1/BIGp$p.txt"
        "$pictool" build "$1/BIGp$p.txt" "$1/BIGp$p.pic" || return 1
    done
}

# Every output option, into OUT (a folder), as arguments.
every_option() { # OUT
    echo "--json $1/d.json --kicad $1/d.kicad --tedax $1/d.tdx --bom $1/d.csv" \
        "--html $1/d.html --check-report $1/d.check.json --svg $1/svg --lepton $1/lep"
}
FILE_OUTPUTS="d.json d.kicad d.tdx d.csv d.html d.check.json"

run_big() { # DIR ARGS...
    local dir=$1
    shift
    (cd "$dir" && printf '1 20\n' | "$pavo" -q "$@" BIGp1 p lib)
}
run_radio() { # DIR ARGS...
    local dir=$1
    shift
    (cd "$dir" && printf '1 2\n' | "$pavo" -q "$@" RADIOp1 p lib)
}

# No hidden temporary file or folder anywhere below DIR, manifests aside.
no_temporaries() {
    [ -z "$(find "$1" -name '.*' ! -name .pavo-manifest | head -1)" ]
}

# The sorted names in an output folder, its subfolders' files included.
listing() { (cd "$1" && find . -mindepth 1 | sort); }

design=$work/design
mkdir -p "$design"
make_big "$design" >/dev/null && make_radio "$design" >/dev/null || {
    echo "FAIL cannot build the designs"
    exit 1
}
# Reference outputs of each design, in regular files and folders.
refs=$work/refs
mkdir -p "$refs/big" "$refs/radio"
run_big "$design" $(every_option "$refs/big") >/dev/null 2>&1 &&
    run_radio "$design" $(every_option "$refs/radio") >/dev/null 2>&1 || {
    echo "FAIL the reference runs do not succeed"
    exit 1
}

# --- cases ---------------------------------------------------------------

# Every file output named as a null device: a private node as root (never
# the system's own, which a fault would replace), written and left a device;
# pictool's outputs too. Without root, /dev/null itself (which an ordinary
# user cannot replace).
case_device_nodes() {
    local dir=$work/devices node
    mkdir -p "$dir"
    if is_root; then
        node=$dir/null
        mknod "$node" c 1 3 && chmod 666 "$node" || {
            fail device_nodes "mknod failed"
            return
        }
    else
        node=/dev/null
    fi
    local args="" o status
    for o in --json --kicad --tedax --bom --html --check-report; do args="$args $o $node"; done
    run_big "$design" $args >/dev/null 2>"$work/dev.err"
    status=$?
    "$pictool" build "$design/BIGp1.txt" "$node" && "$pictool" svg "$design/BIGp1.pic" -o "$node"
    local tools=$?
    if [ $status -ne 0 ] || [ $tools -ne 0 ]; then
        fail device_nodes "status $status, pictool $tools: $(head -c 300 "$work/dev.err")"
    elif [ ! -c "$node" ]; then
        fail device_nodes "$node is no longer a device"
    elif ! no_temporaries "$dir" || ! no_temporaries "$design"; then
        fail device_nodes "a temporary file was left"
    else
        pass device_nodes
    fi
}

# Every file output named as a FIFO, each with a reader: each reader gets
# the whole output (the bytes a regular file gets), the FIFOs stay FIFOs.
case_fifos() {
    local dir=$work/fifos f args="" pids=""
    mkdir -p "$dir/got"
    for f in $FILE_OUTPUTS; do
        mkfifo "$dir/$f"
        cat "$dir/$f" >"$dir/got/$f" &
        pids="$pids $!"
    done
    args="--json $dir/d.json --kicad $dir/d.kicad --tedax $dir/d.tdx --bom $dir/d.csv"
    args="$args --html $dir/d.html --check-report $dir/d.check.json"
    run_big "$design" $args >/dev/null 2>"$work/fifo.err"
    local status=$?
    # shellcheck disable=SC2086
    wait $pids
    local bad=""
    for f in $FILE_OUTPUTS; do
        [ -p "$dir/$f" ] || bad="$bad $f-not-a-fifo"
        [ -s "$dir/got/$f" ] || bad="$bad $f-empty"
        cmp -s "$dir/got/$f" "$refs/big/$f" || bad="$bad $f-differs"
    done
    python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$dir/got/d.json" 2>/dev/null ||
        bad="$bad json-unreadable"
    if [ $status -ne 0 ]; then
        fail fifos "status $status: $(head -c 300 "$work/fifo.err")"
    elif [ -n "$bad" ]; then
        fail fifos "$bad"
    elif ! no_temporaries "$dir"; then
        fail fifos "a temporary file was left"
    else
        pass fifos
    fi
}

# Standard output three ways: "-", /dev/stdout and a link to
# /proc/self/fd/1; the JSON arrives on the pipe, the link stays a link.
# pictool's "-" gives the bytes of a file it builds.
case_standard_output() {
    local dir=$work/stdout name bad=""
    mkdir -p "$dir"
    ln -s /proc/self/fd/1 "$dir/link.json"
    for name in - /dev/stdout "$dir/link.json"; do
        run_big "$design" --json "$name" 2>"$work/stdout.err" | cat >"$dir/got.json"
        python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$dir/got.json" 2>/dev/null ||
            bad="$bad $name: $(head -c 200 "$work/stdout.err")"
    done
    [ -L "$dir/link.json" ] || bad="$bad the link was replaced"
    "$pictool" build "$design/BIGp1.txt" - | cat >"$dir/p1.pic"
    cmp -s "$dir/p1.pic" "$design/BIGp1.pic" || bad="$bad pictool build -"
    "$pictool" svg "$design/BIGp1.pic" -o - | cat >"$dir/p1.svg"
    grep -q '</svg>' "$dir/p1.svg" || bad="$bad pictool svg -o -"
    if [ -n "$bad" ]; then
        fail standard_output "$bad"
    elif ! no_temporaries "$dir" || ! no_temporaries /proc/self/fd 2>/dev/null; then
        fail standard_output "a temporary file was left"
    else
        pass standard_output
    fi
}

# Links in and as output folders are never written through: a link planted
# as DIR/sym, and a link named DIR, are refused with a message and status 1;
# nothing lands where they point.
case_folder_links() {
    local dir=$work/links bad="" status
    mkdir -p "$dir/outside"
    cp -r "$refs/radio/lep" "$dir/lep"
    rm -rf "$dir/lep/sym"
    ln -s "$dir/outside" "$dir/lep/sym"
    run_radio "$design" --lepton "$dir/lep" 2>"$work/links.err"
    status=$?
    [ $status -eq 1 ] || bad="$bad status $status"
    grep -q "lep/sym" "$work/links.err" || bad="$bad no message naming the link"
    ln -s "$dir/outside" "$dir/svg"
    run_radio "$design" --svg "$dir/svg" 2>"$work/links.err"
    status=$?
    [ $status -eq 1 ] || bad="$bad svg status $status"
    grep -q "symbolic link" "$work/links.err" || bad="$bad no message for the linked folder"
    [ -z "$(ls -A "$dir/outside")" ] || bad="$bad written outside: $(ls "$dir/outside")"
    if [ -n "$bad" ]; then fail folder_links "$bad"; else pass folder_links; fi
}

# A smaller design into the folders of a bigger one: they hold exactly the
# smaller one's files; a folder with a file of someone else's is refused and
# kept as it was.
case_smaller_design() {
    local dir=$work/smaller bad=""
    mkdir -p "$dir"
    cp -r "$refs/big/lep" "$refs/big/svg" "$dir/"
    run_radio "$design" --lepton "$dir/lep" --svg "$dir/svg" 2>"$work/smaller.err" ||
        bad="status $?: $(head -c 200 "$work/smaller.err")"
    [ "$(listing "$dir/lep")" = "$(listing "$refs/radio/lep")" ] || bad="$bad lepton folder"
    [ "$(listing "$dir/svg")" = "$(listing "$refs/radio/svg")" ] || bad="$bad svg folder"
    echo "notes" >"$dir/svg/mine.txt"
    local before
    before=$(listing "$dir/svg")
    run_big "$design" --svg "$dir/svg" 2>"$work/smaller.err"
    [ $? -eq 1 ] || bad="$bad a foreign file did not fail the run"
    grep -q "mine.txt" "$work/smaller.err" || bad="$bad no message naming mine.txt"
    [ "$(listing "$dir/svg")" = "$before" ] || bad="$bad the refused folder changed"
    no_temporaries "$dir" || bad="$bad temporaries left"
    if [ -n "$bad" ]; then fail smaller_design "$bad"; else pass smaller_design; fi
}

# Two runs at once into one pair of folders, one of each design, ten times:
# each folder holds exactly one design's output every time.
case_racing_runs() {
    local dir=$work/race bad="" i
    mkdir -p "$dir"
    for i in $(seq 1 10); do
        run_big "$design" --lepton "$dir/lep" --svg "$dir/svg" 2>/dev/null &
        run_radio "$design" --lepton "$dir/lep" --svg "$dir/svg" 2>/dev/null &
        wait
        local l s
        l=$(listing "$dir/lep")
        s=$(listing "$dir/svg")
        [ "$l" = "$(listing "$refs/big/lep")" ] || [ "$l" = "$(listing "$refs/radio/lep")" ] ||
            bad="$bad run $i: the lepton folder mixes designs"
        [ "$s" = "$(listing "$refs/big/svg")" ] || [ "$s" = "$(listing "$refs/radio/svg")" ] ||
            bad="$bad run $i: the svg folder mixes designs"
        no_temporaries "$dir" || bad="$bad run $i: temporaries left"
        [ -n "$bad" ] && break
    done
    if [ -n "$bad" ]; then fail racing_runs "$bad"; else pass racing_runs; fi
}

# A file size limit that the netlist fits but a page of pictures does not:
# the run fails with the file named, and the old folder is whole.
case_page_that_cannot_be_written() {
    local dir=$work/limit bad="" largest net limit status
    mkdir -p "$dir"
    cp -r "$refs/radio/svg" "$dir/svg"
    # The pages as this run writes them (the references hold the checks'
    # markers too, which make some pages larger).
    run_big "$design" --svg "$work/limit-pages" >/dev/null 2>&1
    largest=$(find "$work/limit-pages" -name '*.svg' -printf '%s\n' | sort -n | tail -1)
    net=$(($(wc -c <"$design/BIG.net") + $(wc -c <"$design/BIG.ref")))
    limit=$(((largest - 1) / 1024))
    if [ $((limit * 1024)) -le "$net" ]; then
        skip page_that_cannot_be_written "no limit between the netlist and a page"
        return
    fi
    (ulimit -f "$limit" && run_big "$design" --svg "$dir/svg" 2>"$work/limit.err")
    status=$?
    [ $status -eq 1 ] || bad="status $status"
    grep -q "cannot write the folder $dir/svg: .*File too large" "$work/limit.err" ||
        bad="$bad message: $(head -c 200 "$work/limit.err")"
    [ "$(listing "$dir/svg")" = "$(listing "$refs/radio/svg")" ] || bad="$bad the old folder changed"
    no_temporaries "$dir" || bad="$bad temporaries left"
    if [ -n "$bad" ]; then fail page_that_cannot_be_written "$bad"; else pass page_that_cannot_be_written; fi
}

# Whether every output in DIR is RADIO's (the old) or BIG's (the new) whole,
# and none is anything else; says the first that is neither.
outputs_whole() { # DIR
    local f
    for f in $FILE_OUTPUTS lep svg; do
        [ "$(outputs_whole_one "$1" "$f")" != neither ] || {
            echo "$f"
            return
        }
    done
}

# SIGTERM (and SIGINT, SIGHUP) at moments spread over a run with every
# option, over the outputs of the other design: status 128 + the signal or
# 0, no temporary anywhere, every output one design's whole.
case_signals() {
    local dir=$work/signals bad="" delay sig status killed=0 pid
    mkdir -p "$dir"
    for delay in $(seq 0.01 0.02 0.6); do
        rm -rf "$dir/out" && cp -r "$refs/radio" "$dir/out"
        sig=TERM
        case $delay in *3) sig=INT ;; *7) sig=HUP ;; esac
        (cd "$design" && exec "$pavo" -q $(every_option "$dir/out") BIGp1 p lib \
            < <(printf '1 20\n') >/dev/null 2>&1) &
        pid=$!
        sleep "$delay"
        kill -"$sig" $pid 2>/dev/null
        wait $pid
        status=$?
        case $status in
        0) ;;
        129 | 130 | 143) killed=$((killed + 1)) ;;
        *) bad="delay $delay: status $status" ;;
        esac
        { no_temporaries "$dir" && no_temporaries "$design"; } || bad="$bad delay $delay: temporaries left"
        local broken
        broken=$(outputs_whole "$dir/out")
        [ -z "$broken" ] || bad="$bad delay $delay ($sig): $broken is not one design's whole"
        [ -n "$bad" ] && break
    done
    no_temporaries "$design" || bad="$bad temporaries left beside the design"
    if [ -n "$bad" ]; then
        fail signals "$bad"
    elif [ $killed -eq 0 ]; then
        fail signals "no run was ended by its signal"
    else
        pass signals
    fi
}

# Memory limits over a run with every option, over the other design's
# outputs. A run that says which outputs it wrote and which not is right
# about each (a written one is new, and its JSON reads; one not written is
# the old one); a fatal run (status 3) leaves the outputs only a finished
# run writes old; a finished one (status 0) has written everything.
case_memory_limits() {
    if [ "$sanitized" = 1 ]; then
        skip memory_limits "a sanitizer cannot run under a memory limit"
        return
    fi
    local dir=$work/memory bad="" limit status told=0 f which line written missing
    mkdir -p "$dir"
    for limit in $(seq 3000 100 16000); do
        rm -rf "$dir/out" && cp -r "$refs/radio" "$dir/out"
        (ulimit -v "$limit" && run_big "$design" $(every_option "$dir/out") >"$work/mem.out" \
            2>"$work/mem.err")
        status=$?
        case $status in
        0 | 1 | 3 | 127) ;;
        # Below what the dynamic loader needs it can crash before the program
        # starts, so before it says anything.
        139) grep -q "^pavo:" "$work/mem.err" && bad="limit $limit: status 139 after it began" ;;
        *) bad="limit $limit: status $status" ;;
        esac
        line=$(grep "^pavo: outputs written: " "$work/mem.err")
        [ $status -eq 1 ] && [ -z "$line" ] && bad="$bad limit $limit: status 1 without the list"
        written=${line#pavo: outputs written: }
        missing=${written#*; not written: }
        written=${written%%; not written: *}
        for f in $FILE_OUTPUTS lep svg; do
            which=$(outputs_whole_one "$dir/out" "$f")
            if [ -n "$line" ]; then
                case ", $written, " in *", $dir/out/$f, "*)
                    [ "$which" != radio ] || bad="$bad limit $limit: $f said written, is old"
                    case $f in *.json)
                        python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$dir/out/$f" ||
                            bad="$bad limit $limit: $f said written, does not read"
                        ;;
                    esac
                    ;;
                esac
                case ", $missing, " in *", $dir/out/$f, "*)
                    [ "$which" = radio ] || bad="$bad limit $limit: $f said not written, is not old"
                    ;;
                esac
            elif [ $status -eq 0 ]; then
                [ "$which" = big ] || bad="$bad limit $limit: status 0 and $f is not new"
            elif [ $status -eq 3 ]; then
                case $f in d.kicad | d.tdx | d.csv | lep)
                    [ "$which" = radio ] || bad="$bad limit $limit: status 3 and $f was replaced"
                    ;;
                esac
            fi
        done
        [ -n "$line" ] && told=$((told + 1))
        [ -n "$bad" ] && break
    done
    no_temporaries "$dir" || bad="$bad temporaries left"
    if [ -n "$bad" ]; then
        fail memory_limits "$bad: $(head -c 300 "$work/mem.err")"
    elif [ $told -eq 0 ]; then
        fail memory_limits "no limit made a run list what it wrote"
    else
        pass memory_limits
        echo "     ($told runs listed what they wrote)"
    fi
}

# Which design's output OUT/NAME is: big, radio or neither.
outputs_whole_one() { # DIR NAME
    local which
    for which in big radio; do
        if [ -d "$1/$2" ]; then
            diff -r "$1/$2" "$refs/$which/$2" >/dev/null 2>&1 && echo $which && return
        else
            cmp -s "$1/$2" "$refs/$which/$2" && echo $which && return
        fi
    done
    echo neither
}

case_device_nodes
case_fifos
case_standard_output
case_folder_links
case_smaller_design
case_racing_runs
case_page_that_cannot_be_written
case_signals
case_memory_limits

end_hostile
