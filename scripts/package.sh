#!/usr/bin/env bash
# Installs what is missing, builds the game in build-package/ as Debian builds its packages and
# makes the packages there with CPack:
#   daxo_<version>_<arch>.deb         the game in a terminal, with its manual page
#   daxo-window_<version>_<arch>.deb  the game in a window, its menu entry, icon and AppStream data
#   daxo-dbgsym_<version>_<arch>.ddeb, daxo-window-dbgsym_<version>_<arch>.ddeb
#                                     the executables' debug symbols
#   daxo-web_<version>_all.deb        the web page in /usr/share/daxo-web, which a host serves
#                                     to browsers; built by emscripten in build-package/wasm/,
#                                     its files in build-package/web/
# Install them with `sudo apt install ./build-package/daxo_*.deb ./build-package/daxo-window_*.deb`
# (the first alone on a system without a desktop), and ./build-package/daxo-web_*.deb for the
# browsers' page; `sudo apt remove daxo` removes the first two.
#
# The compiler gets Debian's flags for packages alone (dpkg-buildflags, with every hardening
# feature; DEB_CXXFLAGS_APPEND and the like add to them): the build type None adds none of
# CMake's own. The files' times are SOURCE_DATE_EPOCH,
# by default the day of the changelog's newest entry, so two builds of one version make the same
# bytes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
daxo_install package

package_dir=${DAXO_PACKAGE_BUILD_DIR:-$root/build-package}
cd "$root"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)
    export SOURCE_DATE_EPOCH
fi
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S "$root" -B "$package_dir" -G Ninja -DCMAKE_BUILD_TYPE=None -DDAXO_TESTS=OFF \
    -DDAXO_BENCH=OFF -DDAXO_WINDOW=ON -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$package_dir"
rm -f "$package_dir"/*.deb "$package_dir"/*.ddeb
(cd "$package_dir" && cpack -G DEB >/dev/null)

# The page, built once, as scripts/web.sh builds it, and packed where it was built.
DAXO_WEB_BUILD_DIR=$package_dir/web
DAXO_WEB_CMAKE_DIR=$package_dir/wasm
web_cmake_options=(-DCMAKE_INSTALL_PREFIX=/usr)
source "$root/scripts/web_build.sh"
rm -f "$web_cmake_dir"/*.deb
(cd "$web_cmake_dir" && cpack -G DEB >/dev/null)
mv "$web_cmake_dir"/daxo-web_*_all.deb "$package_dir/"
ls "$package_dir"/*.deb "$package_dir"/*.ddeb
