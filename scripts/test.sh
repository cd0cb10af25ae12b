#!/usr/bin/env bash
# Sets up and builds the game, then runs every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
