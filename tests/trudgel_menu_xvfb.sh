#!/bin/bash
# Plays the real game under Xvfb through the menus, with the pointer and
# keys of xdotool, and checks each screen against what the headless runner
# renders for the same input. Full screen on a 1280 x 800 X screen:
#
#   category menu, pointer on the HomeMade target    (screen 1)
#   held click: level choice, pointer on 05, its slot info (screen 2)
#   held click: preview of HomeMade level 5           (screen 3)
#
# Alt+Return: a 640 x 400 window, still on the preview (the Return press is
# the window's, not the game's: the preview would start the level on it);
# the window resized to 1000 x 660 shows the picture three times as big.
#
#   Escape: the menu again                            (screen 4)
#   pointer on HomeMade                               (screen 5)
#   plain click: level choice, pointer on 05          (screen 6)
#   plain click: preview of level 5 again             (screen 7)
#
# Alt+Return: full screen again, still on the preview.
#
#   Escape: the menu                                  (screen 8)
#   Escape: the game ends by itself, with status 0 and no error.log.
#
# The plain clicks are xdotool's: press and release straight after each
# other, so both usually arrive between two reads of the game's input.
#
#   trudgel_menu_xvfb.sh GAME TRUDSIM SCREEN_COMPARE DATA_DIR
#
# The game runs in real time, so each screen is waited for: the game's
# window is dumped every 0.3 s and compared until it matches (fades take a
# while) or the time runs out; each change of the window's place or size is
# waited for the same way. On failure the sampled dumps are kept and the log names
# the directory. Exit 77 when Xvfb, xdotool or xwd is missing.
set -u
. "$(dirname "$0")/xvfb_support.sh"

if [ $# -ne 4 ]; then
    echo "usage: $0 GAME TRUDSIM SCREEN_COMPARE DATA_DIR" >&2
    exit 2
fi
game=$(readlink -f "$1")
trudsim=$(readlink -f "$2")
compare=$(readlink -f "$3")
data=$(readlink -f "$4")
for tool in Xvfb xdotool xwd; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool not installed; skipping"
        exit 77
    fi
done
if [ ! -f "$data/wpics.d3a" ] || [ ! -f "$data/HomeMade.5" ]; then
    echo "FAIL: no game data in $data"
    exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/trudgel_menu_xvfb.XXXXXX")
keep=0
xvfb_pid=
game_pid=
stop() {  # $1 = pid; ends it, and after 2 s for good
    local pid="$1"
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}
cleanup() {
    stop "$game_pid"
    stop "$xvfb_pid"
    if [ "$keep" = 0 ]; then
        rm -rf "$scratch"
    else
        echo "screens and logs kept in $scratch"
    fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*"
    keep=1
    exit 1
}

# ---- the input, in game coordinates ----------------------------------------------
homemade_x=80;  homemade_y=170   # the HomeMade target, x 9..158, y 148..197
level5_x=105;   level5_y=37      # number 05: cell 96..119 x 30..44

# The same input for the headless run. Its frames are the game's shown
# frames; each screen has finished fading in (about 64 rounds) well before
# the shot taken of it.
cat > "$scratch/script.txt" <<EOF
150 mouse $homemade_x $homemade_y
200 click $homemade_x $homemade_y
400 mouse $level5_x $level5_y
450 click $level5_x $level5_y
700 key ESCAPE
900 mouse $homemade_x $homemade_y
950 click $homemade_x $homemade_y
1200 mouse $level5_x $level5_y
1250 click $level5_x $level5_y
1500 key ESCAPE
1700 key ESCAPE
EOF
mkdir -p "$scratch/sim" "$scratch/game" "$scratch/shots"
cp "$data"/* "$scratch/sim"/ && cp "$data"/* "$scratch/game"/ || fail "cannot copy $data"
: > "$scratch/sim/mouse.log"
: > "$scratch/game/mouse.log"

expected="$scratch/shots"
timeout 120 "$trudsim" "$scratch/sim" --game --script "$scratch/script.txt" --frames 5000 \
    --shot "190:$expected/1_menu.png" --shot "440:$expected/2_level_choice.png" \
    --shot "690:$expected/3_preview.png" --shot "880:$expected/4_menu_again.png" \
    --shot "940:$expected/5_menu.png" --shot "1240:$expected/6_level_choice.png" \
    --shot "1490:$expected/7_preview.png" --shot "1690:$expected/8_menu_again.png" \
    >"$scratch/trudsim.txt" 2>&1
rc=$?
[ "$rc" = 0 ] || fail "trudsim ended with $rc: $(cat "$scratch/trudsim.txt")"
shots="1_menu 2_level_choice 3_preview 4_menu_again 5_menu 6_level_choice 7_preview 8_menu_again"
for shot in $shots; do
    [ -f "$expected/$shot.png" ] || fail "trudsim wrote no $shot.png"
done
[ -f "$scratch/sim/error.log" ] && fail "headless run wrote error.log: $(cat "$scratch/sim/error.log")"

# ---- the X server ------------------------------------------------------------------
# Bigger than twice the picture, so that the ordinary window (which has no
# window manager to frame it) differs from full screen.
screen_w=1280; screen_h=800
start_xvfb "$scratch" ${screen_w}x${screen_h}x24 || fail "Xvfb did not start: $(cat "$scratch/xvfb.txt")"

x() { timeout 10 xdotool "$@" || fail "xdotool $* failed"; }

# The game's window and where its picture lies on the X screen: the
# largest whole scale that fits the window, centred in it.
window=
win_x=0; win_y=0; win_w=0; win_h=0; scale=1; left=0; top=0
read_geometry() {
    local shell WINDOW= X= Y= WIDTH= HEIGHT= SCREEN=
    shell=$(timeout 10 xdotool getwindowgeometry --shell "$window" 2>/dev/null) || return 1
    eval "$shell"
    [ -n "$WIDTH" ] && [ -n "$HEIGHT" ] || return 1
    win_x=$X; win_y=$Y; win_w=$WIDTH; win_h=$HEIGHT
    scale=$(( win_w / 320 < win_h / 200 ? win_w / 320 : win_h / 200 ))
    [ "$scale" -ge 1 ] || scale=1
    left=$(( win_x + (win_w - 320 * scale) / 2 ))
    top=$(( win_y + (win_h - 200 * scale) / 2 ))
}
find_window() {
    local deadline=$((SECONDS + 10))
    until window=$(timeout 10 xdotool search --onlyvisible --name '^The Game$' 2>/dev/null | head -n 1) &&
          [ -n "$window" ]; do
        game_running || fail "the game ended before its window came up: $(cat "$scratch/game.txt")"
        [ "$SECONDS" -ge "$deadline" ] && fail "no window titled \"The Game\" within 10 s"
        sleep 0.2
    done
    read_geometry || fail "no geometry for window $window"
}
# Waits until the window lies at X Y with size W x H.
wait_for_geometry() {
    local want="$1,$2 $3x$4" deadline=$((SECONDS + 10))
    while :; do
        read_geometry && [ "$win_x,$win_y ${win_w}x$win_h" = "$want" ] && break
        [ "$SECONDS" -ge "$deadline" ] &&
            fail "the window is at $win_x,$win_y ${win_w}x$win_h, not at $want"
        sleep 0.1
    done
    echo "ok   window at $want"
}
# The pointer onto game pixel X Y (+ 1 screen pixel down and right when
# scaled, still the same game pixel, with a third argument of 1).
move() {
    local odd=$(( scale > 1 ? ${3:-0} : 0 ))
    x mousemove $((left + $1 * scale + odd)) $((top + $2 * scale + odd))
}
click() {  # held a little, so that the game sees the press in any case
    move "$1" "$2"
    x mousedown 1
    sleep 0.2
    x mouseup 1
}
tap() {  # a plain click: press and release as fast as xdotool makes them
    move "$1" "$2"
    x click 1
}
escape() {
    x keydown Escape
    sleep 0.2
    x keyup Escape
}

game_running() { kill -0 "$game_pid" 2>/dev/null; }

# Waits until the game's window shows the game picture of $1 (a name in
# shots/). With a position X Y the pointer is moved there again on every
# round, alternating between two screen pixels of the same game pixel:
# motion made before the window was up or while a fade ran may never reach
# the game.
wait_for() {
    local name="$1" px="${2:-}" py="${3:-}" line= odd=0
    local deadline=$((SECONDS + 10))
    while :; do
        if [ -n "$px" ]; then
            move "$px" "$py" "$odd"
            odd=$((1 - odd))
        fi
        game_running || fail "the game ended while waiting for $name: $(cat "$scratch/game/error.log" 2>/dev/null)"
        if timeout 10 xwd -id "$window" -silent >"$scratch/screen.xwd" 2>"$scratch/xwd.txt"; then
            line=$("$compare" "$scratch/screen.xwd" "$expected/$name.png" \
                --report "$scratch/shots/$name.seen.png" 2>&1)
            case $? in
                0) echo "ok   $name"; return 0 ;;
                1) ;;
                *) fail "screen_compare on $name: $line" ;;
            esac
        else
            line="xwd failed: $(cat "$scratch/xwd.txt")"
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            fail "$name never shown: $line (seen: $scratch/shots/$name.seen.png, wanted: $expected/$name.png)"
        fi
        sleep 0.3
    done
}

# ---- the game ----------------------------------------------------------------------
(cd "$scratch/game" && SDL_AUDIODRIVER=dummy exec timeout 120 "$game") \
    >"$scratch/game.txt" 2>&1 &
game_pid=$!

find_window
wait_for_geometry 0 0 $screen_w $screen_h
wait_for 1_menu $homemade_x $homemade_y
click $homemade_x $homemade_y
sleep 0.5
wait_for 2_level_choice $level5_x $level5_y
click $level5_x $level5_y
wait_for 3_preview

# A window of twice the picture's size, centred on the screen.
x key alt+Return
wait_for_geometry $(( (screen_w - 640) / 2 )) $(( (screen_h - 400) / 2 )) 640 400
wait_for 3_preview $level5_x $level5_y
x windowmove "$window" 140 70
x windowsize "$window" 1000 660
wait_for_geometry 140 70 1000 660
wait_for 3_preview $level5_x $level5_y

escape
wait_for 4_menu_again $level5_x $level5_y
wait_for 5_menu $homemade_x $homemade_y
tap $homemade_x $homemade_y
sleep 0.5
wait_for 6_level_choice $level5_x $level5_y
tap $level5_x $level5_y
wait_for 7_preview $level5_x $level5_y

x key alt+Return
wait_for_geometry 0 0 $screen_w $screen_h
wait_for 7_preview $level5_x $level5_y
escape
wait_for 8_menu_again $level5_x $level5_y
escape

for _ in $(seq 150); do
    game_running || break
    sleep 0.1
done
game_running && fail "the game did not end within 15 s of Escape on the menu"
wait "$game_pid"
rc=$?
game_pid=
[ "$rc" = 0 ] || fail "the game ended with status $rc: $(cat "$scratch/game.txt")"
[ -f "$scratch/game/error.log" ] && fail "error.log: $(cat "$scratch/game/error.log")"
echo "ok   the game quit from the menu"
exit 0
