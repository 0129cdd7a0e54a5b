#!/usr/bin/env bash
# Whole runs of the real pavo binary in hostile surroundings: a full disk, a
# file size limit, a read-only reference list, outputs that are links, two
# runs at once on one root, too little memory, a closed stdout and a console
# that goes away.
# Every case checks that no old file is damaged and every new one is whole.
#
#   tests/hostile/run.sh PAVO PICTOOL [SANITIZED]
#
# Cases that need root (a tmpfs mount, a second user) say "skip" without it.
# SANITIZED=1 skips the memory limits, which a sanitizer cannot run under.
# Exits 1 when any case fails.
set -u

. "$(dirname "$0")/lib.sh"
start_hostile "$@"

# --- designs -------------------------------------------------------------

# GONE: page 1 of 3000, the others missing: a long console text for little
# work. Run as `pavo GONEp1 p lib` with "1 3000".
make_gone() {
    mkdir -p "$1/lib"
    gate_part >"$1/lib/GATE.txt"
    printf 'line 100 100 180 100\ntext 120 96 "A"\npart 200 100 64 "u:GATE"\n' >"$1/GONEp1.txt"
    "$pictool" build "$1/lib/GATE.txt" "$1/lib/GATE.pic" &&
        "$pictool" build "$1/GONEp1.txt" "$1/GONEp1.pic"
}

# LONG: 200 gates whose pins 1 all reach one wire through dots: a net too
# long for the netlist, which the netlist writer reports on the console (with
# a key wait, so the console is flushed while the netlist is open). Run as
# `pavo LONG p lib`.
make_long() {
    mkdir -p "$1/lib"
    gate_part >"$1/lib/GATE.txt"
    {
        echo "version 3"
        echo "line 0 0 20100 0"
        for i in $(seq 1 200); do
            echo "part $((100 * i + 20)) 100 $((64 * i)) \"u:GATE\""
            echo "line $((100 * i)) 0 $((100 * i)) 100"
            echo "dot $((100 * i)) 0"
        done
    } >"$1/LONG.txt"
    "$pictool" build "$1/lib/GATE.txt" "$1/lib/GATE.pic" &&
        "$pictool" build "$1/LONG.txt" "$1/LONG.pic"
}

# --- reference runs ------------------------------------------------------

ref=$work/reference
mkdir -p "$ref/radio" "$ref/chain_p" "$ref/chain_n" "$ref/gone" "$ref/long"
make_radio "$ref/radio" && make_chain "$ref/chain_p" && make_chain "$ref/chain_n" &&
    make_gone "$ref/gone" && make_long "$ref/long" || {
    echo "FAIL cannot build the designs"
    exit 1
}
(cd "$ref/radio" && printf '1 2\n' | "$pavo" RADIOp1 p lib >console.txt) &&
    (cd "$ref/chain_p" && "$pavo" CHAIN p lib </dev/null >console.txt) &&
    (cd "$ref/chain_n" && "$pavo" CHAIN n lib </dev/null >console.txt) &&
    (cd "$ref/gone" && printf '1 3000\n' | "$pavo" GONEp1 p lib >console.txt) &&
    (cd "$ref/long" && "$pavo" LONG p lib </dev/null >console.txt) || {
    echo "FAIL the reference runs do not succeed"
    exit 1
}
if cmp -s "$ref/chain_p/CHAIN.net" "$ref/chain_n/CHAIN.net"; then
    echo "FAIL the two pin modes give the same netlist"
    exit 1
fi

# Whether DIR's outputs for a design are the reference ones.
same_as() { # DIR ROOT REFDIR
    [ "$(steady "$1/$2.net")" = "$(steady "$3/$2.net")" ] && cmp -s "$1/$2.ref" "$3/$2.ref"
}

# --- cases ---------------------------------------------------------------

# A full 64 KB tmpfs: the old netlist survives byte for byte, the run says
# "Disk error", and no reference list is started. With room for the netlist
# but not the reference list, the old list survives and status 255 says so.
case_full_disk() {
    if ! is_root; then
        skip full_disk "needs root to mount a tmpfs"
        return
    fi
    local mnt=$work/full
    mkdir -p "$mnt"
    if ! mount -t tmpfs -o size=64k tmpfs "$mnt" 2>/dev/null; then
        skip full_disk "cannot mount a tmpfs here"
        return
    fi
    make_radio "$mnt" >/dev/null
    printf 'an old netlist\r\n' >"$mnt/RADIO.net"
    # Fill what is left, a page at a time.
    local i=0
    while head -c 4096 /dev/zero >"$mnt/fill$i" 2>/dev/null; do i=$((i + 1)); done
    rm -f "$mnt/fill$i"
    local out status
    out=$(cd "$mnt" && printf '1 2\n' | "$pavo" RADIOp1 p lib 2>"$work/full.err")
    status=$?
    if [ $status -ne 1 ]; then
        fail full_disk "status $status, expected 1"
    elif [ "${out: -24}" != "Disk error----push ENTER" ]; then
        fail full_disk "no disk error message"
    elif [ "$(cat "$mnt/RADIO.net")" != "$(printf 'an old netlist\r\n')" ]; then
        fail full_disk "the old netlist was damaged"
    elif [ -e "$mnt/RADIO.ref" ]; then
        fail full_disk "a reference list after a failed netlist"
    elif ! grep -q "RADIO.net" "$work/full.err"; then
        fail full_disk "stderr does not name the netlist"
    elif ! no_leftovers "$mnt"; then
        fail full_disk "a temporary file was left"
    else
        pass full_disk
    fi

    # One free page: the netlist fits, the reference list then does not.
    rm -f "$mnt/RADIO.net" "$mnt/fill0"
    printf 'an old reference list\r\n' >"$mnt/RADIO.ref"
    while head -c 4096 /dev/zero >"$mnt/more$i" 2>/dev/null; do i=$((i + 1)); done
    rm -f "$mnt/more$i" "$mnt/fill1"
    out=$(cd "$mnt" && printf '1 2\n' | "$pavo" RADIOp1 p lib 2>"$work/full.err")
    status=$?
    if [ $status -ne 255 ]; then
        fail full_disk_ref "status $status, expected 255"
    elif [ "$(cat "$mnt/RADIO.ref")" != "$(printf 'an old reference list\r\n')" ]; then
        fail full_disk_ref "the old reference list was damaged"
    elif [ "$(steady "$mnt/RADIO.net")" != "$(steady "$ref/radio/RADIO.net")" ]; then
        fail full_disk_ref "the netlist is not whole"
    elif ! grep -q "RADIO.ref: No space left on device" "$work/full.err"; then
        fail full_disk_ref "stderr does not say which file and why: $(cat "$work/full.err")"
    elif ! no_leftovers "$mnt"; then
        fail full_disk_ref "a temporary file was left"
    else
        pass full_disk_ref
    fi
    umount "$mnt"
}

# A file size limit below the netlist's size: the old netlist stays as it
# was (no partial one in its place), the run says "Disk error" and status 1.
case_file_size_limit() {
    local dir=$work/fsize
    mkdir -p "$dir"
    make_chain "$dir" >/dev/null
    printf 'an old netlist\r\n' >"$dir/CHAIN.net"
    local out status
    out=$(cd "$dir" && ulimit -f 4 && "$pavo" CHAIN p lib </dev/null 2>"$work/fsize.err")
    status=$?
    if [ "$(stat -c %s "$ref/chain_p/CHAIN.net")" -le 4096 ]; then
        fail file_size_limit "the netlist is too small for the limit"
    elif [ $status -ne 1 ]; then
        fail file_size_limit "status $status, expected 1"
    elif [ "${out: -24}" != "Disk error----push ENTER" ]; then
        fail file_size_limit "no disk error message"
    elif [ "$(cat "$dir/CHAIN.net")" != "$(printf 'an old netlist\r\n')" ]; then
        fail file_size_limit "the old netlist was damaged"
    elif ! grep -q "CHAIN.net: File too large" "$work/fsize.err" || ! no_leftovers "$dir"; then
        fail file_size_limit "no reason on stderr, or a temporary file left"
    else
        pass file_size_limit
    fi
}

# A read-only reference list beside a writable netlist: the list is not
# replaced (a disk error, as when it cannot be opened for writing), the
# netlist is new and whole.
case_read_only_ref() {
    local dir=$work/ro
    mkdir -p "$dir"
    make_radio "$dir" >/dev/null
    printf 'an old netlist\r\n' >"$dir/RADIO.net"
    printf 'a protected list\r\n' >"$dir/RADIO.ref"
    chmod 444 "$dir/RADIO.ref"
    local as=()
    if is_root; then
        if ! command -v setpriv >/dev/null; then
            skip read_only_ref "root writes any file and setpriv is missing"
            return
        fi
        chown -R nobody "$dir"
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
    local out status
    out=$(cd "$dir" && printf '1 2\n' | "${as[@]}" "$pavo" RADIOp1 p lib 2>"$work/ro.err")
    status=$?
    if [ $status -ne 1 ]; then
        fail read_only_ref "status $status, expected 1"
    elif [ "${out: -24}" != "Disk error----push ENTER" ]; then
        fail read_only_ref "no disk error message"
    elif [ "$(cat "$dir/RADIO.ref")" != "$(printf 'a protected list\r\n')" ]; then
        fail read_only_ref "the read-only list was replaced"
    elif [ "$(steady "$dir/RADIO.net")" != "$(steady "$ref/radio/RADIO.net")" ]; then
        fail read_only_ref "the netlist is not the new one"
    elif ! grep -q "RADIO.ref: Permission denied" "$work/ro.err"; then
        fail read_only_ref "stderr does not say which file and why"
    else
        pass read_only_ref
    fi
}

# Outputs that are links (one matched without regard to case) are replaced
# by the new files; what they point to stays as it was.
case_symlinks() {
    local dir=$work/links
    mkdir -p "$dir"
    make_radio "$dir" >/dev/null
    printf 'outside\n' >"$work/outside"
    printf 'outside too\n' >"$work/outside2"
    ln -s "$work/outside" "$dir/radio.NET"
    ln -s "$work/outside2" "$dir/RADIO.ref"
    local status
    (cd "$dir" && printf '1 2\n' | "$pavo" RADIOp1 p lib >/dev/null)
    status=$?
    if [ $status -ne 0 ]; then
        fail symlinks "status $status"
    elif [ "$(cat "$work/outside")" != "outside" ] ||
        [ "$(cat "$work/outside2")" != "outside too" ]; then
        fail symlinks "a file outside the directory was written"
    elif [ -L "$dir/radio.NET" ] || [ -L "$dir/RADIO.ref" ]; then
        fail symlinks "an output is still a link"
    elif [ "$(steady "$dir/radio.NET")" != "$(steady "$ref/radio/RADIO.net")" ] ||
        ! cmp -s "$dir/RADIO.ref" "$ref/radio/RADIO.ref"; then
        fail symlinks "the outputs are not whole"
    else
        pass symlinks
    fi
}

# Twenty pairs of runs at once on one root, one in each pin mode: every
# netlist and reference list left is the whole output of one of them.
case_concurrent() {
    local dir=$work/concurrent
    mkdir -p "$dir"
    make_chain "$dir" >/dev/null
    local pair bad=""
    for pair in $(seq 1 20); do
        (cd "$dir" && "$pavo" CHAIN p lib </dev/null >/dev/null) &
        local a=$!
        (cd "$dir" && "$pavo" CHAIN n lib </dev/null >/dev/null) &
        local b=$!
        wait $a || bad="pair $pair: a run failed"
        wait $b || bad="pair $pair: a run failed"
        [ -n "$bad" ] && break
        if ! same_as "$dir" CHAIN "$ref/chain_p" && ! same_as "$dir" CHAIN "$ref/chain_n"; then
            # The reference lists of both modes are the same; the netlists not.
            if [ "$(steady "$dir/CHAIN.net")" != "$(steady "$ref/chain_p/CHAIN.net")" ] &&
                [ "$(steady "$dir/CHAIN.net")" != "$(steady "$ref/chain_n/CHAIN.net")" ]; then
                bad="pair $pair: a spliced netlist"
            else
                bad="pair $pair: a spliced reference list"
            fi
            break
        fi
        if ! no_leftovers "$dir"; then
            bad="pair $pair: a temporary file was left"
            break
        fi
    done
    if [ -n "$bad" ]; then fail concurrent "$bad"; else pass concurrent; fi
}

# Too little memory: from the limit where the program cannot even be loaded
# up to the one where it runs through, every run that starts ends with a
# memory message and the fatal status 3 (never an abort), and the old
# netlist stays as it was whenever the run does not complete.
case_memory_limit() {
    if [ "$sanitized" = 1 ]; then
        skip memory_limit "a sanitizer cannot run under a memory limit"
        return
    fi
    local dir=$work/memory
    mkdir -p "$dir"
    make_radio "$dir" >/dev/null
    local limit status out fatal=0 bad=""
    for limit in $(seq 1000 20 30000); do
        printf 'an old netlist\r\n' >"$dir/RADIO.net"
        rm -f "$dir/RADIO.ref"
        out=$(cd "$dir" && ulimit -v "$limit" && printf '1 2\n' | "$pavo" RADIOp1 p lib 2>"$work/mem.err")
        status=$?
        case $status in
        0)
            if ! same_as "$dir" RADIO "$ref/radio"; then bad="limit $limit: outputs not whole"; fi
            break
            ;;
        3)
            case $out in
            *"Not enough memory"*"----quitting") fatal=$((fatal + 1)) ;;
            *) bad="limit $limit: status 3 without a memory message" ;;
            esac
            ;;
        127)
            # The loader could not map the program: nothing of it ran.
            grep -q -e "error while loading shared libraries" -e "cannot allocate" "$work/mem.err" ||
                bad="limit $limit: status 127: $(head -c 200 "$work/mem.err")"
            ;;
        139)
            # Below what the dynamic loader itself needs, the loader can crash
            # before the program starts: then not even the banner was printed.
            [ -z "$out" ] || bad="limit $limit: status 139 after: $(printf '%s' "$out" | tail -c 200)"
            ;;
        *) bad="limit $limit: status $status: $(head -c 200 "$work/mem.err")" ;;
        esac
        [ -n "$bad" ] && break
        if [ "$(cat "$dir/RADIO.net")" != "$(printf 'an old netlist\r\n')" ]; then
            bad="limit $limit: the old netlist was damaged"
            break
        fi
    done
    if [ -n "$bad" ]; then
        fail memory_limit "$bad"
    elif [ $fatal -eq 0 ]; then
        fail memory_limit "no limit gave the memory message"
    else
        pass memory_limit
    fi
}

# Started with stdout closed: the console text goes nowhere and the files
# are the reference ones (no console text in the netlist, though the writer
# reports a net on the console while the netlist is open).
case_closed_stdout() {
    local dir=$work/closed
    mkdir -p "$dir"
    make_long "$dir" >/dev/null
    make_radio "$dir" >/dev/null
    local status
    (cd "$dir" && "$pavo" LONG p lib </dev/null >&-)
    status=$?
    if ! grep -q "Too many pins in net" "$ref/long/console.txt"; then
        fail closed_stdout "the design does not report its long net"
    elif [ $status -ne 0 ]; then
        fail closed_stdout "status $status"
    elif ! same_as "$dir" LONG "$ref/long"; then
        fail closed_stdout "the outputs are not the reference ones"
    else
        pass closed_stdout
    fi
    (cd "$dir" && "$pavo" RADIOp1 p lib <&- >/dev/null 2>&-)
    status=$?
    if [ $status -ne 2 ]; then
        fail closed_stdin "status $status, expected 2 (no answers)"
    else
        pass closed_stdin
    fi
}

# A console piped into `head -c 10`: the reader goes away long before the
# run ends (its console text is far longer than a pipe holds), and the run
# still completes and writes its files.
case_console_goes_away() {
    local dir=$work/head
    mkdir -p "$dir"
    make_gone "$dir" >/dev/null
    local status
    status=$(cd "$dir" && printf '1 3000\n' | "$pavo" GONEp1 p lib | head -c 10 >"$work/head.txt"
        echo "${PIPESTATUS[1]}")
    local got
    got=$(cat "$work/head.txt")
    if [ "$status" != 0 ]; then
        fail console_goes_away "status $status, expected 0"
    elif [ "$got" != "**********" ]; then
        fail console_goes_away "head read: $got"
    elif ! same_as "$dir" GONE "$ref/gone"; then
        fail console_goes_away "the outputs are not the reference ones"
    else
        pass console_goes_away
    fi
}

case_full_disk
case_file_size_limit
case_read_only_ref
case_symlinks
case_concurrent
case_memory_limit
case_closed_stdout
case_console_goes_away

end_hostile
