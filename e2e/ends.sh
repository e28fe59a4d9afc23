#!/usr/bin/env bash
# The ways the game ends, or does not: each Exit button, each window's close control.
# Usage: ends.sh GAME
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
xsession_start || exit 1
trap xsession_stop EXIT

expect_ended() {
    xsession_wait_exit
    xsession_expect "$1: exit status" "$XSESSION_STATUS" 0
    xsession_expect "$1: windows left" "$(xdotool search --name "$(xsession_titles_pattern)" 2>/dev/null | wc -l)" 0
}

# The test screen's Exit, shown after twenty turns, ends the game with the menu open behind it.
xsession_open_test "$game"
# Each choice waits for the deal that follows the one before.
for turn in $(seq 1 20); do
    slot=$(( (turn % 3) + 1 ))
    xsession_choose "$screen" "$slot" >/dev/null
    xsession_await_deal "$screen" "turn $turn: slot $slot after the deal" "$slot" >/dev/null
done
xsession_expect "Exit after twenty turns" "$(xsession_await "$screen" 538,470=light)" light
xsession_click "$screen" Exitprog
expect_ended "Exit on the test screen"

# The test screen's close control hides it and leaves the menu screen; the menu screen's
# close control ends the game.
xsession_open_test --no-start "$game"
wmctrl -c "$JUSTICE_TEST_TITLE"
xsession_wait_hidden "$screen" || xsession_fail "the test screen stayed after its close control"
xsession_is_viewable "$menu" || xsession_fail "the menu screen went with the test screen"
echo "ok: closing the test screen leaves the menu screen"
wmctrl -c "$JUSTICE_GAME_TITLE"
expect_ended "the menu screen's close control"

# Exit on the menu screen ends the game while the test screen is open.
xsession_open_test --no-start "$game"
xdotool windowactivate --sync "$menu"
xsession_wait_menu_in_front "$menu" "$screen"
xsession_settle "$screen"
xsession_is_viewable "$screen" || xsession_fail "the test screen closed when the menu screen came forward"
xsession_click "$menu" Exit
expect_ended "Exit on the menu screen during a test"
