#!/usr/bin/env bash
# Sets up and builds the game, then runs every test: the whole suite in build/, the suite again
# built with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/, and each fuzzer
# for a bounded time in build-fuzz/ (clang, libFuzzer), and the web build in build-web/ in a real
# browser (tests/web). Every stage runs even when an earlier one failed; the script fails if any
# of them did.
#
# The sanitized run leaves out the end-to-end tests (label e2e: tmux, Xvfb): they measure the
# memory of the plain game, which the sanitizers' shadow memory would exceed. DAXO_SANITIZE_E2E=1
# takes them in.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

jobs=$(nproc)
sanitize_dir=${DAXO_SANITIZE_BUILD_DIR:-$root/build-sanitize}
fuzz_dir=${DAXO_FUZZ_BUILD_DIR:-$root/build-fuzz}
failed=()

stage() { printf '\n== %s\n' "$1" >&2; }

stage "Tests ($build_dir)"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" || failed+=(tests)

sanitize_filter=(--label-exclude e2e)
if [[ ${DAXO_SANITIZE_E2E:-0} == 1 ]]; then
    sanitize_filter=()
fi
stage "Tests with AddressSanitizer and UndefinedBehaviorSanitizer ($sanitize_dir)"
cmake -S "$root" -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDAXO_SANITIZE=ON >/dev/null
cmake --build "$sanitize_dir" --parallel
ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$jobs" "${sanitize_filter[@]}" ||
    failed+=(sanitizers)

stage "Fuzzers ($fuzz_dir)"
cmake -S "$root" -B "$fuzz_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DDAXO_FUZZ=ON -DDAXO_TESTS=OFF >/dev/null
cmake --build "$fuzz_dir" --parallel --target daxo_fuzzers
ctest --test-dir "$fuzz_dir" --output-on-failure --parallel "$jobs" --label-regex fuzz ||
    failed+=(fuzzers)

stage "The page in a browser (build-web, Chromium)"
# The web build, then the page played in Chromium; a failed step ends the stage.
web_stage() {
    source "$root/scripts/web_build.sh" &&
        npm ci --prefix "$root/tests/web" --no-audit --no-fund --loglevel=error &&
        (cd "$root/tests/web" &&
            DAXO_WEB_DIR=$web_dir DAXO_SCREENSHOT=$build_dir/daxo-screenshot \
                node --test page_e2e.test.mjs)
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
echo "All tests passed: plain, sanitized and fuzzed." >&2
