#!/usr/bin/env bash
# The program for Windows under Wine, in a virtual X server with openbox, as the zip unpacks it:
# the window switcher (Alt+Tab) to the menu screen and back starts the test again; minimizing
# the test screen, which hands the activation to the menu screen, and restoring it leaves the
# test going on.
# Usage: windowswitch.sh ZIP
set -uo pipefail
zip=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/../desktops.sh"
source "$here/winesession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: no Wine"; exit 77; }

# Wine on a busy machine takes its time; the waits here take as long as winesession's.
export XSESSION_WAIT=90

scratch=$(mktemp -d)
trap 'xsession_stop; winesession_stop; rm -rf "$scratch"' EXIT
desktop_start openbox
winesession_start || xsession_fail "no Wine prefix"
(cd "$scratch" && cmake -E tar xf "$zip") || xsession_fail "cannot unpack $zip"
folder=$(echo "$scratch"/justice-dept-*)
cd "$folder" || exit 1

winesession_open_test bash "$here/wine.sh" "$folder/justice-dept.exe"

# StartTest, then a choice and its deal, so that the test runs with a turn counted.
start_and_play_a_turn() {
    xsession_click "$screen" Starttestbutton
    winesession_expect "the cards after StartTest $1" cards xsession_panel "$screen"
    winesession_choose_slot1 || xsession_fail "the card in slot 1 does not turn $1"
    winesession_expect "slot 1 dealt again $1" facedown xsession_card_face "$screen" 1
}

start_and_play_a_turn "before the window switcher"
desktop_switch_to "$menu"
echo "ok: the menu screen, brought by the window switcher"
desktop_switch_to "$screen"
echo "ok: the test screen, brought back by the window switcher"
winesession_expect "the test after the window switcher there and back" instructions xsession_panel "$screen"

start_and_play_a_turn "before minimizing"
xdotool windowminimize "$screen"
xsession_poll desktop_is_minimized "$screen" || xsession_fail "the test screen was not minimized"
winesession_poll winesession_is_active "$menu" || xsession_fail "the menu screen did not become active"
echo "ok: the test screen minimized, the menu screen active"
xdotool windowactivate "$screen"
winesession_poll winesession_is_active "$screen" || xsession_fail "the test screen did not come back"
# The test goes on: a choice is taken, which a test started again would cover with its
# instructions.
winesession_expect "the test after minimizing and restoring" cards xsession_panel "$screen"
winesession_choose_slot1 || xsession_fail "a choice after restoring turned no card"
echo "ok: a choice after restoring turns a card"
