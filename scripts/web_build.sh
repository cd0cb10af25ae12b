#!/usr/bin/env bash
# Builds the game for the browser with Debian's emscripten: the page, its script, the program and
# the icon into build-web/ (DAXO_WEB_BUILD_DIR), which holds nothing else, so that it can be
# served as it is; CMake's own files go to build-wasm/ (DAXO_WEB_CMAKE_DIR). Sourced by web.sh,
# test.sh, package.sh and bench/page_bench.sh after setup.sh; web_cmake_options, where the caller
# sets it, holds more options for CMake.
set -euo pipefail

root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
web_dir=${DAXO_WEB_BUILD_DIR:-$root/build-web}
web_cmake_dir=${DAXO_WEB_CMAKE_DIR:-$root/build-wasm}
# Debian's emscripten needs its acorn module, which a Node.js that is not Debian's own finds
# only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
# shellcheck disable=SC2154  # web_cmake_options is the caller's, where it has any
emcmake cmake -S "$root" -B "$web_cmake_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDAXO_WEB_SITE_DIR="$web_dir" "${web_cmake_options[@]}" >/dev/null &&
    cmake --build "$web_cmake_dir"
