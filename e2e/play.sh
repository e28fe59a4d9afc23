#!/usr/bin/env bash
# A whole test played with the mouse on the real program, with screenshots of every stage.
# Usage: play.sh GAME SCREENSHOT_FOLDER
set -uo pipefail
game=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
mkdir -p "$shots"
xsession_start || exit 1
trap xsession_stop EXIT

# Started from another folder, through a link, the game still finds its pictures.
elsewhere=$(mktemp -d)
ln -s "$game" "$elsewhere/justice-dept"
cd "$elsewhere" || exit 1
xsession_launch "$elsewhere/justice-dept"

menu=$(xsession_wait_window "Justice Dept.") || xsession_fail "no menu screen"
xsession_expect "menu screen's outer corner" "$(xsession_frame_corner "$menu")" "0 0"
xsession_expect "test screen before training" "$(xdotool search --onlyvisible --name '^Vlo Test$' | wc -l)" 0
xsession_screenshot "$shots/1-menu.png"

xsession_click "$menu" Command1
screen=$(xsession_wait_window "Vlo Test") || xsession_fail "no test screen"
sleep 0.3
xsession_expect "test screen on opening" "$(xsession_panel "$screen")" instructions
xsession_expect "Restart on opening" "$(xsession_looks "$screen" 194 470)" dark
xsession_screenshot "$shots/2-instructions.png"

xsession_click "$screen" Starttestbutton
sleep 0.3
xsession_expect "after StartTest" "$(xsession_panel "$screen")" cards
xsession_click "$screen" slot2
sleep 0.2
xsession_expect "first choice, in slot 2" "$(xsession_turned "$screen" 2)" turned

# Opening and closing the Help menu, or visiting another application, is no new activation.
xdotool mousemove --window "$screen" 20 10 click 1
sleep 0.4
xsession_screenshot "$shots/help-menu.png"
xdotool key Escape
sleep 0.3
xdotool key Escape
sleep 0.3
xsession_expect "after the Help menu" "$(xsession_panel "$screen")" cards

xmessage -geometry +300+650 "another application" &
other=$!
other_window=$(xsession_wait_window "xmessage") || xsession_fail "no other application"
xdotool windowactivate --sync "$other_window"
sleep 0.3
xdotool windowactivate --sync "$screen"
sleep 0.3
xsession_expect "after another application" "$(xsession_panel "$screen")" cards
kill "$other"

# The menu screen brought to the front and the test screen back, as a window list brings them:
# the player's own switch, so the test starts again.
xdotool windowactivate --sync "$menu"
sleep 0.3
xdotool windowactivate --sync "$screen"
sleep 0.3
xsession_expect "after the menu screen in front" "$(xsession_panel "$screen")" instructions
xsession_click "$screen" Starttestbutton
sleep 0.3

# Coming back from a click on the menu screen starts the test again.
xdotool windowactivate --sync "$menu"
sleep 0.3
xdotool mousemove --window "$menu" 100 100 click 1
sleep 0.3
xdotool windowactivate --sync "$screen"
sleep 0.3
xsession_expect "after a click on the menu screen" "$(xsession_panel "$screen")" instructions

xsession_click "$screen" Starttestbutton
sleep 0.3
finds=0
misses=0
for turn in $(seq 1 21); do
    slot=$(( (turn % 3) + 1 ))
    xsession_click "$screen" "slot$slot"
    sleep 0.15
    [ "$turn" -eq 21 ] && break
    face=$(xsession_card_face "$screen" "$slot")
    case "$face" in
        find)
            finds=$((finds + 1))
            [ "$finds" -eq 1 ] && xsession_screenshot "$shots/3-find.png"
            ;;
        miss)
            misses=$((misses + 1))
            [ "$misses" -eq 1 ] && xsession_screenshot "$shots/4-miss.png"
            ;;
        *) xsession_fail "turn $turn: slot $slot shows $face" ;;
    esac
    if [ "$turn" -eq 20 ]; then
        xsession_expect "Restart after twenty turns" "$(xsession_looks "$screen" 194 470)" light
        xsession_expect "Exit after twenty turns" "$(xsession_looks "$screen" 538 470)" light
        xsession_screenshot "$shots/5-final.png"
    else
        xsession_expect "Restart on turn $turn" "$(xsession_looks "$screen" 194 470)" dark
    fi
    sleep 0.8
    xsession_expect "slot $slot after the deal" "$(xsession_card_face "$screen" "$slot")" facedown
done
echo "ok: $finds finds and $misses misses in twenty turns"

xsession_wait_hidden "$screen" || xsession_fail "the test screen stayed after the 21st choice"
xsession_is_viewable "$menu" || xsession_fail "the menu screen is gone"
sleep 0.3
xsession_screenshot "$shots/6-menu-again.png"

# The same test screen comes back, with a new test.
xsession_click "$menu" Command1
again=$(xsession_wait_window "Vlo Test") || xsession_fail "no test screen the second time"
xsession_expect "the test screen's window" "$again" "$screen"
sleep 0.3
xsession_expect "test screen on coming back" "$(xsession_panel "$screen")" instructions
xdotool windowactivate --sync "$menu"
sleep 0.3

xsession_click "$menu" Exit
xsession_wait_exit
xsession_expect "exit status" "$XSESSION_STATUS" 0
xsession_expect "windows left" "$(xdotool search --name '^(Vlo Test|Justice Dept\.)$' 2>/dev/null | wc -l)" 0
rm -rf "$elsewhere"
