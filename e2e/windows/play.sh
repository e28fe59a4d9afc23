#!/usr/bin/env bash
# The program for Windows under Wine, in a virtual X server with a window manager: a choice, a
# deal and Exit, with the pictures read from the program's folder; then, with Perp.jpg gone,
# the failure's dialog and status.
# Usage: play.sh PROGRAM SCREENSHOT_FOLDER
set -uo pipefail
program=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/winesession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: no Wine"; exit 77; }
mkdir -p "$shots"

# The program takes Qt's platform for Windows, which draws through Wine's own X client.
xsession_launch() {
    XSESSION_LOG="$XSESSION_DIR/game.log"
    env -u QT_QPA_PLATFORM "$@" >"$XSESSION_LOG" 2>&1 &
    XSESSION_GAME_PID=$!
}

xsession_start || exit 1
folder=$(mktemp -d)
trap 'xsession_stop; winesession_stop; rm -rf "$folder"' EXIT
winesession_start || xsession_fail "no Wine prefix"

# The unpacked zip: the program and its pictures in a folder of their own.
cp "$program" "$(dirname "$program")"/{CrestofJustice.jpg,Perp.jpg,Zumbrel3.jpg} "$folder"
cd "$folder" || exit 1

xsession_open_test --no-start bash "$here/wine.sh" "$folder/justice-dept.exe"
xsession_screenshot "$shots/1-instructions.png"
xsession_expect "test screen on opening" "$(xsession_panel "$screen")" instructions
xsession_click "$screen" Starttestbutton
sleep 0.5
xsession_expect "after StartTest" "$(xsession_panel "$screen")" cards
xsession_click "$screen" slot1
sleep 0.3
xsession_screenshot "$shots/2-choice.png"
xsession_expect "the chosen card, from Perp.jpg or Zumbrel3.jpg" "$(xsession_turned "$screen" 1)" turned
sleep 1.2
xsession_expect "slot 1 after the deal, from CrestofJustice.jpg" "$(xsession_card_face "$screen" 1)" facedown
xdotool windowactivate --sync "$menu"
sleep 0.5
xsession_click "$menu" Exit
xsession_wait_exit
xsession_expect "exit status after Exit" "$XSESSION_STATUS" 0

# No one knows where the Queen lies, so slot 1 is chosen, deal after deal, until the choice
# needs Perp.jpg.
rm "$folder/Perp.jpg"
xsession_open_test bash "$here/wine.sh" "$folder/justice-dept.exe"
dialog_shown() {
    xdotool search --onlyvisible --name '^Justice Dept\.$' 2>/dev/null | grep -vxq "$menu"
}
for turn in $(seq 1 40); do
    xsession_click "$screen" slot1
    sleep 0.3
    dialog_shown && break
    xsession_expect "a choice before Perp.jpg is needed" "$(xsession_card_face "$screen" 1)" miss
    sleep 0.9
done
dialog=$(xsession_wait_window "Justice Dept." "$menu") || xsession_fail "no dialog for the missing Perp.jpg"
sleep 0.5
xsession_screenshot "$shots/3-missing-picture.png"
xsession_expect "windows on screen with the dialog" "$(xdotool search --onlyvisible --name '.' 2>/dev/null |
    while read -r window; do xdotool getwindowname "$window"; done | grep -cE '^(Justice Dept\.|Vlo Test)$')" 1
xdotool windowactivate --sync "$dialog" key Return
xsession_wait_exit
xsession_expect "exit status after the dialog" "$XSESSION_STATUS" 1
