#!/usr/bin/env bash
# One damaged picture file, met in play: exactly one error dialog naming the file and what is
# wrong, at the moment the file is first needed, then the game ends with status 1.
# Usage: badfile.sh GAME FILE DAMAGE HOSTILE_PICTURE
#   DAMAGE: missing empty random folder fifo unreadable dangling huge truncated sparse photo png
#           unsearchable, or one that HOSTILE_PICTURE writes: slow greedy segment
set -uo pipefail
game=$1
file=$2
damage=$3
hostile_picture=$4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }

folder=$(mktemp -d)
chmod 755 "$folder"
xsession_copy_game "$game" "$folder"
picture="$folder/$file"
as_player=()
case "$damage" in
    missing) rm "$picture"; reason="the file was not found" ;;
    empty) : >"$picture"; reason="the file is empty" ;;
    random) head -c 8192 /dev/urandom >"$picture"; reason="it holds no readable picture" ;;
    folder) rm "$picture"; mkdir "$picture"; reason="it is not a regular file" ;;
    fifo) rm "$picture"; mkfifo "$picture"; reason="it is not a regular file" ;;
    dangling) rm "$picture"; ln -s "$folder/nowhere.jpg" "$picture"; reason="the file was not found" ;;
    unreadable)
        chmod 000 "$picture"
        reason="the file cannot be read"
        # Root reads every file, so the game plays as an ordinary user here.
        if [ "$(id -u)" -eq 0 ]; then
            as_player=(runuser -u nobody --)
        fi
        ;;
    huge)
        # The frame header of a baseline JPEG holds its height and width after three bytes.
        offset=$(LC_ALL=C grep -obUaP '\xff\xc0' "$picture" | head -n 1 | cut -d: -f1)
        printf '\xea\x60\xea\x60' | dd of="$picture" bs=1 seek=$((offset + 5)) conv=notrunc status=none
        reason="the picture is too large (60000 x 60000 pixels; at most 1024 x 1024)"
        ;;
    sparse) rm "$picture"; truncate -s 5G "$picture"; reason="too large to be a picture (5120 MB)" ;;
    photo)
        convert -size 8000x6000 xc:gray "$picture"
        reason="the picture is too large (8000 x 6000 pixels; at most 1024 x 1024)"
        ;;
    png) convert "$picture" "png:$picture.png" && mv "$picture.png" "$picture"; reason="it is a PNG picture; the game reads JPEG, GIF and ICO" ;;
    unsearchable)
        mkdir "$folder/locked"
        mv "$picture" "$folder/locked/"
        ln -s "$folder/locked/$file" "$picture"
        chmod 000 "$folder/locked"
        reason="a folder on its path cannot be searched (Permission denied)"
        if [ "$(id -u)" -eq 0 ]; then
            as_player=(runuser -u nobody --)
        fi
        ;;
    truncated) head -c $(($(stat -c %s "$picture") / 2)) "$picture" >"$picture.cut"; mv "$picture.cut" "$picture"; reason= ;;
    slow) "$hostile_picture" slow "$picture"; reason="it takes too long to decode" ;;
    greedy) "$hostile_picture" greedy "$picture"; reason="it needs more memory than a picture may" ;;
    segment) "$hostile_picture" segment "$picture"; reason="it holds a damaged picture (a segment claims a length of 0 bytes)" ;;
    *) echo "unknown damage $damage" >&2; exit 2 ;;
esac

xsession_start || exit 1
trap 'xsession_stop; chmod -R u+rwx "$folder"; rm -rf "$folder"' EXIT
# The player's user must read the leak checker's suppressions, which may lie in a folder that
# only the tester's user can read.
if ((${#as_player[@]})) && [[ "${LSAN_OPTIONS:-}" == *suppressions=* ]]; then
    suppressions=${LSAN_OPTIONS#*suppressions=}
    suppressions=${suppressions%%:*}
    cp "$suppressions" "$folder/lsan.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/"suppressions=$suppressions"/"suppressions=$folder/lsan.supp"}
fi
xsession_open_test "${as_player[@]}" "$folder/justice-dept"

# No one knows where the Queen lies before a choice, so slot 1 is chosen, turn after turn,
# until a choice needs the file: the face-down file at the first deal, the others when their
# card is chosen.
dialog_shown() {
    xdotool search --onlyvisible --name "$(xsession_title_pattern "$JUSTICE_GAME_TITLE")" 2>/dev/null | grep -vxq "$menu"
}
case "$file" in
    "$JUSTICE_FIND_PICTURE") other=miss ;;
    "$JUSTICE_MISS_PICTURE") other=find ;;
    *) other= ;;
esac
# Whether the game shows its error dialog, or has ended.
dialog_or_end() { dialog_shown || ! xsession_running; }
# Whether the deal after a choice is over, or has failed.
choice_dealt() { dialog_or_end || [ "$(xsession_card_face "$screen" 1)" = facedown ]; }
for turn in $(seq 1 40); do
    started=$(date +%s%N)
    # Slot 1's card turned to whatever it shows, or the test screen hidden for the dialog.
    seen=$(xsession_click_await --or-hidden "$screen" slot1 "$(xsession_face_point 1)=!dark")
    case "$seen" in
        hidden)
            xsession_poll dialog_or_end || xsession_fail "turn $turn: the test screen hid, and no dialog came"
            break
            ;;
        dark) xsession_fail "turn $turn: the choice showed no card and no dialog" ;;
    esac
    seen=$(xsession_face_name "$seen")
    if [ -z "$other" ]; then
        case "$seen" in
            find | miss) echo "ok: the chosen card before the first deal is turned" ;;
            *) xsession_fail "the chosen card before the first deal shows $seen" ;;
        esac
        # The deal reads the face-down file.
        xsession_poll choice_dealt || xsession_fail "slot 1 was not dealt after the first choice"
        break
    fi
    [ "$seen" = "$other" ] || break
    # The card shown is the other file's: its deal, then another try.
    xsession_poll choice_dealt || xsession_fail "turn $turn: slot 1 was not dealt face down"
    dialog_or_end && break
done

if [ "$damage" = truncated ]; then
    # A truncated picture decodes as far as it goes, or fails like any other bad file.
    [ "$seen" = hidden ] || xsession_settle "$screen"
    if xsession_running && xsession_is_viewable "$screen" && ! dialog_shown; then
        echo "ok: the truncated $file is shown"
        exit 0
    fi
    reason="it holds no readable picture"
fi

dialog=$(xsession_wait_window "$JUSTICE_GAME_TITLE" "$menu") || xsession_fail "no error dialog"
shown_after=$((($(date +%s%N) - started) / 1000000))
xsession_expect "error dialogs" "$(xdotool search --onlyvisible --name "$(xsession_title_pattern "$JUSTICE_GAME_TITLE")" | wc -l)" 1
width=$(xwininfo -id "$dialog" | awk '/Width:/ { print $2 }')
[ "$width" -lt 700 ] || xsession_fail "the window shown is not a dialog (width $width)"
xsession_expect "game windows shown with the dialog" "$(xdotool search --onlyvisible --name "$(xsession_title_pattern "$JUSTICE_TEST_TITLE")" | wc -l)" 0
grep -qF "Cannot load the picture \"$picture\": $reason" "$XSESSION_LOG" ||
    xsession_fail "the message does not name $picture and \"$reason\""
echo "ok: $(grep -F 'Cannot load' "$XSESSION_LOG")"

# A file a player may drop in costs the game no more memory than a normal one. Built with
# AddressSanitizer, the game's own memory says nothing of this.
case "$damage" in
    sparse | photo | png | greedy)
        if readelf -s "$folder/justice-dept" | grep -c __asan_init >/dev/null; then
            echo "ok: resident memory not checked in a sanitizer build"
        else
            peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$XSESSION_GAME_PID/status")
            [ "$peak" -lt 102400 ] || xsession_fail "the game's resident memory peaked at ${peak} KiB"
            echo "ok: resident memory peaked at ${peak} KiB"
        fi
        ;;
esac

dismissed=$(date +%s%N)
xdotool windowactivate --sync "$dialog" key Return
xsession_wait_exit
status=$XSESSION_STATUS
ended_after=$((($(date +%s%N) - dismissed) / 1000000))
xsession_expect "exit status" "$status" 1
if grep -qiE 'sanitizer|runtime error|core dumped' "$XSESSION_LOG"; then
    xsession_fail "the game reported a fault"
fi
# How long each took, for the reader: the bounds themselves are the decoder's, tested beside it.
echo "ok: dialog ${shown_after} ms after the click; the game ended ${ended_after} ms after the dialog"
