#!/usr/bin/env bash
# Keeps the dependencies of src/ pointing one way, down:
#
#   platform/*        the implementations of the platform interface: console/ and platform/ only
#   platform/network  the sharing of the game, pure: console/ and its own folder only, no system
#                     header (the layer that carries its messages, with the sockets, is apart)
#   platform/websocket  that layer, and its plain rules: console/, platform/network and itself
#   platform/sharing  the host's and the joiner's ends put together: console/, platform/network,
#                     platform/websocket and itself
#   daxo_*main.cpp    the mains: everything; only they pick a platform
#   hosting/          hosting and joining for the mains: everything but a platform's own folder
#   options/          the command line the mains share: console/, computer/ and itself
#   program/          the menu and the program's run: everything but a platform
#   classic/  duel/   the two matches: console/, shared/ and their own folder, never each other
#   shared/           what both matches show and use: console/ only
#   computer/         the computer at the keyboard, a platform around a platform: console/ only
#   console/          the console and the platform interface: itself only
#
# and only src/platform/ touches the real machine (terminal, signals, SDL, the browser). Each rule
# is checked on its own and reports the includes that break it.
set -u
src=${1:?usage: dependencies_check.sh SRC_DIR}
cd "$src" || exit 1
failed=0

report() {
    echo "$1:" >&2
    echo "$2" >&2
    failed=1
}

# The project's includes in the files under the given folder, as grep prints them.
includes_in() {
    grep -rnE '^#include "' --include='*.h' --include='*.cpp' "$1"
}

# only FOLDER ALLOWED RULE: every include in FOLDER names a file in one of the ALLOWED folders
# (an extended regular expression of folder names).
only() {
    local folder=$1 allowed=$2 rule=$3
    local broken
    broken=$(includes_in "$folder" | grep -vE "#include \"($allowed)/")
    [[ -z $broken ]] || report "$rule" "$broken"
}

# never FOLDER FORBIDDEN RULE: no include in FOLDER names a file in the FORBIDDEN folder.
never() {
    local folder=$1 forbidden=$2 rule=$3
    local broken
    broken=$(includes_in "$folder" | grep -E "#include \"$forbidden/")
    [[ -z $broken ]] || report "$rule" "$broken"
}

system=$(grep -rnE '#include <(termios|unistd|poll|signal|fcntl|pty|SDL[^>]*|emscripten[^>]*|sys/[^>]*)\.h>' \
    --include='*.h' --include='*.cpp' . | grep -v '^\./platform/')
[[ -z $system ]] || report "system headers outside src/platform" "$system"

# Every source file stands in a layer that a rule below covers.
unplaced=$(find . \( -name '*.h' -o -name '*.cpp' \) |
    grep -vE '^\./(console|shared|classic|duel|program|computer|options|hosting|platform)/|^\./daxo_([a-z]+_)?main\.cpp$')
[[ -z $unplaced ]] || report "source files outside the layers" "$unplaced"

only console 'console' "the console includes something outside console/"
only shared 'console|shared' "the shared screens include something but console/"
never classic duel "the classic match includes the duel"
only classic 'console|shared|classic' "the classic match includes something but console/ and shared/"
never duel classic "the duel includes the classic match"
only duel 'console|shared|duel' "the duel includes something but console/ and shared/"
only computer 'console|computer' "the computer includes something but console/"
only options 'console|computer|options' "the options include something but console/ and computer/"
never program platform "the program layer includes a platform (only the mains pick one)"
only platform 'console|platform' "a platform includes something but console/ and platform/"
only platform/network 'console|platform/network' \
    "the network's pieces include something but console/ and their own folder"
only platform/websocket 'console|platform/network|platform/websocket' \
    "the WebSocket layer includes something but console/, platform/network and its own folder"
only platform/sharing 'console|platform/network|platform/websocket|platform/sharing' \
    "the sharing's ends include something but console/, platform/network, platform/websocket and their own folder"
only hosting 'console|shared|classic|duel|program|computer|options|hosting|platform/network|platform/websocket|platform/sharing' \
    "hosting includes a platform's own folder (only the mains pick one)"
network_system=$(grep -rnE '#include <(termios|unistd|poll|signal|fcntl|pty|SDL[^>]*|emscripten[^>]*|sys/[^>]*|netinet/[^>]*|arpa/[^>]*|libwebsockets)\.h>' \
    --include='*.h' --include='*.cpp' platform/network)
[[ -z $network_system ]] || report "system headers in src/platform/network" "$network_system"

exit $failed
