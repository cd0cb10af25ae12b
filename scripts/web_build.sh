#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (DAXO_WEB_BUILD_DIR) with Debian's emscripten:
# the page, its script, the program and the icon. Sourced by web.sh and test.sh after setup.sh.
set -euo pipefail

root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
web_dir=${DAXO_WEB_BUILD_DIR:-$root/build-web}
# Debian's emscripten needs its acorn module, which a Node.js that is not Debian's own finds
# only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
emcmake cmake -S "$root" -B "$web_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build "$web_dir" --parallel
