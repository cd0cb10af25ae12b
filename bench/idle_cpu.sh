#!/usr/bin/env bash
# The processor time the menu takes while nobody presses a key: the game runs in tmux for a
# while, and the time it ran on a processor is compared with the time passed. The time comes
# from /proc/PID/schedstat in nanoseconds, or from the user and system ticks of /proc/PID/stat.
#
#   bench/idle_cpu.sh [DAXO] [SECONDS]     (defaults: build/daxo, 10)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tests/e2e/tmux_helper.sh"
daxo=${1:-$root/build/daxo}
seconds=${2:-10}

tmux_require
tmux_start 80 25 "$daxo"
tmux_wait_for "[2] Spieler gegen Spieler"
pid=$(tmux_pid)
if [[ -r /proc/$pid/schedstat ]]; then
    cpu_ns() { awk '{print $1}' "/proc/$pid/schedstat"; }
else
    cpu_ns() { awk -v hz="$(getconf CLK_TCK)" '{printf "%d", ($14 + $15) * 1e9 / hz}' "/proc/$pid/stat"; }
fi
before=$(cpu_ns)
start_ns=$(date +%s%N)
sleep "$seconds"
after=$(cpu_ns)
elapsed_ns=$(($(date +%s%N) - start_ns))
tmux_send Escape
tmux_wait_exit
awk -v cpu_ns=$((after - before)) -v ns="$elapsed_ns" 'BEGIN {
    cpu_s = cpu_ns / 1e9; wall_s = ns / 1e9
    printf "menu idle: %.4f s of processor time in %.1f s (%.3f %% of one core)\n",
           cpu_s, wall_s, 100 * cpu_s / wall_s
}'
