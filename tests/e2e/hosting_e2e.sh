#!/usr/bin/env bash
# A shared game in real terminals of 80 x 30, on loopback: the host in the helper's own session,
# each joiner (`daxo --join LINK`) in another session of the same tmux server.
#
#   hosting_e2e.sh DAXO duel         the lobby counts the seat; host and seat see the same cells;
#                                    player 2 plays the duel from the seat; a spectator who joins
#                                    mid-match sees them too and its keys change nothing; the seat
#                                    killed and started again gets the same screen; Esc J from the
#                                    seat ends every one of them with status 0 and the last screen
#   hosting_e2e.sh DAXO hostile      clients that break the rules (a foreign page, a wrong code,
#                                    long messages, floods of the seat and a spectator, a long
#                                    head) against a duel under way: each refused or dropped,
#                                    the game goes on with its seat, and the host's log says so
#                                    once it has given the terminal back
#   hosting_e2e.sh DAXO long_log     more pages from elsewhere than the host's log keeps: it
#                                    prints the last 100 lines and says how many went before
#   hosting_e2e.sh DAXO fair         --fair: the lobby shows the seat's measured delay; held back
#                                    by it, the host's keys still move player 1 while the seat
#                                    moves player 2
#   hosting_e2e.sh DAXO unreachable  a link nobody listens at: one line, status 1
#
# Exit status 0 passed, 1 failed, 77 skipped (no tmux).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helper.sh"

daxo=$1
scenario=$2

# joiner_start NAME LINK: `daxo --join LINK` in a session of that name; its status lands in
# $TMUX_DIR/NAME.status, the process id of the shell around it in $TMUX_DIR/NAME.pid.
joiner_start() {
    local name=$1 link=$2
    rm -f "$TMUX_DIR/$name.status" "$TMUX_DIR/$name.pid"
    local command
    command="echo \$\$ >$(printf %q "$TMUX_DIR/$name.pid"); $(printf %q "$daxo") --join $(printf %q "$link");"
    command+=" echo \$? >$(printf %q "$TMUX_DIR/$name.status"); exec sleep 100000"
    tmux_cmd new-session -d -s "$name" -x 80 -y 30 "sh -c $(printf %q "$command")" ||
        fail "tmux could not start $name"
    tmux_cmd set-option -t "$name" status off >/dev/null
    tmux_wait_file "$name.pid" || fail "$name did not start"
}

# The screen of a session, glyph by glyph. (Its colours are not compared: a blank is drawn in
# whatever foreground is in force, which differs between a screen drawn whole and one drawn
# change by change, and is never seen.)
screen_of() { tmux_cmd capture-pane -p -t "$1"; }
same_screen() { [[ $(screen_of main) == "$(screen_of "$1")" ]]; }
joiner_row_is() { [[ $(tmux_cmd capture-pane -p -t "$1" | sed -n "${2}p" | sed 's/ *$//') == "$3" ]]; }
joiner_cell_is() {
    local line
    line=$(tmux_cmd capture-pane -p -t "$1" | sed -n "${2}p")
    [[ ${line:$(($3 - 1)):1} == "$4" ]]
}
joiner_send() { tmux_cmd send-keys -t "$1" "${@:2}"; }

# joiner_ends NAME STATUS: the joiner ended with that status.
joiner_ends() {
    tmux_wait_file "$1.status" || fail "$1 did not end"
    expect_eq "$(cat "$TMUX_DIR/$1.status")" "$2" "$1's exit status"
}

# A port of the loopback free a moment ago.
free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The Nth link of the lobby's terminal commands (the seat's, then the spectators'), which the
# lobby shows whether it serves the page or not.
lobby_link() { tmux_capture | grep -o 'daxo --join http://[^ ]*' | sed -n "${1}s/^daxo --join //p"; }

duel() {
    tmux_start 80 30 "$daxo" --host "127.0.0.1:$(free_port)"
    tmux_wait_for "Enter: Spiel starten"
    screen_has "Spieler 2: noch nicht da" || fail "the lobby's seat line"
    local seat_link spectators_link
    seat_link=$(lobby_link 1)
    spectators_link=$(lobby_link 2)
    [[ $seat_link =~ ^http://127\.0\.0\.1:[0-9]+/#[0-9a-f]{32}$ ]] || fail "seat link '$seat_link'"
    [[ $spectators_link =~ ^http://127\.0\.0\.1:[0-9]+/#[0-9a-f]{32}$ ]] ||
        fail "spectators' link '$spectators_link'"
    [[ $seat_link != "$spectators_link" ]] || fail "one code for the seat and the spectators"
    screen_has "daxo --join $seat_link" || fail "the seat's command"

    joiner_start seat "$seat_link"
    tmux_wait_for "Spieler 2: dabei"
    # The lobby is the host's alone: the seat sees a blank screen, not the codes.
    wait_until "the seat's blank screen" joiner_row_is seat 1 ""
    tmux_send Enter
    tmux_wait_for "[2] Spieler gegen Spieler"
    if ! poll same_screen seat; then
        diff <(screen_of main) <(screen_of seat) >&2
        fail "the seat does not show the menu"
    fi

    tmux_send_text 2
    tmux_wait_for "Wieviel Tore bis zum Sieg"
    tmux_send Enter
    wait_until "the field" cell_is 14 77 "$PLAYER2"
    wait_until "the seat to show the field" same_screen seat

    # Player 2 from the seat, with the cursor keys as at the host's keyboard.
    joiner_send seat Up
    wait_until "player 2 at 13,77" cell_is 13 77 "$PLAYER2"
    joiner_send seat Left
    wait_until "player 2 at 13,76" cell_is 13 76 "$PLAYER2"
    # Player 1 still from the host's own keyboard.
    move s 15 4 "$PLAYER1"
    wait_until "the seat to follow" same_screen seat

    joiner_start spectator "$spectators_link"
    wait_until "the spectator to show the match" same_screen spectator
    joiner_send spectator Down Down Right
    joiner_send spectator -l w
    sleep 1
    cell_is 13 76 "$PLAYER2" || fail "a spectator moved player 2"
    cell_is 15 4 "$PLAYER1" || fail "a spectator moved player 1"
    # The seat is still heard after the spectator's keys.
    joiner_send seat Down
    wait_until "player 2 at 14,76" cell_is 14 76 "$PLAYER2"
    wait_until "everybody to show the same" same_screen seat
    wait_until "everybody to show the same" same_screen spectator

    # The seat leaves without a word and comes back with the same link: the whole screen at once.
    local seat_pid
    seat_pid=$(ps -o pid= --ppid "$(cat "$TMUX_DIR/seat.pid")" | tr -d ' ')
    [[ -n $seat_pid ]] || fail "no seat to kill"
    kill -KILL "$seat_pid"
    tmux_wait_file seat.status || fail "the killed seat's shell did not go on"
    tmux_cmd kill-session -t seat
    cell_is 14 76 "$PLAYER2" || fail "the seat's going changed the game"
    joiner_start seat "$seat_link"
    wait_until "the seat to show the match again" same_screen seat
    joiner_send seat Up
    wait_until "player 2 at 13,76 again" cell_is 13 76 "$PLAYER2"

    # Esc and J from the seat end the game, and with it every joiner.
    joiner_send seat Escape
    tmux_wait_for "Wirklich beenden"
    joiner_send seat -l j
    expect_normal_end
    joiner_ends seat 0
    joiner_ends spectator 0
    local name
    for name in seat spectator; do
        tmux_cmd capture-pane -p -t "$name" | grep -qx "daxo: the game has ended" ||
            fail "$name does not say that the game has ended"
    done
    # The last screen stays above the line: the host's last title is on row 1 of each.
    local title
    title=$(tmux_row 1 | sed 's/ *$//')
    [[ -n $title ]] || fail "the host's last screen is blank"
    joiner_row_is seat 1 "$title" || { screen_of seat >&2; fail "the seat's last screen"; }
    joiner_row_is spectator 1 "$title" || fail "the spectator's last screen"
}

hostile() {
    tmux_start 80 30 "$daxo" --host "127.0.0.1:$(free_port)"
    tmux_wait_for "Enter: Spiel starten"
    local seat_link spectators_link port
    seat_link=$(lobby_link 1)
    spectators_link=$(lobby_link 2)
    port=${seat_link#http://127.0.0.1:}
    port=${port%%/*}
    tmux_send Enter
    tmux_wait_for "[2] Spieler gegen Spieler"
    tmux_send_text 2
    tmux_wait_for "Wieviel Tore bis zum Sieg"
    tmux_send Enter
    wait_until "the field" cell_is 14 77 "$PLAYER2"

    python3 "$(dirname "${BASH_SOURCE[0]}")/hostile_client.py" "$port" "${seat_link##*#}" \
        "${spectators_link##*#}" >"$TMUX_DIR/hostile.out" 2>&1 ||
        fail "a rule breaker was not refused: $(cat "$TMUX_DIR/hostile.out")"
    # The game went on, and the seat is free for its player.
    move s 15 4 "$PLAYER1"
    joiner_start seat "$seat_link"
    wait_until "the seat to show the match" same_screen seat
    joiner_send seat Up
    wait_until "player 2 at 13,77" cell_is 13 77 "$PLAYER2"
    tmux_send Escape
    tmux_wait_for "Wirklich beenden"
    tmux_send_text j
    expect_normal_end
    joiner_ends seat 0
    screen_has "daxo: dropped 127.0.0.1" || fail "the host's log of the dropped clients"
    screen_has "more than 60 keys a second" || fail "the host's log of the floods"
    screen_has "sent a message over 125 bytes" || fail "the host's log of the long message"
    screen_has "sent a wrong code" || fail "the host's log of the wrong code"
}

# foreign_upgrade PORT: an upgrade from a page of another site; true when it is refused with 403.
foreign_upgrade() {
    local status
    exec 3<>"/dev/tcp/127.0.0.1/$1" || return 1
    local head='GET /ws HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
    head+='Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n'
    head+='Origin: http://evil.example\r\n\r\n'
    # shellcheck disable=SC2059 # the head is the format, the port its one value
    printf "$head" "$1" >&3
    read -r -t 5 status <&3
    exec 3<&-
    [[ $status == "HTTP/"*" 403 "* ]]
}

long_log() {
    tmux_start 80 30 "$daxo" --host "127.0.0.1:$(free_port)"
    tmux_wait_for "Enter: Spiel starten"
    local port i
    port=$(lobby_link 1)
    port=${port#http://127.0.0.1:}
    port=${port%%/*}
    for ((i = 0; i < 105; i++)); do
        foreign_upgrade "$port" || fail "upgrade $i from a foreign page was not refused"
    done
    tmux_send Enter
    tmux_wait_for "[2] Spieler gegen Spieler"
    tmux_send Escape
    expect_normal_end
    local printed
    printed=$(tmux_capture -S -)
    [[ $(grep -c '^daxo: refused 127.0.0.1: a page from http://evil.example$' <<<"$printed") == 100 ]] ||
        fail "the log's last 100 lines: $(grep -c 'evil.example' <<<"$printed") of them"
    [[ $printed == *"daxo: (5 earlier lines of the log left out)"* ]] ||
        fail "the log does not say how many lines went before"
}

lobby_shows_delay() { tmux_capture | grep -qE '^Spieler 2: dabei \(Verzögerung [0-9]+ ms\)$'; }

fair() {
    tmux_start 80 30 "$daxo" --host "127.0.0.1:$(free_port)" --fair
    tmux_wait_for "Enter: Spiel starten"
    joiner_start seat "$(lobby_link 1)"
    wait_until "the seat's delay in the lobby" lobby_shows_delay
    tmux_send Enter
    tmux_wait_for "[2] Spieler gegen Spieler"
    tmux_send_text 2
    tmux_wait_for "Wieviel Tore bis zum Sieg"
    tmux_send Enter
    wait_until "the field" cell_is 14 77 "$PLAYER2"
    move s 15 4 "$PLAYER1"
    move d 15 5 "$PLAYER1"
    joiner_send seat Up
    wait_until "player 2 at 13,77" cell_is 13 77 "$PLAYER2"
    wait_until "the seat to follow" same_screen seat
    tmux_send Escape
    tmux_wait_for "Wirklich beenden"
    tmux_send_text j
    expect_normal_end
    joiner_ends seat 0
}

unreachable() {
    # A port that nobody listens at.
    local port
    port=$(free_port)
    tmux_start 80 30 "$daxo" --join "http://127.0.0.1:$port/#0123456789abcdef0123456789abcdef"
    tmux_wait_exit
    expect_eq "$TMUX_STATUS" 1 "exit status"
    [[ $(tmux_capture | grep -c '^daxo: ') == 1 ]] || fail "not one line"
    screen_has "daxo: cannot reach 127.0.0.1:$port" || fail "the reason"
}

tmux_require
case $scenario in
    duel) duel ;;
    hostile) hostile ;;
    long_log) long_log ;;
    fair) fair ;;
    unreachable) unreachable ;;
    *) fail "unknown scenario $scenario" ;;
esac
echo "PASS: $scenario"
