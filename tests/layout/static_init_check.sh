#!/usr/bin/env bash
# Keeps every constant of src/ made when the program is built: no object file of the game runs
# code to set up its variables at start-up. The order in which the files of a program are set up
# is the linker's, so a table copying another file's start-up constant could copy it before it
# is made (the web build does just that); with nothing made at start-up, nothing can come first.
#
#   static_init_check.sh NM OBJECT...
#
# A file's start-up code is a function the compiler names _GLOBAL__sub_I_<file>. Those with a
# priority in their name (_GLOBAL__sub_I_00099_0_...) are the sanitizers' and the coverage's own.
set -u
nm=${1:?usage: static_init_check.sh NM OBJECT...}
shift
failed=0
for object in "$@"; do
    if "$nm" "$object" | grep -E ' _GLOBAL__sub_I_' | grep -qvE '_GLOBAL__sub_I_[0-9]{5}_'; then
        echo "$object sets up variables at start-up" >&2
        failed=1
    fi
done
exit $failed
