#!/usr/bin/env bash
# What a Windows player unpacks: the program, its pictures and the licences, the program a
# windowed 64-bit one with the game's icon that needs no DLL but Windows' own.
# Usage: zip.sh ZIP ICON
set -uo pipefail
zip=$1
icon=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
command -v wine >/dev/null || { echo "SKIP: no Wine"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

(cd "$folder" && cmake -E tar xf "$zip") || xsession_fail "cannot unpack $zip"
game=$(basename "$zip" -windows-x64.zip)
xsession_expect "files in the zip" "$(cd "$folder" && find . -type f | sort | tr '\n' ' ')" \
    "./$game/CrestofJustice.jpg ./$game/LICENSE.txt ./$game/Perp.jpg ./$game/Zumbrel3.jpg ./$game/justice-dept.exe ./$game/licences/MinGW-w64.txt ./$game/licences/OCR-A-font.txt ./$game/licences/Qt-GPL-3.0.txt ./$game/licences/Qt-LGPL-3.0.txt ./$game/licences/Qt.txt "
exe="$folder/$game/justice-dept.exe"
headers=$(x86_64-w64-mingw32-objdump -p "$exe")
xsession_expect "program format" "$(grep -o 'file format [a-z0-9-]*' <<<"$headers")" "file format pei-x86-64"
xsession_expect "subsystem" "$(awk '/^Subsystem/ { print $3, $4 }' <<<"$headers")" "(Windows GUI)"

# Every DLL it imports is one of Windows' own, as Wine's copy of the system folder has them, or
# one of the API sets that Windows' loader resolves to them.
system="$(bash "$here/wine.sh" --prefix)/drive_c/windows/system32" || xsession_fail "no Wine prefix"
foreign=$(awk '/DLL Name:/ { print $3 }' <<<"$headers" | sort -u | grep -v '^api-ms-win-' | while read -r dll; do
    [ -n "$(find "$system" -maxdepth 1 -iname "$dll" -print -quit)" ] || echo "$dll"
done | tr '\n' ' ')
xsession_expect "DLLs from outside Windows" "${foreign:-none}" none

# The icon's image, as the icon file holds it after its 22-byte header, is the program's icon
# resource.
hex() { od -An -tx1 -v "$@" | tr -d ' \n'; }
if hex "$exe" | grep -qF "$(tail -c +23 "$icon" | hex)"; then
    echo "ok: the program's icon is the game's"
else
    xsession_fail "the program does not carry the game's icon"
fi
