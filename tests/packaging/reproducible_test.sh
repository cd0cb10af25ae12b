#!/usr/bin/env bash
# Two runs of scripts/package.sh, each a build from nothing in the same scratch folder, make the
# same bytes: every .deb and .ddeb of the first equals the second's, the page's package too.
#
#   reproducible_test.sh PACKAGE_SCRIPT
#
# Exit status 0 passed, 1 failed.
set -uo pipefail

package_script=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/daxo-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# make_packages RUN: a build from nothing in $work/build, its packages kept in $work/RUN.
make_packages() {
    rm -rf "$work/build"
    DAXO_PACKAGE_BUILD_DIR=$work/build "$package_script" >"$work/$1.log" 2>&1 ||
        fail "package.sh ($1): $(tail -20 "$work/$1.log")"
    mkdir "$work/$1"
    mv "$work/build"/*.deb "$work/build"/*.ddeb "$work/$1/"
}

make_packages first
make_packages second
first=$(cd "$work/first" && ls)
second=$(cd "$work/second" && ls)
[[ $first == "$second" ]] || fail "the runs made different packages: $first / $second"
[[ $(wc -l <<<"$first") -eq 5 ]] ||
    fail "not three packages and two debug-symbol packages: $first"
for package in $first; do
    cmp "$work/first/$package" "$work/second/$package" || fail "$package differs between the runs"
done
echo "passed: $(tr '\n' ' ' <<<"$first")"
