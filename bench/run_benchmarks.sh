#!/usr/bin/env bash
# Runs the game's benchmarks on this machine and prints their figures, each beside its target:
# the real game in a pseudo-terminal (bench/pty_driver.cpp, which also draws the ball steps' pace
# into BUILD_DIR/bench/ball_step_intervals.png), its ball's pace beside the least program that
# paces itself, with and without the right to a real-time priority whatever --no-real-time says
# (bench/pace_against_floor.cpp, drawn into pace_against_floor.png), its terminal output against
# ncurses (bench/curses_bytes.cpp), the wire's bytes of a shared game (bench/wire_bytes.cpp), the
# console's pacing on a headless platform (bench/pacing.cpp), the host's server alone
# (bench/host_broadcast.cpp), the real host and its joiners on loopback and across a slow link
# between two network namespaces (bench/net_driver.cpp in bench/slow_link.sh), the real window
# on a display of its own (bench/window_driver.cpp), each where it is built, the page in
# headless Chromium (bench/page_bench.sh) and the seat's page of the real host's game beside the
# host's terminal (bench/page_pace.sh). Takes about twenty minutes.
#
#   bench/run_benchmarks.sh [BUILD_DIR] [--no-real-time] [pty_driver options...]
#
# --no-real-time runs the game without the right to a real-time priority, as an ordinary user's.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root/build}
shift $(($# > 0 ? 1 : 0))
rights=()
if [[ ${1:-} == --no-real-time ]]; then
    rights=(--no-real-time)
    shift
fi
bench=$build_dir/bench

status=0
"$bench/pty_driver" "$build_dir/daxo" "${rights[@]}" --plot "$bench/ball_step_intervals.png" \
    "$@" || status=$?

if [[ -x $bench/pace_against_floor ]]; then
    echo
    "$bench/pace_against_floor" "$build_dir/daxo" --plot "$bench/pace_against_floor.png" ||
        status=$?
fi

if [[ -x $bench/curses_bytes ]]; then
    echo
    "$bench/curses_bytes" || status=$?
fi

if [[ -x $bench/wire_bytes ]]; then
    echo
    "$bench/wire_bytes" || status=$?
fi

if [[ -x $bench/pacing_bench ]]; then
    echo
    "$bench/pacing_bench" "${rights[@]}" || status=$?
fi

if [[ -x $bench/host_broadcast_bench ]]; then
    echo
    "$bench/host_broadcast_bench" || status=$?
fi

if [[ -x $bench/net_driver ]]; then
    echo
    "$root/bench/slow_link.sh" "$bench/net_driver" "$build_dir/daxo" || status=$?
fi

if [[ -x $bench/window_driver && -x $build_dir/daxo-window ]] && command -v Xvfb >/dev/null &&
    command -v xdotool >/dev/null; then
    echo
    "$bench/window_driver" "$build_dir/daxo-window" "${rights[@]}" || status=$?
fi

echo
"$root/bench/page_bench.sh" || status=$?

echo
"$root/bench/page_pace.sh" "$build_dir" || status=$?
exit "$status"
