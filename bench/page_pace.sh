#!/usr/bin/env bash
# The seat's page of a shared game in headless Chromium (page_pace and page_seat.mjs): the real
# `daxo --host` serving the web build, its ball steps as the page puts them beside the host's own
# terminal's. Builds the web build and installs the test's browser driver where they are missing;
# says in one line why it measures nothing where Chromium, Node.js or emscripten is missing.
#
#   bench/page_pace.sh BUILD_DIR [page_pace options: --steps N, --coarse-clock]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build}
shift $(($# > 0 ? 1 : 0))

chromium=${DAXO_CHROMIUM:-$(command -v chromium || echo /usr/bin/chromium)}
if [[ ! -x $chromium ]]; then
    echo "the seat's page: Chromium is not installed, not measured"
    exit 0
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "the seat's page: Node.js or npm is not installed, not measured"
    exit 0
fi
if [[ ! -x $build_dir/bench/page_pace || ! -x $build_dir/daxo ]]; then
    echo "the seat's page: $build_dir has no daxo or bench/page_pace, not measured"
    exit 0
fi
web_dir=${DAXO_WEB_BUILD_DIR:-$root/build-web}
if [[ ! -f $web_dir/viewer.js ]]; then
    if ! command -v emcc >/dev/null; then
        echo "the seat's page: emscripten is not installed and there is no web build, not measured"
        exit 0
    fi
    if ! log=$(source "$root/scripts/web_build.sh" 2>&1); then
        echo "$log" >&2
        exit 1
    fi
fi
if [[ ! -d $root/tests/web/node_modules/playwright-core ]]; then
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
exec "$build_dir/bench/page_pace" "$build_dir/daxo" "$web_dir" "$root/bench/page_seat.mjs" "$@"
