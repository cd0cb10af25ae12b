#!/usr/bin/env bash
# The page's benchmark (page_bench.mjs) in headless Chromium: builds the web build and installs
# the test's browser driver where they are missing, then measures the ball's pace on the
# browser's clock, the main thread's busy share and the whole browser's beside a floor page while
# the game waits, and the start-up to the menu.
#
#   bench/page_bench.sh [--shots N] [--idle-seconds S] [--loads N] [--samples FILE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if ! command -v emcc >/dev/null || ! command -v npm >/dev/null; then
    echo "the page: emscripten or npm is not installed, not measured"
    exit 0
fi
if ! log=$(source "$root/scripts/web_build.sh" 2>&1); then
    echo "$log" >&2
    exit 1
fi
web_dir=${DAXO_WEB_BUILD_DIR:-$root/build-web}
if [[ ! -d $root/tests/web/node_modules/playwright-core ]]; then
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
DAXO_WEB_DIR=$web_dir exec node "$root/bench/page_bench.mjs" "$@"
