#!/usr/bin/env bash
# The classic match in a real terminal, from the menu to the victory: a save, a score, a miss and
# the winning score, then exit status 0 with the terminal settings as they were. On the way it
# checks that the idle turn loop writes nothing to the terminal while nothing changes.
#
# Usage: classic_match_e2e.sh DAXO_EXECUTABLE
set -euo pipefail
export LC_ALL=C.UTF-8  # tmux and the character reads below count UTF-8 characters

daxo=$(realpath "$1")
work=$(mktemp -d)
socket="daxo-classic-e2e-$$"
tmux_() { tmux -L "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  tmux_ capture-pane -p -t game >&2 || true
  exit 1
}

# The visible screen as text, one line per row.
screen() { tmux_ capture-pane -p -t game; }
# Row n (from 1) of the screen.
row() { screen | sed -n "${1}p"; }

# Polls until the command succeeds; a generous limit, since the machine may be busy.
wait_for() {
  local what=$1
  shift
  local deadline=$((SECONDS + 60))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for $what"
    sleep 0.05
  done
}
screen_has() { screen | grep -qF -- "$1"; }
row_has() { row "$1" | grep -qF -- "$2"; }
row_lacks() { ! row "$1" | grep -qF -- "$2"; }
# Whether the character in row r, column c (both from 1) is the glyph.
cell_is() {
  local line
  line=$(row "$1")
  [[ "${line:$(($2 - 1)):1}" == "$3" ]]
}

striker=$'\u263b'
keeper=$'\u263a'

# The game runs in a shell that records the terminal settings around it and its exit status.
cat >"$work/run.sh" <<SCRIPT
stty -g >"$work/stty.before"
"$daxo"
echo \$? >"$work/status"
stty -g >"$work/stty.after"
exec sleep 600
SCRIPT
echo "set -g status off" >"$work/tmux.conf"
tmux_ new-session -d -s game -x 80 -y 25 "bash $work/run.sh"

wait_for "the menu" row_has 3 "[1] Spieler gegen Torwart (Klassisch)"
tmux_ send-keys -t game 1
wait_for "the win-target prompt" row_has 6 "Wieviel Tore bis zum Sieg (Keine Eingabe für Unendlich):"
row_has 4 "Spieler: Q : hoch  A : runter  SPACE : Ball schießen" || fail "control help"
tmux_ send-keys -t game 2 Enter
wait_for "the pitch" row_has 3 "Tore:  0"
cell_is 12 1 "$striker" || fail "striker not on row 12"
cell_is 12 78 "$keeper" || fail "keeper not on row 12"

# Idle: the loop redraws the same score line again and again, which must reach the terminal as
# nothing at all.
tmux_ pipe-pane -t game -o "cat >>$work/idle.bytes"
sleep 2
tmux_ pipe-pane -t game
idle_bytes=$(stat -c %s "$work/idle.bytes" 2>/dev/null || echo 0)
((idle_bytes == 0)) || fail "the idle loop wrote $idle_bytes bytes to the terminal"

shoot_and_see() {
  local message=$1
  tmux_ send-keys -t game Space
  wait_for "$message" row_has 23 "$message"
  wait_for "the end of the message" row_lacks 23 "$message"
}

# Moves a figure one row and waits for it there, so that no key falls into the drain.
move() {
  local key=$1 column=$2 row=$3 glyph=$4
  tmux_ send-keys -t game "$key"
  wait_for "the figure on row $row" cell_is "$row" "$column" "$glyph"
}

shoot_and_see "Gehalten !!!"
move + 78 13 "$keeper"
shoot_and_see "TOOOOOOR !!!"
wait_for "the first score" row_has 3 "Tore:  1"
for r in $(seq 13 21); do move A 1 "$r" "$striker"; done
shoot_and_see "Daneben !!!"
for r in $(seq 20 -1 12); do move Q 1 "$r" "$striker"; done
tmux_ send-keys -t game Space
wait_for "the victory" row_has 23 "GEWONNEN !!!"
wait_for "the end of the program" test -s "$work/status"

[[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
wait_for "the settings after the end" test -s "$work/stty.after"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings not restored"
row_has 23 "GEWONNEN !!!" || fail "the victory message did not stay"
echo "1 passed, 0 failed"
