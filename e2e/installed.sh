#!/usr/bin/env bash
# The game as installed by cmake --install: the layout, the desktop files, icons that are shapes
# on transparency, the manual page, the docs, an executable hardened as its build asks and with
# no search path, and a few turns played from the link in bin/.
# Usage: installed.sh GAME HARDENING, GAME lying in its build folder, HARDENING what the build
# asks of the executable: all, unfortified (all but checked libc calls) or none.
set -uo pipefail
build=$(dirname "$1")
hardening=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
source "$here/transparency.sh"
id=org.justicedept.JusticeDept
scratch=$(mktemp -d)
trap 'xsession_stop; rm -rf "$scratch"' EXIT

cmake --install "$build" --prefix "$scratch/root" >/dev/null || xsession_fail "cmake --install failed"
prefix="$scratch/root"

xsession_expect "the link in bin/" "$(readlink "$prefix/bin/justice-dept")" "../lib/justice-dept/justice-dept"
xsession_expect "the program's folder" "$(LC_ALL=C ls "$prefix/lib/justice-dept" | tr '\n' ' ')" "$(printf '%s\n' "${JUSTICE_PICTURES[@]}" justice-dept | LC_ALL=C sort | tr '\n' ' ')"
for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] || xsession_fail "no ${size}px icon"
    transparency_check "$icon" || xsession_fail "the ${size}px icon is an opaque square"
done
icon="$prefix/share/icons/hicolor/scalable/apps/$id.svg"
[ -f "$icon" ] || xsession_fail "no scalable icon"
transparency_check "$icon" || xsession_fail "the scalable icon is an opaque square"
desktop-file-validate "$prefix/share/applications/$id.desktop" || xsession_fail "the desktop entry is not valid"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
    xsession_fail "the metainfo is not valid"
[ -f "$prefix/share/man/man6/justice-dept.6" ] || xsession_fail "no manual page"
for doc in README.md CHANGELOG.md; do
    [ -f "$prefix/share/doc/justice-dept/$doc" ] || xsession_fail "no $doc in share/doc/justice-dept"
done
echo "ok: layout, desktop entry, metainfo, manual page and docs"

program="$prefix/lib/justice-dept/justice-dept"
search_path=$(readelf -d "$program" | grep -E 'R(UN)?PATH')
[ -z "$search_path" ] || xsession_fail "the installed executable carries a search path: $search_path"
echo "ok: no RUNPATH"

# A plain build has the protections of a hardened distribution package, as far as its build type
# allows. The C library's start files carry no control-flow marking, so no executable does.
case $hardening in
    none) echo "ok: no protections asked of this build" ;;
    all | unfortified)
        checks=(--nocfprotection)
        [ "$hardening" = unfortified ] && checks+=(--nofortify)
        if command -v hardening-check >/dev/null; then
            hardening-check "${checks[@]}" "$program" || xsession_fail "the executable is not hardened"
        fi
        ;;
    *) xsession_fail "unknown hardening $hardening" ;;
esac

cd "$scratch" || exit 1
xsession_play_installed "$prefix/bin/justice-dept"
