#!/usr/bin/env bash
# Sets up and builds the game, then starts it in this terminal.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
exec "$build_dir/daxo"
