#!/usr/bin/env bash
# Runs a Qt test of the Windows build on Qt's platform for Windows, which sets its text through
# Windows' own font rendering, in a virtual X server with a window manager, in a Wine prefix
# with no Windows fonts: Wine sees only its own faces, not those of this machine, so that the
# program has only the faces it carries and those that any Windows has under their names.
# Usage: desktop.sh TEST_PROGRAM [TEST_FUNCTION...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/winesession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
xsession_start || exit 1
trap 'xsession_stop; winesession_stop' EXIT
winesession_start || { echo "no Wine prefix" >&2; exit 1; }
# Wine finds the machine's faces through fontconfig, and keeps those it found in the registry;
# a configuration without folders hides them, and the registry forgets them.
sed -i '/^"[^"]*"="Z:\\\\usr\\\\share\\\\fonts\\\\/d' "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg"
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' "$WINESESSION_DIR/fontconfig" \
    >"$WINESESSION_DIR/fonts.conf"
export FONTCONFIG_FILE="$WINESESSION_DIR/fonts.conf"
QT_QPA_PLATFORM=windows bash "$here/wine.sh" "$@"
