#!/usr/bin/env bash
# A whole classic match against the computer in a real terminal: `daxo --computer --level 2`,
# three scores to win. The person plays the striker: he looks where the keeper stands, walks to
# the far side of the net and shoots, again and again, until "GEWONNEN !!!"; the computer keeps
# goal. The game must end with status 0 as a game for two does, and the keeper must have moved on
# its own on the way.
#
#   computer_e2e.sh DAXO [DAXO_WINDOW]
#
# With the window's executable it checks that the window takes the same command line.
#
# Exit status 0 passed, 1 failed, 77 skipped (no tmux).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helper.sh"

daxo=$1

# The row of a glyph in a column, empty when it is not shown.
row_of() {
    local glyph=$1 column=$2 row line
    for row in $(seq 5 22); do
        line=$(tmux_row "$row")
        if [[ ${line:$((column - 1)):1} == "$glyph" ]]; then
            echo "$row"
            return
        fi
    done
}

# One step of the striker, again if the key fell into the drain after a move of the keeper's:
# the two share one keyboard, as two people do.
step() {
    local key=$1 row=$2 try
    for try in 1 2 3 4 5; do
        tmux_send_text "$key"
        TMUX_TIMEOUT_S=1 poll cell_is "$row" 1 "$STRIKER" && return
    done
    fail "the striker did not reach row $row"
}

keeper_moved=0
# One aimed shot: to row 5 or 20, whichever is farther from the keeper, then the space bar.
aimed_shot() {
    local keeper striker target key
    keeper=$(row_of "$KEEPER" 78)
    striker=$(row_of "$STRIKER" 1)
    [[ -n $striker ]] || fail "the striker is not in column 1"
    [[ -n $keeper && $keeper != 12 ]] && keeper_moved=1
    if [[ -n $keeper && $keeper -gt 12 ]]; then target=5; else target=20; fi
    if ((target > striker)); then key=A; else key=Q; fi
    while ((striker != target)); do
        if ((target > striker)); then striker=$((striker + 1)); else striker=$((striker - 1)); fi
        step "$key" "$striker"
    done
    tmux_send Space
    wait_until "the outcome of a shot" row_has 23 " !!!"
    wait_until "the next turn" turn_or_victory
}

# After a shot: row 23 blank again, or the victory.
turn_or_victory() {
    row_is 23 "" || row_has 23 "GEWONNEN !!!"
}

# The command line first, without a terminal or a display: the help, and one line for a wrong
# option.
check_command_line() {
    local program=$1 name help refusal status
    name=$(basename "$program")
    help=$("$program" --help) || fail "$name --help ends with status $?"
    expect_contains "$help" "Usage: $name [--computer [striker]] [--level 1|2|3]" "the help"
    refusal=$("$program" --level 5 2>&1 >/dev/null)
    status=$?
    expect_eq "$status" 1 "the status of a wrong level"
    expect_eq "$refusal" "$name: --level takes 1, 2 or 3" "the refusal of a wrong level"
}
check_command_line "$daxo"
[[ -z ${2:-} ]] || check_command_line "$2"

tmux_require
tmux_start 80 25 "$daxo" --computer --level 2
tmux_wait_for "[1] Spieler gegen Torwart (Klassisch)"
tmux_send_text 1
tmux_wait_for "Wieviel Tore bis zum Sieg (Keine Eingabe für Unendlich):"
tmux_send_text 3
tmux_send Enter
wait_until "the score line" row_has 3 "Tore:  0"

for shot in $(seq 1 60); do
    if row_has 23 "GEWONNEN !!!" || [[ -s $TMUX_DIR/status ]]; then
        break
    fi
    aimed_shot
done
wait_until "the victory" row_has 23 "GEWONNEN !!!"
expect_normal_end
((keeper_moved)) || fail "the computer never moved the keeper"
echo "won after $shot shots"
