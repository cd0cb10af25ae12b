#!/usr/bin/env bash
# Game pads in the real window under Xvfb: two SDL virtual joysticks (pad_window.cpp) play the
# menu, the number entry and a duel alone, without a key; a pad pulled out while its direction is
# held lets go, and a pad plugged in takes the free place. After each step the window must show
# what the scripted game shows after the keys the pads stand for.
#
#   window_pads_e2e.sh PAD_WINDOW X_WINDOW WINDOW_CHECK
#
# Exits 77 (skipped) when Xvfb is missing.
set -euo pipefail

pad_window=$1
x_window=$2
window_check=$3
timeout_s=${DAXO_E2E_TIMEOUT_S:-60}
TMUX_TIMEOUT_S=$timeout_s  # for poll
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/tmux_helper.sh"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  exec 4>&- || true
  [[ -n $game_pid ]] && { kill "$game_pid" && wait "$game_pid"; } 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
poll test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")

# The window reads the pads' commands from a pipe of ours.
mkfifo "$work/pads"
"$pad_window" <"$work/pads" >"$work/game.log" 2>&1 &
game_pid=$!
exec 4>"$work/pads"
window=
find_window() { window=$(xdotool search --pid "$game_pid" --name '^DAXO$' 2>/dev/null | head -1) && [[ -n $window ]]; }
poll find_window || fail "no window appeared: $(cat "$work/game.log")"

pad() { echo "$*" >&4; }
# tap PAD BUTTON: pressed, and let go a moment later. A pad is read when the window looks at its
# events: a press let go before then would be missed, as a real button's would.
tap() {
  pad press "$1" "$2"
  sleep 0.1
  pad release "$1" "$2"
}

shows() {
  "$x_window" shot "$window" "$work/shot.ppm" && "$window_check" "$work/shot.ppm" "$@" 2>"$work/check.log"
}
expect_screen() {
  poll shows "$@" || fail "the window does not show the screen after [$*]: $(cat "$work/check.log")"
}

echo "the menu: B and the directions choose nothing, A on the second pad the duel"
expect_screen
tap 0 b
tap 1 dpdown
tap 0 start
expect_screen
tap 1 a
keys=(2)
expect_screen "${keys[@]}"

echo "the entry: up counts 1, 2, 3, down back to 2; A confirms"
for word in 1 2 3; do
  tap 0 dpup
  keys+=(Esc "$word")
  expect_screen "${keys[@]}"
done
tap 1 dpdown
keys+=(Esc 2)
expect_screen "${keys[@]}"
tap 1 a
keys+=(Enter)
expect_screen "${keys[@]}"

echo "the duel: each pad moves its player, by the D-pad and by the stick"
tap 0 dpright
keys+=(d)
expect_screen "${keys[@]}"
tap 1 dpleft
keys+=(Left)
expect_screen "${keys[@]}"
pad stick 0 0 -30000
sleep 0.1
pad stick 0 0 0
keys+=(w)
expect_screen "${keys[@]}"
pad stick 1 0 30000
sleep 0.1
pad stick 1 0 0
keys+=(Down)
expect_screen "${keys[@]}"

echo "player 1 shoots with A"
tap 0 a
keys+=(Space)
expect_screen "${keys[@]}"

echo "a pad pulled out while its direction is held lets go of it"
# Player 2 stands in column 76; held left, he walks towards column 15, one step at each repeat.
lefts_shown() {
  local lefts=()
  for ((i = 0; i < $1; ++i)); do lefts+=(Left); done
  shows "${keys[@]}" "${lefts[@]}"
}
pad press 1 dpleft
poll lefts_shown 1 || fail "player 2 did not go left: $(cat "$work/check.log")"
pad unplug 1
# Where he stopped: found by trying each count of steps, while the window shows a still screen.
found_stop() {
  for ((stop = 1; stop < 61; ++stop)); do
    lefts_shown "$stop" && return 0
  done
  return 1
}
stop=
poll found_stop || fail "player 2 walks on after his pad was pulled out"
((stop < 40)) || fail "player 2 walked $stop steps: the wall, not the release, may have stopped him"
sleep 1
lefts_shown "$stop" || fail "player 2 walks on after his pad was pulled out: $(cat "$work/check.log")"
for ((i = 0; i < stop; ++i)); do keys+=(Left); done

echo "a pad plugged in takes player 2's free place; Back and B answer the quit question"
pad plug
tap 2 dpdown
keys+=(Down)
expect_screen "${keys[@]}"
tap 2 back
keys+=(Esc)
expect_screen "${keys[@]}"
tap 0 b
keys+=(n)
expect_screen "${keys[@]}"

echo "Back and A end the game; the window keeps the goodbye until a pad's button"
tap 2 back
tap 0 a
keys+=(Esc j)
expect_screen --end "${keys[@]}"
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the window did not keep the last screen"
# The press lets the screen go: the window ends, and hears no more of the pad.
pad press 2 x
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the window ended with status $status: $(cat "$work/game.log")"
echo "passed"
