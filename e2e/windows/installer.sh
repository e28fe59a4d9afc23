#!/usr/bin/env bash
# The installer under Wine, as a player without administrator rights runs it: a silent install
# puts every file of the zip, and an uninstaller, in the player's own programs folder, with an
# entry in the Start menu, described, and one in the player's list of apps that points at the
# README, and the same once more over that
# install; the installed game plays a turn and ends from Exit with status 0; a silent uninstall
# then leaves nothing of it behind.
# Usage: installer.sh INSTALLER ZIP
set -uo pipefail
installer=$1
zip=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/winesession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: no Wine"; exit 77; }

xsession_start || exit 1
scratch=$(mktemp -d)
trap 'xsession_stop; winesession_stop; rm -rf "$scratch"' EXIT
winesession_start || xsession_fail "no Wine prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine makes a desktop entry and icons of every Start menu entry: here, not in the home folder.
export XDG_DATA_HOME="$scratch/data"

# Runs a Windows program to its end, and every program it started with it.
run() {
    wine "$@" </dev/null >>"$scratch/wine.log" 2>&1
    local status=$?
    timeout 120 wineserver --wait
    return "$status"
}
unix_folder() {
    winepath -u "$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')" 2>/dev/null
}
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\justice-dept'
registered() {
    wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}

folder="$(unix_folder LOCALAPPDATA)/Programs/Justice Dept"
shortcut="$(unix_folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Justice Dept..lnk"
[ -n "$folder" ] || xsession_fail "no local application data folder in the Wine prefix"

run "$installer" /S || xsession_fail "the silent install failed"
# Over an install, the earlier one goes first: what follows holds for the second.
run "$installer" /S || xsession_fail "the silent install over an install failed"
(cd "$scratch" && cmake -E tar xf "$zip") || xsession_fail "cannot unpack $zip"
unpacked=$(echo "$scratch"/justice-dept-*)
xsession_expect "files installed" "$(cd "$folder" && find . -type f | sort | tr '\n' ' ')" \
    "$( (cd "$unpacked" && find . -type f; echo ./uninstall.exe) | sort | tr '\n' ' ')"
for file in $(cd "$unpacked" && find . -type f); do
    cmp -s "$unpacked/$file" "$folder/$file" || xsession_fail "$file is not the zip's"
done
echo "ok: every installed file is the zip's"
[ -f "$shortcut" ] || xsession_fail "no Start menu entry \"Justice Dept.\""
strings -a -el "$shortcut" | grep -qi 'Justice Dept\\justice-dept\.exe$' ||
    xsession_fail "the Start menu entry does not start the installed game"
echo "ok: the Start menu entry starts the installed game"
description=$(tr -d '\r' <"$here/../../CMakeLists.txt" | sed -n 's/^ *DESCRIPTION "\(.*\)"$/\1/p')
strings -a -el "$shortcut" | grep -qF "$description" ||
    xsession_fail "the Start menu entry is not described as \"$description\""
echo "ok: the Start menu entry's tip is \"$description\""

xsession_expect "name in the list of apps" "$(registered DisplayName)" "Justice Dept."
version=$(basename "$unpacked"); version=${version#justice-dept-}
xsession_expect "version in the list of apps" "$(registered DisplayVersion)" "$version"
xsession_expect "icon in the list of apps" "$(registered DisplayIcon)" \
    "$(winepath -w "$folder/justice-dept.exe" 2>/dev/null | tr -d '\r'),0"
readme=$(winepath -w "$folder/README.txt" 2>/dev/null | tr -d '\r')
xsession_expect "help link in the list of apps" "$(registered HelpLink)" "$readme"
xsession_expect "readme in the list of apps" "$(registered Readme)" "$readme"
xsession_expect "uninstaller in the list of apps" "$(registered QuietUninstallString)" \
    "\"$(winepath -w "$folder/uninstall.exe" 2>/dev/null | tr -d '\r')\" /S"
size=$(( $(registered EstimatedSize) ))
kilobytes=$(( $(du -sbc "$folder" | tail -n 1 | cut -f 1) / 1024 ))
[ "$size" -gt 0 ] && [ $((size - kilobytes)) -le 64 ] && [ $((kilobytes - size)) -le 64 ] ||
    xsession_fail "size in the list of apps: $size kB for $kilobytes kB installed"
echo "ok: size in the list of apps is $size kB"

# The installed game, started from its own folder as the Start menu starts it.
winesession_open_test wine "$folder/justice-dept.exe"
winesession_play_turn_and_exit

run "$folder/uninstall.exe" /S || xsession_fail "the silent uninstall failed"
[ ! -e "$folder" ] || xsession_fail "left in the install folder: $(cd "$folder" && find . | tr '\n' ' ')"
echo "ok: the install folder is gone"
[ ! -e "$shortcut" ] || xsession_fail "the Start menu entry is left"
echo "ok: the Start menu entry is gone"
wine reg query "$key" >/dev/null 2>&1 && xsession_fail "the game is left in the list of apps"
echo "ok: the list of apps no longer holds the game"
