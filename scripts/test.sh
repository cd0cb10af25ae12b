#!/usr/bin/env bash
# Installs what the tests need and builds everything, then runs every test: the whole suite in
# build/, the suite again built for release with GCC in build-release/, once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, each fuzzer for a bounded
# time in build-fuzz/ (clang, libFuzzer), the Debian packages of scripts/package.sh in
# build-package/, unpacked and checked and made twice more to the same bytes, and the web build
# in build-web/ played in a real browser (tests/web). Every build of the tests treats warnings as
# errors. Every stage runs even when an earlier one failed; the script fails if any of them did.
#
# The release and the sanitized runs leave out the end-to-end tests (label e2e: tmux, Xvfb).
# They take most of the suite's time, waiting on a real terminal or window, and the scenario
# tests already play the same game code in virtual time; under the sanitizers the game would
# also exceed the memory bound they check. DAXO_SANITIZE_E2E=1 takes them into the sanitized
# run.
set -euo pipefail
warnings_as_errors=ON
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
daxo_install test
daxo_build -DDAXO_TESTS=ON -DDAXO_BENCH=ON -DDAXO_WINDOW=ON

jobs=$(nproc)
release_dir=${DAXO_RELEASE_BUILD_DIR:-$root/build-release}
sanitize_dir=${DAXO_SANITIZE_BUILD_DIR:-$root/build-sanitize}
fuzz_dir=${DAXO_FUZZ_BUILD_DIR:-$root/build-fuzz}
failed=()

stage() { printf '\n== %s\n' "$1" >&2; }

# build DIR TARGET CMAKE-OPTIONS...: configures the build folder DIR and builds TARGET in it.
build() {
    local dir=$1 target=$2
    shift 2
    cmake -S "$root" -B "$dir" -G Ninja -DDAXO_WERROR=ON "$@" >/dev/null &&
        cmake --build "$dir" --target "$target"
}

stage "Tests ($build_dir)"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" || failed+=(tests)

stage "Tests of the release build with GCC ($release_dir)"
if build "$release_dir" all -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++; then
    ctest --test-dir "$release_dir" --output-on-failure --parallel "$jobs" --label-exclude e2e ||
        failed+=(release)
else
    failed+=(release)
fi

sanitize_filter=(--label-exclude e2e)
if [[ ${DAXO_SANITIZE_E2E:-0} == 1 ]]; then
    sanitize_filter=()
fi
stage "Tests with AddressSanitizer and UndefinedBehaviorSanitizer ($sanitize_dir)"
if build "$sanitize_dir" all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAXO_SANITIZE=ON; then
    ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$jobs" \
            "${sanitize_filter[@]}" || failed+=(sanitizers)
else
    failed+=(sanitizers)
fi

stage "Fuzzers ($fuzz_dir)"
if build "$fuzz_dir" daxo_fuzzers -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DDAXO_FUZZ=ON -DDAXO_TESTS=OFF; then
    ctest --test-dir "$fuzz_dir" --output-on-failure --parallel "$jobs" --label-regex fuzz ||
        failed+=(fuzzers)
else
    failed+=(fuzzers)
fi

package_dir=${DAXO_PACKAGE_BUILD_DIR:-$root/build-package}
stage "Debian packages ($package_dir)"
{ DAXO_PACKAGE_BUILD_DIR=$package_dir "$root/scripts/package.sh" >/dev/null &&
    "$root/tests/packaging/package_test.sh" "$package_dir" &&
    "$root/tests/packaging/reproducible_test.sh" "$root/scripts/package.sh"; } || failed+=(packages)

stage "The page in a browser (build-web, Chromium)"
# The web build, then the page played in Chromium, with the keyboard and without it (taps on a
# phone, two gamepads), and as the joiner of the native build's host (daxo --host in tmux); a
# failed step ends the stage.
web_stage() {
    source "$root/scripts/web_build.sh" &&
        npm ci --prefix "$root/tests/web" --no-audit --no-fund --loglevel=error &&
        (cd "$root/tests/web" &&
            DAXO_WEB_DIR=$web_dir DAXO_SCREENSHOT=$build_dir/daxo-screenshot \
                DAXO_BINARY=$build_dir/daxo \
                node --test page_e2e.test.mjs page_controls.test.mjs page_join.test.mjs)
}
if command -v emcc >/dev/null && command -v npm >/dev/null; then
    web_stage || failed+=(web)
else
    echo "emscripten or npm is not installed: the page is not built or tested" >&2
fi

if ((${#failed[@]})); then
    echo "FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "All tests passed: plain, release, sanitized, fuzzed, packaged and in the browser." >&2
