#!/usr/bin/env bash
# Runs the game's benchmarks on this machine and prints their figures, each beside its target:
# the real game in a pseudo-terminal (bench/pty_driver.cpp), then, where they are built, the
# headless pacing of the console alone (bench/pacing.cpp), the idle window under Xvfb, and the
# page in headless Chromium (bench/page_bench.sh).
# Takes about three minutes; the machine should be as quiet as it can be meanwhile.
#
#   bench/run_benchmarks.sh [BUILD_DIR] [pty_driver options...]    (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build}
shift $(($# > 0 ? 1 : 0))

status=0
"$build_dir/bench/pty_driver" "$build_dir/daxo" "$@" || status=$?

if [[ -x $build_dir/bench/pacing_bench ]]; then
    echo
    "$build_dir/bench/pacing_bench" || status=$?
fi

if [[ -x $build_dir/daxo-window ]] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null
then
    echo
    echo "the window under Xvfb (software rendering; target < 1 % of one core):"
    "$root/bench/window_idle_cpu.sh" "$build_dir/daxo-window" 5 || status=$?
fi

echo
"$root/bench/page_bench.sh" || status=$?
exit "$status"
