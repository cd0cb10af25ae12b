#!/usr/bin/env bash
# The game in a real terminal (tmux): what it shows, how it ends, and that the terminal is
# given back as it was on every way out.
#
#   terminal_e2e.sh DAXO SCENARIO [ARGUMENTS...]
#
# Scenarios: menu, menu_truecolour, ignored_keys, signal NAME STATUS, stop_continue,
# closed_terminal [hangup_ignored], small_terminal, not_a_terminal, output_not_a_terminal. Exit status 0 passed, 1 failed,
# 77 skipped (no tmux).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helper.sh"

daxo=$1
scenario=$2
shift 2

readonly ESC=$'\e'
readonly TITLE_ROW="$(printf '%37s' '')DAXO !!!"
readonly MENU_1="[1] Spieler gegen Torwart (Klassisch)"
readonly MENU_2="[2] Spieler gegen Spieler"

expect_eq() {
    [[ $1 == "$2" ]] || fail "$3: expected '$2', got '$1'"
}

expect_contains() {
    [[ $1 == *"$2"* ]] || fail "$3: '$2' not in '$(printf '%q' "$1")'"
}

# The menu as text: title on row 1 from column 38, row 2 empty, the menu lines on rows 3 and 4,
# and rows 5 to LAST_EMPTY_ROW (default 6) empty.
expect_menu_text() {
    local last_empty_row=${1:-6} row
    expect_eq "$(tmux_row 1)" "$TITLE_ROW" "row 1"
    expect_eq "$(tmux_row 2)" "" "row 2"
    expect_eq "$(tmux_row 3)" "$MENU_1" "row 3"
    expect_eq "$(tmux_row 4)" "$MENU_2" "row 4"
    for ((row = 5; row <= last_empty_row; ++row)); do
        expect_eq "$(tmux_row "$row")" "" "row $row"
    done
}

# The terminal as it was: same settings, cursor visible, autowrap on.
expect_terminal_restored() {
    expect_eq "$(cat "$TMUX_DIR/stty_after")" "$(cat "$TMUX_DIR/stty_before")" "stty -g"
    expect_eq "$(tmux_pane_format '#{cursor_flag}')" 1 "cursor visible"
    expect_eq "$(tmux_pane_format '#{wrap_flag}')" 1 "autowrap on"
}

# The prompt printed after the end, in the terminal's default colours, on the given row.
expect_prompt_on_row() {
    local row=$1 coloured
    expect_eq "$(tmux_row "$row")" 'PROMPT$' "the prompt on row $row"
    coloured=$(tmux_capture -e | sed -n "${row}p")
    coloured=${coloured//"$ESC[0m"/}
    coloured=${coloured//"$ESC[39m"/}
    coloured=${coloured//"$ESC[49m"/}
    [[ $coloured == 'PROMPT$'* ]] || fail "the prompt is not in the default colours: $(printf '%q' "$coloured")"
}

start_menu() {
    tmux_start 80 25 env "$@" "$daxo"
    tmux_wait_for "$MENU_2"
}

scenario_menu() {
    start_menu -u COLORTERM
    expect_menu_text
    local coloured
    coloured=$(tmux_capture -e)
    # Blinking yellow title (bright yellow is 93, not bold), light grey menu lines, on black.
    expect_contains "$coloured" "$ESC[5m$ESC[93m$ESC[40m$(printf '%37s' '')DAXO !!!" "title colours"
    expect_contains "$coloured" "$ESC[37m$ESC[40m$MENU_1" "menu line colours"
    expect_eq "$(tmux_pane_format '#{cursor_flag}')" 0 "cursor hidden while running"
    expect_eq "$(tmux_pane_format '#{wrap_flag}')" 0 "autowrap off while running"

    tmux_send Escape
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 0 "exit status"
    expect_menu_text
    expect_prompt_on_row 7
    expect_terminal_restored
}

scenario_menu_truecolour() {
    start_menu COLORTERM=truecolor
    local coloured
    coloured=$(tmux_capture -e)
    expect_contains "$coloured" "38;2;255;255;85" "yellow of the VGA palette"
    expect_contains "$coloured" "38;2;170;170;170" "light grey of the VGA palette"
    expect_contains "$coloured" "$ESC[5m" "blinking"
    tmux_send Escape
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 0 "exit status"
    expect_terminal_restored
}

scenario_ignored_keys() {
    start_menu -u COLORTERM
    local before
    before=$(tmux_capture -e)
    tmux_send Up Down F1 F12 Home End IC DC PPage NPage C-Left x 3 Enter Tab BSpace C-a
    tmux_send_text 'ü'
    tmux_send Escape
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 0 "exit status"
    # Nothing leaked onto the screen: the menu is as it was, the prompt on row 7.
    expect_menu_text
    expect_eq "$(tmux_capture -e | head -n 6)" "$(head -n 6 <<<"$before")" "the menu unchanged"
    expect_prompt_on_row 7
    expect_terminal_restored
}

# signal NAME STATUS: the signal from outside ends the game with the status of that signal.
scenario_signal() {
    local name=$1 status=$2
    start_menu -u COLORTERM
    kill -s "$name" "$(tmux_pid)"
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" "$status" "exit status after SIG$name"
    expect_menu_text 4
    expect_prompt_on_row 5  # where the console's cursor stood
    expect_terminal_restored
}

pane_stty() { stty -F "$(tmux_pane_format '#{pane_tty}')" -g; }

wait_for_stty() {
    local want=$1 what=$2 deadline=$((SECONDS + TMUX_TIMEOUT_S))
    until [[ $(pane_stty) == "$want" ]]; do
        ((SECONDS < deadline)) || fail "timed out waiting for the settings $what"
        sleep 0.05
    done
}

# A stop from outside gives the terminal back; the continue takes it again and redraws.
scenario_stop_continue() {
    start_menu -u COLORTERM
    local original raw
    original=$(cat "$TMUX_DIR/stty_before")
    raw=$(pane_stty)
    [[ $raw != "$original" ]] || fail "the terminal is not in raw mode while running"
    kill -s TSTP "$(tmux_pid)"
    wait_for_stty "$original" "of the shell while stopped"
    expect_eq "$(tmux_pane_format '#{cursor_flag}')" 1 "cursor visible while stopped"
    # Meanwhile the shell uses the terminal.
    printf '%s' "$ESC[H$ESC[2Jthe shell was here" >"$(tmux_pane_format '#{pane_tty}')"
    tmux_wait_for "the shell was here"
    kill -s CONT "$(tmux_pid)"
    wait_for_stty "$raw" "of the game after the continue"
    tmux_wait_for "$MENU_2"
    expect_menu_text
    [[ $(tmux_capture) != *"the shell was here"* ]] || fail "not redrawn in full"
    tmux_send Escape
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 0 "exit status"
    expect_terminal_restored
}

wait_for_process_end() {
    local pid=$1 deadline=$((SECONDS + TMUX_TIMEOUT_S))
    while [[ -e /proc/$pid ]] && [[ $(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) != Z ]]; do
        ((SECONDS < deadline)) || fail "the game did not end after its terminal was closed"
        sleep 0.05
    done
}

# closed_terminal [hangup_ignored]: the terminal goes away under the game, which ends instead
# of reading on. With the hang-up ignored (nohup) it learns so from the end of its input.
scenario_closed_terminal() {
    local prefix=()
    [[ ${1:-} == hangup_ignored ]] && prefix=(sh -c 'trap "" HUP; exec "$@"' sh)
    tmux_start 80 25 "${prefix[@]}" env -u COLORTERM "$daxo"
    tmux_wait_for "$MENU_2"
    local pid
    pid=$(tmux_pid)
    tmux_cmd kill-server
    TMUX_SOCKET=""
    wait_for_process_end "$pid"
}

scenario_small_terminal() {
    tmux_start 80 20 env -u COLORTERM "$daxo"
    tmux_wait_for "Das Terminal ist zu klein."
    tmux_wait_for "80 x 25"
    tmux_resize 80 25
    tmux_wait_for "$MENU_2"
    expect_menu_text
    tmux_send Escape
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 0 "exit status"
    expect_terminal_restored
}

# No terminal at all: a one-line reason on stderr, nothing on stdout, a failure status.
scenario_not_a_terminal() {
    local dir status
    dir=$(mktemp -d)
    "$daxo" </dev/null >"$dir/out" 2>"$dir/err"
    status=$?
    [[ $status -ne 0 ]] || fail "exit status 0 without a terminal"
    [[ ! -s $dir/out ]] || fail "wrote to stdout: $(cat "$dir/out")"
    expect_eq "$(wc -l <"$dir/err")" 1 "lines on stderr"
    expect_contains "$(cat "$dir/err")" "not a terminal" "the reason"
    rm -rf "$dir"
}

# Input from a terminal, output into a file: refused before the terminal is touched.
scenario_output_not_a_terminal() {
    tmux_start 80 25 sh -c 'exec "$0" >"$1" 2>"$1.err"' "$daxo" "$TMPDIR/daxo-out-$$"
    tmux_wait_exit
    [[ $TMUX_STATUS -ne 0 ]] || fail "exit status 0 with stdout not a terminal"
    [[ ! -s $TMPDIR/daxo-out-$$ ]] || fail "wrote to stdout"
    expect_contains "$(cat "$TMPDIR/daxo-out-$$.err")" "standard output is not a terminal" "reason"
    expect_eq "$(cat "$TMUX_DIR/stty_after")" "$(cat "$TMUX_DIR/stty_before")" "stty -g"
    rm -f "$TMPDIR/daxo-out-$$" "$TMPDIR/daxo-out-$$.err"
}

TMPDIR=${TMPDIR:-/tmp}
case $scenario in
    not_a_terminal) ;;
    *) tmux_require ;;
esac
"scenario_$scenario" "$@"
echo "passed: $scenario $*"
