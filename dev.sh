#!/usr/bin/env bash
# Sets up a Debian 12 machine for this project, builds it, runs it or tests it: see usage below.
set -euo pipefail
cd "$(dirname "$0")"

usage() {
    cat <<EOF
usage: $0 COMMAND

  run [PROGRAM]  installs what the program needs, builds it (release) and runs it: on your desktop
                 when there is one; without a display, on a virtual one (Xvfb) for two seconds,
                 saving a screenshot of its window to build/screenshot.png, then ending it with
                 Escape. Given PROGRAM, runs that executable the same way instead of building.
                 Fails, with the program's exit status and what it wrote to standard error, when
                 the program fails or shows no window.
  test           installs what the tests need, builds everything under AddressSanitizer and
                 UndefinedBehaviorSanitizer, and runs every test, the end-to-end ones bare and
                 under a window manager.
  help           shows this.
EOF
}

build_packages=(cmake ninja-build g++ qt6-base-dev libgl-dev libjpeg-dev fonts-dejavu-core)
# Qt's Wayland platform: without it the program cannot start on a Wayland desktop without X11.
run_packages=(qt6-wayland)
headless_packages=(xvfb xdotool imagemagick)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libxext-dev libxdamage-dev povray x11-utils openbox
    "${run_packages[@]}" "${headless_packages[@]}")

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

# Waits, a tenth of a second at a time, until the command succeeds or the seconds run out.
wait_until() {
    local seconds=$1
    shift
    for ((tenth = 0; tenth < seconds * 10; tenth++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

is_running() {
    kill -0 "$1" 2>/dev/null
}

# Ends the run with what went wrong, the program's exit status if it has ended, and what it wrote
# to standard error.
fail_run() {
    local status=
    if ! is_running "$app"; then
        wait "$app" && status=0 || status=$?
        status=" (exit status $status)"
    fi
    echo "dev.sh run: $program $1$status" >&2
    cat "$scratch/stderr" >&2
    exit 1
}

window_shown() {
    window=$(xdotool search --onlyvisible --name 'Quenlix Vesk' 2>/dev/null | head -n 1) && [ -n "$window" ]
}

# Without a display the program runs on a virtual one for a few seconds: the screenshot shows it working.
run_headless() {
    local screenshot=$PWD/build/screenshot.png
    scratch=$(mktemp -d)
    xvfb=
    app=
    trap 'kill $xvfb $app 2>/dev/null; rm -rf "$scratch"' EXIT
    # Xvfb picks a free display and writes its number once it accepts clients.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
    xvfb=$!
    if ! wait_until 10 test -s "$scratch/display"; then
        echo "dev.sh run: Xvfb reported no display within 10 seconds" >&2
        exit 1
    fi
    export DISPLAY=":$(cat "$scratch/display")"
    "$program" 2>"$scratch/stderr" &
    app=$!
    wait_until 20 eval 'window_shown || ! is_running "$app"' || fail_run "showed no window within 20 seconds"
    window_shown || fail_run "ended before showing its window"
    sleep 2
    import -window "$window" "$screenshot"
    # The window makes itself active, so the key reaches it.
    xdotool key Escape
    wait_until 5 eval '! is_running "$app"' || fail_run "did not end within 5 seconds of Escape"
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail_run "ended with a failure"
    cat "$scratch/stderr" >&2
    echo "The program ran on a virtual display; its window after two seconds: $screenshot"
}

run() {
    install_missing "${run_packages[@]}"
    if [ $# -gt 0 ]; then
        program=$1
    else
        install_missing "${build_packages[@]}"
        build release
        program=build/release/app/quenlix
    fi
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        install_missing "${headless_packages[@]}"
        run_headless
    else
        local status=0
        "$program" || status=$?
        if [ "$status" -ne 0 ]; then
            echo "dev.sh run: $program ended with exit status $status" >&2
            exit 1
        fi
    fi
}

case "${1:-}" in
run)
    shift
    run "$@"
    ;;
test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    build sanitize
    ctest --preset sanitize
    ;;
help | -h | --help)
    usage
    ;;
*)
    usage >&2
    exit 2
    ;;
esac
