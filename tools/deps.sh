# Sourced by play.sh and test.sh: makes sure the Debian packages the build
# needs are installed. As root it installs what is missing with apt-get;
# otherwise it prints the exact install line and stops.
TRUDGEL_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-apps libsdl2-mixer-dev timgm6mb-soundfont libfltk1.3-dev"

trudgel_missing_packages() {
    missing=""
    for p in $TRUDGEL_PACKAGES $TRUDGEL_EXTRA_PACKAGES; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    echo "$missing"
}

trudgel_ensure_packages() {
    missing=$(trudgel_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" = "0" ]; then
        echo "Installing:$missing"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq || return 1
        # shellcheck disable=SC2086
        apt-get install -y -qq --no-install-recommends $missing || return 1
    else
        echo "Missing packages. Run as root:"
        echo "  apt-get install -y$missing"
        exit 1
    fi
}
