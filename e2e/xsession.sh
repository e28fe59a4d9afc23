# Drives the real game in a virtual X server with a window manager, as a player would.
# Source it, then: xsession_start; xsession_launch GAME; ...; xsession_stop.
#
# It takes two programs that e2e/tools builds for the machine that runs it: SCREENPROBE, through
# which it looks at the screen, tells its colours and acts on it, and JUSTICE_FACTS, the game's
# facts (its picture files' names, its windows' titles, where their controls lie), which it
# sources from there.
if [ ! -x "${SCREENPROBE:-}" ] || [ ! -r "${JUSTICE_FACTS:-}" ]; then
    echo "xsession.sh: SCREENPROBE and JUSTICE_FACTS must name the probe and the facts file that e2e/tools builds (SCREENPROBE=${SCREENPROBE:-}, JUSTICE_FACTS=${JUSTICE_FACTS:-})" >&2
    exit 1
fi
source "$JUSTICE_FACTS"

XSESSION_GAME_PID=
XSESSION_XVFB_PID=
XSESSION_WM_PID=
XSESSION_LOG=

# How long a wait for what a test checks may take, in seconds: far more than any machine
# needs, so that a wait that runs out means the game did not do it.
XSESSION_WAIT=${XSESSION_WAIT:-60}

# Runs a command again and again until it succeeds, for up to XSESSION_WAIT seconds.
xsession_poll() {
    local until=$((SECONDS + XSESSION_WAIT))
    until "$@"; do
        [ "$SECONDS" -ge "$until" ] && return 1
        sleep 0.05
    done
}

# Starts a virtual X server alone, on a display of its own.
xsession_start_server() {
    XSESSION_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR="$XSESSION_DIR"
    local attempt display
    for attempt in $(seq 1 20); do
        # A display number of its own: clients reach a server through an abstract socket
        # first, and a server of another mount namespace may hold one that no lock file
        # here shows. Such a server makes this one fail to listen there, so try another.
        display=$((RANDOM % 900 + 100))
        [ -e "/tmp/.X$display-lock" ] && continue
        : >"$XSESSION_DIR/display"
        Xvfb ":$display" -displayfd 3 -screen 0 "${XSESSION_SCREEN:-1024x768x24}" -nolisten tcp \
            3>"$XSESSION_DIR/display" >"$XSESSION_DIR/xvfb.log" 2>&1 &
        XSESSION_XVFB_PID=$!
        if xsession_poll test -s "$XSESSION_DIR/display" &&
            ! grep -qE 'already running|Listener\(\) failed|Cannot establish' "$XSESSION_DIR/xvfb.log"; then
            export DISPLAY=":$display"
            break
        fi
        kill "$XSESSION_XVFB_PID" 2>/dev/null
        wait "$XSESSION_XVFB_PID" 2>/dev/null
        XSESSION_XVFB_PID=
    done
    [ -n "$XSESSION_XVFB_PID" ] || { echo "Xvfb did not start" >&2; xsession_stop; return 1; }
}

# Starts a virtual X server with a window manager: openbox, or the command given. The screen
# is 1024 x 768 unless XSESSION_SCREEN gives Xvfb another ("1700x800x24").
xsession_start() {
    local attempt
    local wm=("$@")
    xsession_start_server || return 1
    if [ "${#wm[@]}" -eq 0 ]; then
        # Openbox's own settings, less the animation of a window minimized: until it is over,
        # openbox hands the focus on at a moment of its own, which no test can wait for.
        sed 's|<animateIconify>yes</animateIconify>|<animateIconify>no</animateIconify>|' \
            /etc/xdg/openbox/rc.xml >"$XSESSION_DIR/openbox.xml"
        wm=(openbox --config-file "$XSESSION_DIR/openbox.xml")
    fi
    for attempt in 1 2 3; do
        "${wm[@]}" >>"$XSESSION_DIR/wm.log" 2>&1 &
        XSESSION_WM_PID=$!
        xsession_wm_manages && return 0
        kill "$XSESSION_WM_PID" 2>/dev/null
        wait "$XSESSION_WM_PID" 2>/dev/null
    done
    echo "${wm[0]} does not manage windows on $DISPLAY" >&2
    sed "s/^/  ${wm[0]}: /" "$XSESSION_DIR/wm.log" >&2
    xsession_stop
    return 1
}

# Whether the window manager has taken over and maps new windows. It announces itself before
# it handles its first requests, and a window mapped in between can be left unmapped, so
# throwaway windows prove it, each given a little longer than the one before.
xsession_wm_manages() {
    local until=$((SECONDS + XSESSION_WAIT)) patience=1 probe managed=1 waited
    while [ "$SECONDS" -lt "$until" ]; do
        xmessage -title xsession-probe -geometry +900+700 probe >/dev/null 2>&1 &
        probe=$!
        for waited in $(seq 1 $((patience * 10))); do
            kill -0 "$XSESSION_WM_PID" 2>/dev/null || break
            if wmctrl -l 2>/dev/null | grep -q ' xsession-probe$'; then
                managed=0
                break
            fi
            sleep 0.1
        done
        kill "$probe" 2>/dev/null
        wait "$probe" 2>/dev/null
        [ "$managed" -eq 0 ] && return 0
        kill -0 "$XSESSION_WM_PID" 2>/dev/null || return 1
        patience=$((patience * 2))
    done
    return 1
}

xsession_stop() {
    [ -n "$XSESSION_GAME_PID" ] && kill "$XSESSION_GAME_PID" 2>/dev/null
    [ -n "${XSESSION_WM_PID:-}" ] && kill "$XSESSION_WM_PID" 2>/dev/null
    [ -n "${XSESSION_XVFB_PID:-}" ] && kill "$XSESSION_XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    [ -n "${XSESSION_DIR:-}" ] && rm -rf "$XSESSION_DIR"
    return 0
}

# Starts the game in the background, as an X client even where a Wayland session is around;
# its standard error goes to $XSESSION_LOG.
xsession_launch() {
    XSESSION_LOG="$XSESSION_DIR/game.log"
    env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@" >"$XSESSION_LOG" 2>&1 &
    XSESSION_GAME_PID=$!
}

# A window title as a pattern that xdotool search matches it alone with; and one for the
# game's two windows.
xsession_title_pattern() {
    echo "^${1//./\\.}\$"
}

xsession_titles_pattern() {
    echo "^(${JUSTICE_TEST_TITLE//./\\.}|${JUSTICE_GAME_TITLE//./\\.})\$"
}

# Copies the game and the picture files that lie beside it into a folder.
xsession_copy_game() {
    local game=$1 folder=$2 picture
    cp "$game" "$folder/" || return 1
    for picture in "${JUSTICE_PICTURES[@]}"; do
        cp "$(dirname "$game")/$picture" "$folder/" || return 1
    done
}

# Prints the id of the visible window with exactly this title, other than the one given,
# once it is mapped.
xsession_wait_window() {
    local title=$1 other=${2:-none}
    find_window() {
        XSESSION_FOUND=$(xdotool search --onlyvisible --name "$(xsession_title_pattern "$title")" 2>/dev/null | grep -vx "$other" | head -n 1)
        [ -n "$XSESSION_FOUND" ]
    }
    xsession_poll find_window || { echo "no window \"$title\" appeared" >&2; return 1; }
    echo "$XSESSION_FOUND"
}

xsession_is_viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

xsession_is_hidden() {
    ! xsession_is_viewable "$1"
}

xsession_wait_hidden() {
    xsession_poll xsession_is_hidden "$1" || { echo "window $1 stayed on screen" >&2; return 1; }
}

# Launches the game, opens the test screen from the menu and, unless told not to, presses
# StartTest; sets $menu and $screen to the two windows.
xsession_open_test() {
    local start=yes
    if [ "$1" = --no-start ]; then
        start=no
        shift
    fi
    xsession_launch "$@"
    menu=$(xsession_wait_menu) || xsession_fail "no menu screen"
    xsession_click "$menu" Command1
    screen=$(xsession_wait_window "$JUSTICE_TEST_TITLE") || xsession_fail "no test screen"
    xsession_expect "the test screen on opening" "$(xsession_await_panel "$screen" instructions)" instructions
    if [ "$start" = yes ]; then
        xsession_click "$screen" Starttestbutton
        xsession_expect "the test screen after StartTest" "$(xsession_await_panel "$screen" cards)" cards
    fi
}

# Prints the id of the menu screen once it is mapped and drawn.
xsession_wait_menu() {
    local window
    window=$(xsession_wait_window "$JUSTICE_GAME_TITLE") || return 1
    [ "$(xsession_await "$window" "$xsession_menu_point=light")" = light ] || { echo "the menu screen was not drawn" >&2; return 1; }
    echo "$window"
}

# Whether the game still runs: an ended game lingers as a zombie until it is waited for.
xsession_running() {
    [ -n "$XSESSION_GAME_PID" ] && [ -r "/proc/$XSESSION_GAME_PID/stat" ] &&
        [ "$(awk '{ print $3 }' "/proc/$XSESSION_GAME_PID/stat" 2>/dev/null)" != Z ]
}

# Waits for the game to end and sets XSESSION_STATUS to its exit status (124 if it did not
# end). It must run in the shell that launched the game, to reap it.
xsession_wait_exit() {
    local until=$((SECONDS + XSESSION_WAIT))
    while xsession_running; do
        if [ "$SECONDS" -ge "$until" ]; then
            echo "the game did not end" >&2
            XSESSION_STATUS=124
            return 0
        fi
        sleep 0.05
    done
    XSESSION_STATUS=0
    wait "$XSESSION_GAME_PID" || XSESSION_STATUS=$?
    XSESSION_GAME_PID=
}

# The point "X Y" that lies DX and DY pixels into a control from its top-left corner, in pixels
# from the top-left corner of the window's inner area; without DX and DY, its centre.
xsession_control_point() {
    local place=${JUSTICE_CONTROLS[$1]:-} left top width height
    [ -n "$place" ] || { echo "unknown control $1" >&2; return 1; }
    read -r left top width height <<<"$place"
    echo "$((left + ${2:-$((width / 2))})) $((top + ${3:-$((height / 2))}))"
}

# Where a window's inner area lies: "left top menubar", the window's top-left corner on the
# screen and the height of the menu bar above the inner area. Only the test screen has one.
xsession_inner_area() {
    xwininfo -id "$1" | awk -v title="$(xdotool getwindowname "$1")" -v test_title="$JUSTICE_TEST_TITLE" \
        -v test_height="$JUSTICE_TEST_HEIGHT" '
        /Absolute upper-left X:/ { left = $4 }
        /Absolute upper-left Y:/ { top = $4 }
        /Height:/ { height = $2 }
        END { print left, top, (title == test_title ? height - test_height : 0) }'
}

# Clicks a control of a window.
xsession_click() {
    local window=$1 control=$2 x y menubar
    read -r x y < <(xsession_control_point "$control")
    read -r _ _ menubar < <(xsession_inner_area "$window")
    xdotool mousemove --window "$window" "$x" $((y + menubar)) click 1
}

# The top-left corner "x y" of a window's frame, as the window manager drew it.
xsession_frame_corner() {
    local left top extents
    read -r left top _ < <(xsession_inner_area "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r frame_left _ frame_top _ <<<"$extents"
    echo "$((left - frame_left)) $((top - frame_top))"
}

xsession_screenshot() {
    import -window root "$1"
}

# Light, dark or one of the card faces' colours, for a pixel of a window's inner area.
xsession_looks() {
    "$SCREENPROBE" "$1" look "$2,$(($3 + $(xsession_menubar "$1")))"
}

# Light, dark or one of the card faces' colours, for the colour "r g b" read elsewhere.
xsession_classify() {
    "$SCREENPROBE" classify "$@"
}

# Where the face of the card in a slot is looked at, "X,Y" in the window's inner area: near its
# top-left corner, inside the frame that every face draws.
xsession_face_point() {
    local x y
    read -r x y < <(xsession_control_point "slot$1" 12 14)
    echo "$x,$y"
}

# Where the instructions lie over the first card: the panel's colours there, the card's once it
# is gone.
read -r xsession_panel_x xsession_panel_y < <(xsession_control_point slot1 1 74)
xsession_panel_point=$xsession_panel_x,$xsession_panel_y

# A point of the menu screen's training button, light once the screen is drawn.
read -r xsession_menu_x xsession_menu_y < <(xsession_control_point Command1 16 36)
xsession_menu_point=$xsession_menu_x,$xsession_menu_y

# The names of what a player sees, as the classes that show them, and back.
xsession_face_classes() {
    case "$1" in
        find) echo beige ;;
        miss) echo blue ;;
        turned) echo beige/blue ;;
        facedown) echo dark ;;
        *) echo "no face $1" >&2; return 1 ;;
    esac
}

xsession_face_name() {
    case "$1" in
        beige) echo find ;;
        blue) echo miss ;;
        dark) echo facedown ;;
        *) echo "unknown($1)" ;;
    esac
}

xsession_panel_name() {
    case "$1" in
        light) echo cards ;;
        dark | yellow) echo instructions ;;
        *) echo "unknown($1)" ;;
    esac
}

# What the card in a slot shows: find, miss or facedown.
xsession_card_face() {
    local at
    at=$(xsession_face_point "$2")
    xsession_face_name "$(xsession_looks "$1" "${at%,*}" "${at#*,}")"
}

# "turned" where a slot's card shows the find or the miss picture: which of the two, a player
# cannot know before the choice.
xsession_turned() {
    case "$(xsession_card_face "$@")" in
        find | miss) echo turned ;;
        *) xsession_card_face "$@" ;;
    esac
}

# The instruction panel covers the cards, or the cards are uncovered.
xsession_panel() {
    xsession_panel_name "$(xsession_looks "$1" "${xsession_panel_point%,*}" "${xsession_panel_point#*,}")"
}

# The height of the menu bar above a window's inner area, kept once known.
declare -A XSESSION_MENUBARS=()
xsession_menubar() {
    if [ -z "${XSESSION_MENUBARS[$1]:-}" ]; then
        local menubar
        read -r _ _ menubar < <(xsession_inner_area "$1")
        XSESSION_MENUBARS[$1]=$menubar
    fi
    echo "${XSESSION_MENUBARS[$1]}"
}

# The points "X,Y=CLASSES" of a window's inner area as the probe takes them, in the window.
xsession_probe_points() {
    local window=$1 menubar spec at
    shift
    menubar=$(xsession_menubar "$window")
    for spec in "$@"; do
        at=${spec%%=*}
        echo "${at%,*},$((${at#*,} + menubar))${spec#"$at"}"
    done
}

# Waits until every point "X,Y=CLASS[/CLASS...]" of a window's inner area shows one of its
# classes, and prints what they show: where the wait runs out, what they showed last, with
# status 1. The probe wakes on every change the X server reports.
xsession_await() {
    local window=$1 points
    shift
    mapfile -t points < <(xsession_probe_points "$window" "$@")
    "$SCREENPROBE" "$window" await "$XSESSION_WAIT" "${points[@]}"
}

# Waits until a slot's card shows a face ("find", "miss", "turned" or "facedown"), and prints
# the face it shows.
xsession_await_face() {
    local at classes seen
    at=$(xsession_face_point "$2")
    classes=$(xsession_face_classes "$3") || return 1
    seen=$(xsession_await "$1" "$at=$classes")
    xsession_face_name "$seen"
}

# Waits until the panel shows "cards" or "instructions", and prints what it shows.
xsession_await_panel() {
    local classes=light seen
    [ "$2" = instructions ] && classes=dark/yellow
    seen=$(xsession_await "$1" "$xsession_panel_point=$classes")
    xsession_panel_name "$seen"
}

# Clicks a control of a window and waits, as xsession_await does, for what that shows: the probe
# watches from before the click, so that nothing shown however briefly goes unseen. With
# --or-hidden the wait also ends, printing "hidden", once the window is hidden; with --shot FILE
# the screen is saved as soon as the wait is over.
xsession_click_await() {
    local hidden=() shot=
    while :; do
        case "$1" in
            --or-hidden) hidden=(or-hidden); shift ;;
            --shot) shot=$2; shift 2 ;;
            *) break ;;
        esac
    done
    local window=$1 control=$2 x y points status=0
    shift 2
    read -r x y < <(xsession_control_point "$control")
    mapfile -t points < <(xsession_probe_points "$window" "$@")
    "$SCREENPROBE" "$window" click "$x" $((y + $(xsession_menubar "$window"))) \
        await "$XSESSION_WAIT" "${hidden[@]}" "${points[@]}" ${shot:+shot "$shot.ppm"} || status=$?
    if [ -n "$shot" ] && [ -f "$shot.ppm" ]; then
        convert "$shot.ppm" "$shot"
        rm -f "$shot.ppm"
    fi
    return "$status"
}

# Chooses the card in a slot with a click and prints what it turned to, find or miss. With
# --shot FILE it also saves the screen as the turned card shows.
xsession_choose() {
    local shot=()
    if [ "$1" = --shot ]; then
        shot=(--shot "$2")
        shift 2
    fi
    xsession_face_name "$(xsession_click_await "${shot[@]}" "$1" "slot$2" "$(xsession_face_point "$2")=beige/blue")"
}

# Chooses the card in a slot with its key, as xsession_choose does with a click.
xsession_choose_key() {
    local window=$1 slot=$2 at
    at=$(xsession_probe_points "$window" "$(xsession_face_point "$slot")")
    xsession_face_name "$("$SCREENPROBE" "$window" key "$slot" await "$XSESSION_WAIT" "$at=beige/blue")"
}

# Waits until the game has handled everything sent to it so far, and painted what that asked
# for: a check that something did not happen looks after this.
xsession_settle() {
    "$SCREENPROBE" "$1" idle || xsession_fail "the game did not answer the probe"
}

# Waits until the test screen is active and lies in front of the menu screen, which it covers:
# its menu bar shows where the menu screen would show its backdrop.
xsession_wait_test_in_front() {
    local screen=$1
    test_active() { [ "$(xdotool getactivewindow)" = "$screen" ]; }
    xsession_poll test_active || xsession_fail "the test screen did not become active"
    [ "$(xsession_await "$screen" 300,-10=light)" = light ] || xsession_fail "the test screen is not in front"
    # The game has taken the activation, and whatever it does on it, before the next step.
    xsession_settle "$screen"
    test_active || xsession_fail "the test screen did not stay active"
}

# Waits until the menu screen is active and lies in front of the test screen: where the test
# screen's menu bar lay, the menu screen's backdrop shows.
xsession_wait_menu_in_front() {
    local menu=$1 screen=$2
    menu_active() { [ "$(xdotool getactivewindow)" = "$menu" ]; }
    xsession_poll menu_active || xsession_fail "the menu screen did not become active"
    [ "$(xsession_await "$screen" 300,-10=dark)" = dark ] || xsession_fail "the menu screen is not in front"
}

# Waits until a slot's card has been dealt face down after a choice.
xsession_await_deal() {
    xsession_expect "$2" "$(xsession_await_face "$1" "$3" facedown)" facedown
}

xsession_fail() {
    echo "FAIL: $*" >&2
    # The game's windows then, and what the screen showed, for whoever reads the failure.
    if [ -n "${DISPLAY:-}" ] && command -v xdotool >/dev/null; then
        local window
        echo "  active window: $(xdotool getactivewindow 2>/dev/null)" >&2
        for window in ${menu:-} ${screen:-}; do
            echo "  window $window: $(xwininfo -id "$window" 2>/dev/null | grep -o 'IsViewable\|IsUnMapped\|IsUnviewable')" \
                "$(xprop -id "$window" _NET_WM_STATE 2>/dev/null)" >&2
        done
    fi
    if [ -n "${XSESSION_FAILURE_SHOT:-}" ] && [ -n "${DISPLAY:-}" ]; then
        import -window root "$XSESSION_FAILURE_SHOT" 2>/dev/null && echo "  the screen: $XSESSION_FAILURE_SHOT" >&2
    fi
    [ -n "${XSESSION_LOG:-}" ] && [ -s "$XSESSION_LOG" ] && sed 's/^/  game: /' "$XSESSION_LOG" >&2
    exit 1
}

xsession_expect() {
    local what=$1 actual=$2 expected=$3
    [ "$actual" = "$expected" ] || xsession_fail "$what: expected $expected, got $actual"
    echo "ok: $what is $expected (at ${SECONDS} s)"
}

# Plays a turn and a deal with an installed game, which proves it finds its picture files, then
# ends it through the menu screen's close control.
xsession_play_installed() {
    command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb to play in"; exit 77; }
    xsession_start || exit 1
    xsession_open_test "$1"
    case "$(xsession_choose "$screen" 1)" in
        find | miss) echo "ok: the chosen card, from $JUSTICE_FIND_PICTURE or $JUSTICE_MISS_PICTURE, is turned" ;;
        *) xsession_fail "the chosen card, from $JUSTICE_FIND_PICTURE or $JUSTICE_MISS_PICTURE, did not turn" ;;
    esac
    xsession_await_deal "$screen" "slot 1 after the deal, from $JUSTICE_FACE_DOWN_PICTURE" 1
    wmctrl -c "$JUSTICE_GAME_TITLE"
    xsession_wait_exit
    xsession_expect "exit status" "$XSESSION_STATUS" 0
}
