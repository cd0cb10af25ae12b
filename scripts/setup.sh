#!/usr/bin/env bash
# What every command of this folder shares: the Debian packages each one needs, installed where
# they are missing, and the game's build in build/. Sourced by play.sh, test.sh, web.sh, bench.sh
# and package.sh, which then call
#
#   daxo_install PURPOSE...        installs what the purposes need (play, window, web, package,
#                                  bench, test)
#   daxo_build [CMAKE-OPTION...] [--target TARGET...]
#                                  configures build/ (DAXO_BUILD_DIR) and builds the targets
#                                  there, or all of them
#
# The build runs as many jobs as Ninja chooses, or CMAKE_BUILD_PARALLEL_LEVEL.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${DAXO_BUILD_DIR:-$root/build}

# daxo_packages PURPOSE: the packages of one purpose, each purpose adding to the ones it builds on.
daxo_packages() {
    case $1 in
        # The compiler, CMake, Ninja, the 8 x 16 code page 437 font of the graphics screen and the
        # WebSocket library that hosting and joining are built on.
        play) echo g++ cmake ninja-build console-data libwebsockets-dev ;;
        # The window platform.
        window) echo libsdl2-dev ;;
        # The web build; Node.js serves the page, Debian's own where the machine has none.
        web)
            echo emscripten
            command -v npm >/dev/null 2>&1 || echo nodejs npm
            ;;
        # CPack's Debian packages, with the window's and the page's: dpkg-shlibdeps and file
        # find each executable's libraries; the page is built by emscripten (which brings its
        # Node.js), and nothing serves it there.
        package)
            daxo_packages window
            echo emscripten dpkg-dev file
            ;;
        # The curses program whose output the game's is set against, the window benchmark on a
        # display of its own that stamps the window's pictures, the slow link between two network
        # namespaces that a host and its joiner are played across (ip, vde_switch and
        # wirefilter), and the page in Chromium.
        bench)
            daxo_packages window
            daxo_packages web
            echo pkg-config libncurses-dev libxdamage-dev xvfb xdotool iproute2 vde2 chromium
            ;;
        # Every stage of the test command: the suite (GoogleTest, zlib to read the screenshots
        # back, tmux and Xvfb for the end-to-end tests), clang for the fuzzers, the packages and
        # their checks, the page in Chromium, openssl for the host's test certificate, python3
        # for the hostile clients of the hosting test and curl for the installed page's; its
        # build holds the benchmarks too.
        test)
            daxo_packages bench
            daxo_packages package
            echo libgtest-dev zlib1g-dev tmux clang libclang-rt-14-dev
            echo lintian desktop-file-utils appstream man-db fakeroot openssl python3 curl
            ;;
        *)
            echo "setup.sh: no such purpose: $1" >&2
            return 1
            ;;
    esac
}

# daxo_install PURPOSE...: installs the packages that the purposes need and the machine lacks. A
# user without root and sudo is told the one command to run.
daxo_install() {
    local purpose package
    local -a packages=() missing=()
    for purpose in play "$@"; do
        # shellcheck disable=SC2207  # package names have no blanks
        packages+=($(daxo_packages "$purpose"))
    done
    for package in "${packages[@]}"; do
        [[ " ${missing[*]} " == *" $package "* ]] && continue
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'
        then
            missing+=("$package")
        fi
    done
    ((${#missing[@]})) || return 0

    local -a install=(apt-get install -y --no-install-recommends "${missing[@]}") sudo=()
    if [[ $(id -u) -ne 0 ]]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Missing packages. Run as root, then start this script again:" >&2
            echo "  apt-get update && ${install[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" "${install[@]}" >&2
}

# daxo_build [CMAKE-OPTION...] [--target TARGET...]: configures build/ as RelWithDebInfo and
# builds. The test command sets warnings_as_errors=ON before; the game's own build does not, so
# that a warning new to the machine's compiler cannot keep the game from building.
daxo_build() {
    local -a options=() targets=()
    while (($#)); do
        if [[ $1 == --target ]]; then
            targets+=(--target "$2")
            shift 2
        else
            options+=("$1")
            shift
        fi
    done
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DDAXO_WERROR="${warnings_as_errors:-OFF}" "${options[@]}" >/dev/null
    cmake --build "$build_dir" "${targets[@]}"
}
