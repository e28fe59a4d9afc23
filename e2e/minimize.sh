#!/usr/bin/env bash
# Minimizing the test screen leaves its test as it is, though the window manager hands the focus
# to the menu screen; clicking the menu, or its training button, is going there.
# Usage: minimize.sh GAME
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
xsession_start || exit 1
trap xsession_stop EXIT

active_is() { [ "$(xdotool getactivewindow)" = "$1" ]; }

minimize() {
    xdotool windowminimize --sync "$screen"
    xsession_poll active_is "$menu"
    xsession_expect "the window active once the test screen is minimized" "$(xdotool getactivewindow)" "$menu"
}

restore() {
    xdotool windowactivate --sync "$screen"
    xsession_wait_test_in_front "$screen"
}

xsession_open_test "$game"
xsession_choose "$screen" 2 >/dev/null
xsession_await_deal "$screen" "slot 2 after the deal" 2

minimize
restore
xsession_settle "$screen"
xsession_expect "the test after minimizing and restoring" "$(xsession_panel "$screen")" cards
xsession_expect "the card dealt face down meanwhile" "$(xsession_card_face "$screen" 2)" facedown
# The test goes on: a choice still turns a card.
case "$(xsession_choose "$screen" 1)" in
    find | miss) echo "ok: a choice after restoring turns a card" ;;
    *) xsession_fail "a choice after restoring turned no card" ;;
esac
xsession_await_deal "$screen" "slot 1 after the deal" 1

minimize
xdotool mousemove --window "$menu" 100 100 click 1
# The window manager sees a click before the window does: once the game has it, the window
# manager is done with it too, and brings nothing forward after the test screen comes back.
xsession_settle "$menu"
restore
xsession_expect "the test after a click on the menu" "$(xsession_await_panel "$screen" instructions)" instructions

xsession_click "$screen" Starttestbutton
xsession_expect "the test after StartTest" "$(xsession_await_panel "$screen" cards)" cards
minimize
xsession_click "$menu" Command1
xsession_poll xsession_is_viewable "$screen" || xsession_fail "the training button left the test screen minimized"
xsession_expect "the test after the training button" "$(xsession_await_panel "$screen" instructions)" instructions
