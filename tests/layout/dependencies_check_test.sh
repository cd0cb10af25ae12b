#!/usr/bin/env bash
# The layout check catches every kind of wrong include: each case adds one include that breaks
# one rule to a copy of the source tree, and the check must fail and name that rule. The copy as
# it is must pass.
set -u
check=${1:?usage: dependencies_check_test.sh CHECK SRC_DIR}
src=${2:?usage: dependencies_check_test.sh CHECK SRC_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# file | line added to it | the rule the check must name
cases=(
    'console/console.cpp|#include "shared/shared_screens.h"|the console includes something outside console/'
    'console/screen.h|#include "platform/realtime_clock.h"|the console includes something outside console/'
    'shared/wait_seconds.cpp|#include "classic/classic_match.h"|the shared screens include something but console/'
    'shared/shared_screens.cpp|#include "program/main_menu.h"|the shared screens include something but console/'
    'classic/classic_shot.cpp|#include "duel/duel_match.h"|the classic match includes the duel'
    'classic/classic_match.cpp|#include "program/main_menu.h"|the classic match includes something but console/ and shared/'
    'duel/duel_shot.cpp|#include "classic/classic_match.h"|the duel includes the classic match'
    'duel/duel_match.cpp|#include "platform/scripted/scripted_platform.h"|the duel includes something but console/ and shared/'
    'program/main_menu.cpp|#include "platform/terminal/terminal_platform.h"|the program layer includes a platform (only the mains pick one)'
    'platform/web/web_platform.cpp|#include "program/run_program.h"|a platform includes something but console/ and platform/'
    'platform/terminal/renderer.cpp|#include "shared/shared_screens.h"|a platform includes something but console/ and platform/'
    'computer/sight.cpp|#include "shared/print_at.h"|the computer includes something but console/'
    'computer/computer_seat.cpp|#include "platform/scripted/scripted_platform.h"|the computer includes something but console/'
    'options/program_options.cpp|#include "program/run_program.h"|the options include something but console/ and computer/'
    'classic/classic_shot.cpp|#include <unistd.h>|system headers outside src/platform'
    'platform/network/seat_keys.cpp|#include "platform/terminal/renderer.h"|the network'"'"'s pieces include something but console/ and their own folder'
    'platform/network/screen_mirror.h|#include <sys/socket.h>|system headers in src/platform/network'
    'unplaced/helper.cpp|#include "console/console.h"|source files outside the layers'
)

fresh_copy() {
    rm -rf "$work/src"
    cp -r "$src" "$work/src"
}

fresh_copy
if ! "$check" "$work/src" 2>"$work/report"; then
    echo "the tree as it is fails the check:" >&2
    cat "$work/report" >&2
    failed=1
fi

for entry in "${cases[@]}"; do
    IFS='|' read -r file line rule <<<"$entry"
    fresh_copy
    mkdir -p "$(dirname "$work/src/$file")"
    echo "$line" >>"$work/src/$file"
    if "$check" "$work/src" 2>"$work/report"; then
        echo "FAIL: $line in $file passes the check" >&2
        failed=1
    elif ! grep -qxF "$rule:" "$work/report"; then
        echo "FAIL: $line in $file is not reported as: $rule" >&2
        cat "$work/report" >&2
        failed=1
    fi
done

# The mains may include a platform.
fresh_copy
echo '#include "platform/scripted/scripted_platform.h"' >>"$work/src/daxo_main.cpp"
if ! "$check" "$work/src" 2>"$work/report"; then
    echo "FAIL: a main that includes a platform fails the check:" >&2
    cat "$work/report" >&2
    failed=1
fi

exit $failed
