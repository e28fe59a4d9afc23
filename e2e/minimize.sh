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

minimize() {
    xdotool windowminimize --sync "$screen"
    sleep 0.3
    xsession_expect "the window active once the test screen is minimized" "$(xdotool getactivewindow)" "$menu"
}

restore() {
    xdotool windowactivate --sync "$screen"
    sleep 0.3
}

xsession_open_test "$game"
xsession_click "$screen" slot2
sleep 0.9

minimize
restore
xsession_expect "the test after minimizing and restoring" "$(xsession_panel "$screen")" cards
xsession_expect "the card dealt face down meanwhile" "$(xsession_card_face "$screen" 2)" facedown

minimize
xdotool mousemove --window "$menu" 100 100 click 1
sleep 0.3
restore
xsession_expect "the test after a click on the menu" "$(xsession_panel "$screen")" instructions

xsession_click "$screen" Starttestbutton
sleep 0.3
minimize
xsession_click "$menu" Command1
sleep 0.3
xsession_is_viewable "$screen" || xsession_fail "the training button left the test screen minimized"
xsession_expect "the test after the training button" "$(xsession_panel "$screen")" instructions
