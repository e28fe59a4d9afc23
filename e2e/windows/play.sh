#!/usr/bin/env bash
# The program for Windows under Wine, in a virtual X server with a window manager, as the zip
# unpacks it: a choice, a deal and Exit, with the pictures read from the program's folder;
# then, with the find's picture file gone, the failure's dialog and status.
# Usage: play.sh ZIP SCREENSHOT_FOLDER
set -uo pipefail
zip=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/winesession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: no Wine"; exit 77; }
mkdir -p "$shots"

xsession_start || exit 1
scratch=$(mktemp -d)
trap 'xsession_stop; winesession_stop; rm -rf "$scratch"' EXIT
winesession_start || xsession_fail "no Wine prefix"

(cd "$scratch" && cmake -E tar xf "$zip") || xsession_fail "cannot unpack $zip"
folder=$(echo "$scratch"/justice-dept-*)
cd "$folder" || exit 1

winesession_open_test bash "$here/wine.sh" "$folder/justice-dept.exe"
xsession_screenshot "$shots/1-instructions.png"
winesession_play_turn_and_exit "$shots"

# No one knows where the Queen lies, so slot 1 is chosen, deal after deal, until the choice
# needs the find's picture file.
rm "$folder/$JUSTICE_FIND_PICTURE"
winesession_open_test bash "$here/wine.sh" "$folder/justice-dept.exe"
xsession_click "$screen" Starttestbutton
winesession_expect "after StartTest" cards xsession_panel "$screen"
dialog_shown() {
    xdotool search --onlyvisible --name "$(xsession_title_pattern "$JUSTICE_GAME_TITLE")" 2>/dev/null | grep -vxq "$menu"
}
for turn in $(seq 1 40); do
    winesession_choose_slot1 dialog_shown || xsession_fail "slot 1 neither turns nor fails"
    dialog_shown && break
    xsession_expect "a choice before $JUSTICE_FIND_PICTURE is needed" "$(xsession_card_face "$screen" 1)" miss
    winesession_expect "slot 1 after the deal" facedown xsession_card_face "$screen" 1
done
dialog=$(winesession_wait_window "$JUSTICE_GAME_TITLE" "$menu") || xsession_fail "no dialog for the missing $JUSTICE_FIND_PICTURE"
# Drawn once its face is Windows' light grey, not the black of a window not yet painted.
winesession_expect "the dialog's face" light xsession_looks "$dialog" 8 8
xsession_screenshot "$shots/3-missing-picture.png"
xsession_expect "windows on screen with the dialog" "$(xdotool search --onlyvisible --name '.' 2>/dev/null |
    while read -r window; do xdotool getwindowname "$window"; done | grep -cE "$(xsession_titles_pattern)")" 1
xdotool windowactivate --sync "$dialog" key Return
winesession_wait_exit
xsession_expect "exit status after the dialog" "$XSESSION_STATUS" 1
