#!/usr/bin/env bash
# The installer under Wine as a player goes through it, page by page, with the mouse: a welcome,
# the folder (the player's own programs folder), the progress, and a finish page that offers to
# start the game, ticked, and to show README.txt, not ticked. Finish starts the installed game,
# which shows its menu screen and ends from Exit. The controls are read through Windows' own calls.
# Usage: installerpages.sh INSTALLER SHELLPROBE [SCREENSHOT_FOLDER]
set -uo pipefail
installer=$1
probe=$2
shots=${3:-}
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
[ -z "$shots" ] || mkdir -p "$shots"

# The installer's visible controls, a line each: class, text, ticked, enabled, rectangle.
controls() {
    wine "$probe" controls "Justice Dept. Setup" </dev/null >"$scratch/controls" 2>/dev/null
    tr -d '\r' <"$scratch/controls"
}

# Waits until the installer shows an enabled control of this class and text; sets $control to
# its line.
await_control() {
    local class=$1 text=$2
    shown() {
        control=$(controls | class=$class text=$text awk -F '\t' \
            '$1 == ENVIRON["class"] && $2 == ENVIRON["text"] && $4 == "enabled"' | head -n 1)
        [ -n "$control" ]
    }
    winesession_poll shown ||
        xsession_fail "the installer shows no $class \"$text\"; it shows: $(controls | cut -f 1,2 | tr '\t\n' ' ;')"
}

# Clicks the middle of the control that await_control found.
click_control() {
    local left top width height
    read -r left top width height <<<"$(cut -f 5 <<<"$control")"
    xdotool mousemove "$((left + width / 2))" "$((top + height / 2))" click 1
}

wine "$installer" </dev/null >"$scratch/installer.log" 2>&1 &
installer_pid=$!

await_control Static "Welcome to Justice Dept. Setup"
[ -z "$shots" ] || xsession_screenshot "$shots/1-welcome.png"
echo "ok: the welcome page"
await_control Button "&Next >"
click_control

await_control Button "&Install"
folder=$(winepath -w "$(winepath -u "$(wine cmd /c echo "%LOCALAPPDATA%" 2>/dev/null | tr -d '\r')")/Programs/Justice Dept" 2>/dev/null | tr -d '\r')
await_control Edit "$folder"
[ -z "$shots" ] || xsession_screenshot "$shots/2-folder.png"
echo "ok: the folder page offers $folder"
await_control Button "&Install"
click_control

await_control Button "&Finish"
await_control Static "Completing Justice Dept. Setup"
[ -z "$shots" ] || xsession_screenshot "$shots/3-finish.png"
await_control Button "&Run Justice Dept."
xsession_expect "the finish page's Run Justice Dept." "$(cut -f 3 <<<"$control")" checked
await_control Button "Show README.txt"
xsession_expect "the finish page's Show README.txt" "$(cut -f 3 <<<"$control")" unchecked
echo "ok: the finish page offers to start the game, ticked, and to show README.txt"
await_control Button "&Finish"
click_control

# The game, as Finish started it: the program of the installed folder, under Wine a process
# whose command line is its Windows path.
menu=$(xsession_wait_menu) || xsession_fail "Finish did not start the game"
game_pid=$(xprop -id "$menu" _NET_WM_PID | awk '{ print $3 }')
xsession_expect "the program that Finish started" "$(tr '\0' '\n' <"/proc/$game_pid/cmdline" | head -n 1)" \
    "$folder\\justice-dept.exe"
echo "ok: Finish started the installed game"
wait "$installer_pid" || xsession_fail "the installer ended with status $?"
xsession_click "$menu" Exit
game_ended() { [ ! -e "/proc/$game_pid" ]; }
winesession_poll game_ended || xsession_fail "the game did not end from Exit"
echo "ok: the game ends from Exit"

wine "$(winepath -u "$folder")/uninstall.exe" /S </dev/null >>"$scratch/installer.log" 2>&1
timeout 120 wineserver --wait
[ ! -e "$(winepath -u "$folder")" ] || xsession_fail "the silent uninstall left the install folder"
echo "ok: removed again"
