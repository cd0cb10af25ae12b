#!/usr/bin/env bash
# Installs what the game needs on a Debian machine, then configures and builds it in build/.
# Sourced by play.sh, test.sh, bench.sh and package.sh; with DAXO_SETUP_BUILD=0 it only installs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Everything the build, the game and the tests need from Debian.
packages=(
  build-essential cmake ninja-build pkg-config
  console-data          # the 8 x 16 code page 437 font of the graphics screen
  libgtest-dev          # unit and scenario tests
  zlib1g-dev            # reading back the PNG files of the screenshot tool in its test
  libsdl2-dev           # the window platform
  tmux                  # end-to-end tests in a real terminal
  xvfb xdotool          # end-to-end tests of the window
  clang libclang-rt-14-dev  # fuzzers and sanitizers
  dpkg-dev file         # the Debian packages: dpkg-shlibdeps, dpkg-buildflags
  lintian desktop-file-utils appstream man-db fakeroot  # the packages' test
  emscripten            # the web build (scripts/web.sh)
  chromium              # the page's end-to-end test, in a real browser
  libncurses-dev        # the benchmark's curses program, set against the game's terminal output
  libxdamage-dev        # the window benchmark, which stamps the window's pictures
)
# Node.js runs the page's server and its test; Debian's own where the machine has none.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  install=(apt-get install -y --no-install-recommends "${missing[@]}")
  if [[ $(id -u) -eq 0 ]]; then
    sudo=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "Missing packages. Run as root, then start this script again:" >&2
    echo "  apt-get update && ${install[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" "${install[@]}" >&2
fi

# The test command sets warnings_as_errors=ON before it sources this script; the game's own
# build does not, so that a warning new to the machine's compiler cannot keep the game from
# building.
build_dir=${DAXO_BUILD_DIR:-$root/build}
if [[ ${DAXO_SETUP_BUILD:-1} != 0 ]]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DDAXO_WERROR="${warnings_as_errors:-OFF}" >/dev/null
  cmake --build "$build_dir" --parallel
fi
