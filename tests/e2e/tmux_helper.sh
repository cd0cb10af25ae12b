# Runs a program in a real terminal, a detached tmux session of a chosen size, and looks at it;
# and the checks that every end-to-end script shares. Sourced by the end-to-end test scripts
# (bash), the window's and the packages' too. Every session has its own tmux server, so tests
# can run in parallel and never touch a tmux the user has open.
#
#   source "$(dirname "$0")/tmux_helper.sh"
#   tmux_require                    # exits 77 (CTest: skipped) when tmux is not installed
#   tmux_start 80 25 build/daxo     # the command in a fresh 80 x 25 terminal
#   tmux_wait_for 'DAXO !!!'        # polls the screen until the text shows, or fails
#   tmux_send Escape                # tmux key names: Enter Escape Up F1 C-c ...
#   tmux_send_text 'j'              # literal text
#   tmux_wait_exit                  # waits for the command to end; sets TMUX_STATUS
#   tmux_capture                    # the screen as text, one line per row
#   tmux_capture -e                 # the same with the colours as SGR sequences
#   tmux_row 7                      # one row of the screen as text
#   tmux_cursor                     # "row column" of the cursor, from 1
#   tmux_pane_format '#{cursor_flag}'  # any tmux format of the pane
#
# What the game shows, read off the terminal (rows and columns from 1, glyphs in UTF-8):
#
#   row_is 24 "Wirklich beenden [J|N]"    # the row, trailing blanks dropped, is the text
#   row_has 3 "Tore:"                      # the row holds the text; row_lacks, screen_has too
#   cell_is 12 1 "$STRIKER"                # the cell shows the glyph
#   move Up 13 77 "$KEEPER"                # a key (tmux name of a cursor key, or text), then
#                                          # waits for the figure in its new cell
#   expect_normal_end                      # status 0 and the terminal settings as they were
#
# and for any script:
#
#   wait_until "the score line" row_has 3 "Tore:"   # polls the command, fails when time is up
#   poll test -s "$file"                             # polls the command; false when time is up
#   expect_eq "$actual" "$expected" "what it is"     # expect_contains TEXT PART WHAT too
#   repeated '▀' 80                                  # a text repeated
#
# Around the command the pane records the terminal settings (stty -g) before and after, in
# $TMUX_DIR/stty_before and $TMUX_DIR/stty_after, the command's process id in $TMUX_DIR/pid and
# its exit status in $TMUX_DIR/status. After the command the pane prints "PROMPT$ " where its
# cursor was left, as a shell would, and waits; with TMUX_THEN_SHELL=1 an interactive bash with
# that prompt takes the terminal instead, and reads whatever the command left unread in it. The
# session ends when the script exits.
#
# Timeouts are generous (TMUX_TIMEOUT_S, default 30 s, for every wait and poll): waits poll, so a
# fast machine is not slowed down and a loaded one does not fail.

# A tmux around the tests (a developer's own) must not be mistaken for ours.
unset TMUX
# The game shows its glyphs in UTF-8 only, and tmux passes them on only in a UTF-8 locale. C.UTF-8
# is there on every Debian system.
export LC_ALL=C.UTF-8
TMUX_THEN_SHELL=${TMUX_THEN_SHELL:-0}
TMUX_TIMEOUT_S=${TMUX_TIMEOUT_S:-30}
TMUX_DIR=""
TMUX_SOCKET=""
TMUX_STATUS=""

tmux_require() {
    if ! command -v tmux >/dev/null 2>&1; then
        echo "tmux is not installed: skipped" >&2
        exit 77
    fi
}

# tmux on this test's own server.
tmux_cmd() {
    tmux -L "$TMUX_SOCKET" -f /dev/null "$@"
}

fail() {
    echo "FAIL: $*" >&2
    if [[ -n $TMUX_SOCKET ]]; then
        echo "--- the screen:" >&2
        tmux_capture >&2 || true
        echo "---" >&2
    fi
    exit 1
}

tmux_stop() {
    if [[ -n $TMUX_SOCKET ]]; then
        tmux_cmd kill-server >/dev/null 2>&1 || true
        TMUX_SOCKET=""
    fi
    if [[ -n $TMUX_DIR ]]; then
        rm -rf "$TMUX_DIR"
        TMUX_DIR=""
    fi
}

# tmux_start COLUMNS ROWS COMMAND [ARGUMENTS...]
tmux_start() {
    local columns=$1 rows=$2
    shift 2
    TMUX_DIR=$(mktemp -d "${TMPDIR:-/tmp}/daxo-e2e.XXXXXX")
    TMUX_SOCKET="daxo-e2e-$$-${RANDOM}"
    trap tmux_stop EXIT
    local pane_script="$TMUX_DIR/pane.sh"
    cat >"$pane_script" <<'EOF'
dir=$1
then_shell=$2
shift 2
stty -g >"$dir/stty_before"
# The shell's own report of a command killed by a signal ("Terminated") stays off the screen;
# the command's standard error goes to the terminal as usual.
exec 3>&2 2>/dev/null
sh -c 'exec 2>&3 3>&-; echo $$ >"$0"; exec "$@"' "$dir/pid" "$@"
status=$?
stty -g >"$dir/stty_after"
echo "$status" >"$dir/status.new"
mv "$dir/status.new" "$dir/status"
if [ "$then_shell" = 1 ]; then
    exec 2>&3 3>&- env PS1='PROMPT$ ' HISTFILE=/dev/null bash --norc --noprofile -i
fi
printf 'PROMPT$ '
exec sleep 100000
EOF
    local quoted="" word
    for word in sh "$pane_script" "$TMUX_DIR" "$TMUX_THEN_SHELL" "$@"; do
        quoted+=" $(printf '%q' "$word")"
    done
    tmux_cmd new-session -d -s main -x "$columns" -y "$rows" "$quoted" ||
        fail "tmux could not start"
    tmux_cmd set-option -t main status off >/dev/null
    tmux_wait_file pid || fail "the command did not start"
}

tmux_wait_file() {
    local name=$1 deadline=$((SECONDS + TMUX_TIMEOUT_S))
    while [[ ! -s $TMUX_DIR/$name ]]; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

tmux_pid() { cat "$TMUX_DIR/pid"; }

tmux_capture() { tmux_cmd capture-pane -p -t main "$@"; }

tmux_row() { tmux_capture | sed -n "${1}p"; }

tmux_send() { tmux_cmd send-keys -t main "$@"; }

tmux_send_text() { tmux_cmd send-keys -t main -l "$1"; }

tmux_pane_format() { tmux_cmd display-message -p -t main "$1"; }

tmux_cursor() {
    local y x
    read -r y x < <(tmux_pane_format '#{cursor_y} #{cursor_x}')
    echo "$((y + 1)) $((x + 1))"
}

tmux_resize() { tmux_cmd resize-window -t main -x "$1" -y "$2"; }

# tmux_wait_for TEXT: polls until the screen holds the text (fixed string). Fails at once when
# the command has ended and the pane is done without it.
tmux_wait_for() {
    local text=$1 deadline=$((SECONDS + TMUX_TIMEOUT_S)) screen
    while true; do
        screen=$(tmux_capture)
        [[ $screen == *"$text"* ]] && return 0
        if [[ -s $TMUX_DIR/status && $screen == *'PROMPT$'* ]]; then
            fail "the command ended (status $(cat "$TMUX_DIR/status")) without showing: $text"
        fi
        ((SECONDS < deadline)) || fail "timed out waiting for: $text"
        sleep 0.05
    done
}

# tmux_wait_exit: waits until the command has ended, then sets TMUX_STATUS.
tmux_wait_exit() {
    tmux_wait_file status || fail "the command did not end"
    TMUX_STATUS=$(cat "$TMUX_DIR/status")
    # The prompt is printed right after the status; wait for it so captures see it.
    tmux_wait_for 'PROMPT$'
}

# The checks every end-to-end script shares.

# poll COMMAND...: runs the command until it succeeds; false when TMUX_TIMEOUT_S have passed.
poll() {
    local deadline=$((SECONDS + TMUX_TIMEOUT_S))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

# wait_until WHAT COMMAND...: polls until the command succeeds, or fails with WHAT.
wait_until() {
    local what=$1
    shift
    poll "$@" || fail "timed out waiting for $what"
}

# expect_eq ACTUAL EXPECTED WHAT
expect_eq() {
    [[ $1 == "$2" ]] || fail "$3: expected '$2', got '$1'"
}

# expect_contains TEXT PART WHAT
expect_contains() {
    [[ $1 == *"$2"* ]] || fail "$3: '$2' not in '$(printf '%q' "$1")'"
}

# repeated TEXT N: the text N times.
repeated() { printf "$1%.0s" $(seq "$2"); }

# What the game shows in the terminal.

readonly STRIKER=$'\u263b' KEEPER=$'\u263a'  # the classic's figures
readonly PLAYER1=$STRIKER PLAYER2=$KEEPER      # the duel's

# row_is ROW TEXT: the row, without its trailing blanks, is the text.
row_is() { [[ $(tmux_row "$1" | sed 's/ *$//') == "$2" ]]; }
# row_has ROW TEXT: the row holds the text.
row_has() { [[ $(tmux_row "$1") == *"$2"* ]]; }
row_lacks() { ! row_has "$@"; }
screen_has() { [[ $(tmux_capture) == *"$1"* ]]; }
# cell_is ROW COLUMN GLYPH: the cell shows the glyph (the locale is UTF-8, so bash counts
# characters).
cell_is() {
    local line
    line=$(tmux_row "$1")
    [[ ${line:$(($2 - 1)):1} == "$3" ]]
}

# move KEY ROW COLUMN GLYPH: one key (Up, Down, Left, Right by name, anything else as text), then
# waits to see the figure in its new cell, so that no key falls into the drain that follows
# every move.
move() {
    local key=$1 row=$2 column=$3 glyph=$4
    case $key in
        Up | Down | Left | Right) tmux_send "$key" ;;
        *) tmux_send_text "$key" ;;
    esac
    wait_until "the figure at $row,$column" cell_is "$row" "$column" "$glyph"
}

# expect_normal_end: the game ends with status 0 and gives the terminal's settings back.
expect_normal_end() {
    tmux_wait_exit
    [[ $TMUX_STATUS == 0 ]] || fail "exit status $TMUX_STATUS"
    [[ $(cat "$TMUX_DIR/stty_after") == "$(cat "$TMUX_DIR/stty_before")" ]] ||
        fail "the terminal settings were not restored"
}
