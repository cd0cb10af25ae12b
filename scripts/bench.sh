#!/usr/bin/env bash
# Sets up and builds the game, then runs its benchmarks on the real clock (not part of the tests).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
exec "$root/bench/run_benchmarks.sh" "$build_dir" "$@"
