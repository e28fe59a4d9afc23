#!/usr/bin/env bash
# The game as a native Wayland client of weston: the flow of a test, the Help menu, another
# client's window, the menu screen and back, the close control, 21 turns and Exit.
# Usage: wayland.sh GAME SCREENSHOT_FOLDER
set -uo pipefail
game=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/waylandsession.sh"
wsession_require
mkdir -p "$shots"
wsession_start || exit 1
trap xsession_stop EXIT

wsession_launch "$game"
wsession_wait_front menu || xsession_fail "no menu screen"
# A window just mapped may not take input yet.
sleep 0.5
xsession_screenshot "$shots/1-menu.png"

wsession_click Command1
wsession_wait_front test || xsession_fail "the training button showed no test screen"
sleep 0.3
xsession_expect "test screen on opening" "$(wsession_panel)" instructions
xsession_screenshot "$shots/2-instructions.png"

wsession_click Starttestbutton
sleep 0.3
xsession_expect "after StartTest" "$(wsession_panel)" cards
wsession_click slot2
sleep 0.2
face=$(wsession_card_face 2)
case "$face" in
    find | miss) echo "ok: first choice, in slot 2, shows the $face picture" ;;
    *) xsession_fail "first choice, in slot 2: shows $face" ;;
esac
xsession_screenshot "$shots/3-choice.png"
sleep 0.9
xsession_expect "slot 2 after the deal" "$(wsession_card_face 2)" facedown

# Opening and closing the Help menu is no new activation.
read -r left top <<<"$WSESSION_ORIGIN"
xdotool mousemove $((left + 20)) $((top - 10)) click 1
sleep 0.4
xsession_screenshot "$shots/4-help.png"
xdotool key Escape
sleep 0.3
xsession_expect "after the Help menu" "$(wsession_panel)" cards

# Another client's window in front, then the test screen clicked again: the test goes on.
env -u DISPLAY WAYLAND_DISPLAY=wayland-game weston-fullscreen -w 800 -h 600 >/dev/null 2>&1 &
other=$!
sleep 1
xsession_screenshot "$shots/5-other-client.png"
[ "$(wsession_panel)" != cards ] || xsession_fail "the other client's window is not in front"
kill "$other"
wait "$other" 2>/dev/null
xdotool mousemove $((left + 700)) $((top + 20)) click 1
sleep 0.3
xsession_expect "after another client's window" "$(wsession_panel)" cards

# To the menu screen and back, by weston's window switcher: the test goes on; with a click on
# the menu screen in between, it starts again.
switch_window() {
    xdotool keydown super key Tab keyup super
    sleep 0.4
}
switch_window
wsession_wait_front menu || xsession_fail "the window switcher did not bring the menu screen forward"
switch_window
wsession_wait_front test || xsession_fail "the window switcher did not bring the test screen back"
xsession_expect "back from the menu screen, untouched" "$(wsession_panel)" cards
switch_window
wsession_wait_front menu || xsession_fail "the window switcher did not bring the menu screen forward again"
read -r menu_left menu_top <<<"$WSESSION_ORIGIN"
xdotool mousemove $((menu_left + 100)) $((menu_top + 100)) click 1
sleep 0.3
switch_window
wsession_wait_front test || xsession_fail "the window switcher did not bring the test screen back again"
xsession_expect "back from a click on the menu screen" "$(wsession_panel)" instructions

# The training button brings a test screen that lies behind the menu to the front, anew.
wsession_click Starttestbutton
sleep 0.3
switch_window
wsession_wait_front menu || xsession_fail "the menu screen did not come forward"
wsession_click Command1
wsession_wait_front test || xsession_fail "the training button left the test screen behind the menu"
sleep 0.3
xsession_expect "the test screen brought forward by the training button" "$(wsession_panel)" instructions

# The close control hides the test screen and leaves the menu screen.
xdotool mousemove $((WSESSION_LEFT + 781)) $((WSESSION_TOP + 14)) click 1
wsession_wait_front menu || xsession_fail "the close control left the test screen"
xsession_running || xsession_fail "the close control ended the game"

# A whole test, then the 21st choice hands back to the menu screen.
wsession_click Command1
wsession_wait_front test || xsession_fail "no test screen for a whole test"
sleep 0.3
wsession_click Starttestbutton
sleep 0.3
for turn in $(seq 1 21); do
    wsession_click "slot$(( (turn % 3) + 1 ))"
    [ "$turn" -eq 21 ] && break
    sleep 0.85
    if [ "$turn" -eq 20 ]; then
        xsession_expect "Restart after twenty turns" "$(wsession_looks 194 470)" light
        xsession_screenshot "$shots/6-final.png"
    fi
done
wsession_wait_front menu || xsession_fail "the 21st choice did not hand back to the menu screen"

wsession_click Exit
xsession_wait_exit
xsession_expect "exit status" "$XSESSION_STATUS" 0
