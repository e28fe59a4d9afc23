#!/usr/bin/env bash
# What a Windows player unpacks: the program, its pictures, a README and the licences, the
# program a windowed 64-bit one that needs no DLL but Windows' own, with the game's icon in
# five sizes, each but the built-in one a shape on transparency as Windows shows it, a manifest
# and a complete version.
# Usage: zip.sh ZIP ICON SHELLPROBE
set -uo pipefail
zip=$1
icon=$2
probe=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/../transparency.sh"
for tool in wine wrestool icotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

(cd "$folder" && cmake -E tar xf "$zip") || xsession_fail "cannot unpack $zip"
game=$(basename "$zip" -windows-x64.zip)
xsession_expect "files in the zip" "$(cd "$folder" && find . -type f | sort | tr '\n' ' ')" \
    "$(printf "./$game/%s\n" "${JUSTICE_PICTURES[@]}" LICENSE.txt README.txt \
        justice-dept.exe licences/{Apache-2.0,GFDL-1.3,GPL-2,GPL-3,LGPL-2.1,LGPL-2,LGPL-3}.txt \
        licences/{Liberation-Sans-font,MinGW-w64,OCR-A-font,Qt-GPL-3.0,Qt-LGPL-3.0,Qt,Source}.txt | sort | tr '\n' ' ')"
# The licences are the texts themselves: nothing points into a folder Windows lacks.
pointers=$(grep -rl '/usr/share/common-licenses' "$folder/$game" | tr '\n' ' ')
xsession_expect "licences that point into a Debian folder" "${pointers:-none}" none
qt_source=$(tr -d '\r' <"$folder/$game/README.txt" | grep -o 'qt6-base_[^ ]*\.dsc' | head -n 1)
for topic in 'unpack the whole zip first' "$game-source.tar.gz" "${qt_source:-qt6-base_VERSION.dsc}" \
    './scripts/windows' 'JUSTICE_QT_SOURCE=' 'OCR-A, which is in the public domain' 'Uninstall'; do
    grep -qF "$topic" "$folder/$game/README.txt" || xsession_fail "README.txt does not say \"$topic\""
done
tr -d '\r' <"$folder/$game/README.txt" | grep -qF "$(tr -d '\r' <"$folder/$game/licences/Source.txt")" ||
    xsession_fail "README.txt does not say what licences/Source.txt says"
echo "ok: README.txt says how to unpack, which files are the source, how to rebuild and relink, and to remove"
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

# The program's icon holds its built-in 32 x 32 image as the icon file holds it after its
# 22-byte header, and the images of 16, 24, 48 and 256 pixels drawn from the scalable icon.
hex() { od -An -tx1 -v "$@" | tr -d ' \n'; }
hex "$exe" >"$folder/exe.hex"
images=("$icon" "$here"/../../packaging/icons/{16x16,24x24,48x48,256x256}/apps/org.justicedept.JusticeDept.png)
for image in "${images[@]}"; do
    if [ "$image" = "$icon" ]; then
        bytes=$(tail -c +23 "$image" | hex)
    else
        bytes=$(hex "$image")
    fi
    grep -qF "$bytes" "$folder/exe.hex" || xsession_fail "the program's icon lacks $(basename "$(dirname "$(dirname "$image")")") ($image)"
done
echo "ok: the program's icon holds the built-in 32 x 32 and 16, 24, 48 and 256 pixels"

# Read out of the program, each image but the built-in one is a shape on transparency, and
# Windows loads it with the pixels of its PNG: neither opaque nor with red and blue swapped.
wrestool -x -t 14 "$exe" -o "$folder/group.ico" && mkdir "$folder/icons" &&
    icotool -x -o "$folder/icons" "$folder/group.ico" || xsession_fail "cannot read the icon out of the program"
WINEPREFIX=$(bash "$here/wine.sh" --prefix) || xsession_fail "no Wine prefix"
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for image in "$folder"/icons/*.png; do
    size=$(basename "$image" | sed 's/.*_\([0-9]*\)x[0-9]*x[0-9]*\.png$/\1/')
    [ "$size" = 32 ] && continue
    transparency_check "$image" || xsession_fail "the program's icon of $size pixels is an opaque square"
    wine "$probe" icon "Z:${exe//\//\\}" "$size" </dev/null >"$folder/loaded" 2>/dev/null ||
        xsession_fail "Windows cannot load the program's icon of $size pixels"
    cmp -s <(tr -d '\r' <"$folder/loaded") <(convert "$image" -depth 8 rgba:- | od -An -tx1 -v -w4 | tr -d ' ') ||
        xsession_fail "Windows shows the program's icon of $size pixels otherwise than drawn"
    echo "ok: the program's icon of $size pixels is a shape on transparency, as Windows shows it"
done

# The manifest: per-monitor DPI awareness, Windows 10 and 11, and UTF-8 as the code page.
manifest=$(strings -a -n 8 "$exe" | sed -n '/<assembly/,/<\/assembly>/p')
for part in '<dpiAwareness[^>]*>PerMonitorV2' '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
    '<activeCodePage[^>]*>UTF-8</activeCodePage>'; do
    grep -q "$part" <<<"$manifest" || xsession_fail "the manifest lacks $part"
done
echo "ok: the manifest declares per-monitor DPI awareness, Windows 10 and 11, and UTF-8"

# The version resource, in UTF-16 as Windows keeps it.
version=$(strings -a -el "$exe")
for field in ProductName CompanyName FileDescription LegalCopyright FileVersion ProductVersion; do
    value=$(grep -A1 -x "$field" <<<"$version" | sed -n 2p)
    [ -n "$value" ] || xsession_fail "the version resource has no $field"
    echo "ok: $field is \"$value\""
done
xsession_expect "version" "$(grep -A1 -x FileVersion <<<"$version" | sed -n 2p)" "${game#justice-dept-}"
