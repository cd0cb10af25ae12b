#!/usr/bin/env bash
# The real daxo-window joining a host's game under Xvfb: the host's screen pixel for pixel (the
# window's own painting of the scripted game after the same keys), the seat's keys from the
# window's keyboard, a spectator who joins mid-match and whose keys change nothing, a seat that
# leaves and joins again, the host's end, and the joins that cannot be.
#
#   window_join_e2e.sh DAXO_WINDOW JOIN_TEST_HOST X_WINDOW WINDOW_CHECK
#
# Only loopback traffic. Exits 77 (skipped) when Xvfb or xdotool is missing. Every step polls
# with a generous timeout, so a loaded machine only makes it slower.
set -euo pipefail

daxo_window=$1
join_test_host=$2
x_window=$3
window_check=$4
timeout_s=${DAXO_E2E_TIMEOUT_S:-60}
TMUX_TIMEOUT_S=$timeout_s  # for poll
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/tmux_helper.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "a link that is none: one line and status 1, before any window"
status=0
env -u DISPLAY "$daxo_window" --join http://127.0.0.1:7600/ >"$work/out" 2>"$work/err" ||
  status=$?
((status == 1)) || fail "a broken link ended with status $status"
[[ $(wc -l <"$work/err") -eq 1 ]] && grep -q "^daxo-window: not a link to a game: http://127.0.0.1:7600/$" "$work/err" ||
  fail "a broken link said: $(cat "$work/err")"

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done

xvfb_pids=()
declare -A joiners=()  # name -> pid
cleanup() {
  local pid
  for pid in "${joiners[@]}"; do kill "$pid" 2>/dev/null || true; done
  [[ -n $host_pid ]] && kill "$host_pid" 2>/dev/null || true
  for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own for each window that stays, so that none covers another: a shot reads
# whatever covers a window, and an uncovered window shows its picture only once it repaints.
# Xvfb prints its number when it is ready.
start_display() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display$1" 2>"$work/xvfb$1.log" &
  xvfb_pids+=($!)
  poll test -s "$work/display$1" || fail "Xvfb did not start: $(cat "$work/xvfb$1.log")"
}
start_display 1
start_display 2
seat_display=:$(head -1 "$work/display1")
spectator_display=:$(head -1 "$work/display2")
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
host_pid=

# The host prints the seat's link, then the spectators'.
"$join_test_host" >"$work/links" 2>"$work/host.log" &
host_pid=$!
has_links() { (($(wc -l <"$work/links") >= 2)); }
poll has_links || fail "the host gave no links: $(cat "$work/host.log")"
seat_link=$(sed -n 1p "$work/links")
spectator_link=$(sed -n 2p "$work/links")
port=${seat_link#http://127.0.0.1:}
port=${port%%/*}

declare -A windows=()  # name -> X window id
# The seat's display shows one joiner at a time, the spectator's only the spectator.
display_of() { if [[ $1 == spectator ]]; then echo "$spectator_display"; else echo "$seat_display"; fi; }
window_of() { echo "${windows[$1]}"; }
new_window() {
  local id
  id=$(DISPLAY=$(display_of "$1") xdotool search --name '^DAXO$' 2>/dev/null | head -1)
  [[ -n $id ]] && windows[$1]=$id
}

# start_joiner NAME LINK: a joining window, named for the test; join NAME LINK waits for it.
start_joiner() {
  DISPLAY=$(display_of "$1") "$daxo_window" --join "$2" >"$work/$1.out" 2>"$work/$1.err" &
  joiners[$1]=$!
}
join() {
  unset "windows[$1]"
  start_joiner "$@"
  poll new_window "$1" || fail "$1: no window appeared: $(cat "$work/$1.err")"
}

send_keys() {
  local name=$1 word
  shift
  local DISPLAY
  DISPLAY=$(display_of "$name")
  export DISPLAY
  local window
  window=$(window_of "$name")
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  for word in "$@"; do
    case $word in
      Enter) xdotool key --delay 30 Return ;;
      Esc) xdotool key --delay 30 Escape ;;
      Space) xdotool key --delay 30 space ;;
      Up | Down | Left | Right) xdotool key --delay 30 "$word" ;;
      *) xdotool type --delay 30 "$word" ;;
    esac
  done
}

shows() {
  local name=$1
  shift
  local DISPLAY
  DISPLAY=$(display_of "$name")
  export DISPLAY
  "$x_window" shot "$(window_of "$name")" "$work/$name.ppm" &&
    "$window_check" "$work/$name.ppm" "$@" 2>"$work/$name.check"
}

# expect_screen NAME KEY...: the window shows the scripted game's screen after the keys.
expect_screen() {
  local name=$1
  shift
  poll shows "$name" "$@" ||
    fail "$name does not show the screen after [$*]: $(cat "$work/$name.check")"
}

expect_exit_status() {
  local name=$1 expected=$2
  local pid=${joiners[$name]}
  local deadline=$((SECONDS + timeout_s))
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "$name did not end"
    sleep 0.2
  done
  local status=0
  wait "$pid" || status=$?
  unset "joiners[$name]" "windows[$name]"
  ((status == expected)) ||
    fail "$name ended with status $status instead of $expected: $(cat "$work/$name.err")"
}

# expect_one_line NAME FILE TEXT: the joiner said just that, on one line.
expect_one_line() {
  [[ $(cat "$work/$1.$2") == "daxo-window: $3" ]] ||
    fail "$1 said [$(cat "$work/$1.$2")] on its $2, not [daxo-window: $3]"
}

echo "nobody listening: one line and status 1"
start_joiner nowhere "http://127.0.0.1:1/#${seat_link#*#}"
expect_exit_status nowhere 1
grep -q '^daxo-window: cannot reach 127.0.0.1:1' "$work/nowhere.err" &&
  [[ $(wc -l <"$work/nowhere.err") -eq 1 ]] || fail "nowhere said: $(cat "$work/nowhere.err")"

echo "a wrong code: refused in one line, status 1"
start_joiner stranger "http://127.0.0.1:$port/#00000000000000000000000000000000"
expect_exit_status stranger 1
expect_one_line stranger err "the host refused: sent a wrong code"

echo "a spectator and the seat at the menu: the spectator's keys change nothing"
join spectator "$spectator_link"
join seat "$seat_link"
expect_screen seat
expect_screen spectator
send_keys spectator 1
sleep 1
expect_screen seat
expect_screen spectator

echo "the seat plays the duel: the host's screens exact on both, player 2's cursor keys move him"
keys=()
for word in 2 3 Enter Up Up Down; do
  send_keys seat "$word"
  keys+=("$word")
  expect_screen seat "${keys[@]}"
  expect_screen spectator "${keys[@]}"
done

echo "the seat closed and joined again gets the same screen, and plays on"
DISPLAY=$seat_display "$x_window" close "$(window_of seat)"
expect_exit_status seat 0
join seat "$seat_link"
expect_screen seat "${keys[@]}"
send_keys seat Up
keys+=(Up)
expect_screen seat "${keys[@]}"
expect_screen spectator "${keys[@]}"

echo "Esc J from the seat ends everyone: the goodbye kept, one line, status 0"
send_keys seat Esc J
keys+=(Esc J)
poll test -s "$work/seat.out" || fail "the seat did not hear the end: $(cat "$work/seat.err")"
expect_one_line seat out "the game has ended"
expect_one_line spectator out "the game has ended"
expect_screen seat --end "${keys[@]}"
expect_screen spectator --end "${keys[@]}"
status=0
wait "$host_pid" || status=$?
host_pid=
((status == 0)) || fail "the host ended with status $status: $(cat "$work/host.log")"
send_keys seat x
expect_exit_status seat 0
sleep 1
kill -0 "${joiners[spectator]}" 2>/dev/null || fail "the spectator did not keep the last screen"
DISPLAY=$spectator_display "$x_window" close "$(window_of spectator)"
expect_exit_status spectator 0

echo "passed"
