#!/usr/bin/env bash
# Picture files as the player may change them: replaced while the game runs, and of another
# size. Each case starts the game afresh.
# Usage: pictures.sh GAME
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }

folder=$(mktemp -d)
xsession_copy_game "$game" "$folder"
convert -size 107x146 xc:white "$folder/white.jpg"
convert -size 220x100 xc:white "$folder/wide.jpg"
xsession_start || exit 1
trap 'xsession_stop; rm -rf "$folder"' EXIT

start_test() {
    xsession_open_test "$folder/justice-dept"
}

end_game() {
    kill "$XSESSION_GAME_PID"
    wait "$XSESSION_GAME_PID" 2>/dev/null
    XSESSION_GAME_PID=
}

# Chooses the card in a slot, turn after turn, until a point of the slot shows the white of
# the picture the test put in place; the player cannot know where the Queen lies. Prints what
# the point showed last.
choose_until_white() {
    local slot=$1 x=$2 y=$3 try seen
    for try in $(seq 1 30); do
        xsession_click_await "$screen" "slot$slot" "$(xsession_face_point "$slot")=light/beige/blue" >/dev/null
        # The card has taken its picture's size too, and repainted what it covers now.
        xsession_settle "$screen"
        seen=$(xsession_looks "$screen" $((176 + 160 * (slot - 1) + x)) "$y")
        [ "$seen" = light ] && break
        xsession_await_deal "$screen" "slot $slot after the deal" "$slot" >/dev/null
    done
    echo "$seen"
}

# Replaced while the game runs: the next load shows the new picture.
start_test
case "$(xsession_choose "$screen" 2)" in
    find | miss) echo "ok: the first choice, with the pictures as they came, is turned" ;;
    *) xsession_fail "the first choice, with the pictures as they came, did not turn" ;;
esac
xsession_await_deal "$screen" "slot 2 after the deal" 2
cp "$folder/white.jpg" "$folder/$JUSTICE_MISS_PICTURE"
xsession_expect "a Joker after its file was replaced" "$(choose_until_white 2 50 250)" light
end_game

# A picture of another size is shown whole and gives the card its size; the card in the next
# slot lies above it and covers what reaches that far.
cp "$folder/wide.jpg" "$folder/$JUSTICE_FIND_PICTURE"
start_test
xsession_expect "the wide Queen, past a card's right edge" "$(choose_until_white 1 130 200)" light
xsession_expect "the wide Queen, below its own bottom edge" "$(xsession_looks "$screen" $((176 + 50)) $((176 + 120)))" dark
xsession_expect "the card in slot 2, above the wide Queen" "$(xsession_card_face "$screen" 2)" facedown
end_game
