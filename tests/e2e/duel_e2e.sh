#!/usr/bin/env bash
# The duel in a real terminal of 80 x 30.
#
#   duel_e2e.sh DAXO quit    the field and a few moves of both players; Esc, N, Esc, J end the
#                            program on the text screen with the last title
#   duel_e2e.sh DAXO match   a whole duel to two: scores of both players, a save and a miss;
#                            the victory leaves the text screen blank
#
# Both end with exit status 0 and the terminal settings as they were.
# Exit status 0 passed, 1 failed, 77 skipped (no tmux).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helper.sh"

daxo=$1
scenario=$2
readonly SCORE_LINE="                                   Tore:"

# A shot is over when its message has left row 24 and the score line shows the count.
shot() {
    local key=$1 message=$2 score=$3
    tmux_send "$key"
    wait_until "$message" row_is 24 "$message"
    wait_until "the end of '$message'" row_is 24 ""
    wait_until "the score line $score" row_is 3 "$SCORE_LINE $score"
}

start_duel() {
    tmux_start 80 30 "$daxo"
    tmux_wait_for "[2] Spieler gegen Spieler"
    tmux_send_text 2
    tmux_wait_for "Wieviel Tore bis zum Sieg (Keine Eingabe für 99):"
    row_is 3 "Steuerung:" || fail "the control help's heading"
    row_is 5 "           Hoch  Runter  Links  Rechts  Ball abfeuern" || fail "the headings"
    row_is 6 "Spieler 1:  W      S       A      D        SPACE" || fail "player 1's keys"
    row_is 7 "Spieler 2:  ↑      ↓       ←      →        ENTER" || fail "player 2's keys"
    [[ -n $1 ]] && tmux_send_text "$1"
    tmux_send Enter
    wait_until "the score line" row_is 3 "$SCORE_LINE 0 - 0"
}

check_field() {
    row_is 1 "                                     DAXO !!!" || fail "the title"
    row_is 4 "$(repeated '▀' 80)" || fail "the top border"
    row_is 23 "$(repeated '▄' 80)" || fail "the bottom border"
    local row
    for row in $(seq 9 20); do
        cell_is "$row" 1 "░" && cell_is "$row" 80 "░" || fail "the nets on row $row"
    done
    row_is 8 "" && row_is 21 "" || fail "the nets reach beyond rows 9 to 20"
    cell_is 14 4 "$PLAYER1" || fail "player 1 is not at 14,4"
    cell_is 14 77 "$PLAYER2" || fail "player 2 is not at 14,77"
    # The grass and the ground at the bottom show as blocks.
    [[ -n $(tmux_row 30 | tr -d ' ') ]] || fail "no grass on row 30"
}

moves_then_quit() {
    start_duel ""
    check_field
    move w 13 4 "$PLAYER1"
    move D 13 5 "$PLAYER1"
    move Up 13 77 "$PLAYER2"
    move Left 13 76 "$PLAYER2"
    move Down 14 76 "$PLAYER2"
    move Down 15 76 "$PLAYER2"
    cell_is 14 76 " " || fail "player 2's old cell is not blank"
    tmux_send Escape
    wait_until "the quit question" row_is 24 "Wirklich beenden [J|N]"
    tmux_send_text n
    wait_until "the question gone" row_is 24 ""
    move s 14 5 "$PLAYER1"
    tmux_send Escape
    wait_until "the quit question" row_is 24 "Wirklich beenden [J|N]"
    tmux_send_text j
    expect_normal_end
    row_is 1 "                                     DAXO !" || fail "the last title"
    row_is 2 "" || fail "row 2 is not blank"
    row_is 3 'PROMPT$' || fail "the shell does not go on at row 3"
    local row
    for row in $(seq 4 30); do row_is "$row" "" || fail "row $row is not blank"; done
}

whole_match() {
    start_duel 2
    check_field
    move Up 13 77 "$PLAYER2"  # off player 1's row: the ball goes in
    shot Space "TOOOOOOR !!!" "1 - 0"
    move Down 14 77 "$PLAYER2"  # back in the ball's row: a save
    shot Space "Gehalten !!!" "1 - 0"
    local row
    for row in 13 12 11 10 9 8; do move w "$row" 4 "$PLAYER1"; done  # beside the nets
    shot Space "Daneben !!!" "1 - 0"
    shot Enter "TOOOOOOR !!!" "1 - 1"
    for row in 9 10 11 12 13 14; do move s "$row" 4 "$PLAYER1"; done
    move Up 13 77 "$PLAYER2"
    tmux_send Space
    wait_until "the winning score" row_is 24 "TOOOOOOR !!!"
    # While the message shows, the enlarged 2 stands in the middle of the field.
    local middle
    middle=$(tmux_row 12)
    [[ -n $(printf '%s' "${middle:23:21}" | tr -d ' ') ]] || fail "no enlarged score"
    expect_normal_end
    # The end leaves the graphics screen for a blank text screen.
    row_is 1 'PROMPT$' || fail "the shell does not go on at the top"
    for row in $(seq 2 30); do row_is "$row" "" || fail "row $row is not blank"; done
}

tmux_require
case $scenario in
    quit) moves_then_quit ;;
    match) whole_match ;;
    *) fail "unknown scenario $scenario" ;;
esac
echo "PASS: duel $scenario"
