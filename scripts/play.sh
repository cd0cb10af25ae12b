#!/usr/bin/env bash
# Installs what playing needs, builds the game and starts it in this terminal; with --window, in
# a window (SDL2).
#
#   ./scripts/play.sh [--window]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

case ${1:-} in
    "")
        daxo_install play
        daxo_build --target daxo
        exec "$build_dir/daxo"
        ;;
    --window)
        daxo_install play window
        daxo_build -DDAXO_WINDOW=ON --target daxo-window
        exec "$build_dir/daxo-window"
        ;;
    *)
        echo "usage: $0 [--window]" >&2
        exit 2
        ;;
esac
