#!/usr/bin/env bash
# The Debian packages that scripts/package.sh made, unpacked into scratch roots and looked at:
# their names, fields and files; the licence and the copyright file; the debug-symbol packages,
# the flags the executables were built with and the files' times; the installed executables run
# (the terminal game in tmux, the window under Xvfb); the page's package holds the web build's
# files, which the installed game's host serves with their types; the desktop entry, the
# AppStream data and the manual page validate; lintian finds no error, warning or note; dpkg
# installs and removes them in a scratch root without a file left over; and `cmake --install`
# with another prefix and DESTDIR writes that prefix's paths.
#
#   package_test.sh BUILD_PACKAGE_DIR
#
# Exit status 0 passed, 1 failed.
set -uo pipefail
TMUX_TIMEOUT_S=${TMUX_TIMEOUT_S:-60}  # for every wait, on dpkg and on a display too
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/tmux_helper.sh"

build_dir=$(cd "$1" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
source_dir=$(sed -n 's/^daxo_SOURCE_DIR:STATIC=//p' "$build_dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
game_deb=$build_dir/daxo_${version}_${arch}.deb
window_deb=$build_dir/daxo-window_${version}_${arch}.deb
game_ddeb=$build_dir/daxo-dbgsym_${version}_${arch}.ddeb
window_ddeb=$build_dir/daxo-window-dbgsym_${version}_${arch}.ddeb
web_deb=$build_dir/daxo-web_${version}_all.deb
# The page's files as the web build made them, in a folder that holds nothing else.
web_site=$build_dir/web

work=$(mktemp -d "${TMPDIR:-/tmp}/daxo-package.XXXXXX")
xvfb_pid=
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    tmux_stop
    rm -rf "$work"
}
trap cleanup EXIT

step() { printf -- '-- %s\n' "$*"; }

# Every file and link of the packages, under the prefix /usr. Directories are left out.
expected_game_files="\
/usr/games/daxo
/usr/share/doc/daxo/changelog.gz
/usr/share/doc/daxo/copyright
/usr/share/man/man6/daxo.6.gz"
expected_window_files="\
/usr/games/daxo-window
/usr/share/applications/daxo-window.desktop
/usr/share/doc/daxo-window/changelog.gz
/usr/share/doc/daxo-window/copyright
/usr/share/icons/hicolor/128x128/apps/daxo.png
/usr/share/icons/hicolor/16x16/apps/daxo.png
/usr/share/icons/hicolor/256x256/apps/daxo.png
/usr/share/icons/hicolor/32x32/apps/daxo.png
/usr/share/icons/hicolor/48x48/apps/daxo.png
/usr/share/icons/hicolor/64x64/apps/daxo.png
/usr/share/icons/hicolor/scalable/apps/daxo.svg
/usr/share/man/man6/daxo-window.6.gz
/usr/share/metainfo/org.example.daxo.metainfo.xml"

# The page's files that the web build always makes, whatever else it adds beside them.
page_files="\
/controls.js
/daxo.js
/daxo.wasm
/gamepads.js
/icon.svg
/index.html
/viewer.js
/viewer.wasm"
# Beside the page's files, daxo-web holds its documents and lintian's word that the page is not
# a document.
web_other_files="\
/usr/share/doc/daxo-web/changelog.gz
/usr/share/doc/daxo-web/copyright
/usr/share/lintian/overrides/daxo-web"

# The files and links under a folder, as absolute paths below it, sorted.
files_under() {
    (cd "$1" && find . ! -type d | sed 's/^\.//' | sort)
}

step "the packages and their fields"
[[ -n $version ]] || fail "no project version in $build_dir/CMakeCache.txt"
for deb in "$game_deb" "$window_deb" "$web_deb"; do
    [[ -f $deb ]] || fail "missing package $deb (there: $(ls "$build_dir"/*.deb 2>&1))"
    expect_eq "$(dpkg-deb -f "$deb" Version)" "$version" "version of $deb"
    expect_eq "$(dpkg-deb -f "$deb" Section)" games "section of $deb"
done
expect_eq "$(dpkg-deb -f "$web_deb" Package)" daxo-web "the page's package"
expect_eq "$(dpkg-deb -f "$web_deb" Architecture)" all "the architecture of daxo-web"
# A static site: nothing to run it but a web server or the game's host.
for field in Pre-Depends Depends Recommends; do
    expect_eq "$(dpkg-deb -f "$web_deb" "$field")" "" "daxo-web's $field"
done
for deb in "$game_deb" "$window_deb"; do
    expect_eq "$(dpkg-deb -f "$deb" Suggests)" daxo-web "what $deb suggests"
    [[ $(dpkg-deb -f "$deb" Recommends) != *daxo-web* ]] || fail "$deb recommends daxo-web"
done
game_depends=$(dpkg-deb -f "$game_deb" Depends)
window_depends=$(dpkg-deb -f "$window_deb" Depends)
expect_contains "$game_depends" "libc6 (>=" "daxo's dependencies"
expect_contains "$game_depends" "libstdc++6 (>=" "daxo's dependencies"
[[ $game_depends != *sdl* ]] || fail "daxo depends on SDL: $game_depends"
# Hosting and joining are built on libwebsockets.
expect_contains "$game_depends" "libwebsockets" "daxo's dependencies"
expect_contains "$window_depends" "daxo (= $version)" "daxo-window's dependencies"
expect_contains "$window_depends" "libsdl2-2.0-0 (>=" "daxo-window's dependencies"

step "the files of the packages"
dpkg-deb -x "$game_deb" "$work/root"
expect_eq "$(files_under "$work/root")" "$expected_game_files" "the files of daxo"
dpkg-deb -x "$window_deb" "$work/root"
expect_eq "$(files_under "$work/root")" \
    "$(sort <<<"$expected_game_files"$'\n'"$expected_window_files")" "the files of both"
root=$work/root
dpkg-deb -x "$web_deb" "$work/web-root"
web_root=$work/web-root
installed_page=$web_root/usr/share/daxo-web
site_files=$(files_under "$web_site")
expect_eq "$(comm -13 <(echo "$site_files") <(echo "$page_files"))" "" \
    "the page's files missing from the web build's folder"
expect_eq "$(files_under "$web_root")" \
    "$(sort <<<"$(sed 's|^|/usr/share/daxo-web|' <<<"$site_files")"$'\n'"$web_other_files")" \
    "the files of daxo-web"
while read -r file; do
    cmp -s "$web_site$file" "$installed_page$file" || fail "daxo-web's $file is not the web build's"
done <<<"$site_files"
for size in 16 32 48 64 128 256; do
    expect_contains "$(file -b "$root/usr/share/icons/hicolor/${size}x$size/apps/daxo.png")" \
        "PNG image data, $size x $size," "the icon of ${size}x$size"
done
expect_contains "$(file -b "$root/usr/share/icons/hicolor/scalable/apps/daxo.svg")" "SVG" \
    "the scalable icon"

step "the licence: COPYING, the README, the copyright file in the machine-readable format"
cmp -s "$source_dir/COPYING" /usr/share/common-licenses/GPL-2 || fail "COPYING is not the GPL-2"
expect_contains "$(cat "$source_dir/README.md")" "SPDX-License-Identifier: GPL-2.0-or-later" \
    "the README"
# Each package's documents.
documents="$root/usr/share/doc/daxo $root/usr/share/doc/daxo-window"
documents+=" $web_root/usr/share/doc/daxo-web"
for folder in $documents; do
    cmp -s "$folder/copyright" "$source_dir/packaging/copyright" ||
        fail "$folder/copyright is not packaging/copyright"
done
copyright=$(cat "$source_dir/packaging/copyright")
expect_eq "$(head -1 <<<"$copyright")" \
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "the format"
# The paragraphs, one line each: "files PATTERNS | LICENCE | COPYRIGHT LINES" for the paragraphs
# of files, "licence NAME" for each licence with its text.
paragraphs=$(awk -v RS= -F '\n' '
    {
        files = ""; licence = ""; holders = ""; text = 0
        for (i = 1; i <= NF; i++) {
            if ($i ~ /^Files: /) files = substr($i, 8)
            else if ($i ~ /^Copyright: /) { holders = substr($i, 12); field = "copyright" }
            else if ($i ~ /^License: /) { licence = substr($i, 10); field = "license" }
            else if ($i ~ /^[A-Z][A-Za-z-]*:/) field = ""
            else if (field == "copyright") holders = holders "; " substr($i, 12)
            else if (field == "license" && $i ~ /common-licenses/) text = 1
        }
        if (files != "") print "files " files " | " licence " | " holders
        else if (licence != "" && text) print "licence " licence
    }' <<<"$copyright")
expect_eq "$(grep '^licence ' <<<"$paragraphs")" "licence GPL-2+"$'\n'"licence GPL-2" \
    "the licences with their texts"
expect_eq "$(grep '^files ' <<<"$paragraphs" | cut -d'|' -f1,2)" \
    "files * | GPL-2+ "$'\n'"files usr/share/consolefonts/default8x16.psf.gz | GPL-2 " \
    "the paragraphs of files and their licences"
expect_contains "$(grep '^files \*' <<<"$paragraphs")" "| 2026 The DAXO developers" \
    "the project's holders"
# The font's holders, as console-data's own copyright file names them.
font_holders=$(grep '^files usr/share/consolefonts/' <<<"$paragraphs" | cut -d'|' -f3)
for holder in "Yann Dirson" "Alcove" "H. Peter Anvin"; do
    expect_contains "$(cat /usr/share/doc/console-data/copyright)" "$holder" \
        "console-data's holders"
    expect_contains "$font_holders" "$holder" "the font's holders"
done

step "the debug-symbol packages, the executables' flags"
changelog_time=$(dpkg-parsechangelog -l "$source_dir/packaging/changelog" -S Timestamp)
for executable in daxo daxo-window; do
    ddeb=$build_dir/${executable}-dbgsym_${version}_${arch}.ddeb
    [[ -f $ddeb ]] || fail "missing debug-symbol package $ddeb"
    expect_eq "$(dpkg-deb -f "$ddeb" Package)" "$executable-dbgsym" "the package of $ddeb"
    expect_eq "$(dpkg-deb -f "$ddeb" Auto-Built-Package)" debug-symbols "the kind of $ddeb"
    expect_eq "$(dpkg-deb -f "$ddeb" Depends)" "$executable (= $version)" "the dependency of $ddeb"
    binary=$root/usr/games/$executable
    build_id=$(readelf -n "$binary" | sed -n 's/^ *Build ID: //p')
    expect_eq "$(dpkg-deb -f "$ddeb" Build-Ids)" "$build_id" "the build ID in $ddeb"
    dpkg-deb -x "$ddeb" "$work/debug"
    symbols=$work/debug/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
    [[ -f $symbols ]] || fail "no symbols by the build ID $build_id in $ddeb"
    expect_eq "$(readlink "$work/debug/usr/share/doc/$executable-dbgsym")" "$executable" \
        "the documents of $executable-dbgsym"
    sections=$(readelf -S --wide "$binary")
    for section in .debug_info .comment .symtab; do
        [[ $sections != *" $section "* ]] || fail "$executable keeps its $section section"
    done
    expect_contains "$sections" " .gnu_debuglink " "the sections of $executable"
    # The compiler records its options in the symbols: Debian's, and no optimisation of CMake's
    # own over them.
    producers=$(readelf --debug-dump=info "$symbols" 2>/dev/null | grep -A1 DW_AT_producer |
        grep -o 'GNU C++[^)]*' | sort -u)
    [[ -n $producers ]] || fail "no compiler named in the symbols of $executable"
    while read -r producer; do
        expect_contains "$producer" " -O2" "the options of $executable"
        expect_contains "$producer" " -fstack-protector-strong" "the options of $executable"
        [[ $producer != *" -O3"* ]] || fail "$executable built with -O3: $producer"
    done <<<"$producers"
done
# Every file of the packages is dated by the changelog's newest entry, and the changelog they
# hold is the whole one.
changelog_date=$(date -u -d "@$changelog_time" '+%Y-%m-%d %H:%M')
for deb in "$game_deb" "$window_deb" "$game_ddeb" "$window_ddeb" "$web_deb"; do
    other_dates=$(TZ=UTC dpkg-deb -c "$deb" | grep -v " $changelog_date " || true)
    expect_eq "$other_dates" "" "the files of $deb not dated $changelog_date"
done
for folder in $documents; do
    cmp -s <(zcat "$folder/changelog.gz") "$source_dir/packaging/changelog" ||
        fail "$folder/changelog.gz is not packaging/changelog"
done

step "the terminal game in tmux: the menu, Esc, status 0"
tmux_start 80 25 "$root/usr/games/daxo"
trap cleanup EXIT  # in place of the helper's own, which only stops tmux
tmux_wait_for "[1] Spieler gegen Torwart (Klassisch)"
expect_eq "$(tmux_row 1)" "$(printf '%37s' '')DAXO !!!" "the title row"
tmux_send Escape
tmux_wait_exit
expect_eq "$TMUX_STATUS" 0 "the exit status of daxo"
tmux_stop

step "the installed game's host serves the installed page, each file with its type"
# The host's folder of the page is the one the package installs, here in the scratch root.
port=$(python3 -c '
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
tmux_start 80 30 "$root/usr/games/daxo" --host "127.0.0.1:$port" --web "$installed_page"
trap cleanup EXIT
tmux_wait_for "Enter: Spiel starten"
# served_type PATH FILE: the type the host sends with the path, its body written to FILE.
served_type() {
    curl --silent --show-error --fail --max-time 10 --output "$2" --write-out '%{content_type}' \
        "http://127.0.0.1:$port$1"
}
type_of() {
    case $1 in
        *.html) echo "text/html; charset=utf-8" ;;
        *.js | *.mjs) echo text/javascript ;;
        *.wasm) echo application/wasm ;;
        *.svg) echo image/svg+xml ;;
        *.css) echo text/css ;;
        *.png) echo image/png ;;
        *.json) echo application/json ;;
        *) echo "no type known for $1" ;;
    esac
}
# A browser that opens the link asks for the folder's root: the page.
for path in / $site_files; do
    file=$path
    [[ $path == / ]] && file=/index.html
    type=$(served_type "$path" "$work/served") || fail "the host did not serve $path"
    expect_eq "$type" "$(type_of "$file")" "the type of $path"
    cmp -s "$work/served" "$installed_page$file" || fail "the host served another $path"
done
tmux_send Enter
tmux_wait_for "[1] Spieler gegen Torwart (Klassisch)"
tmux_send Escape
tmux_wait_exit
expect_eq "$TMUX_STATUS" 0 "the exit status of the host"
tmux_stop

step "the window without a display: status 1 and one line on stderr"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$root/usr/games/daxo-window" \
    >/dev/null 2>"$work/window.err" || status=$?
expect_eq "$status" 1 "the exit status of daxo-window without a display"
expect_eq "$(wc -l <"$work/window.err")" 1 "lines on stderr"

step "the window under Xvfb: a window, Esc, status 0"
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
poll test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")
"$root/usr/games/daxo-window" >"$work/window.log" 2>&1 &
window_pid=$!
window=
find_window() {
    window=$(xdotool search --pid "$window_pid" --name '^DAXO$' 2>/dev/null | head -1)
    [[ -n $window ]]
}
poll find_window || fail "no window appeared: $(cat "$work/window.log")"
# The menu reads its keys once it is drawn; Esc until it ends, in case the first came early.
window_ended() { ! kill -0 "$window_pid" 2>/dev/null; }
send_escape() {
    xdotool windowfocus "$window" key Escape 2>/dev/null
    window_ended
}
poll send_escape || fail "daxo-window did not end on Esc"
status=0
wait "$window_pid" || status=$?
expect_eq "$status" 0 "the exit status of daxo-window: $(cat "$work/window.log")"
kill "$xvfb_pid" 2>/dev/null
xvfb_pid=

step "the desktop entry"
desktop=$root/usr/share/applications/daxo-window.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate failed"
# The game, and the action that starts it against the computer.
expect_eq "$(sed -n 's/^Exec=//p' "$desktop")" \
    $'/usr/games/daxo-window\n/usr/games/daxo-window --computer' "the commands"
expect_eq "$(sed -n 's/^Icon=//p' "$desktop")" daxo "the icon"
expect_contains "$(sed -n 's/^Categories=//p' "$desktop")" "Game;" "the categories"

step "the AppStream data"
metainfo=$root/usr/share/metainfo/org.example.daxo.metainfo.xml
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate failed"
expect_contains "$(cat "$metainfo")" "<release version=\"$version\"" "the version"
expect_contains "$(cat "$metainfo")" \
    '<launchable type="desktop-id">daxo-window.desktop</launchable>' "the desktop entry"
expect_contains "$(cat "$metainfo")" "<project_license>GPL-2.0-or-later</project_license>" \
    "the licence"

step "the manual page renders without warnings"
man_page=$root/usr/share/man/man6/daxo.6.gz
expect_eq "$(readlink "$root/usr/share/man/man6/daxo-window.6.gz")" daxo.6.gz "daxo-window(6)"
for locale in C C.UTF-8; do
    LC_ALL=$locale MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$man_page" \
        >"$work/man.txt" 2>"$work/man.err" || fail "man -l failed: $(cat "$work/man.err")"
    [[ ! -s $work/man.err ]] || fail "man -l warns in $locale: $(cat "$work/man.err")"
done
# Lines that stand alone in the page; the filled text between them is spaced to the margin.
man_text=$(tr -s ' ' <"$work/man.txt")
for text in "DAXO $version" "EXIT STATUS" " /usr/games/daxo-window"$'\n' \
    " /usr/share/daxo-web"$'\n' " Wieviel Tore bis zum Sieg (Keine Eingabe für Unendlich):"$'\n'; do
    expect_contains "$man_text" "$text" "the manual page"
done

step "lintian, its notes included"
lintian --display-info --fail-on error,warning,info "$game_deb" "$window_deb" "$game_ddeb" \
    "$window_ddeb" "$web_deb" 2>&1 |
    grep -v '^running with root privileges' | tee "$work/lintian.txt"
((PIPESTATUS[0] == 0)) || fail "lintian found errors, warnings or notes"

step "dpkg installs the packages into a scratch root and removes every file"
dpkg_root=$work/dpkg-root
mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
touch "$dpkg_root/var/lib/dpkg/status" "$dpkg_root/var/lib/dpkg/available"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(fakeroot)
scratch_dpkg() { "${as_root[@]}" dpkg --root="$dpkg_root" --log=/dev/null "$@"; }
# The libraries that the packages depend on are the host's, not the scratch root's.
scratch_dpkg --force-depends --install "$game_deb" "$window_deb" "$web_deb" \
    >"$work/dpkg.log" 2>&1 || fail "dpkg --install: $(cat "$work/dpkg.log")"
[[ -x $dpkg_root/usr/games/daxo && -x $dpkg_root/usr/games/daxo-window ]] ||
    fail "dpkg did not install the executables"
[[ -f $dpkg_root/usr/share/daxo-web/index.html ]] || fail "dpkg did not install the page"
scratch_dpkg --remove daxo-web daxo-window daxo >"$work/dpkg.log" 2>&1 ||
    fail "dpkg --remove: $(cat "$work/dpkg.log")"
left=$(cd "$dpkg_root" && find . -mindepth 1 ! -path './var/lib/dpkg*' ! -path ./var ! -path ./var/lib)
expect_eq "$left" "" "what the removal left"

step "cmake --install with another prefix and DESTDIR"
DESTDIR=$work/destdir cmake --install "$build_dir" --prefix /opt/daxo >"$work/install.log" ||
    fail "cmake --install: $(cat "$work/install.log")"
expect_eq "$(files_under "$work/destdir")" \
    "$(sed 's|^/usr/|/opt/daxo/|' <<<"$expected_game_files"$'\n'"$expected_window_files" | sort)" \
    "the files under /opt/daxo"
expect_eq "$(sed -n 's/^Exec=//p' "$work/destdir/opt/daxo/share/applications/daxo-window.desktop")" \
    $'/opt/daxo/games/daxo-window\n/opt/daxo/games/daxo-window --computer' \
    "the commands of the desktop entry"
expect_contains "$(zcat "$work/destdir/opt/daxo/share/man/man6/daxo.6.gz")" \
    "/opt/daxo/games/daxo" "the manual page's files"
# The page's build installs under the prefix too.
DESTDIR=$work/web-destdir cmake --install "$build_dir/wasm" --prefix /opt/daxo \
    >"$work/install.log" || fail "cmake --install of the page: $(cat "$work/install.log")"
expect_eq "$(files_under "$work/web-destdir")" \
    "$(sed 's|^/usr/|/opt/daxo/|' <<<"$(files_under "$web_root")")" \
    "the page's files under /opt/daxo"

echo "passed"
