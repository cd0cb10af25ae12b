#!/usr/bin/env bash
# The processor time the window's menu takes while nobody presses a key, under Xvfb: the time
# the game ran on a processor (threads of the graphics driver included) against the time passed.
# The menu's title blinks, so the window changes its picture about four times a second; on X11
# each change sends only the title's few pixels.
#
#   bench/window_idle_cpu.sh [DAXO_WINDOW] [SECONDS]     (defaults: build/daxo-window, 10)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
daxo_window=${1:-$root/build/daxo-window}
seconds=${2:-10}

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [[ -n $game_pid ]] && { kill "$game_pid" && wait "$game_pid"; } 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
until [[ -s $work/display ]]; do sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display")
"$daxo_window" &
game_pid=$!
until xdotool search --pid "$game_pid" --name '^DAXO$' >/dev/null 2>&1; do sleep 0.1; done
sleep 1

cpu_ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
before=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
after=$(cpu_ticks)
elapsed_ns=$(($(date +%s%N) - start_ns))
awk -v ticks=$((after - before)) -v hz="$(getconf CLK_TCK)" -v ns="$elapsed_ns" 'BEGIN {
    cpu_s = ticks / hz; wall_s = ns / 1e9
    printf "window menu idle: %.2f s of processor time in %.1f s (%.1f %% of one core)\n",
           cpu_s, wall_s, 100 * cpu_s / wall_s
}'
