#!/usr/bin/env bash
# What the set-up asks of a user without root or sudo on a machine that lacks packages: each
# command of scripts/ names the packages that it needs and no other, the one line to run, ends
# with status 1 and builds nothing. dpkg-query and id are stand-ins that say which packages are
# installed (FAKE_INSTALLED) and that the user is not root.
#
#   setup_test.sh SCRIPTS_DIR
#
# Exit status 0 passed, 1 failed.
set -uo pipefail

scripts=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/daxo-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# The tools the set-up may use; sudo, npm, apt-get and cmake are left out on purpose.
mkdir "$work/bin"
for tool in dirname grep; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
cat >"$work/bin/id" <<'TOOL'
#!/bin/bash
echo 1000
TOOL
cat >"$work/bin/dpkg-query" <<'TOOL'
#!/bin/bash
package=${!#}
[[ " $FAKE_INSTALLED " == *" $package "* ]] || exit 1
echo "install ok installed"
TOOL
chmod +x "$work/bin/id" "$work/bin/dpkg-query"

play="g++ cmake ninja-build console-data libwebsockets-dev"
web="emscripten nodejs npm"
bench_own="pkg-config libncurses-dev libxdamage-dev xvfb xdotool iproute2 vde2 chromium"
test_own="dpkg-dev file libgtest-dev zlib1g-dev tmux clang libclang-rt-14-dev"
test_own+=" lintian"
test_own+=" desktop-file-utils appstream man-db fakeroot openssl python3 curl"

# expect_missing "COMMAND [ARGS]" "INSTALLED" "MISSING": the command, on a machine with the
# packages INSTALLED, stops and asks for MISSING, in this order.
expect_missing() {
    local command=$1 installed=$2 expected=$3 status=0
    read -ra words <<<"$command"
    rm -rf "$work/build"
    env -i PATH="$work/bin" HOME="$work" FAKE_INSTALLED="$installed" \
        DAXO_BUILD_DIR="$work/build" DAXO_PACKAGE_BUILD_DIR="$work/build" \
        /bin/bash "$scripts/${words[0]}" "${words[@]:1}" >"$work/out" 2>"$work/err" || status=$?
    local problems=()
    ((status == 1)) || problems+=("status $status")
    [[ ! -e $work/build ]] || problems+=("it made its build folder")
    local wanted="Missing packages. Run as root, then start this script again:
  apt-get update && apt-get install -y --no-install-recommends $expected"
    [[ $(cat "$work/err") == "$wanted" ]] ||
        problems+=("it said: $(cat "$work/err"), not: $wanted")
    if ((${#problems[@]})); then
        printf 'FAIL: %s with "%s" installed: %s\n' "$command" "$installed" "${problems[*]}" >&2
        failures=$((failures + 1))
    fi
}

expect_missing play.sh "" "$play"
expect_missing "play.sh --window" "" "$play libsdl2-dev"
expect_missing web.sh "" "$play $web"
expect_missing package.sh "" "$play libsdl2-dev emscripten dpkg-dev file"
expect_missing package.sh "$play libsdl2-dev dpkg-dev file" "emscripten"
expect_missing bench.sh "" "$play libsdl2-dev $web $bench_own"
expect_missing test.sh "" "$play libsdl2-dev $web $bench_own $test_own"
# Only what is missing is named.
expect_missing play.sh "g++ console-data" "cmake ninja-build libwebsockets-dev"
expect_missing "play.sh --window" "$play" "libsdl2-dev"
expect_missing test.sh "$play libsdl2-dev emscripten chromium clang" \
    "nodejs npm ${bench_own% chromium} ${test_own/ clang/}"

((failures == 0)) || exit 1
echo "passed"
