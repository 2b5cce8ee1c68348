#!/usr/bin/env bash
# Sets up a Debian 12 machine for this project and builds it.
#   ./dev.sh run    builds and runs the program (on a virtual display, with a screenshot, when there is none)
#   ./dev.sh test   builds and runs every test under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"

build_packages=(cmake ninja-build g++ qt6-base-dev libgl-dev libjpeg-dev fonts-dejavu-core)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxext-dev libxdamage-dev povray xvfb xdotool x11-utils openbox)
headless_packages=(xvfb xdotool imagemagick)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing ${missing[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
    fi
}

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1"
}

# Without a display the program runs on a virtual one for a few seconds: the screenshot shows it working.
run_headless() {
    local program=$1 screenshot app window
    screenshot="$PWD/build/screenshot.png"
    display_file=$(mktemp)
    # Xvfb picks a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; rm -f "$display_file"' EXIT
    until [ -s "$display_file" ]; do sleep 0.05; done
    export DISPLAY=":$(cat "$display_file")"
    "$program" &
    app=$!
    window=$(xdotool search --sync --onlyvisible --name 'Quenlix Vesk' | head -n 1)
    sleep 2
    import -window "$window" "$screenshot"
    # The window makes itself active, so the key reaches it.
    xdotool key Escape
    wait "$app"
    echo "The program ran on a virtual display; its window after two seconds: $screenshot"
}

case "${1:-}" in
run)
    install_missing "${build_packages[@]}"
    build release
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        install_missing "${headless_packages[@]}"
        run_headless build/release/app/quenlix
    else
        exec build/release/app/quenlix
    fi
    ;;
test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    build sanitize
    ctest --preset sanitize
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
