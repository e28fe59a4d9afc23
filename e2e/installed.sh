#!/usr/bin/env bash
# The game as installed by cmake --install, or unpacked from its Debian package: the layout,
# the desktop files, and a few turns played from the link in bin/.
# Usage: installed.sh GAME install|package, GAME lying in its build folder.
set -uo pipefail
build=$(dirname "$1")
how=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
id=org.justicedept.JusticeDept
scratch=$(mktemp -d)
trap 'xsession_stop; rm -rf "$scratch"' EXIT

case "$how" in
    install)
        cmake --install "$build" --prefix "$scratch/root" >/dev/null || xsession_fail "cmake --install failed"
        prefix="$scratch/root"
        ;;
    package)
        (cd "$build" && cpack -B "$scratch/package" >/dev/null) || xsession_fail "cpack failed"
        deb=$(ls "$scratch"/package/*.deb) || xsession_fail "no Debian package"
        echo "ok: built $(basename "$deb")"
        depends=$(dpkg-deb -f "$deb" Depends)
        for needed in libqt6widgets6 fonts-ocr-a fonts-liberation2; do
            [[ "$depends" == *"$needed"* ]] || xsession_fail "the package does not depend on $needed: $depends"
        done
        echo "ok: depends on $depends"
        dpkg-deb -x "$deb" "$scratch/root" || xsession_fail "dpkg-deb -x failed"
        prefix="$scratch/root/usr"
        ;;
    *) echo "usage: $0 GAME install|package" >&2; exit 2 ;;
esac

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
echo "ok: layout, desktop entry and metainfo"

command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb to play in"; exit 77; }
xsession_start || exit 1
cd "$scratch" || exit 1
xsession_open_test "$prefix/bin/justice-dept"
xsession_click "$screen" slot1
sleep 0.2
xsession_expect "the Queen, from Perp.jpg" "$(xsession_card_face "$screen" 1)" find
sleep 1
xsession_expect "slot 1 after the deal, from CrestofJustice.jpg" "$(xsession_card_face "$screen" 1)" facedown
wmctrl -c "Justice Dept."
xsession_wait_exit
xsession_expect "exit status" "$XSESSION_STATUS" 0
