#!/usr/bin/env bash
# The classic match in a real terminal, from the menu to the victory: a save, a score, a miss and
# the winning score, then exit status 0 with the terminal settings as they were. On the way it
# checks that the idle turn loop writes nothing to the terminal while nothing changes.
#
#   classic_match_e2e.sh DAXO
#
# Exit status 0 passed, 1 failed, 77 skipped (no tmux).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helper.sh"

daxo=$1
shoot() {
    local message=$1
    tmux_send Space
    wait_until "$message" row_has 23 "$message"
}

shoot_and_wait() {
    shoot "$1"
    wait_until "the end of '$1'" row_lacks 23 "$1"
}

tmux_require
tmux_start 80 25 "$daxo"
tmux_wait_for "[1] Spieler gegen Torwart (Klassisch)"
tmux_send_text 1
tmux_wait_for "Wieviel Tore bis zum Sieg (Keine Eingabe für Unendlich):"
row_has 4 "Spieler: Q : hoch  A : runter  SPACE : Ball schießen" || fail "the control help"
tmux_send_text 2
tmux_send Enter
wait_until "the score line" row_has 3 "Tore:  0"
cell_is 12 1 "$STRIKER" || fail "the striker is not on row 12"
cell_is 12 78 "$KEEPER" || fail "the keeper is not on row 12"

# The idle loop redraws the same score line again and again; none of it may reach the terminal.
idle_log="$TMUX_DIR/idle_output"
: >"$idle_log"
tmux_cmd pipe-pane -t main -o "cat >>'$idle_log'"
sleep 2
tmux_cmd pipe-pane -t main
idle_bytes=$(stat -c %s "$idle_log")
((idle_bytes == 0)) || fail "the idle loop wrote $idle_bytes bytes to the terminal"

shoot_and_wait "Gehalten !!!"
move + 13 78 "$KEEPER"
shoot_and_wait "TOOOOOOR !!!"
wait_until "the first score" row_has 3 "Tore:  1"
for row in $(seq 13 21); do move A "$row" 1 "$STRIKER"; done
shoot_and_wait "Daneben !!!"
for row in $(seq 20 -1 12); do move Q "$row" 1 "$STRIKER"; done
shoot "TOOOOOOR !!!"
wait_until "the victory" row_has 23 "GEWONNEN !!!"
expect_normal_end
row_has 23 "GEWONNEN !!!" || fail "the victory message did not stay"
row_has 24 'PROMPT$' || fail "the shell does not go on below the victory message"
