#!/usr/bin/env bash
# Every way of going to the menu screen and back to the test screen, under a desktop: the
# player's own switch (the menu's training button, a key on the menu screen, the window
# switcher, a window list, the window manager's focus key) starts the test again; the pointer
# crossing the menu screen where the focus follows it, minimizing and restoring, the Help menu
# and another program's window leave it going on.
# Usage: windowswitch.sh GAME DESKTOP, a desktop of desktops.sh
#   i3-tiled: the menu screen tiled behind the floating test screen, so that i3 moves the focus
#   between them without raising either.
set -uo pipefail
game=$1
wm=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
source "$here/desktops.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }

trap xsession_stop EXIT
# The two windows side by side on a wide screen, so that the pointer can cross either.
export XSESSION_SCREEN=1700x800x24
desktop_start "$wm"

# Polls until a command prints what is expected, or fails naming what it printed last.
await() {
    local what=$1 expected=$2
    shift 2
    XSESSION_SEEN=
    matches() {
        XSESSION_SEEN=$("$@")
        [ "$XSESSION_SEEN" = "$expected" ]
    }
    xsession_poll matches "$@" || xsession_fail "$what: expected $expected, got $XSESSION_SEEN"
    echo "ok: $what is $expected"
}

active() { xdotool getactivewindow 2>/dev/null; }

xsession_open_test "$game"
xdotool windowmove "$menu" 0 0
xdotool windowmove "$screen" 850 0
# Where each window lies once the window manager has moved it, or kept it where it was.
at_left() { [ "$(xsession_inner_area "$1" | cut -d' ' -f1)" -lt 850 ]; }
at_right() { [ "$(xsession_inner_area "$1" | cut -d' ' -f1)" -ge 850 ]; }
xsession_poll at_left "$menu" && xsession_poll at_right "$screen" || xsession_fail "the windows were not moved apart"
# The menu bar lies elsewhere once moved: it is looked up again.
XSESSION_MENUBARS=()
if [ "$wm" = i3-tiled ]; then
    i3-msg "[id=$menu] floating disable" >/dev/null || xsession_fail "i3 did not tile the menu screen"
    xdotool windowactivate "$screen"
fi
# The pointer rests on the test screen, which has the focus, where no control lies.
xdotool mousemove --window "$screen" 700 80
await "the test screen, active at first" "$screen" active

# A choice in a slot and its deal, so that the test runs with a turn counted and the next
# choice open.
choose_and_deal() {
    local slot=$1 what=$2
    case "$(xsession_choose "$screen" "$slot")" in
        find | miss) echo "ok: the card chosen in slot $slot $what is turned" ;;
        *) xsession_fail "the card chosen in slot $slot $what did not turn" ;;
    esac
    xsession_await_deal "$screen" "slot $slot dealt again $what" "$slot"
    xdotool mousemove --window "$screen" 700 80
}

play_turn() {
    choose_and_deal 1 "$1"
}

# The test went on: a choice is taken at once, which a reset would have covered with the
# instructions.
goes_on() {
    await "the panel $1" cards xsession_panel "$screen"
    choose_and_deal 3 "$1"
}

# The test started again: the instructions cover the cards; StartTest uncovers them for the
# next row.
starts_again() {
    await "the panel $1" instructions xsession_panel "$screen"
    xsession_click "$screen" Starttestbutton
    await "the cards after StartTest $1" cards xsession_panel "$screen"
    xdotool mousemove --window "$screen" 700 80
}

to_menu_by_list() {
    xdotool windowactivate "$menu"
    await "the menu screen, brought by a window list" "$menu" active
}

back_by_list() {
    xdotool windowactivate "$screen"
    await "the test screen, brought back by a window list" "$screen" active
}

xsession_click "$screen" Starttestbutton
await "the cards after StartTest" cards xsession_panel "$screen"

# The training button on the menu screen.
play_turn "before the training button"
to_menu_by_list
xsession_click "$menu" Command1
await "the test screen, brought by the training button" "$screen" active
starts_again "after the training button"

# A key on the menu screen, then the way back.
play_turn "before a key on the menu screen"
to_menu_by_list
xdotool key Tab
back_by_list
starts_again "after a key on the menu screen"

# The window switcher, there and back.
play_turn "before the window switcher"
desktop_switch_to "$menu"
echo "ok: the menu screen, brought by the window switcher"
desktop_switch_to "$screen"
echo "ok: the test screen, brought back by the window switcher"
starts_again "after the window switcher"

# A window list, there and back.
play_turn "before a window list"
to_menu_by_list
back_by_list
starts_again "after a window list"

# The pointer crossing the menu screen and coming back, without a click or a key. Where the
# focus follows the mouse, the menu screen takes the focus on the way.
play_turn "before the pointer crosses the menu screen"
xdotool mousemove --window "$menu" 300 150
case "$wm" in
    i3 | i3-tiled) await "the menu screen, where the focus follows the pointer" "$menu" active ;;
esac
xdotool mousemove --window "$screen" 700 80
await "the test screen, active with the pointer back" "$screen" active
goes_on "after the pointer crossed the menu screen"

# Minimizing the test screen, as a window list asks and with the window manager's own key,
# hands the focus to the menu screen, where the window manager minimizes; restoring it from a
# window list brings it back.
minimized() { desktop_is_minimized "$screen" && echo yes; }
minimize_and_restore() {
    local how=$1
    shift
    play_turn "before minimizing $how"
    "$@"
    if [ "$DESKTOP_MINIMIZES" = yes ]; then
        await "the test screen, minimized $how" yes minimized
        await "the menu screen, given the focus as the test screen was minimized $how" "$menu" active
    fi
    back_by_list
    goes_on "after minimizing $how and restoring"
}
minimize_and_restore "from a window list" xdotool windowminimize "$screen"
if [ -n "$DESKTOP_MINIMIZE_KEY" ]; then
    minimize_and_restore "by the window manager's key" xdotool key "$DESKTOP_MINIMIZE_KEY"
fi

# The Help menu, opened and closed.
play_turn "before the Help menu"
xdotool mousemove --window "$screen" 20 10 click 1
help_open() { xdotool search --onlyvisible --pid "$XSESSION_GAME_PID" 2>/dev/null | grep -vx "$menu" | grep -vcx "$screen"; }
await "the Help menu, open" 1 help_open
# A window manager may still hold the keyboard for the click that opened the menu, and take an
# Escape pressed that soon: once the game has handled what it was sent, a menu still open is
# closed with another, as a player would, a few times at most.
for press in 1 2 3; do
    xdotool key Escape
    xsession_settle "$screen"
    [ "$(help_open)" = 0 ] && break
done
await "the Help menu, closed" 0 help_open
await "the test screen, active after the Help menu" "$screen" active
goes_on "after the Help menu"

# Another program's window, there and back.
play_turn "before another program's window"
xmessage -geometry +300+650 "another program" &
other=$!
other_window=$(xsession_wait_window "xmessage") || xsession_fail "no other program's window"
xdotool windowactivate "$other_window"
await "the other program's window" "$other_window" active
back_by_list
goes_on "after another program's window"
kill "$other"
