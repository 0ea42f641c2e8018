#!/bin/bash
# Starts the real game under Xvfb in scratch directories and checks what
# start-up writes to error.log and the exit code, for the failures a player
# meets first: no data at all, a forced buffer mode that cannot work, a
# broken archive, a missing or broken sprite list.
set -u
. "$(dirname "$0")/xvfb_support.sh"
game=$(readlink -f "$1")
if ! command -v Xvfb >/dev/null; then
    echo "Xvfb not installed; skipping"
    exit 77
fi
fail=0
scratch=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
trap 'exit 1' INT TERM HUP

# One X server for every case, on a display number it picks itself, so
# that other tests with their own servers can run at the same time.
if ! start_xvfb "$scratch" 640x480x24; then
    echo "FAIL: Xvfb did not start: $(cat "$scratch/xvfb.txt")"
    exit 1
fi

zeros() { head -c "$1" /dev/zero; }
archive() {  # $1 = identification tag; three empty pictures follow the header
    printf '%s' "$1"; printf '<PAL>'; zeros 768; printf '<CLU>'; zeros 4096
    printf '<GRA>'; zeros 156; printf '<ANI>'; zeros 4; zeros 1; zeros 1; zeros 1
    for _ in 1 2 3; do for _ in $(seq 320); do printf '\310\000\001'; done; done
}

run_case() {  # name, expected error.log (printf format), setup commands
    local name="$1" expected="$2" setup="$3"
    local dir="$scratch/$name"
    mkdir -p "$dir"
    (cd "$dir" && eval "$setup")
    (cd "$dir" && timeout 30 "$game" >/dev/null 2>&1)
    local rc=$?
    local want; want=$(printf "$expected"; printf x)
    local got; got=$(cat "$dir/error.log" 2>/dev/null; printf x)
    if [ "$rc" != 0 ]; then
        echo "FAIL $name: exit code $rc"; fail=1
    elif [ "$got" != "$want" ]; then
        echo "FAIL $name: error.log is:"; cat -A "$dir/error.log" 2>/dev/null; echo; fail=1
    else
        echo "ok   $name"
    fi
}

ladder='Unable to Create a Double Buffered Primary Surface in video memory\r\nThe Program will now try and use a double buffer with system memory\r\nthe program will run slower now, hopefully not unplayable\r\nthe error code is: \r\n\r\nunable to create a double buffer in system memory\r\nnow will try a single screen in video memory\r\nthe error code is: \r\n\r\nunable to create a single buffer\r\nThe program is unable to be run.\r\nemail the creator and paste the contents of this file\r\ninto the message.\r\nFinal Error Message: \r\n'

run_case empty_directory 'Missing File: WSET1.D3A' ':'
run_case buffer_mode_3 "$ladder" 'printf "0 3 " > force.log'
run_case bad_archive_tag 'Failed to Load D3A' 'archive "<XP3>" > wset1.d3a'
run_case no_sprite_list 'Missing File: SPRITES.FIL' 'archive "<DP3>" > wset1.d3a'
# With the built data the game starts, plays the first level with its
# effects and music (through SDL's dummy audio driver) and is still running
# when the timeout stops it, without writing error.log.
if [ -n "${2:-}" ] && [ -f "$2/wset1.d3a" ]; then
    dir="$scratch/with_data"
    mkdir -p "$dir" && cp "$2"/* "$dir"/
    (cd "$dir" && SDL_AUDIODRIVER=dummy timeout 8 "$game" >/dev/null 2>"$dir/stderr.txt")
    rc=$?
    if [ "$rc" != 124 ] || [ -f "$dir/error.log" ]; then
        echo "FAIL with_data: exit code $rc, error.log: $(cat "$dir/error.log" 2>/dev/null)"; fail=1
    elif grep -q 'no music' "$dir/stderr.txt"; then
        echo "FAIL with_data: $(cat "$dir/stderr.txt")"; fail=1
    else
        echo "ok   with_data"
    fi
fi

run_case unknown_sprite_code 'Unable to Load Sprites' \
    'archive "<DP3>" > wset1.d3a; printf "title label 1234 0 0 1 1 0 0\n" > sprites.fil'

exit $fail
