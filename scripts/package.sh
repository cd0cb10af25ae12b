#!/usr/bin/env bash
# Installs what is missing, builds the game as a Release build in build-package/ and makes its
# Debian packages there with CPack:
#   daxo_<version>_<arch>.deb         the game in a terminal, with its manual page
#   daxo-window_<version>_<arch>.deb  the game in a window, its menu entry, icon and AppStream data
# Install them with `sudo apt install ./build-package/daxo_*.deb ./build-package/daxo-window_*.deb`
# (the first alone on a system without a desktop); `sudo apt remove daxo` removes both.
#
# The compiler gets Debian's flags for packages (dpkg-buildflags, with every hardening feature),
# then CXXFLAGS from the environment; the optimisation stays that of the Release build.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
daxo_install package

package_dir=${DAXO_PACKAGE_BUILD_DIR:-$root/build-package}
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) ${CXXFLAGS:-}"
ldflags="$(dpkg-buildflags --get LDFLAGS) ${LDFLAGS:-}"

cmake -S "$root" -B "$package_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDAXO_TESTS=OFF \
    -DDAXO_BENCH=OFF -DDAXO_WINDOW=ON \
    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
    >/dev/null
cmake --build "$package_dir"
rm -f "$package_dir"/*.deb
(cd "$package_dir" && cpack -G DEB >/dev/null)
ls "$package_dir"/*.deb
