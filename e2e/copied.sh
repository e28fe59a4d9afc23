#!/usr/bin/env bash
# The game as a player copies it: the program and its three pictures alone in a new folder,
# where a whole test plays, the program being its own picture decoder. Then, with three photos
# of about 4 MB at the largest size allowed as its pictures, the game and its decoder together
# stay under 100 MB.
# Usage: copied.sh GAME
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }

folder=$(mktemp -d)
xsession_copy_game "$game" "$folder"
xsession_expect "the copied folder" "$(LC_ALL=C ls "$folder" | tr '\n' ' ')" "$(printf '%s\n' "${JUSTICE_PICTURES[@]}" justice-dept | LC_ALL=C sort | tr '\n' ' ')"
xsession_start || exit 1
trap 'xsession_stop; rm -rf "$folder"' EXIT
cd "$folder" || exit 1

shows() {
    [ "$(xsession_card_face "$screen" "$1")" = "$2" ]
}

restart_shown() {
    [ "$(xsession_looks "$screen" 194 470)" = light ]
}

xsession_open_test "$folder/justice-dept"
for turn in $(seq 1 20); do
    slot=$(((turn % 3) + 1))
    case "$(xsession_choose "$screen" "$slot")" in
        find | miss) ;;
        *) xsession_fail "turn $turn: slot $slot shows $(xsession_card_face "$screen" "$slot")" ;;
    esac
    [ "$turn" -eq 20 ] && break
    xsession_poll shows "$slot" facedown || xsession_fail "turn $turn: no deal"
done
xsession_poll restart_shown || xsession_fail "no Restart after twenty turns"
xsession_poll shows "$slot" facedown || xsession_fail "no deal after the twentieth turn"
xsession_click "$screen" slot1
xsession_wait_hidden "$screen" || xsession_fail "the test screen stayed after the 21st choice"
xsession_click "$menu" Exit
xsession_wait_exit
xsession_expect "exit status after a whole test" "$XSESSION_STATUS" 0
if grep -qiE 'sanitizer|runtime error|core dumped' "$XSESSION_LOG"; then
    xsession_fail "the game reported a fault"
fi

# Photos at the bounds: 1024 x 1024, each of the colour a card's face has in these tests, and
# padded with comments to about 4 MB.
# Plasma strays past its two colours here and there, so the corner where a card's face is
# looked at is painted in the first of them.
declare -A colours=(["$JUSTICE_FIND_PICTURE"]="rgb(215,195,170)-rgb(235,210,185)"
    ["$JUSTICE_MISS_PICTURE"]="rgb(10,30,150)-rgb(40,60,210)" ["$JUSTICE_FACE_DOWN_PICTURE"]="rgb(0,0,0)-rgb(30,30,30)")
declare -A bytes=(["$JUSTICE_FIND_PICTURE"]=4194304 ["$JUSTICE_MISS_PICTURE"]=4128768 ["$JUSTICE_FACE_DOWN_PICTURE"]=4063232)
for picture in "${!bytes[@]}"; do
    convert -size 1024x1024 "plasma:${colours[$picture]}" -fill "${colours[$picture]%%-*}" \
        -draw "rectangle 0,0 47,47" -quality 95 "$folder/$picture.photo.jpg" ||
        xsession_fail "convert could not make a photo"
    # Comment segments after the start of the picture, each at most 65533 bytes with its length.
    python3 - "$folder/$picture.photo.jpg" "$folder/$picture" "${bytes[$picture]}" <<'EOF' || xsession_fail "no padded photo"
import struct, sys
photo = open(sys.argv[1], 'rb').read()
room = int(sys.argv[3]) - len(photo)
padding = b''
while room > 0:
    body = min(room - 4, 65533) if room >= 6 else 0
    if room - (body + 4) in range(1, 6):
        body -= 6
    padding += b'\xff\xfe' + struct.pack('>H', body + 2) + b'\0' * body
    room -= body + 4
open(sys.argv[2], 'wb').write(photo[:2] + padding + photo[2:])
EOF
    xsession_expect "the size of $picture" "$(stat -c %s "$folder/$picture")" "${bytes[$picture]}"
done

# The cards take the photos' size and cover one another; what shows at the first slot is the
# card that lies there. Each of the three pictures is loaded once at least.
xsession_open_test "$folder/justice-dept"
finds=0
misses=0
for round in 1 2 3; do
    if [ "$round" -gt 1 ]; then
        # The 21st choice leads to the menu screen, where a new test starts.
        xsession_click "$screen" slot1
        xsession_wait_hidden "$screen" || xsession_fail "the test screen stayed after the 21st choice"
        xsession_click "$menu" Command1
        xsession_wait_window "$JUSTICE_TEST_TITLE" >/dev/null || xsession_fail "no test screen for test $round"
        xsession_expect "the test screen for test $round" "$(xsession_await_panel "$screen" instructions)" instructions
        xsession_click "$screen" Starttestbutton
        xsession_expect "the cards of test $round" "$(xsession_await_panel "$screen" cards)" cards
    fi
    for turn in $(seq 1 20); do
        case "$(xsession_choose "$screen" 1)" in
            find) finds=$((finds + 1)) ;;
            miss) misses=$((misses + 1)) ;;
            *) xsession_fail "test $round, turn $turn: slot 1 shows $(xsession_card_face "$screen" 1)" ;;
        esac
        xsession_poll shows 1 facedown || xsession_fail "test $round, turn $turn: no deal"
        [ "$finds" -gt 0 ] && [ "$misses" -gt 0 ] && break 2
    done
done
[ "$finds" -gt 0 ] && [ "$misses" -gt 0 ] || xsession_fail "$finds finds and $misses misses in three tests"
decoder=$(pgrep -P "$XSESSION_GAME_PID" -f -- --justice-dept-picture-decoder)
[ -n "$decoder" ] || xsession_fail "no decoder beside the game"
# Built with AddressSanitizer, the game's own memory says nothing of this.
if readelf -s "$folder/justice-dept" | grep -c __asan_init >/dev/null; then
    echo "ok: resident memory not checked in a sanitizer build"
    exit 0
fi
peak() {
    awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}
game_peak=$(peak "$XSESSION_GAME_PID")
decoder_peak=$(peak "$decoder")
echo "peaks: the game $game_peak KiB, its decoder $decoder_peak KiB"
[ $((game_peak + decoder_peak)) -lt 102400 ] ||
    xsession_fail "the game and its decoder peaked at $((game_peak + decoder_peak)) KiB together"
echo "ok: the game and its decoder peaked under 100 MB together"
