#!/usr/bin/env bash
# Sets up and builds the game with its benchmarks, then runs them on the real clock (they are not
# part of the tests).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
daxo_install bench
daxo_build -DDAXO_BENCH=ON -DDAXO_WINDOW=ON
exec "$root/bench/run_benchmarks.sh" "$build_dir" "$@"
