#!/usr/bin/env bash
# The real daxo-window under Xvfb: keys from xdotool, pictures of the window compared with the
# window's own rendering of the scripted game after the same keys, and the ways out.
#
#   window_e2e.sh DAXO_WINDOW X_WINDOW WINDOW_CHECK
#
# Exits 77 (skipped) when Xvfb or xdotool is missing. Every step polls with a generous timeout,
# so a loaded machine only makes it slower.
set -euo pipefail

daxo_window=$1
x_window=$2
window_check=$3
timeout_s=${DAXO_E2E_TIMEOUT_S:-60}
TMUX_TIMEOUT_S=$timeout_s  # for poll
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/tmux_helper.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "no display: one line on stderr and a failure"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$daxo_window" >"$work/out" 2>"$work/err" ||
  status=$?
((status != 0)) || fail "daxo-window without a display ended with status 0"
[[ $(wc -l <"$work/err") -eq 1 ]] && grep -q '^daxo-window: cannot open a window' "$work/err" ||
  fail "daxo-window without a display said: $(cat "$work/err")"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

xvfb_pid=
keeper_pid=
game_pid=
cleanup() {
  [[ -n $game_pid ]] && { kill "$game_pid" && wait "$game_pid"; } 2>/dev/null || true
  [[ -n $keeper_pid ]] && kill "$keeper_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own; Xvfb prints its number when it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
poll test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")
"$x_window" full-screen-keeper &
keeper_pid=$!

window=
find_window() { window=$(xdotool search --pid "$game_pid" --name '^DAXO$' 2>/dev/null | head -1) && [[ -n $window ]]; }

# start_game [COMMAND...]: starts the game, through the command given if any.
start_game() {
  "$@" "$daxo_window" >"$work/game.log" 2>&1 &
  game_pid=$!
  poll find_window || fail "no window appeared: $(cat "$work/game.log")"
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
}

# The keys as xdotool names them: the names of the screenshot tool's key words, or text. A word
# XKEY=WORD sends the X key XKEY for the key word WORD (KP_Enter=Enter: the keypad's Enter).
send_keys() {
  local word
  for word in "$@"; do
    case $word in
      *=*) xdotool key --delay 30 "${word%%=*}" ;;
      Enter) xdotool key --delay 30 Return ;;
      Esc) xdotool key --delay 30 Escape ;;
      Space) xdotool key --delay 30 space ;;
      PageUp) xdotool key --delay 30 Prior ;;
      PageDown) xdotool key --delay 30 Next ;;
      Tab | Backspace | Up | Down | Left | Right | Home | End | Insert | Delete | F[0-9]*)
        xdotool key --delay 30 "$word" ;;
      *) xdotool type --delay 30 "$word" ;;
    esac
  done
}

# The key word of a word of send_keys, for window_check.
key_word() { echo "${1#*=}"; }

shows() {
  "$x_window" shot "$window" "$work/shot.ppm" && "$window_check" "$work/shot.ppm" "$@" 2>"$work/check.log"
}

# Waits until the window shows the scripted game's screen after the given keys.
expect_screen() {
  poll shows "$@" || fail "the window does not show the screen after [$*]: $(cat "$work/check.log")"
}

window_size() { xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}'; }
# Whether the window's size is, or is not, the given one; read afresh at every poll.
size_is() { [[ $(window_size) == "$1" ]]; }
size_is_not() { ! size_is "$1"; }

expect_exit_status() {
  local expected=$1
  local deadline=$((SECONDS + timeout_s))
  while kill -0 "$game_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "daxo-window did not end"
    sleep 0.2
  done
  local status=0
  wait "$game_pid" || status=$?
  game_pid=
  ((status == expected)) ||
    fail "daxo-window ended with status $status instead of $expected: $(cat "$work/game.log")"
}
expect_exit_status_0() { expect_exit_status 0; }

echo "menu, full screen and back, Esc"
start_game
expect_screen
send_keys 3 x Up F1  # ignored by the menu
expect_screen
first_size=$(window_size)
xdotool key alt+Return
poll size_is_not "$first_size" || fail "Alt+Enter did not switch to full screen"
expect_screen
xdotool key alt+Return
poll size_is "$first_size" || fail "Alt+Enter did not switch back"
expect_screen
send_keys Esc
expect_exit_status_0

echo "closing the window ends the game"
start_game
expect_screen
"$x_window" close "$window"
expect_exit_status_0

echo "a window destroyed by another client ends the game as closing does"
start_game
expect_screen
xdotool windowclose "$window"
expect_exit_status_0

# A signal ends the window by its own default action, as it ends any program: status 128 + n.
# Started in the background, the window would find SIGINT ignored, so it gets it at its default,
# as from a shell at a terminal.
for signal_and_status in TERM:143 INT:130; do
  signal=${signal_and_status%:*}
  echo "SIG$signal at the menu ends the window with status ${signal_and_status#*:}"
  start_game env --default-signal=INT
  expect_screen
  kill -s "$signal" "$game_pid"
  expect_exit_status "${signal_and_status#*:}"
done

# A scene of the game: the key words of the way there, sent one word at a time; after each the
# window must show what the scripted game shows after the same words. Add a scene with one line:
#   play_scene "name" KEY...
# The scene ends by closing the window, or as $way_out says: "destroy" has another client
# destroy it.
play_scene() {
  local name=$1
  shift
  echo "$name"
  start_game
  local keys=()
  local word
  for word in "$@"; do
    send_keys "$word"
    keys+=("$(key_word "$word")")
    expect_screen "${keys[@]}"
  done
  if [[ ${way_out:-} == destroy ]]; then
    xdotool windowclose "$window"
  else
    "$x_window" close "$window"
  fi
  expect_exit_status_0
}

play_scene "the classic pitch: intro, win target, pitch" 1 3 Enter
# The keypad's Enter (player 2 shoots with it) ends the entry as Enter does, and player 2 moves
# with the keypad's arrows (Num Lock is off). Nothing blinks on the duel field, so the window
# makes no request of its own after the destruction: the game must learn of it from the
# window's events.
way_out=destroy play_scene "the duel field: intro, win target, field; the keypad; destroyed" \
  2 5 KP_Enter=Enter KP_Up=Up KP_Down=Down KP_Up=Up

# The way to an end, each word checked as in play_scene, the last against the screen the game
# ends on.
reach_end() {
  start_game
  local keys=()
  local word
  for word in "$@"; do
    send_keys "$word"
    keys+=("$(key_word "$word")")
    if ((${#keys[@]} < $#)); then
      expect_screen "${keys[@]}"
    else
      expect_screen --end "${keys[@]}"
    fi
  done
}

# The window must still be there a while after the end.
expect_kept() {
  sleep 1
  kill -0 "$game_pid" 2>/dev/null || fail "the window did not keep the last screen"
  expect_screen --end "$@"
}

echo "after J the window keeps the goodbye until a key; Alt+Enter still switches full screen"
reach_end 1 3 Enter Esc J
expect_kept 1 3 Enter Esc J
first_size=$(window_size)
xdotool key alt+Return
poll size_is_not "$first_size" || fail "Alt+Enter did not switch to full screen"
expect_kept 1 3 Enter Esc J
xdotool key alt+Return
poll size_is "$first_size" || fail "Alt+Enter did not switch back"
expect_kept 1 3 Enter Esc J
send_keys x
expect_exit_status_0

echo "the duel's goodbye, on the text screen, until a click"
reach_end 2 3 Enter Esc J
expect_kept 2 3 Enter Esc J
xdotool mousemove --window "$window" 100 100 click 1
expect_exit_status_0

echo "the classic victory until the window is closed"
reach_end 1 1 Enter + Space
expect_kept 1 1 Enter + Space
"$x_window" close "$window"
expect_exit_status_0

# The duel's victory returns to the cleared text screen; the window keeps the field as the end
# found it, with the victory message, and the player reads who won.
echo "the duel's victory: the field with its message until a key"
reach_end 2 1 Enter W Enter
expect_kept 2 1 Enter W Enter
send_keys x
expect_exit_status_0

echo "passed"
