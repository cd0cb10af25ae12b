#!/usr/bin/env bash
# The build's options, each configured in a scratch folder: DAXO_WINDOW (auto, ON, OFF) builds
# the window where SDL2 is found, always or never; DAXO_NETWORK likewise hosting and joining
# where libwebsockets is found; DAXO_BENCH builds the benchmarks only when asked; a machine
# without GoogleTest configures without the tests; the web build (where emscripten is installed)
# installs under the usual default prefix. SDL2, libwebsockets and GoogleTest are hidden from
# CMake where a case needs them missing.
#
#   options_test.sh SOURCE_DIR
#
# Exit status 0 passed, 1 failed.
set -uo pipefail

source_dir=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/daxo-options.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
no_sdl2=(-DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)
no_gtest=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
# pkg-config is hidden too, which the window's X11 needs: those cases leave the window out.
no_lws=(-DCMAKE_DISABLE_FIND_PACKAGE_libwebsockets=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON
        -DDAXO_WINDOW=OFF)

# expect CASE STATUS TARGETS -- OPTIONS...: configuring with the options ends with STATUS (0 or
# 1); on 0 the build has exactly those of daxo-window, pacing_bench, host_server_test and
# key_queue_test that
# TARGETS names, on 1 the message names TARGETS.
expect() {
    local name=$1 status=$2 expected=$3
    shift 4
    local dir=$work/$failures-${name// /_} got=0
    cmake -S "$source_dir" -B "$dir" -G Ninja "$@" >"$dir.log" 2>&1 || got=1
    if ((got != status)); then
        echo "FAIL: $name: status $got: $(tail -5 "$dir.log")" >&2
        failures=$((failures + 1))
    elif ((status == 0)); then
        local targets
        targets=$(ninja -C "$dir" -t targets all |
            grep -oE '^(daxo-window|bench/pacing_bench|tests/network/host_server_test|tests/console/key_queue_test):' |
            tr -d : | sed 's|.*/||' | sort | tr '\n' ' ')
        if [[ $targets != "$expected" ]]; then
            echo "FAIL: $name: targets '$targets', not '$expected'" >&2
            failures=$((failures + 1))
        fi
    elif ! grep -q "$expected" "$dir.log"; then
        echo "FAIL: $name: the message does not say '$expected': $(tail -5 "$dir.log")" >&2
        failures=$((failures + 1))
    fi
    rm -rf "$dir" "$dir.log"
}

expect "the defaults" 0 "daxo-window host_server_test key_queue_test " --
expect "the window off" 0 "host_server_test key_queue_test " -- -DDAXO_WINDOW=OFF
expect "the window on" 0 "daxo-window host_server_test key_queue_test " -- -DDAXO_WINDOW=on
expect "auto without SDL2" 0 "host_server_test key_queue_test " -- "${no_sdl2[@]}"
expect "on without SDL2" 1 "DAXO_WINDOW is ON but SDL2 is not found" -- -DDAXO_WINDOW=ON \
    "${no_sdl2[@]}"
expect "a window neither auto, on nor off" 1 "DAXO_WINDOW is auto, ON or OFF" -- \
    -DDAXO_WINDOW=yes
expect "the benchmarks" 0 "daxo-window host_server_test key_queue_test pacing_bench " -- -DDAXO_BENCH=ON
expect "no GoogleTest" 0 "daxo-window " -- "${no_gtest[@]}"
expect "the network off" 0 "daxo-window key_queue_test " -- -DDAXO_NETWORK=OFF
expect "the network on" 0 "daxo-window host_server_test key_queue_test " -- -DDAXO_NETWORK=on
expect "auto without libwebsockets" 0 "key_queue_test " -- "${no_lws[@]}"
expect "on without libwebsockets" 1 "DAXO_NETWORK is ON but libwebsockets is not found" -- \
    -DDAXO_NETWORK=ON "${no_lws[@]}"
expect "a network neither auto, on nor off" 1 "DAXO_NETWORK is auto, ON or OFF" -- \
    -DDAXO_NETWORK=yes

# The web build installs the page under the game's default prefix, not in emscripten's own
# library folder, which its toolchain would make the default.
if command -v emcmake >/dev/null; then
    dir=$work/web
    if NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs emcmake cmake -S "$source_dir" \
        -B "$dir" -G Ninja >"$dir.log" 2>&1; then
        prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$dir/CMakeCache.txt")
        if [[ $prefix != /usr/local ]]; then
            echo "FAIL: the web build's default prefix is '$prefix', not /usr/local" >&2
            failures=$((failures + 1))
        fi
    else
        echo "FAIL: the web build does not configure: $(tail -5 "$dir.log")" >&2
        failures=$((failures + 1))
    fi
fi

((failures == 0)) || exit 1
echo "passed"
