#!/usr/bin/env bash
# Keys in a real terminal (tmux): what terminals send besides plain characters.
#
#   keys_e2e.sh DAXO SCENARIO [MATCH]
#
# Scenarios:
#   menu_alt             Alt+1 and Alt+2 at the menu are keys without a character: nothing
#                        happens, and 2 then starts the duel
#   menu_mouse           a click reported by a terminal left in mouse mode (ESC [ M and three
#                        raw bytes, one of them "1") starts nothing; 2 then starts the duel
#   menu_cut_report      a cursor position report cut in two on a slow link (ESC [ 1 2 ; and,
#                        well after the grace of a lone Esc, 1 R), and one with the 8-bit
#                        introducer in UTF-8, start nothing; 2 then starts the duel
#   alt_turn MATCH       Alt+J (and Alt with the match's own keys) in the turn loop and in the
#                        quit question change nothing; N and J still answer the question
#   esc_outcome MATCH    Esc pressed while a shot's message stands is drained with the other keys
#                        typed meanwhile: no quit question follows
#   keypad_classic       the keypad's "+" and "-" in application mode (ESC O k, ESC O m) move the
#                        classic keeper
#
# MATCH is classic or duel. tmux sends Alt+key as ESC and the key in one write, as terminals do.
# Exit status 0 passed, 1 failed, 77 skipped (no tmux).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helper.sh"

daxo=$1
scenario=$2
shift 2

readonly MENU_2="[2] Spieler gegen Spieler"
readonly QUESTION="Wirklich beenden [J|N]"
readonly CLASSIC_PROMPT="Wieviel Tore bis zum Sieg (Keine Eingabe für Unendlich):"
readonly DUEL_PROMPT="Wieviel Tore bis zum Sieg (Keine Eingabe für 99):"

still_running() { [[ ! -s $TMUX_DIR/status ]]; }

expect_running() {
    still_running || fail "the game ended ($1)"
}

# The match's geometry: the terminal, the row of the question and the messages, the figure that
# answers the test moves and its key.
set_match() {
    case $1 in
        classic) ROWS=25 MESSAGE_ROW=23 ;;
        duel) ROWS=30 MESSAGE_ROW=24 ;;
        *) fail "unknown match $1" ;;
    esac
    MATCH=$1
}

# The match at its idle turn loop, with a target nobody reaches.
start_match() {
    tmux_start 80 "$ROWS" env -u COLORTERM "$daxo"
    tmux_wait_for "$MENU_2"
    if [[ $MATCH == classic ]]; then
        tmux_send_text 1
        tmux_wait_for "$CLASSIC_PROMPT"
        tmux_send_text 99999
        tmux_send Enter
        wait_until "the score line" row_has 3 "Tore:  0"
    else
        tmux_send_text 2
        tmux_wait_for "$DUEL_PROMPT"
        tmux_send_text 98.5
        tmux_send Enter
        wait_until "the score line" row_has 3 "Tore: 0 - 0"
    fi
}

# What the menu was sent did nothing: 2 now starts the duel (in 80 x 30); neither the classic
# match nor the end of the program came first.
menu_choice_shown() {
    local screen
    screen=$(tmux_capture)
    [[ $screen == *"$DUEL_PROMPT"* || $screen == *"Treffer: 1"* || $screen == *"$CLASSIC_PROMPT"* ]] ||
        ! still_running
}
expect_menu_takes_2() {
    tmux_send_text 2
    wait_until "the duel's entry" menu_choice_shown
    expect_running "before the 2 at the menu"
    [[ $(tmux_capture) == *"$DUEL_PROMPT"* ]] || fail "the classic match started"
}

scenario_menu_alt() {
    tmux_start 80 30 env -u COLORTERM "$daxo"
    tmux_wait_for "$MENU_2"
    tmux_send M-1
    tmux_send M-2
    expect_menu_takes_2
}

scenario_menu_mouse() {
    tmux_start 80 30 env -u COLORTERM "$daxo"
    tmux_wait_for "$MENU_2"
    # A press of the left button at column 17, row 1: ESC [ M, then 32, 32 + 17, 32 + 1.
    tmux_send -H 1b 5b 4d 20 31 21
    # Its release in the SGR encoding, and one in the UTF-8 encoding of a far column.
    tmux_send_text $'\e[<0;17;1m'
    tmux_send -H 1b 5b 4d 23 c8 b2 21
    expect_menu_takes_2
}

scenario_menu_cut_report() {
    tmux_start 80 30 env -u COLORTERM "$daxo"
    tmux_wait_for "$MENU_2"
    tmux_send -H 1b 5b 31 32 3b
    sleep 0.2  # the cut: longer than a lone Esc waits for its rest
    tmux_send -H 31 52
    tmux_send -H c2 9b 31 32 3b 34 30 52
    expect_menu_takes_2
}

# alt_turn MATCH: Alt with J and with the match's own keys does nothing in the turn loop and in
# the quit question; the figure then answers its plain key, and N and J answer the question.
scenario_alt_turn() {
    set_match "$1"
    start_match
    local alt_keys=(M-j M-J M-a M-q M-+ M-- M-Space)
    local row=12 column=1 glyph=$STRIKER key=a
    if [[ $MATCH == duel ]]; then
        alt_keys=(M-j M-J M-w M-s M-a M-d M-Space M-Enter M-Up M-Down)
        row=14 column=4 key=s
    fi
    tmux_send "${alt_keys[@]}"
    # The plain key moves the figure: the turn loop is still polling, no question stands.
    move "$key" $((row + 1)) "$column" "$glyph"
    row_is "$MESSAGE_ROW" "" || fail "row $MESSAGE_ROW shows: $(tmux_row "$MESSAGE_ROW")"
    expect_running "after Alt keys in the turn loop"

    tmux_send Escape
    wait_until "the quit question" row_is "$MESSAGE_ROW" "$QUESTION"
    tmux_send M-j
    tmux_send M-J
    tmux_send M-n
    expect_running "after Alt+J in the quit question"
    tmux_send_text n
    wait_until "the question gone" row_is "$MESSAGE_ROW" ""
    move "$key" $((row + 2)) "$column" "$glyph"
    expect_running "after N"

    tmux_send Escape
    wait_until "the quit question" row_is "$MESSAGE_ROW" "$QUESTION"
    tmux_send_text j
    expect_normal_end
    row_has 1 "DAXO !" || fail "the last title"
}

# One scoring shot; Esc as soon as its message shows. Gives 0 when the Esc went in while the
# message still stood, 1 when the message was gone by then (a loaded machine: the attempt tells
# nothing, and the Esc may rightly open the question).
shoot_and_press_esc() {
    local shot_key=$1 message="TOOOOOOR !!!"
    tmux_send "$shot_key"
    wait_until "$message" row_is "$MESSAGE_ROW" "$message"
    tmux_send Escape
    row_is "$MESSAGE_ROW" "$message"
}

# esc_outcome MATCH: Esc pressed during the outcome message is drained with every key typed
# during the shot. The score line shows the new count at the first idle pass after the drain;
# then the striker answers its key, which it would not under a quit question.
scenario_esc_outcome() {
    set_match "$1"
    start_match
    local score=0 attempt in_time conclusive=0 row column key
    if [[ $MATCH == classic ]]; then
        move + 13 78 "$KEEPER"  # off the striker's row: every shot from above it scores
        row=12 column=1 key=q
    else
        tmux_send Up  # player 2 off player 1's row
        wait_until "player 2 on row 13" cell_is 13 77 "$KEEPER"
        row=14 column=4 key=d
    fi
    for attempt in 1 2 3 4 5; do
        shoot_and_press_esc Space
        in_time=$?
        score=$((score + 1))
        if [[ $MATCH == classic ]]; then
            wait_until "the score $score" row_has 3 "Tore:  $score"
        else
            wait_until "the score $score" row_has 3 "Tore: $score - 0"
        fi
        # Too late to tell: N answers a question the Esc may have opened, and means nothing in
        # the turn loop.
        ((in_time == 0)) || tmux_send_text n
        # The striker steps up (classic) or right (duel).
        if [[ $MATCH == classic ]]; then row=$((row - 1)); else column=$((column + 1)); fi
        move "$key" "$row" "$column" "$STRIKER"
        row_is "$MESSAGE_ROW" "" || fail "row $MESSAGE_ROW shows: $(tmux_row "$MESSAGE_ROW")"
        if ((in_time == 0)); then
            conclusive=$((conclusive + 1))
            ((conclusive >= 2)) && break
        fi
    done
    ((conclusive > 0)) || fail "no Esc went in while a message stood, in five shots"
    echo "Esc went in during the message in $conclusive of $attempt shots"
    expect_running "after Esc during the messages"
    tmux_send Escape
    wait_until "the quit question" row_is "$MESSAGE_ROW" "$QUESTION"
    tmux_send_text j
    expect_normal_end
}

scenario_keypad_classic() {
    set_match classic
    start_match
    # The keypad in application mode: "+" is ESC O k, "-" is ESC O m.
    tmux_send -H 1b 4f 6b
    wait_until "the keeper on row 13" cell_is 13 78 "$KEEPER"
    tmux_send -H 1b 4f 6b
    wait_until "the keeper on row 14" cell_is 14 78 "$KEEPER"
    tmux_send -H 1b 4f 6d
    wait_until "the keeper back on row 13" cell_is 13 78 "$KEEPER"
    cell_is 14 78 " " || fail "the keeper's old cell is not blank"
    # During a flight too: the keeper steps into the ball's row and saves it.
    tmux_send Space
    tmux_send -H 1b 4f 6d
    wait_until "the save" row_is 23 "Gehalten !!!"
    wait_until "the end of the shot" row_is 23 ""
    tmux_send Escape
    wait_until "the quit question" row_is 23 "$QUESTION"
    tmux_send_text j
    expect_normal_end
}

tmux_require
"scenario_$scenario" "$@"
echo "passed: $scenario $*"
