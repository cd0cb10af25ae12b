#!/usr/bin/env bash
# Keeps the dependencies pointing down: only src/platform/ touches the real machine (terminal,
# signals, SDL, the browser), the console knows nothing of the platforms, and the game knows only
# the console and its own procedures.
set -u
src=${1:?usage: dependencies_check.sh SRC_DIR}
cd "$src" || exit 1
failed=0

report() {
    echo "$1:" >&2
    echo "$2" >&2
    failed=1
}

system=$(grep -rnE '#include <(termios|unistd|poll|signal|fcntl|pty|SDL[^>]*|emscripten[^>]*|sys/[^>]*)\.h>' \
    --include='*.h' --include='*.cpp' . | grep -v '^\./platform/')
[[ -z $system ]] || report "system headers outside src/platform" "$system"

console=$(grep -rnE '#include "(platform|shared|program|classic|duel)/' console)
[[ -z $console ]] || report "the console includes a layer above or beside it" "$console"

game=$(grep -rnE '#include "platform/' shared program classic duel)
[[ -z $game ]] || report "the game includes a platform" "$game"

exit $failed
