#!/usr/bin/env bash
# The test is blind: tried from outside, as a player after a high rating would try it, no way
# of choosing does better than chance.
# Usage: blind.sh GAME DEALDAMAGE first|flood-click|flood-key|damage
#   first:       the first choice after a fresh start, always slot 1
#   flood-click: after a choice, the same slot clicked again and again across its deal
#   flood-key:   the same with the slot's key
#   damage:      what the X server reports repainted by each deal, watched by another client
set -uo pipefail
game=$1
dealdamage=$2
way=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
xsession_start || exit 1
trap xsession_stop EXIT

# The one card of the row that shows its face, as "slot face".
turned_card() {
    local slot face turned=
    for slot in 1 2 3; do
        face=$(xsession_card_face "$screen" "$slot")
        case "$face" in
            find | miss) turned="$turned$slot $face " ;;
            facedown) ;;
            *) xsession_fail "slot $slot shows $face" ;;
        esac
    done
    [ "$(wc -w <<<"$turned")" -eq 2 ] || xsession_fail "the turned cards are: ${turned:-none}"
    echo "${turned% }"
}

# Restart after the twentieth choice, and StartTest, so that choices never hand over.
start_again() {
    sleep 0.9
    xsession_click "$screen" Restart
    sleep 0.3
    xsession_click "$screen" Starttestbutton
    sleep 0.3
}

case "$way" in
first)
    # A new screen lays its cards out in one order; slot 1 chosen first must find the Queen
    # no more often than chance, a third of the time. Of 24 starts, 18 finds or more would
    # come by chance less than once in 25,000 runs.
    starts=24
    finds=0
    for start in $(seq 1 "$starts"); do
        xsession_open_test "$game"
        xsession_click "$screen" slot1
        sleep 0.2
        chosen=$(turned_card) || exit 1
        [ "$chosen" = "1 find" ] && finds=$((finds + 1))
        kill "$XSESSION_GAME_PID"
        wait "$XSESSION_GAME_PID" 2>/dev/null
        XSESSION_GAME_PID=
    done
    [ "$finds" -lt 18 ] || xsession_fail "the first choice finds the Queen in slot 1 $finds times in $starts"
    echo "ok: the first choice in slot 1 found the Queen $finds times in $starts fresh starts"
    ;;
flood-click | flood-key)
    # After each choice, the same slot is pressed every 5 ms from before its deal until after
    # it. What the first press taken after the deal shows agrees with what the choice showed
    # 5 times in 9 by chance; a press that chose the card the slot held before the deal would
    # agree every time. Of 30 rounds, 27 agreements or more would come by chance about once in
    # 20,000 runs.
    rounds=30
    agreed=0
    xsession_open_test "$game"
    read -r x y < <(xsession_control_centre slot1)
    read -r _ _ menubar < <(xsession_inner_area "$screen")
    for round in $(seq 1 "$rounds"); do
        xdotool mousemove --window "$screen" "$x" $((y + menubar)) click 1
        sleep 0.2
        chosen=$(turned_card) || exit 1
        sleep 0.3
        if [ "$way" = flood-click ]; then
            xdotool click --repeat 60 --delay 5 1
        else
            xdotool key --repeat 60 --delay 5 1
        fi
        sleep 0.05
        # The press taken turns the card that lies in the pressed slot once the deal is over.
        pressed=$(turned_card) || exit 1
        [ "${pressed%% *}" = 1 ] || xsession_fail "round $round: the press turned the card in slot ${pressed%% *}"
        [ "$pressed" = "$chosen" ] && agreed=$((agreed + 1))
        sleep 0.6
        [ $((round % 10)) -eq 0 ] && start_again
    done
    [ "$agreed" -lt 27 ] || xsession_fail "a press flooded across a deal follows the card: $agreed agreements in $rounds"
    echo "ok: a press flooded across the deal agreed with the choice before it $agreed times in $rounds"
    ;;
damage)
    # Every deal repaints the same rectangles of the window, in the same order, and leaves the
    # same pixels, whichever order it drew; a client watching the damage learns nothing. Nineteen
    # turns deal each of the six orders about three times.
    turns=19
    # The files each deal reads, as the system sees the game open them.
    tracer=()
    command -v strace >/dev/null && tracer=(strace -f -qq -e trace=openat -o "$XSESSION_DIR/opened")
    xsession_open_test "${tracer[@]}" "$game"
    read -r x y < <(xsession_control_centre slot2)
    read -r _ _ menubar < <(xsession_inner_area "$screen")
    # The row of cards: slots 1 to 3, 107 x 146 pixels each, 160 pixels apart.
    "$dealdamage" "$screen" "$turns" "$x" $((y + menubar)) 176 $((176 + menubar)) 427 146 >"$XSESSION_DIR/deals" ||
        xsession_fail "the damage could not be watched"
    xsession_expect "deals watched" "$(wc -l <"$XSESSION_DIR/deals")" "$turns"
    sort "$XSESSION_DIR/deals" | uniq -c | sed 's/^/  /'
    xsession_expect "kinds of deal seen from outside" "$(sort -u "$XSESSION_DIR/deals" | wc -l)" 1
    grep -q '^deal [0-9]' "$XSESSION_DIR/deals" || xsession_fail "a deal repainted nothing"
    if [ "${#tracer[@]}" -gt 0 ]; then
        # One read of the face-down picture a deal, whichever card goes where.
        xsession_expect "times the face-down picture was opened" \
            "$(grep -c 'CrestofJustice\.jpg' "$XSESSION_DIR/opened")" "$turns"
    fi
    ;;
*)
    echo "unknown way $way" >&2
    exit 2
    ;;
esac
