#!/usr/bin/env bash
# Minimizing the test screen leaves its test as it is, though the window manager hands the focus
# to the menu screen, whichever it does first, and whether it unmaps the test screen or only
# marks it minimized; clicking the menu, or its training button, is going there.
# Usage: minimize.sh GAME DESKTOP, a desktop of desktops.sh whose window manager minimizes
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
source "$here/desktops.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
trap xsession_stop EXIT
desktop_start "$2"

active_is() { [ "$(xdotool getactivewindow)" = "$1" ]; }

# Minimizes the test screen as a window list asks, or with the window manager's own key.
minimize() {
    if [ "${1:-}" = key ]; then
        xdotool key "$DESKTOP_MINIMIZE_KEY"
    else
        xdotool windowminimize "$screen"
    fi
    xsession_poll desktop_is_minimized "$screen" || xsession_fail "the test screen was not minimized"
    xsession_poll active_is "$menu"
    xsession_expect "the window active once the test screen is minimized" "$(xdotool getactivewindow)" "$menu"
}

restore() {
    xdotool windowactivate "$screen"
    xsession_wait_test_in_front "$screen"
}

xsession_open_test "$game"
ways=(list)
[ -n "$DESKTOP_MINIMIZE_KEY" ] && ways+=(key)
for way in "${ways[@]}"; do
    xsession_choose "$screen" 2 >/dev/null
    xsession_await_deal "$screen" "slot 2 after the deal" 2
    minimize "$way"
    restore
    # The game has taken the activation; a compositing window manager shows what it painted
    # once it has drawn the screen again.
    xsession_settle "$screen"
    xsession_expect "the test after minimizing ($way) and restoring" "$(xsession_await_panel "$screen" cards)" cards
    xsession_expect "the card dealt face down meanwhile" "$(xsession_await_face "$screen" 2 facedown)" facedown
    # The test goes on: a choice still turns a card.
    case "$(xsession_choose "$screen" 1)" in
        find | miss) echo "ok: a choice after restoring turns a card" ;;
        *) xsession_fail "a choice after restoring turned no card" ;;
    esac
    xsession_await_deal "$screen" "slot 1 after the deal" 1
done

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
no_longer_minimized() { ! desktop_is_minimized "$screen" && xsession_is_viewable "$screen"; }
xsession_poll no_longer_minimized || xsession_fail "the training button left the test screen minimized"
xsession_expect "the test after the training button" "$(xsession_await_panel "$screen" instructions)" instructions
