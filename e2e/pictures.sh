#!/usr/bin/env bash
# Picture files as the player may change them: replaced while the game runs, and of another
# size. Each case starts the game afresh, so that the Queen lies in slot 1 until the first deal.
# Usage: pictures.sh GAME
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }

folder=$(mktemp -d)
cp "$game" "$(dirname "$game")"/{CrestofJustice.jpg,Perp.jpg,Zumbrel3.jpg} "$folder/"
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

# Replaced while the game runs: the next load shows the new picture. The first choice turns
# Joker1 with the old miss picture; after its deal, the next Joker chosen shows the new one.
start_test
xsession_click "$screen" slot2
sleep 0.2
xsession_expect "Joker1 before its file was replaced" "$(xsession_card_face "$screen" 2)" miss
cp "$folder/white.jpg" "$folder/Zumbrel3.jpg"
for try in $(seq 1 20); do
    sleep 0.9
    xsession_click "$screen" slot1
    sleep 0.2
    face=$(xsession_looks "$screen" $((176 + 50)) 250)
    [ "$face" = light ] && break
done
xsession_expect "a Joker after its file was replaced" "$face" light
end_game

# A picture of another size is shown whole and gives the card its size; Joker1, which lies
# above the Queen, covers the part of it that reaches into slot 2.
cp "$folder/wide.jpg" "$folder/Perp.jpg"
start_test
xsession_click "$screen" slot1
sleep 0.2
xsession_expect "the wide Queen, past a card's right edge" "$(xsession_looks "$screen" $((176 + 130)) 200)" light
xsession_expect "the wide Queen, below its own bottom edge" "$(xsession_looks "$screen" $((176 + 50)) $((176 + 120)))" dark
end_game
