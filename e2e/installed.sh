#!/usr/bin/env bash
# The game as installed by cmake --install: the layout, the desktop files, the manual page, a
# hardened executable, and a few turns played from the link in bin/.
# Usage: installed.sh GAME, GAME lying in its build folder.
set -uo pipefail
build=$(dirname "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
id=org.justicedept.JusticeDept
scratch=$(mktemp -d)
trap 'xsession_stop; rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/root" >/dev/null || xsession_fail "cmake --install failed"
prefix="$scratch/root"

xsession_expect "the link in bin/" "$(readlink "$prefix/bin/justice-dept")" "../lib/justice-dept/justice-dept"
for file in justice-dept CrestofJustice.jpg Perp.jpg Zumbrel3.jpg; do
    [ -f "$prefix/lib/justice-dept/$file" ] || xsession_fail "no $file in lib/justice-dept"
done
for size in 16 22 24 32 48 64 128 256; do
    [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || xsession_fail "no ${size}px icon"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || xsession_fail "the desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
    xsession_fail "the metainfo is not valid"
[ -f "$prefix/share/man/man6/justice-dept.6" ] || xsession_fail "no manual page"
echo "ok: layout, desktop entry, metainfo and manual page"

# The plain build has the protections of a hardened distribution package.
if readelf -s "$prefix/lib/justice-dept/justice-dept" | grep -q __asan_init; then
    echo "ok: hardening not checked in a sanitizer build"
elif command -v hardening-check >/dev/null; then
    hardening-check --nocfprotection "$prefix/lib/justice-dept/justice-dept" ||
        xsession_fail "the executable is not hardened"
fi

cd "$scratch" || exit 1
xsession_play_installed "$prefix/bin/justice-dept"
