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
xsession_screenshot "$shots/1-menu.png"

wsession_click_until Command1 test || xsession_fail "the training button showed no test screen"
xsession_expect "test screen on opening" "$(wsession_await_panel instructions)" instructions
xsession_screenshot "$shots/2-instructions.png"

wsession_click Starttestbutton
xsession_expect "after StartTest" "$(wsession_await_panel cards)" cards
face=$(wsession_choose 2)
case "$face" in
    find | miss) echo "ok: first choice, in slot 2, shows the $face picture" ;;
    *) xsession_fail "first choice, in slot 2: shows $face" ;;
esac
xsession_screenshot "$shots/3-choice.png"
xsession_expect "slot 2 after the deal" "$(wsession_await_face 2 facedown)" facedown

# Opening and closing the Help menu is no new activation.
read -r left top <<<"$WSESSION_ORIGIN"
xdotool mousemove $((left + 20)) $((top - 10)) click 1
# The menu's items, light, come down over the frame's top left.
[ "$(wsession_await 30,5=light)" = light ] || xsession_fail "the Help menu did not open"
xsession_screenshot "$shots/4-help.png"
xdotool key Escape
[ "$(wsession_await 30,5=dark)" = dark ] || xsession_fail "the Help menu stayed open"
wsession_goes_on "after the Help menu"

# Another client's window in front, then the test screen clicked again: the test goes on.
env -u DISPLAY WAYLAND_DISPLAY=wayland-game weston-fullscreen -w 800 -h 600 >/dev/null 2>&1 &
other=$!
other_in_front() { [ "$(wsession_looks 177 250)" != light ]; }
xsession_poll other_in_front || xsession_fail "the other client's window is not in front"
xsession_screenshot "$shots/5-other-client.png"
kill "$other"
wait "$other" 2>/dev/null
xdotool mousemove $((left + 700)) $((top + 20)) click 1
xsession_expect "the test screen after another client's window" "$(wsession_await_panel cards)" cards
wsession_goes_on "after another client's window"

# To the menu screen and back, by weston's window switcher: the test goes on; with a click on
# the menu screen in between, it starts again.
switch_window() {
    xdotool keydown super key Tab keyup super
}
switch_window
wsession_wait_front menu || xsession_fail "the window switcher did not bring the menu screen forward"
switch_window
wsession_wait_front test || xsession_fail "the window switcher did not bring the test screen back"
wsession_goes_on "back from the menu screen, untouched"
switch_window
wsession_wait_front menu || xsession_fail "the window switcher did not bring the menu screen forward again"
read -r menu_left menu_top <<<"$WSESSION_ORIGIN"
xdotool mousemove $((menu_left + 100)) $((menu_top + 100)) click 1
switch_window
wsession_wait_front test || xsession_fail "the window switcher did not bring the test screen back again"
xsession_expect "back from a click on the menu screen" "$(wsession_await_panel instructions)" instructions

# The training button brings a test screen that lies behind the menu to the front, anew.
wsession_click Starttestbutton
xsession_expect "after StartTest" "$(wsession_await_panel cards)" cards
switch_window
wsession_wait_front menu || xsession_fail "the menu screen did not come forward"
wsession_click Command1
wsession_wait_front test || xsession_fail "the training button left the test screen behind the menu"
xsession_expect "the test screen brought forward by the training button" "$(wsession_await_panel instructions)" instructions

# The close control hides the test screen and leaves the menu screen.
xdotool mousemove $((WSESSION_LEFT + 781)) $((WSESSION_TOP + 14)) click 1
wsession_wait_front menu || xsession_fail "the close control left the test screen"
xsession_running || xsession_fail "the close control ended the game"

# A whole test, then the 21st choice hands back to the menu screen.
wsession_click Command1
wsession_wait_front test || xsession_fail "no test screen for a whole test"
xsession_expect "the test screen again" "$(wsession_await_panel instructions)" instructions
wsession_click Starttestbutton
xsession_expect "after StartTest again" "$(wsession_await_panel cards)" cards
for turn in $(seq 1 21); do
    slot=$(( (turn % 3) + 1 ))
    if [ "$turn" -eq 21 ]; then
        wsession_click "slot$slot"
        break
    fi
    face=$(wsession_choose "$slot")
    case "$face" in
        find | miss) ;;
        *) xsession_fail "turn $turn: slot $slot shows $face" ;;
    esac
    xsession_expect "turn $turn: slot $slot after the deal" "$(wsession_await_face "$slot" facedown)" facedown >/dev/null
    if [ "$turn" -eq 20 ]; then
        xsession_expect "Restart after twenty turns" "$(wsession_await 194,470=light)" light
        xsession_screenshot "$shots/6-final.png"
    fi
done
wsession_wait_front menu || xsession_fail "the 21st choice did not hand back to the menu screen"

wsession_click Exit
xsession_wait_exit
xsession_expect "exit status" "$XSESSION_STATUS" 0
