#!/usr/bin/env bash
# Where the focus follows the mouse (i3 here), the pointer crossing the menu screen and coming
# back leaves the test as it is; a click or a key on the menu screen starts it again.
# Usage: focusfollows.sh GAME
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v i3 >/dev/null || { echo "SKIP: no i3 (i3-wm)"; exit 77; }

config=$(mktemp)
trap 'xsession_stop; rm -f "$config"' EXIT
# Floating windows keep the size the game gives them, side by side on a wide screen.
cat >"$config" <<'EOF'
# i3 config file (v4)
font pango:monospace 8
focus_follows_mouse yes
for_window [class=".*"] floating enable
EOF
XSESSION_SCREEN=1700x800x24 xsession_start i3 -c "$config" || exit 1

xsession_open_test "$game"
xdotool windowmove --sync "$menu" 0 0
xdotool windowmove --sync "$screen" 850 0
# Where each window lies once i3 has moved it.
at_left() { [ "$(xsession_inner_area "$1" | cut -d' ' -f1)" -lt 850 ]; }
at_right() { [ "$(xsession_inner_area "$1" | cut -d' ' -f1)" -ge 850 ]; }
xsession_poll at_left "$menu" && xsession_poll at_right "$screen" || xsession_fail "the windows were not moved apart"
# The menu bar lies elsewhere once moved: it is looked up again.
XSESSION_MENUBARS=()

# Moves the pointer into a window, without a click, and waits for the focus to follow, and
# for the game to have taken it.
point_at() {
    xdotool mousemove --window "$1" 300 150
    focused() { [ "$(xdotool getactivewindow)" = "$1" ]; }
    xsession_poll focused "$1" || xsession_fail "the focus did not follow the pointer into window $1"
    xsession_settle "$1"
}

point_at "$screen"
xsession_choose "$screen" 2 >/dev/null
xsession_await_deal "$screen" "slot 2 after the deal" 2
point_at "$menu"
point_at "$screen"
xsession_expect "the test after the pointer crossed the menu screen" "$(xsession_panel "$screen")" cards
case "$(xsession_choose "$screen" 3)" in
    find | miss) echo "ok: a choice after the pointer came back is turned" ;;
    *) xsession_fail "a choice after the pointer came back did not turn" ;;
esac
xsession_await_deal "$screen" "slot 3 after the deal" 3

point_at "$menu"
xdotool key Tab
point_at "$screen"
xsession_expect "the test after a key on the menu screen" "$(xsession_await_panel "$screen" instructions)" instructions

xsession_click "$screen" Starttestbutton
xsession_expect "the test after StartTest" "$(xsession_await_panel "$screen" cards)" cards
point_at "$menu"
xdotool click 1
point_at "$screen"
xsession_expect "the test after a click on the menu screen" "$(xsession_await_panel "$screen" instructions)" instructions
