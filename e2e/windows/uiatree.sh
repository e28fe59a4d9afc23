#!/usr/bin/env bash
# The program for Windows under Wine, read by a UI Automation client as a screen reader on
# Windows reads it, while it is played: the client reads each screen again and again while the
# game takes the training button, StartTest's key, a card's click and a card's key, and after;
# the game takes each at once, and answers the window manager between the reads. The client
# lists what Wine's UI Automation serves of each window; the elements inside a window it cannot
# reach there, as the game keeps Wine's UI Automation out of them (see
# screens/uiautomationguard.h).
# Usage: uiatree.sh GAME UIAWALK
set -uo pipefail
game=$1
walker=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/winesession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
command -v wine >/dev/null || { echo "SKIP: no Wine"; exit 77; }

xsession_start || exit 1
trap 'xsession_stop; winesession_stop' EXIT
winesession_start || xsession_fail "no Wine prefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Reads the window of this title once: sets $listed to what the client listed and
# $listed_status to its status, 124 for a read that did not end within the session's wait.
read_once() {
    listed=$(timeout "$XSESSION_WAIT" wine "$walker" "$1" 2>&1 </dev/null)
    listed_status=$?
    listed=${listed//$'\r'/}
}

# Reads the window of this title once, and fails where the read did not end or failed: the
# game's stall.
walk() {
    read_once "$1"
    [ "$listed_status" -eq 0 ] || xsession_fail "the read of \"$1\" ended with status $listed_status: $listed"
}

# What a read may list of a window: the window itself, as Wine shows a window whose program
# gives it no element of its own ("no element" where Wine shows none), and nothing inside it.
expect_window_alone() {
    local title=$1 seen=$2
    case "$seen" in
        "no element ("*")" | "Window \"$title\" at "*) ;;
        *) xsession_fail "the read of \"$title\" listed: $seen" ;;
    esac
    [ "$(wc -l <<<"$seen")" -eq 1 ] || xsession_fail "the read of \"$title\" listed more than the window: $seen"
    echo "ok: UI Automation reads \"$title\" as: $seen"
}

# Reads the window of this title again and again, each read after the last has ended, until
# the file "stop" appears in the session's folder; each read's status and lines go to the
# file "reads", and "reads.done" counts the reads that ended.
reading() {
    local title=$1 count=0
    while [ ! -e "$XSESSION_DIR/stop" ] && [ "$count" -lt 1000 ]; do
        read_once "$title"
        printf '%s\n%s\n' "status $listed_status" "$listed" >>"$XSESSION_DIR/reads"
        count=$((count + 1))
        echo "$count" >"$XSESSION_DIR/reads.done"
    done
}

reads_done() {
    cat "$XSESSION_DIR/reads.done" 2>/dev/null || echo 0
}

# Waits until a read has begun and ended after this point, so that what came before fell
# while the client read.
await_read() {
    local after
    after=$(reads_done)
    read_ended() { [ "$(reads_done)" -gt "$after" ]; }
    winesession_poll read_ended || xsession_fail "the client's reads stopped after $after"
}

# Ends the reads of the window of this title once the one under way is over, and checks that
# each ended well and listed what a read may list.
stop_reading() {
    local title=$1 line
    touch "$XSESSION_DIR/stop"
    wait "$reader"
    while IFS= read -r line; do
        case "$line" in
            "status 0") ;;
            "status "*) xsession_fail "a read of \"$title\" ended with $line: $(cat "$XSESSION_DIR/reads")" ;;
            *) expect_window_alone "$title" "$line" >/dev/null ;;
        esac
    done <"$XSESSION_DIR/reads"
    echo "ok: $(grep -c '^status 0' "$XSESSION_DIR/reads") reads of \"$title\" while it was played, each of the window alone"
    rm -f "$XSESSION_DIR/stop" "$XSESSION_DIR/reads" "$XSESSION_DIR/reads.done"
}

xsession_launch bash "$here/wine.sh" "$game"
menu=$(winesession_wait_window "$JUSTICE_GAME_TITLE") || xsession_fail "no menu screen"
winesession_expect "the menu screen, drawn" light xsession_looks "$menu" "$xsession_menu_x" "$xsession_menu_y"
walk "$JUSTICE_GAME_TITLE"
expect_window_alone "$JUSTICE_GAME_TITLE" "$listed"
xsession_settle "$menu"

# Every control of the game, while the client reads the screen it is on.
reading "$JUSTICE_GAME_TITLE" &
reader=$!
await_read
xsession_click "$menu" Command1
screen=$(winesession_wait_window "$JUSTICE_TEST_TITLE") || xsession_fail "no test screen after the training button"
winesession_expect "the test screen on opening" instructions xsession_panel "$screen"
echo "ok: the training button is taken while the client reads the menu screen"
stop_reading "$JUSTICE_GAME_TITLE"

walk "$JUSTICE_TEST_TITLE"
expect_window_alone "$JUSTICE_TEST_TITLE" "$listed"
reading "$JUSTICE_TEST_TITLE" &
reader=$!
await_read
winesession_poll winesession_is_active "$screen" || xsession_fail "the test screen is not active"
# StartTest has the focus on arrival.
xdotool key space
winesession_expect "the test screen after Space on StartTest" cards xsession_panel "$screen"
await_read
winesession_choose_slot1 || xsession_fail "the card in slot 1 does not turn at a click"
echo "ok: a click on slot 1 turns its card while the client reads"
winesession_expect "slot 1 after the deal" facedown xsession_card_face "$screen" 1
await_read
face=$(xsession_choose_key "$screen" 2)
case "$face" in
    find | miss) echo "ok: the key 2 turns the card in slot 2 while the client reads" ;;
    *) xsession_fail "the key 2 turned no card ($face)" ;;
esac
winesession_expect "slot 2 after the deal" facedown xsession_card_face "$screen" 2
await_read
stop_reading "$JUSTICE_TEST_TITLE"

# After the reads, the game answers the window manager at once and takes the menu's Exit.
xsession_settle "$screen"
xdotool windowactivate --sync "$menu"
winesession_poll winesession_is_active "$menu" || xsession_fail "the menu screen does not come to the front"
xsession_click "$menu" Exit
winesession_wait_exit
xsession_expect "exit status after Exit" "$XSESSION_STATUS" 0
