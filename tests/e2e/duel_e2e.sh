#!/usr/bin/env bash
# End to end: the duel in a real terminal of 80 x 30 under tmux.
#   duel_e2e.sh DAXO_BINARY quit|match
# "quit": the field, a few moves of both players, Esc and J ending on the text screen.
# "match": a whole duel to two with scores of both players, a save and a miss.
# Every step polls the screen with a generous timeout, so a loaded machine only makes it slower.
set -euo pipefail
export LC_ALL=C.UTF-8

binary=$(realpath "$1")
scenario=$2
work=$(mktemp -d)
socket="daxo-duel-$$"
tmux_() { tmux -L "$socket" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  tmux_ capture-pane -p -t duel >&2 || true
  exit 1
}

# The game runs in a shell that notes the terminal settings before and after, and the status.
cat >"$work/run.sh" <<RUN
stty -g >"$work/stty.before"
"$binary"
echo \$? >"$work/status"
stty -g >"$work/stty.after"
exec sleep 600
RUN
tmux_ -f /dev/null new-session -d -s duel -x 80 -y 30 "bash --norc --noprofile $work/run.sh"

screen_text() { tmux_ capture-pane -p -t duel; }
# Row r of the screen (from 1).
row() { screen_text | sed -n "${1}p"; }
# The character at row r, column c (from 1).
char_at() {
  local line
  line=$(row "$1")
  printf '%s' "${line:$(($2 - 1)):1}"
}

wait_until() {  # description, then a command that succeeds when the screen is as expected
  local what=$1
  shift
  for _ in $(seq 600); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

shows() { screen_text | grep -qF -- "$1"; }
row_is() { [[ "$(row "$1" | sed 's/ *$//')" == "$2" ]]; }
figure_at() { [[ "$(char_at "$1" "$2")" == "$3" ]]; }
ended() { [[ -s "$work/status" ]]; }

send() { tmux_ send-keys -t duel "$@"; }

player1=$'\u263b'
player2=$'\u263a'
blank_row=""

start_duel() {
  wait_until "the menu" shows "[2] Spieler gegen Spieler"
  send 2
  wait_until "the win-target prompt" shows "Wieviel Tore bis zum Sieg (Keine Eingabe für 99): "
  row_is 7 "Spieler 2:  ↑      ↓       ←      →        ENTER" || fail "control help of player 2"
  row_is 6 "Spieler 1:  W      S       A      D        SPACE" || fail "control help of player 1"
  send "$1" Enter
  wait_until "the score line" row_is 3 "                                   Tore: 0 - 0"
}

check_field() {
  row_is 1 "                                     DAXO !!!" || fail "title"
  [[ "$(row 4)" == "$(printf '▀%.0s' $(seq 80))" ]] || fail "top border"
  [[ "$(row 23)" == "$(printf '▄%.0s' $(seq 80))" ]] || fail "bottom border"
  for r in $(seq 9 20); do
    figure_at "$r" 1 "░" && figure_at "$r" 80 "░" || fail "net on row $r"
  done
  figure_at 14 4 "$player1" || fail "player 1 at the start"
  figure_at 14 77 "$player2" || fail "player 2 at the start"
  # The grass band at the bottom shows as blocks, not as blanks.
  [[ -n "$(row 30 | tr -d ' ')" ]] || fail "grass"
}

# One key per move: the game drains the keys that arrive while it draws a move.
move() {  # key, then the row and column where the figure must show, and its glyph
  send "$1"
  wait_until "a move to $2,$3" figure_at "$2" "$3" "$4"
}

# A shot ends when its message is gone again from row 24.
shot() {  # key, expected message, score line after it
  send "$1"
  wait_until "\"$2\"" row_is 24 "$2"
  wait_until "the end of the shot" row_is 24 "$blank_row"
  wait_until "the score line \"$3\"" row_is 3 "$3"
}

moves_then_quit() {
  start_duel ""
  check_field
  move w 13 4 "$player1"
  move D 13 5 "$player1"
  move Up 13 77 "$player2"
  move Left 13 76 "$player2"
  move Down 14 76 "$player2"
  move Down 15 76 "$player2"
  figure_at 14 76 " " || fail "player 2's old cell not blank"
  send Escape
  wait_until "the quit question" row_is 24 "Wirklich beenden [J|N]"
  send n
  wait_until "the question gone" row_is 24 "$blank_row"
  move s 14 5 "$player1"
  send Escape
  wait_until "the quit question" row_is 24 "Wirklich beenden [J|N]"
  send j
  wait_until "the end of the program" ended
  row_is 1 "                                     DAXO !" || fail "last title"
  for r in $(seq 2 30); do row_is "$r" "" || fail "row $r not blank after J"; done
}

whole_match() {
  start_duel 2
  local line="                                   Tore:"
  move Up 13 77 "$player2"  # off player 1's row
  shot Space "TOOOOOOR !!!" "$line 1 - 0"
  move Down 14 77 "$player2"  # back in the ball's row: a save
  shot Space "Gehalten !!!" "$line 1 - 0"
  for r in 13 12 11 10 9 8; do move w "$r" 4 "$player1"; done  # beside the nets
  shot Space "Daneben !!!" "$line 1 - 0"
  shot Enter "TOOOOOOR !!!" "$line 1 - 1"
  for r in 9 10 11 12 13 14; do move s "$r" 4 "$player1"; done
  move Up 13 77 "$player2"
  send Space
  wait_until "the winning score" row_is 24 "TOOOOOOR !!!"
  # While the message shows, the enlarged 2 stands in the middle of the field.
  local middle
  middle=$(row 12)
  [[ -n "$(printf '%s' "${middle:23:21}" | tr -d ' ')" ]] || fail "enlarged score"
  wait_until "the end of the program" ended
  for r in $(seq 1 30); do row_is "$r" "" || fail "row $r not blank after the victory"; done
}

case $scenario in
  quit) moves_then_quit ;;
  match) whole_match ;;
  *) fail "unknown scenario $scenario" ;;
esac

[[ "$(cat "$work/status")" == 0 ]] || fail "exit status $(cat "$work/status")"
wait_until "the terminal settings noted" test -s "$work/stty.after"
cmp -s "$work/stty.before" "$work/stty.after" || fail "terminal settings not restored"
echo "PASS: duel $scenario"
