# A Wine of its own for a test in an X session. Wine starts its desktop once for each prefix,
# on the display of the first program; a shared prefix that a test without a display started
# has none, so each X session gets a copy of the shared prefix, and ends its Wine with itself.
# Source it after xsession.sh, then: winesession_start; ...; winesession_stop.
#
# Wine on a busy machine can take many seconds to start a program, map or draw a window, or
# end, so the waits here poll for what they wait for for up to a minute and a half.

# The program takes Qt's platform for Windows, which draws through Wine's own X client, in place
# of xsession.sh's, which asks Qt for its X platform.
xsession_launch() {
    XSESSION_LOG="$XSESSION_DIR/game.log"
    env -u QT_QPA_PLATFORM "$@" >"$XSESSION_LOG" 2>&1 &
    XSESSION_GAME_PID=$!
}

winesession_start() {
    local shared
    shared=$(bash "$(dirname "${BASH_SOURCE[0]}")/wine.sh" --prefix) || return 1
    WINESESSION_DIR=$(mktemp -d)
    cp -a "$shared" "$WINESESSION_DIR/prefix" || return 1
    export WINEPREFIX="$WINESESSION_DIR/prefix"
}

winesession_stop() {
    [ -n "${WINESESSION_DIR:-}" ] || return 0
    wineserver -k 2>/dev/null
    wineserver --wait 2>/dev/null
    rm -rf "$WINESESSION_DIR"
}

# Runs a command every tenth of a second until it succeeds, for up to 90 seconds.
winesession_poll() {
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -gt 900 ] && return 1
        sleep 0.1
    done
}

# Waits for what a check would see: winesession_expect WHAT EXPECTED COMMAND... polls the
# command's output until it is EXPECTED, then passes or fails as xsession_expect does.
winesession_expect() {
    local what=$1 expected=$2
    shift 2
    winesession_seen() {
        WINESESSION_SEEN=$("$@")
        [ "$WINESESSION_SEEN" = "$expected" ]
    }
    winesession_poll winesession_seen "$@"
    xsession_expect "$what" "$WINESESSION_SEEN" "$expected"
}

# Prints the id of the visible window with exactly this title, other than the one given.
winesession_wait_window() {
    local title=$1 other=${2:-none}
    winesession_find_window() {
        WINESESSION_FOUND=$(xdotool search --onlyvisible --name "^${title//./\\.}\$" 2>/dev/null | grep -vx "$other" | head -n 1)
        [ -n "$WINESESSION_FOUND" ]
    }
    winesession_poll winesession_find_window || { echo "no window \"$title\" appeared" >&2; return 1; }
    echo "$WINESESSION_FOUND"
}

winesession_is_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}

# Waits for the game to end, then sets XSESSION_STATUS as xsession_wait_exit does.
winesession_wait_exit() {
    winesession_ended() { ! xsession_running; }
    winesession_poll winesession_ended
    xsession_wait_exit
}

# Starts the game, opens the test screen from the menu and presses StartTest once the screen
# shows its instructions; sets $menu and $screen to the two windows.
winesession_open_test() {
    xsession_launch "$@"
    menu=$(winesession_wait_window "$JUSTICE_GAME_TITLE") || xsession_fail "no menu screen"
    xsession_click "$menu" Command1
    screen=$(winesession_wait_window "$JUSTICE_TEST_TITLE") || xsession_fail "no test screen"
    winesession_expect "test screen on opening" instructions xsession_panel "$screen"
}

# Chooses the card in slot 1 until it turns, or until the command given succeeds. A click that
# comes while the last deal still runs is one the game rightly ignores, so after three seconds
# it is made again.
winesession_choose_slot1() {
    local clicks tries
    for clicks in $(seq 1 30); do
        xsession_click "$screen" slot1
        for tries in $(seq 1 30); do
            [ "$(xsession_turned "$screen" 1)" = turned ] && return 0
            [ $# -gt 0 ] && "$@" && return 0
            sleep 0.1
        done
    done
    return 1
}

# A turn and its deal, with the pictures read from the program's folder, then Exit on the menu
# screen, with status 0.
winesession_play_turn_and_exit() {
    local shots=${1:-}
    xsession_click "$screen" Starttestbutton
    winesession_expect "after StartTest" cards xsession_panel "$screen"
    winesession_choose_slot1 || xsession_fail "the card in slot 1 does not turn"
    [ -n "$shots" ] && xsession_screenshot "$shots/2-choice.png"
    echo "ok: the chosen card shows $JUSTICE_FIND_PICTURE or $JUSTICE_MISS_PICTURE"
    winesession_expect "slot 1 after the deal, from $JUSTICE_FACE_DOWN_PICTURE" facedown xsession_card_face "$screen" 1
    xdotool windowactivate --sync "$menu"
    winesession_poll winesession_is_active "$menu" || xsession_fail "the menu screen does not come to the front"
    xsession_click "$menu" Exit
    winesession_wait_exit
    xsession_expect "exit status after Exit" "$XSESSION_STATUS" 0
}
