# Sourced by the tests that run a real program under Xvfb.
#
# start_xvfb DIR GEOMETRY: starts an X server on a display number it picks
# itself (so that several such tests can run at once), with one screen of
# GEOMETRY (e.g. 640x400x24); sets xvfb_pid and exports DISPLAY. Its output
# goes to DIR/xvfb.txt. Returns 1 when the server did not come up.
start_xvfb() {
    local dir="$1" geometry="$2" number=
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.txt" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        number=$(head -n 1 "$dir/display" 2>/dev/null)
        [ -n "$number" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
}
