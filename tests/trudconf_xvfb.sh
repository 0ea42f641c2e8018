#!/bin/bash
# Runs the real trudconf under Xvfb and works its dialog with xdotool: picks
# entries in the three lists and confirms with Enter, or cancels with
# Escape, and checks the bytes of "force.log" and "mouse.log" afterwards.
#
#   trudconf_xvfb.sh TRUDCONF
#
# Exit 77 when Xvfb or xdotool is missing.
set -u
. "$(dirname "$0")/xvfb_support.sh"
tool=$(readlink -f "$1")
for t in Xvfb xdotool; do
    if ! command -v "$t" >/dev/null; then
        echo "$t not installed; skipping"
        exit 77
    fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/trudconf_xvfb.XXXXXX")
xvfb_pid=
tool_pid=
cleanup() {
    [ -n "$tool_pid" ] && kill -9 "$tool_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
fail=0

# Without a display the tool says so and ends.
out=$(cd "$scratch" && env -u DISPLAY timeout 20 "$tool" 2>&1)
rc=$?
if [ "$rc" = 1 ] && [ "${out#trudconf: }" != "$out" ]; then
    echo "ok   no display"
else
    echo "FAIL no display: status $rc, said: $out"; fail=1
fi

if ! start_xvfb "$scratch" 800x600x24; then
    echo "FAIL: Xvfb did not start: $(cat "$scratch/xvfb.txt")"
    exit 1
fi

# Centres of the three lists inside the dialog, from its layout in dialog
# units (x 5..125, lists at y 15, 45 and 75, one line of 12 high; one unit
# is 7/4 pixels across and 2 down).
list_x=114
list_y=(42 102 162)

# run_case NAME FORCE MOUSE ACTIONS WANT_FORCE WANT_MOUSE
#   FORCE / MOUSE: the files' content before, "-" for no file;
#   ACTIONS: words "L:n" (open list L = 0, 1, 2, move n entries down, or
#   up for a negative n, then pick), "enter" or "escape";
#   WANT_*: the content after, "-" for no file.
run_case() {
    local name="$1" force="$2" mouse="$3" actions="$4" want_force="$5" want_mouse="$6"
    local dir="$scratch/$name"
    mkdir -p "$dir"
    [ "$force" != - ] && printf '%s' "$force" >"$dir/force.log"
    [ "$mouse" != - ] && printf '%s' "$mouse" >"$dir/mouse.log"
    touch -d '2000-01-01' "$dir"/*.log 2>/dev/null
    (cd "$dir" && exec "$tool") &
    tool_pid=$!
    local geometry
    geometry=$(timeout 20 xdotool search --sync --name '^Configure Game$' getwindowgeometry --shell 2>/dev/null)
    local X= Y=
    eval "$(echo "$geometry" | grep -E '^(X|Y)=')"
    if [ -z "$X" ]; then
        echo "FAIL $name: the dialog did not come up"; fail=1
        kill -9 "$tool_pid" 2>/dev/null; tool_pid=; return
    fi
    # Keys go to the window under the pointer (there is no window manager).
    xdotool mousemove $((X + 20)) $((Y + 225))
    sleep 0.5
    for action in $actions; do
        case $action in
            enter) xdotool key Return ;;
            escape) xdotool key Escape ;;
            *:*)
                local list=${action%%:*} steps=${action##*:}
                xdotool mousemove $((X + list_x)) $((Y + list_y[list])) click 1
                sleep 0.5
                local key=Down
                if [ "$steps" -lt 0 ]; then key=Up; steps=$((-steps)); fi
                for _ in $(seq "$steps"); do xdotool key $key; done
                xdotool key Return
                sleep 0.3
                xdotool mousemove $((X + 20)) $((Y + 225)) ;;
        esac
    done
    local ended=0
    for _ in $(seq 100); do
        kill -0 "$tool_pid" 2>/dev/null || { ended=1; break; }
        sleep 0.1
    done
    if [ "$ended" = 0 ]; then
        echo "FAIL $name: trudconf did not end"; fail=1
        kill -9 "$tool_pid" 2>/dev/null; tool_pid=; return
    fi
    wait "$tool_pid"; local rc=$?
    tool_pid=
    local got_force=- got_mouse=-
    [ -f "$dir/force.log" ] && got_force=$(cat "$dir/force.log"; printf x) && got_force=${got_force%x}
    [ -f "$dir/mouse.log" ] && got_mouse=$(cat "$dir/mouse.log"; printf x) && got_mouse=${got_mouse%x}
    if [ "$rc" != 0 ]; then
        echo "FAIL $name: exit status $rc"; fail=1
    elif [ "$got_force" != "$want_force" ] || [ "$got_mouse" != "$want_mouse" ]; then
        echo "FAIL $name: force.log '$got_force' (want '$want_force'), mouse.log '$got_mouse' (want '$want_mouse')"
        fail=1
    elif [ "$actions" = escape ] && [ -n "$(find "$dir" -name '*.log' -newermt '2001-01-01')" ]; then
        echo "FAIL $name: a file was written"; fail=1
    else
        echo "ok   $name"
    fi
}

run_case first_run_defaults  - - "enter" "0 0 " -
run_case picks_written       - - "0:4 1:3 2:1 enter" "3 2 " "Windows Mouse"
run_case first_real_entries  - - "0:1 1:1 enter" "0 0 " -
run_case reads_back          "3 2 " "Windows Mouse" "enter" "3 2 " "Windows Mouse"
run_case digit_only          "1" - "enter" "1 0 " -
run_case out_of_range        "5 1 " "" "enter" "0 0 " "Windows Mouse"
run_case direct_input_clears - "Windows Mouse" "2:-1 enter" "0 0 " -
run_case escape_keeps_files  "1" "" "0:3 escape" "1" ""
run_case escape_no_files     - - "escape" - -
exit $fail
