#!/usr/bin/env bash
# The game in a real terminal (tmux): what it shows, how it ends, and that the terminal is
# given back as it was on every way out.
#
#   terminal_e2e.sh DAXO SCENARIO [ARGUMENTS...]
#
# Scenarios: menu, menu_truecolour, ignored_keys, signal NAME STATUS [PLACE],
# stop_continue [SIGNAL], background_continue, closed_terminal [hangup_ignored] [PLACE] [kill_pane],
# small_terminal [PLACE], resize PLACE,
# held_key, paste_intro MATCH, typed_after_victory, refused WHY, not_a_terminal,
# output_not_a_terminal.
#
# A PLACE is where in the game the fault strikes: menu, entry (the classic win-target entry),
# match (the classic turn loop), flight (a classic ball flight), duel (the duel's turn loop) or
# duel_flight (a ball flight of the duel, in 80 x 30). MATCH is classic or duel.
#
# Exit status 0 passed, 1 failed, 77 skipped (no tmux).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helper.sh"

daxo=$1
scenario=$2
shift 2

readonly ESC=$'\e'
readonly TITLE_ROW="$(printf '%37s' '')DAXO !!!"
readonly MENU_1="[1] Spieler gegen Torwart (Klassisch)"
readonly MENU_2="[2] Spieler gegen Spieler"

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

readonly CLASSIC_PROMPT="Wieviel Tore bis zum Sieg (Keine Eingabe für Unendlich):"
readonly DUEL_PROMPT="Wieviel Tore bis zum Sieg (Keine Eingabe für 99):"
readonly CLASSIC_SCORE="$(printf '%36s' '')Tore:  0"
readonly DUEL_SCORE="$(printf '%35s' '')Tore: 0 - 0"
# A command in front of the game, if any (see closed_terminal).
LAUNCH=()
# The memory a game may ever have held, in kB: a few MB are what it needs.
readonly MAX_RESIDENT_KB=16384

# The classic pitch as the idle turn loop shows it: title, score line, border, net, figures.
classic_pitch_complete() {
    local striker_row=${1:-12} keeper_row=${2:-12} row
    row_is 1 "$TITLE_ROW" && row_is 3 "$CLASSIC_SCORE" && row_is 4 "$(repeated '▀' 80)" ||
        return 1
    for row in $(seq 5 20); do cell_is "$row" 80 "░" || return 1; done
    cell_is "$striker_row" 1 "$STRIKER" && cell_is "$keeper_row" 78 "$KEEPER" && row_is 23 ""
}

# The duel field as its idle turn loop shows it, the figures where they start.
duel_field_complete() {
    local row
    row_is 1 "$TITLE_ROW" && row_is 3 "$DUEL_SCORE" && row_is 4 "$(repeated '▀' 80)" &&
        row_is 23 "$(repeated '▄' 80)" || return 1
    for row in $(seq 9 20); do cell_is "$row" 1 "░" && cell_is "$row" 80 "░" || return 1; done
    cell_is 14 4 "$STRIKER" && cell_is 14 77 "$KEEPER" && row_is 24 "" &&
        [[ -n $(tmux_row 30 | tr -d ' ') ]]
}

start_classic_entry() {
    tmux_start 80 25 "${LAUNCH[@]}" env -u COLORTERM "$daxo"
    tmux_wait_for "$MENU_2"
    tmux_send_text 1
    tmux_wait_for "$CLASSIC_PROMPT"
}

# The classic match with a target that nobody reaches here, at its idle turn loop.
start_classic_match() {
    start_classic_entry
    tmux_send_text 99999
    tmux_send Enter
    wait_until "the classic pitch" classic_pitch_complete
}

# The duel in 80 x 30 with a fractional target (nobody wins), at its idle turn loop.
start_duel_match() {
    tmux_start 80 30 "${LAUNCH[@]}" env -u COLORTERM "$daxo"
    tmux_wait_for "$MENU_2"
    tmux_send_text 2
    tmux_wait_for "$DUEL_PROMPT"
    tmux_send_text 98.5
    tmux_send Enter
    wait_until "the duel field" duel_field_complete
}

# ball_flying ROW FIRST LAST: whether the ball "o" shows on the row between the columns.
ball_flying() {
    local line
    line=$(tmux_row "$1")
    [[ ${line:$(($2 - 1)):$(($3 - $2 + 1))} == *o* ]]
}

# shoot_and_catch KEY ROW FIRST LAST MESSAGE_ROW: shoots and returns while the ball flies. A
# flight lasts a second or two; when a loaded machine lets it pass unseen, the shot ends with
# its message and the next one is tried.
shoot_and_catch() {
    local key=$1 row=$2 first=$3 last=$4 message_row=$5 attempt deadline
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        tmux_send "$key"
        deadline=$((SECONDS + TMUX_TIMEOUT_S))
        while ((SECONDS < deadline)); do
            ball_flying "$row" "$first" "$last" && return 0
            row_is "$message_row" "" || break
            sleep 0.02
        done
        wait_until "the end of the shot" row_is "$message_row" ""
    done
    fail "no ball flight seen in ten shots"
}

# Brings the game to the place where a fault is to strike.
go_to() {
    case $1 in
        menu) start_menu -u COLORTERM ;;
        entry)
            start_classic_entry
            tmux_send_text 12
            wait_until "the typed digits" row_has 6 "Unendlich):12"
            ;;
        match) start_classic_match ;;
        flight)
            start_classic_match
            shoot_and_catch Space 12 2 79 23
            ;;
        duel) start_duel_match ;;
        duel_flight)
            start_duel_match
            shoot_and_catch Space 14 5 79 24
            ;;
        *) fail "unknown place $1" ;;
    esac
}

# The daxo process's peak resident memory, in kB.
peak_resident_kb() {
    awk '/^VmHWM:/ {print $2}' "/proc/$(tmux_pid)/status"
}

expect_bounded_memory() {
    local peak
    peak=$(peak_resident_kb)
    [[ -n $peak ]] || fail "no memory figure for the game"
    ((peak < MAX_RESIDENT_KB)) || fail "the game held $peak kB at its peak ($1)"
    echo "peak resident memory $1: $peak kB"
}

start_menu() {
    tmux_start 80 25 "${LAUNCH[@]}" env "$@" "$daxo"
    tmux_wait_for "$MENU_2"
}

scenario_menu() {
    start_menu -u COLORTERM
    expect_menu_text
    local coloured
    coloured=$(tmux_capture -e)
    # Blinking yellow title (bright yellow is 93, not bold), light grey menu lines, on black. The
    # blanks before the title show only their black.
    expect_contains "$coloured" "$ESC[40m$(printf '%37s' '')$ESC[5m$ESC[93mDAXO !!!" "title colours"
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

# signal NAME STATUS [PLACE]: the signal from outside ends the game with the status of that
# signal, wherever it strikes; the terminal is given back as it was, the cursor shown.
scenario_signal() {
    local name=$1 status=$2 place=${3:-menu}
    go_to "$place"
    # The entry shows the cursor; everywhere else it is hidden until the end gives it back.
    if [[ $place == entry ]]; then
        expect_eq "$(tmux_pane_format '#{cursor_flag}')" 1 "cursor shown in the entry"
    else
        expect_eq "$(tmux_pane_format '#{cursor_flag}')" 0 "cursor hidden while playing"
    fi
    kill -s "$name" "$(tmux_pid)"
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" "$status" "exit status after SIG$name"
    if [[ $place == menu ]]; then
        expect_menu_text 4
        expect_prompt_on_row 5  # where the console's cursor stood
    fi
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

# stop_continue [SIGNAL]: a stop from outside (TSTP, the default, TTIN or TTOU) gives the terminal
# back; the continue takes it again and redraws. tmux starts its panes with TTIN and TTOU ignored,
# and a stop that came in ignored stays ignored, so the game gets them in their default state.
scenario_stop_continue() {
    local signal=${1:-TSTP}
    LAUNCH=(env --default-signal="$signal")
    start_menu -u COLORTERM
    local original raw
    original=$(cat "$TMUX_DIR/stty_before")
    raw=$(pane_stty)
    [[ $raw != "$original" ]] || fail "the terminal is not in raw mode while running"
    kill -s "$signal" "$(tmux_pid)"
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

# background_continue: in an interactive shell, a game stopped from outside and sent on in the
# background (bg) stops again when it would take the terminal, and leaves the shell's screen
# alone meanwhile (no reset bytes, no move of the cursor); fg brings it back whole.
scenario_background_continue() {
    tmux_start 80 25 env PS1='PROMPT$ ' HISTFILE=/dev/null bash --norc --noprofile -i
    tmux_wait_for 'PROMPT$'
    tmux_send_text "env -u COLORTERM $(printf '%q' "$daxo")"
    tmux_send Enter
    tmux_wait_for "$MENU_2"
    local game
    game=$(pgrep -P "$(tmux_pid)")
    [[ -n $game ]] || fail "no game under the shell"
    kill -s TSTP "$game"
    tmux_wait_for "Stopped"
    tmux_send_text "bg"
    tmux_send Enter
    wait_until "the game sent on to stop again" sh -c "awk '{print \$3}' /proc/$game/stat | grep -qx T"
    sleep 0.3 # whatever it might still write
    local last_prompt_row
    last_prompt_row=$(tmux_capture | grep -n 'PROMPT\$' | tail -1 | cut -d: -f1)
    expect_eq "$(tmux_cursor)" "$last_prompt_row 9" "the cursor after the shell's prompt"
    tmux_send_text "fg"
    tmux_send Enter
    tmux_wait_for "$MENU_2"
    expect_menu_text
    tmux_send Escape
    wait_until "the game to end" sh -c "! kill -0 $game 2>/dev/null"
}

wait_for_process_end() {
    local pid=$1 deadline=$((SECONDS + TMUX_TIMEOUT_S))
    while [[ -e /proc/$pid ]] && [[ $(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) != Z ]]; do
        ((SECONDS < deadline)) || fail "the game did not end after its terminal was closed"
        sleep 0.05
    done
}

# closed_terminal [hangup_ignored] [PLACE] [kill_pane]: the terminal goes away under the game
# (its tmux server, or only its pane, is killed), which ends instead of reading on; nothing of
# the game is left running. With the hang-up ignored (nohup) the hang-up does not end it: it
# learns so from its input, and ends with status 1 and its message, which a shell that ignores
# the hang-up too keeps for the test.
scenario_closed_terminal() {
    local place=menu how=kill_server word ended=""
    for word in "$@"; do
        case $word in
            hangup_ignored)
                ended=$(mktemp "${TMPDIR:-/tmp}/daxo-e2e-ended.XXXXXX")
                LAUNCH=(sh -c 'trap "" HUP; "$@" 2>"$0.stderr"; echo $? >"$0"' "$ended")
                ;;
            kill_pane) how=kill_pane ;;
            *) place=$word ;;
        esac
    done
    go_to "$place"
    local pid session
    pid=$(tmux_pid)
    session=$(ps -o sid= -p "$pid" | tr -d ' ')
    [[ -n $session ]] || fail "no session of the game"
    if [[ $how == kill_pane ]]; then
        tmux_cmd kill-pane -t main
    else
        tmux_cmd kill-server
    fi
    TMUX_SOCKET=""
    wait_for_process_end "$pid"
    # Every process of the terminal's session (the game, the shell around it) has ended.
    wait_until "the terminal's session to end" sh -c "! pgrep -s $session >/dev/null"
    if [[ -n $ended ]]; then
        local status message
        status=$(cat "$ended") message=$(cat "$ended.stderr")
        rm -f "$ended" "$ended.stderr"
        expect_eq "$status" 1 "exit status with the hang-up ignored (129: ended by it)"
        expect_eq "$message" "daxo: the terminal was closed" "the message"
    fi
}

# small_terminal [PLACE]: a terminal too small for the screen shows a message instead, and the
# whole picture once it is large enough again; the game goes on meanwhile.
scenario_small_terminal() {
    case ${1:-start} in
        start) small_at_start ;;
        narrow) small_and_narrow ;;
        match) small_in_match ;;
        duel) small_in_duel ;;
        *) fail "unknown place $1" ;;
    esac
}

small_at_start() {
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

# 20 x 5: the message wraps at the terminal's width, as one paragraph when its lines would need
# more rows than there are; the shell goes on below it.
small_and_narrow() {
    tmux_start 20 5 env -u COLORTERM "$daxo"
    tmux_wait_for "Das Terminal ist zu"
    local expected=("Das Terminal ist zu" "klein. DAXO braucht" "80 x 25 Zeichen, es"
        "hat 20 x 5. Bitte" "vergrößern.") row
    for row in 1 2 3 4 5; do
        wait_until "row $row of the message" row_is "$row" "${expected[row - 1]}"
    done
    tmux_send Escape
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 0 "exit status"
    expect_eq "$(tmux_row 4)" "vergrößern." "the message's last line, one row up"
    expect_prompt_on_row 5
    expect_terminal_restored
}

small_in_match() {
    go_to match
    tmux_resize 80 20
    tmux_wait_for "Das Terminal ist zu klein."
    tmux_wait_for "es hat 80 x 20."
    # Played blind meanwhile: the striker moves down one row.
    tmux_send_text a
    tmux_resize 79 25
    tmux_wait_for "es hat 79 x 25."
    tmux_resize 80 25
    wait_until "the whole pitch again" classic_pitch_complete 13
    play_goes_on_classic 13
    quit_and_expect_restored 23
}

small_in_duel() {
    go_to duel
    tmux_resize 80 25
    tmux_wait_for "DAXO braucht 80 x 30 Zeichen,"
    tmux_send_text w
    tmux_resize 80 30
    wait_until "the whole field again" duel_field_after_move 13
    quit_and_expect_restored 24
}

# The duel field after player 1 has stepped to the row.
duel_field_after_move() {
    cell_is "$1" 4 "$STRIKER" && row_is 4 "$(repeated '▀' 80)" &&
        row_is 23 "$(repeated '▄' 80)" && row_is 3 "$DUEL_SCORE" && cell_is 14 77 "$KEEPER"
}

# The striker answers a key and a shot is played out.
play_goes_on_classic() {
    local row=$1
    tmux_send_text q
    wait_until "the striker on row $((row - 1))" cell_is $((row - 1)) 1 "$STRIKER"
    tmux_send Space
    wait_until "a shot's message" shot_message_shown 23
    wait_until "the end of the shot" row_is 23 ""
}

shot_message_shown() {
    row_is "$1" "Gehalten !!!" || row_is "$1" "TOOOOOOR !!!" || row_is "$1" "Daneben !!!"
}

# Esc, then J: the normal end, with the terminal as it was.
quit_and_expect_restored() {
    tmux_send Escape
    wait_until "the quit question" row_is "$1" "Wirklich beenden [J|N]"
    tmux_send_text j
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 0 "exit status"
    expect_terminal_restored
}

# resize PLACE: a resize redraws the whole picture, over whatever the terminal showed, and play
# goes on; in a flight the ball flies on to its end.
scenario_resize() {
    local place=$1 columns rows message_row
    go_to "$place"
    case $place in
        duel | duel_flight) columns=80 rows=30 message_row=24 ;;
        *) columns=80 rows=25 message_row=23 ;;
    esac
    # Something else writes over the picture; the game cannot know, only a full redraw helps.
    printf '%s' "$ESC[H$ESC[2Jsomething else was here" >"$(tmux_pane_format '#{pane_tty}')"
    tmux_resize 100 $((rows + 5))
    case $place in
        match)
            wait_until "the whole pitch" classic_pitch_complete
            ;;
        flight)
            wait_until "the shot's message" shot_message_shown 23
            wait_until "the end of the shot" row_is 23 ""
            # The keeper stood on the striker's row: a save, and the pitch is whole again.
            wait_until "the whole pitch after the shot" classic_pitch_complete
            ;;
        duel)
            wait_until "the whole field" duel_field_complete
            ;;
        duel_flight)
            wait_until "the shot's message" shot_message_shown 24
            wait_until "the end of the shot" row_is 24 ""
            wait_until "the whole field after the shot" duel_field_complete
            ;;
    esac
    screen_has "something else was here" && fail "not redrawn in full"
    tmux_resize "$columns" "$rows"
    case $place in
        match | flight) play_goes_on_classic 12 ;;
        duel | duel_flight)
            tmux_send_text w
            wait_until "player 1 on row 13" cell_is 13 4 "$STRIKER"
            ;;
    esac
    quit_and_expect_restored "$message_row"
}

# held_key: a key held down in the turn loop sends its repeats faster than the game moves; the
# figure goes to its limit and stays, memory stays small, and the game answers other keys after.
scenario_held_key() {
    go_to match
    local burst
    for burst in $(seq 10); do tmux_send_text "$(repeated a 300)"; done
    wait_until "the striker at the bottom" cell_is 22 1 "$STRIKER"
    expect_bounded_memory "after 3000 repeats"
    # The repeats may still be arriving; an up move sticks once they are all read.
    local attempt deadline
    for attempt in $(seq 20); do
        tmux_send_text q
        deadline=$((SECONDS + 3))
        while ((SECONDS < deadline)) && cell_is 22 1 "$STRIKER"; do sleep 0.05; done
        cell_is 22 1 "$STRIKER" || break
    done
    cell_is 22 1 "$STRIKER" && fail "the striker does not answer after the repeats"
    tmux_send Space
    wait_until "a shot's message" shot_message_shown 23
    wait_until "the end of the shot" row_is 23 ""
    expect_bounded_memory "at the end"
    quit_and_expect_restored 23
}

buffer_holds() {
    local count
    count=$(tmux_cmd show-buffer -b "$1" | wc -c)
    [[ $count == "$2" ]] || { echo "buffer $1 holds $count bytes" >&2; false; }
}

# paste_intro MATCH: 100 000 characters pasted while the intro plays. The classic match finds
# them at its entry, which takes what fits and refuses the rest; the duel throws them away. Either
# way memory stays small and the match can be played after.
scenario_paste_intro() {
    local match=$1 prompt
    case $match in
        classic) prompt=$CLASSIC_PROMPT ;;
        duel) prompt=$DUEL_PROMPT ;;
        *) fail "unknown match $match" ;;
    esac
    if [[ $match == classic ]]; then
        tmux_start 80 25 env -u COLORTERM "$daxo"
        tmux_wait_for "$MENU_2"
        tmux_send_text 1
    else
        tmux_start 80 30 env -u COLORTERM "$daxo"
        tmux_wait_for "$MENU_2"
        tmux_send_text 2
    fi
    tmux_wait_for "█"  # the intro's logo
    # The buffer is filled in pieces that fit one tmux message each (load-buffer, which has the
    # client read a file, now and then leaves no buffer on a loaded machine).
    local piece
    for piece in $(seq 10); do
        tmux_cmd set-buffer -a -b flood "$(repeated 1234567890 1000)" || fail "set-buffer failed"
    done
    buffer_holds flood 100000 || fail "the paste buffer is not complete"
    tmux_cmd paste-buffer -b flood -t main
    tmux_wait_for "$prompt"
    # The classic entry takes the pasted digits, as many as it holds.
    [[ $match == classic ]] && wait_until "the pasted digits" row_has 6 "Unendlich):1234567890"
    # Enter until the match starts: one Enter may be lost to a full keyboard buffer; after a
    # refused entry an empty one is taken (endless in the classic, 99 in the duel).
    local attempt deadline
    for attempt in $(seq 10); do
        tmux_send Enter
        deadline=$((SECONDS + 10))
        while ((SECONDS < deadline)); do
            row_has 3 "Tore:" && break 2
            sleep 0.1
        done
    done
    row_has 3 "Tore:" || fail "the match does not start after the paste"
    expect_bounded_memory "after the paste"
    if [[ $match == classic ]]; then
        wait_until "the pitch" classic_pitch_complete
        play_goes_on_classic 12
        quit_and_expect_restored 23
    else
        wait_until "the field" duel_field_complete
        tmux_send Down
        wait_until "player 2 on row 15" cell_is 15 77 "$KEEPER"
        quit_and_expect_restored 24
    fi
}

# typed_after_victory: keys typed for the game that it never reads do not reach the shell after
# it. The classic match to one score: "touch FILE" and Enter are typed while "TOOOOOOR !!!"
# stands for its second before the end, then an interactive bash takes the terminal.
scenario_typed_after_victory() {
    local attempt
    for attempt in 1 2 3; do
        type_during_the_last_wait && return 0
        tmux_stop
    done
    fail "the game never still waited when the typed keys had arrived"
}

# Gives 1 when the game was over before the typed keys were surely in the terminal: that run
# tells nothing.
type_during_the_last_wait() {
    TMUX_THEN_SHELL=1 tmux_start 80 25 env -u COLORTERM "$daxo"
    tmux_wait_for "$MENU_2"
    tmux_send_text 1
    tmux_wait_for "$CLASSIC_PROMPT"
    tmux_send_text 1
    tmux_send Enter
    wait_until "the classic pitch" classic_pitch_complete
    tmux_send_text +
    wait_until "the keeper on row 13" cell_is 13 78 "$KEEPER"
    tmux_send Space
    wait_until "the winning score" row_is 23 "TOOOOOOR !!!"
    local typed="$TMUX_DIR/typed" marker="$TMUX_DIR/after"
    tmux_send_text "touch $typed"
    tmux_send Enter
    tmux_pane_format '#{pane_pid}' >/dev/null  # one more round trip: tmux has written the keys
    if [[ -e $TMUX_DIR/status ]] || ! row_is 23 "TOOOOOOR !!!"; then
        echo "the game was over before the keys were typed; once more" >&2
        return 1
    fi
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 0 "exit status"
    row_has 23 "GEWONNEN !!!" || fail "no victory message"
    expect_eq "$(cat "$TMUX_DIR/stty_after")" "$(cat "$TMUX_DIR/stty_before")" "stty -g"
    # The shell reads its input in order: once a command typed now has run, anything left
    # before it would have run too.
    tmux_send_text "touch $marker"
    tmux_send Enter
    wait_until "the command typed after the end" test -e "$marker"
    [[ ! -e $typed ]] || fail "the shell ran the command typed while the game waited"
}

# refused WHY: a terminal the game cannot be shown in (WHY: dumb, unset or empty TERM; locale,
# one that is not UTF-8) gets one line that says why and status 1, and is left as it was.
scenario_refused() {
    local settings reason
    case $1 in
        dumb) settings=(TERM=dumb) reason="TERM=dumb cannot place the cursor" ;;
        unset) settings=(-u TERM) reason="TERM is not set" ;;
        empty) settings=(TERM=) reason="TERM is empty" ;;
        locale) settings=(LC_ALL=C) reason="character set is ANSI_X3.4-1968 (LC_ALL=C)" ;;
        *) fail "unknown reason $1" ;;
    esac
    tmux_start 80 25 env "${settings[@]}" "$daxo"
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 1 "exit status"
    # One line, which the terminal wraps where it is longer than a row (the locale's names
    # its fix); the prompt follows it.
    local message row=2
    message=$(tmux_row 1)
    while ((row < 25)) && [[ $(tmux_row "$row") != 'PROMPT$' ]]; do
        message+=$(tmux_row "$row")
        ((row += 1))
    done
    expect_contains "$message" "daxo: " "the message"
    expect_contains "$message" "$reason" "the reason"
    [[ $1 != locale ]] || expect_contains "$message" "start it with LC_ALL=C.UTF-8" "the fix"
    expect_prompt_on_row "$row"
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
