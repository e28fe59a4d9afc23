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

menu=$(xsession_wait_menu) || xsession_fail "no menu screen"
xsession_expect "menu screen's outer corner" "$(xsession_frame_corner "$menu")" "0 0"
xsession_expect "test screen before training" "$(xdotool search --onlyvisible --name "$(xsession_title_pattern "$JUSTICE_TEST_TITLE")" | wc -l)" 0
xsession_screenshot "$shots/1-menu.png"

xsession_click "$menu" Command1
screen=$(xsession_wait_window "$JUSTICE_TEST_TITLE") || xsession_fail "no test screen"
xsession_expect "test screen on opening" "$(xsession_await_panel "$screen" instructions)" instructions
xsession_expect "Restart on opening" "$(xsession_looks "$screen" 194 470)" dark
xsession_screenshot "$shots/2-instructions.png"

xsession_click "$screen" Starttestbutton
xsession_expect "after StartTest" "$(xsession_await_panel "$screen" cards)" cards
case "$(xsession_choose "$screen" 2)" in
    find | miss) echo "ok: first choice, in slot 2, is turned" ;;
    *) xsession_fail "first choice, in slot 2, did not turn" ;;
esac
xsession_await_deal "$screen" "slot 2 after the first deal" 2

# A check that the test goes on is followed by a choice: a test started again would show its
# instructions over the cards, and the click would turn nothing.
goes_on() {
    xsession_settle "$screen"
    xsession_expect "$1" "$(xsession_panel "$screen")" cards
    case "$(xsession_choose "$screen" 1)" in
        find | miss) ;;
        *) xsession_fail "$1: a choice turned no card" ;;
    esac
    xsession_await_deal "$screen" "$1: slot 1 after its deal" 1
}

# Comes back to the test screen and waits until the window manager has made it the active one.
come_back() {
    xdotool windowactivate --sync "$screen"
    xsession_wait_test_in_front "$screen"
}

# Opening and closing the Help menu, or visiting another application, is no new activation.
xdotool mousemove --window "$screen" 20 10 click 1
help_menu() { xdotool search --onlyvisible --pid "$XSESSION_GAME_PID" 2>/dev/null | grep -vxE "$menu|$screen" | head -n 1; }
help_shown() { [ -n "$(help_menu)" ]; }
help_gone() { [ -z "$(help_menu)" ]; }
xsession_poll help_shown || xsession_fail "the Help menu did not open"
xsession_screenshot "$shots/help-menu.png"
xdotool key Escape
xsession_poll help_gone || xsession_fail "the Help menu stayed open"
xdotool key Escape
goes_on "after the Help menu"

xmessage -geometry +300+650 "another application" &
other=$!
other_window=$(xsession_wait_window "xmessage") || xsession_fail "no other application"
xdotool windowactivate --sync "$other_window"
other_active() { [ "$(xdotool getactivewindow)" = "$other_window" ]; }
xsession_poll other_active || xsession_fail "the other application did not become active"
come_back
goes_on "after another application"
kill "$other"

# The menu screen brought to the front and the test screen back, as a window list brings them:
# the player's own switch, so the test starts again.
xdotool windowactivate --sync "$menu"
xsession_wait_menu_in_front "$menu" "$screen"
come_back
xsession_expect "after the menu screen in front" "$(xsession_await_panel "$screen" instructions)" instructions
xsession_click "$screen" Starttestbutton
xsession_expect "after StartTest, back from the menu screen" "$(xsession_await_panel "$screen" cards)" cards

# Coming back from a click on the menu screen starts the test again.
xdotool windowactivate --sync "$menu"
xsession_wait_menu_in_front "$menu" "$screen"
xdotool mousemove --window "$menu" 100 100 click 1
# The window manager sees a click before the window does: once the game has it, the window
# manager is done with it too, and brings nothing forward after the test screen comes back.
xsession_settle "$menu"
come_back
xsession_expect "after a click on the menu screen" "$(xsession_await_panel "$screen" instructions)" instructions

xsession_click "$screen" Starttestbutton
xsession_expect "after StartTest again" "$(xsession_await_panel "$screen" cards)" cards
finds=0
misses=0
for turn in $(seq 1 21); do
    slot=$(( (turn % 3) + 1 ))
    if [ "$turn" -eq 21 ]; then
        xsession_click "$screen" "slot$slot"
        break
    fi
    shot=
    [ "$finds" -eq 0 ] && shot=$shots/3-find.png
    [ "$misses" -eq 0 ] && [ "$finds" -gt 0 ] && shot=$shots/4-miss.png
    face=$(xsession_choose ${shot:+--shot "$shot.try.png"} "$screen" "$slot")
    case "$face" in
        find)
            finds=$((finds + 1))
            [ "$finds" -eq 1 ] && [ -n "$shot" ] && mv "$shot.try.png" "$shots/3-find.png"
            ;;
        miss)
            misses=$((misses + 1))
            [ "$misses" -eq 1 ] && [ -n "$shot" ] && mv "$shot.try.png" "$shots/4-miss.png"
            ;;
        *) xsession_fail "turn $turn: slot $slot shows $face" ;;
    esac
    rm -f "$shots"/*.try.png
    xsession_await_deal "$screen" "slot $slot after the deal" "$slot"
    if [ "$turn" -eq 20 ]; then
        xsession_expect "Restart after twenty turns" "$(xsession_await "$screen" 194,470=light)" light
        xsession_expect "Exit after twenty turns" "$(xsession_await "$screen" 538,470=light)" light
        xsession_screenshot "$shots/5-final.png"
    else
        xsession_expect "Restart on turn $turn" "$(xsession_looks "$screen" 194 470)" dark
    fi
done
echo "ok: $finds finds and $misses misses in twenty turns"

xsession_wait_hidden "$screen" || xsession_fail "the test screen stayed after the 21st choice"
xsession_is_viewable "$menu" || xsession_fail "the menu screen is gone"
xsession_expect "the menu screen again" "$(xsession_await "$menu" 360,300=light)" light
xsession_screenshot "$shots/6-menu-again.png"

# The same test screen comes back, with a new test.
xsession_click "$menu" Command1
again=$(xsession_wait_window "$JUSTICE_TEST_TITLE") || xsession_fail "no test screen the second time"
xsession_expect "the test screen's window" "$again" "$screen"
xsession_expect "test screen on coming back" "$(xsession_await_panel "$screen" instructions)" instructions
xdotool windowactivate --sync "$menu"
xsession_wait_menu_in_front "$menu" "$screen"

xsession_click "$menu" Exit
xsession_wait_exit
xsession_expect "exit status" "$XSESSION_STATUS" 0
xsession_expect "windows left" "$(xdotool search --name "$(xsession_titles_pattern)" 2>/dev/null | wc -l)" 0
rm -rf "$elsewhere"
