#!/usr/bin/env bash
# A whole test played by a blind player: Orca speaks and the keyboard alone plays. What Orca
# says is checked at every stage: the menu, the instructions, the cards, each result with its
# rating, the final rating, Restart and Exit reached with Tab, and the way back to the menu;
# during the deals it says nothing at all.
# Usage: screenreader.sh GAME
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/readersession.sh"
rsession_require
rsession_start || exit 1
trap rsession_stop EXIT

# Whether the words come one after another, in this order, in the text.
in_order() {
    local text=$1 words
    shift
    for words; do
        case "$text" in
            *"$words"*) text=${text#*"$words"} ;;
            *) return 1 ;;
        esac
    done
}

# Presses a key and waits until Orca has said all the words, and then nothing more; sets
# $heard to everything said since the key, and checks the order.
press() {
    local key=$1 words mark
    shift
    mark=$(rsession_mark)
    xdotool key "$key"
    for words; do
        rsession_wait_heard "$words" "$mark" || rsession_fail "after $key: \"$words\" was never said"
    done
    rsession_wait_quiet
    heard=$(rsession_heard "$mark")
    in_order "$heard" "$@" || rsession_fail "after $key: heard \"$heard\", not in the order: $*"
    echo "ok: $key: $heard"
}

# What the twentieth choice says with so many finds.
final_words() {
    local rating
    rating=$(rating "$1" 20)
    echo "notification Your final vlo rating is $rating% Your current vlo rating is $rating%"
}

# The rating as the game words it: to the hundredth, without trailing zeros.
rating() {
    awk -v finds="$1" -v turns="$2" 'BEGIN {
        text = sprintf("%.2f", 100 * finds / turns)
        sub(/0+$/, "", text)
        sub(/\.$/, "", text)
        print text
    }'
}

xsession_launch "$game"
rsession_wait_heard "VLO Training push button" || rsession_fail "the menu screen was not read"
in_order "$(rsession_heard)" "$JUSTICE_GAME_TITLE frame" "VLO Training push button" ||
    rsession_fail "the menu screen was read as \"$(rsession_heard)\""
echo "ok: the menu screen is read as its title and the training button"
press Tab "Exit push button"
press Tab "VLO Training push button"

instructions=("Jusice Department. VLO Test." "Your VLO abilities will now be tested."
    "Locate the Perp as many times as possible." "You have 20 chances to locate the Perp."
    "The Perp might move after each attempt to" "locate him." "At the end of the test, you will be given"
    "your VLO rating.")
press space "$JUSTICE_TEST_TITLE frame" "StartTest push button" "${instructions[@]}"
screen=$(xsession_wait_window "$JUSTICE_TEST_TITLE") || rsession_fail "no test screen"
# Orca's flat review reads the screen line by line, from the focus up and down.
press KP_Up "StartTest"
press KP_Home "your VLO rating."

# The focus leaves the hidden button for the row of cards, where a choice starts from, and Orca
# tells how to choose.
mark=$(rsession_mark)
press space "Cards panel" "Keys 1, 2 and 3 choose the card in that place."
# Flat review now finds the menu bar above the cards and nothing below them: the instructions
# and StartTest are gone.
press KP_Up "Card 1 Card 2 Card 3"
press KP_Home "Help"
press KP_Page_Up "Card 1 Card 2 Card 3"
press KP_Page_Up
case "$(rsession_heard "$mark")" in
    *StartTest* | *Jusice* | *Instructions* | *rating*) rsession_fail "after StartTest, heard \"$(rsession_heard "$mark")\"" ;;
esac

finds=0
for turn in $(seq 1 20); do
    slot=$(( (turn % 3) + 1 ))
    mark=$(rsession_mark)
    face=$(xsession_choose_key "$screen" "$slot")
    case "$face" in
        find | miss) ;;
        *) rsession_fail "turn $turn: the key $slot turned no card ($face)" ;;
    esac
    rsession_wait_heard "Your current vlo rating is" "$mark" || rsession_fail "turn $turn: no rating was said"
    heard=$(rsession_heard "$mark")
    # Whether it was a find only the choice tells; the words and the numbers are the test's to
    # know. The twentieth shows the final rating in place of the result.
    if [ "$turn" -lt 20 ]; then
        case "$heard" in
            "notification You have found"*)
                finds=$((finds + 1))
                result="You have found the Perp $finds times. You have made $turn attempts to find the Perp."
                ;;
            *) result="You failed to locate the Perp. So far you have found the Perp $finds times. You have made $turn attempts to find the Perp." ;;
        esac
        expected="notification $result Your current vlo rating is $(rating "$finds" "$turn")%"
    else
        [ "$heard" = "$(final_words $((finds + 1)))" ] && finds=$((finds + 1))
        expected=$(final_words "$finds")
    fi
    [ "$heard" = "$expected" ] || rsession_fail "turn $turn: heard \"$heard\", expected \"$expected\""
    # The deal that follows says nothing: what is heard cannot tell where the cards went. The
    # turned card was seen before the deal, so the deal is the one that follows this choice.
    [ "$(xsession_await_face "$screen" "$slot" facedown)" = facedown ] ||
        rsession_fail "turn $turn: slot $slot was not dealt face down"
    rsession_wait_quiet
    after=$(rsession_heard "$mark")
    [ "$after" = "$heard" ] || rsession_fail "turn $turn: during the deal Orca said \"${after#"$heard"}\""
    echo "ok: turn $turn: $heard"
done

press Tab "Restart push button"
press Tab "Exit push button"
press Tab "Cards panel"

# The 21st choice hands back to the menu screen, where the training button has the focus.
press 1 "$JUSTICE_GAME_TITLE frame" "VLO Training push button"
case "$heard" in
    *attempts* | *rating*) rsession_fail "the 21st choice was announced: \"$heard\"" ;;
esac
xsession_wait_hidden "$screen" || rsession_fail "the test screen stayed after the 21st choice"

press Tab "Exit push button"
xdotool key space
xsession_wait_exit
xsession_expect "exit status" "$XSESSION_STATUS" 0

everything=$(rsession_heard)
for never in Frame1 filler; do
    case "$everything" in
        *"$never"*) rsession_fail "Orca said \"$never\"" ;;
    esac
done
echo "ok: nothing said names a control by its object name or a bare role"
