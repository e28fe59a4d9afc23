#!/usr/bin/env bash
# The test is blind: tried from outside, as a player after a high rating would try it, no way
# of choosing does better than chance.
# Usage: blind.sh GAME first|flood-click|flood-key|damage
#   first:       the first choice after a fresh start, always slot 1
#   flood-click: after a choice, the same slot clicked again and again across its deal
#   flood-key:   the same with the slot's key
#   damage:      what the X server reports repainted by each deal, watched by another client
set -uo pipefail
game=$1
way=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
xsession_start || exit 1
trap xsession_stop EXIT

# The faces of the row's cards, one word a slot, as a probe's classes tell them.
row_faces() {
    local slot names=
    for slot in $1; do
        names="$names $(xsession_face_name "$slot")"
    done
    echo "${names# }"
}

# The one card of the row that shows its face, as "slot face", from the row's faces.
turned_card() {
    local slot=0 face turned=
    for face in $1; do
        slot=$((slot + 1))
        case "$face" in
            find | miss) turned="$turned$slot $face " ;;
            facedown) ;;
            *) xsession_fail "slot $slot shows $face" ;;
        esac
    done
    [ "$(wc -w <<<"$turned")" -eq 2 ] || xsession_fail "the turned cards are: ${turned:-none}"
    echo "${turned% }"
}

# The row's face points, as the probe takes them.
row_points() {
    local slot
    for slot in 1 2 3; do
        xsession_probe_points "$screen" "$(xsession_face_point "$slot")"
    done
}

# Waits until the whole row lies face down, the deal over.
await_dealt() {
    local points
    mapfile -t points < <(row_points)
    [ "$("$SCREENPROBE" "$screen" await "$XSESSION_WAIT" "${points[@]/%/=dark}")" = "dark dark dark" ] ||
        xsession_fail "the row was not dealt face down"
}

# A test with a choice left before the next round, whatever the presses of the last took: the
# twentieth choice shows Restart, and a 21st hands over to the menu screen.
ensure_choice_left() {
    if xsession_is_hidden "$screen"; then
        xsession_click "$menu" Command1
        xsession_poll xsession_is_viewable "$screen" || xsession_fail "the training button showed no test screen"
        xsession_expect "the panel, back from the menu" "$(xsession_await_panel "$screen" instructions)" instructions
        xsession_click "$screen" Starttestbutton
        xsession_expect "the panel after StartTest" "$(xsession_await_panel "$screen" cards)" cards
    elif [ "$(xsession_looks "$screen" 194 470)" = light ]; then
        start_again
    fi
}

# Restart after the twentieth choice, and StartTest, so that choices never hand over.
start_again() {
    await_dealt
    xsession_click "$screen" Restart
    xsession_expect "the panel after Restart" "$(xsession_await_panel "$screen" instructions)" instructions
    xsession_click "$screen" Starttestbutton
    xsession_expect "the panel after StartTest" "$(xsession_await_panel "$screen" cards)" cards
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
        mapfile -t points < <(row_points)
        read -r x y < <(xsession_control_point slot1)
        faces=$("$SCREENPROBE" "$screen" click "$x" $((y + $(xsession_menubar "$screen"))) \
            await "$XSESSION_WAIT" "${points[0]}=beige/blue" look "${points[@]}") ||
            xsession_fail "start $start: slot 1 did not turn"
        chosen=$(turned_card "$(row_faces "$(tail -n 1 <<<"$faces")")") || exit 1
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
    # The flood must reach across the deal: its presses begin in the probe that made the choice,
    # as soon as the chosen card is seen, and a round whose presses began only after the deal
    # was seen says nothing, and is played again, as many times as there are rounds at most.
    rounds=30
    agreed=0
    round=0
    replayed=0
    xsession_open_test "$game"
    read -r x y < <(xsession_control_point slot1)
    menubar=$(xsession_menubar "$screen")
    mapfile -t points < <(row_points)
    # The result and the rating, below the row.
    texts="240,$((360 + menubar)),281,161"
    if [ "$way" = flood-click ]; then
        press=(click "$x,$((y + menubar))")
    else
        press=(key 1)
    fi
    while [ "$round" -lt "$rounds" ]; do
        seen=$("$SCREENPROBE" "$screen" click "$x" $((y + menubar)) \
            await "$XSESSION_WAIT" "${points[0]}=beige/blue" look "${points[@]}" \
            flood "${press[@]}" "$XSESSION_WAIT" "$texts" "${points[@]}") ||
            xsession_fail "round $round: slot 1 did not turn, or the flood of presses took no choice after the deal"
        chosen=$(turned_card "$(row_faces "$(sed -n 2p <<<"$seen")")") || exit 1
        read -r _ before row < <(sed -n 3p <<<"$seen")
        # The press taken turns the card that lies in the pressed slot once the deal is over.
        pressed=$(turned_card "$(row_faces "$row")") || exit 1
        if [ "$before" -gt 0 ]; then
            round=$((round + 1))
            [ "${pressed%% *}" = 1 ] || xsession_fail "round $round: the press turned the card in slot ${pressed%% *}"
            [ "$pressed" = "$chosen" ] && agreed=$((agreed + 1))
        else
            replayed=$((replayed + 1))
            [ "$replayed" -le "$rounds" ] ||
                xsession_fail "no flood began before its deal in $replayed tries: the machine is too slow for this check"
            echo "  a flood began after its deal; that round is played again"
        fi
        # A game slower than the presses takes some of them later, each as a choice of its
        # own after a deal of its own: once it has handled them all, the round is over.
        xsession_settle "$screen"
        await_dealt
        xsession_settle "$screen"
        ensure_choice_left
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
    read -r x y < <(xsession_control_point slot2)
    menubar=$(xsession_menubar "$screen")
    face=$(xsession_probe_points "$screen" "$(xsession_face_point 2)")
    # The row of cards: slots 1 to 3, 107 x 146 pixels each, 160 pixels apart. A deal that
    # came before the choice's own repaint was seen over cannot be told from it: that turn is
    # played again, and so the files opened are counted by the deals.
    dealt=0
    deals_done=0
    missed=0
    while [ "$dealt" -lt "$turns" ]; do
        watched=$("$SCREENPROBE" "$screen" deal "$x" $((y + menubar)) "$face" "176,$((176 + menubar)),427,146") ||
            xsession_fail "the damage could not be watched"
        deals_done=$((deals_done + 1))
        if [ "$watched" = missed ]; then
            missed=$((missed + 1))
            [ "$missed" -le "$turns" ] ||
                xsession_fail "$missed deals came before their choice was seen painted: the machine is too slow for this check"
            echo "  a deal came before the choice was seen painted; that turn is played again"
        else
            echo "$watched" >>"$XSESSION_DIR/deals"
            dealt=$((dealt + 1))
        fi
        [ $((deals_done % 20)) -eq 0 ] && start_again
    done
    xsession_expect "deals watched" "$(wc -l <"$XSESSION_DIR/deals")" "$turns"
    sort "$XSESSION_DIR/deals" | uniq -c | sed 's/^/  /'
    xsession_expect "kinds of deal seen from outside" "$(sort -u "$XSESSION_DIR/deals" | wc -l)" 1
    grep -q '^deal [0-9]' "$XSESSION_DIR/deals" || xsession_fail "a deal repainted nothing"
    if [ "${#tracer[@]}" -gt 0 ]; then
        # One read of the face-down picture a deal, whichever card goes where.
        xsession_expect "times the face-down picture was opened" \
            "$(grep -cF "$JUSTICE_FACE_DOWN_PICTURE" "$XSESSION_DIR/opened")" "$deals_done"
    fi
    ;;
*)
    echo "unknown way $way" >&2
    exit 2
    ;;
esac
