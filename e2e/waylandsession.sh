# Drives the game as a native Wayland client of weston, as a player on a Wayland desktop meets
# it. Weston runs in a virtual X server with its X11 backend, and xdotool's pointer and keys
# reach weston as Wayland input. A Wayland client cannot place its windows, and weston puts one
# as large as its output at the output's top-left corner, so both screens of the game lie there.
# Source it, then: wsession_start; wsession_launch GAME; ...; xsession_stop.

here_wsession=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here_wsession/xsession.sh"

WSESSION_LEFT=0
WSESSION_TOP=0
WSESSION_OUTPUT=

# Exits with 77, which the suite reports as skipped, where the game cannot run on weston here.
wsession_require() {
    command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
    command -v weston >/dev/null || { echo "SKIP: no weston; install the weston package"; exit 77; }
    local plugins
    plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
    ls "$plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 ||
        { echo "SKIP: no Qt Wayland platform plugin; install qt6-wayland"; exit 77; }
}

wsession_start() {
    xsession_start_server || return 1
    cat >"$XSESSION_DIR/weston.ini" <<'INI'
[core]
idle-time=0
require-input=false

[shell]
panel-position=none
background-color=0xff303030
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
    weston --backend=x11-backend.so --width=800 --height=600 --socket=wayland-game \
        --config="$XSESSION_DIR/weston.ini" --log="$XSESSION_DIR/weston.log" >/dev/null 2>&1 &
    XSESSION_WM_PID=$!
    xsession_poll test -S "$XSESSION_DIR/wayland-game" || { echo "weston did not start" >&2; return 1; }
    output_shown() { xwininfo -name "Weston Compositor - screen0" 2>/dev/null | grep -q IsViewable; }
    xsession_poll output_shown || { echo "weston's output window did not appear" >&2; return 1; }
    read -r WSESSION_OUTPUT WSESSION_LEFT WSESSION_TOP < <(xwininfo -name "Weston Compositor - screen0" |
        awk '/Window id:/ { id = $4 } /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
             END { print id, x, y }')
    # Weston takes the pointer once it has come into its window from outside; until it has,
    # a click can be lost, so the first click of a test is tried again (wsession_click_until).
    xdotool mousemove 1010 760
    xdotool mousemove $((WSESSION_LEFT + 700)) $((WSESSION_TOP + 590))
}

# Starts the game as a Wayland client only: it has no X display to fall back on. Built with
# the sanitizers, it is not checked for leaks here: Qt's Wayland plugin and the graphics driver
# it loads and unloads leave allocations at exit that cannot be traced to a caller; the X tests
# check the game's own.
wsession_launch() {
    XSESSION_LOG="$XSESSION_DIR/game.log"
    env -u DISPLAY WAYLAND_DISPLAY=wayland-game QT_QPA_PLATFORM=wayland \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$@" >"$XSESSION_LOG" 2>&1 &
    XSESSION_GAME_PID=$!
}

# The colour "r g b" of a pixel of the X screen.
wsession_pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- |
        sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# Where the inner area of the window in front begins, "x y" on the X screen: the first black
# row down the output, between the Help menu and the title, below the window's title and menu
# bars; and the first black column from the output's left edge, past the window's border.
wsession_front_origin() {
    local x=$((WSESSION_LEFT + 100)) top left
    top=$(import -window root -crop "1x120+$x+$WSESSION_TOP" -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 && $3 < 40 && $4 < 40 && $5 < 40 { print $2 + 0; exit }')
    [ -n "$top" ] || return 1
    left=$(import -window root -crop "40x1+$WSESSION_LEFT+$((WSESSION_TOP + top + 150))" -depth 8 txt:- |
        awk -F'[(),]' 'NR > 1 && $3 < 40 && $4 < 40 && $5 < 40 { print $1 + 0; exit }')
    [ -n "$left" ] || return 1
    echo "$((WSESSION_LEFT + left)) $((WSESSION_TOP + top))"
}

# Waits until the window in front is drawn with its inner area this far below the output's
# top, which tells the menu screen (no menu bar) from the test screen, and sets WSESSION_ORIGIN
# to it. Drawn means the frame of its backdrop lies where that origin puts it, and the menu's
# training button too: until the window's title bar is drawn, its origin seems higher.
wsession_wait_front() {
    local want=$1
    front_is() {
        WSESSION_ORIGIN=$(wsession_front_origin) || return 1
        local _ top
        read -r _ top <<<"$WSESSION_ORIGIN"
        case "$want" in
            menu) [ $((top - WSESSION_TOP)) -lt 45 ] && [ "$(wsession_looks 360 300)" = light ] ;;
            test) [ $((top - WSESSION_TOP)) -ge 45 ] ;;
        esac && [ "$(wsession_looks 650 94)" = yellow ]
    }
    xsession_poll front_is || { echo "the $want screen is not in front" >&2; return 1; }
}

# A point of the front window's inner area, as the probe takes it in weston's output window.
wsession_probe_point() {
    local left top
    read -r left top <<<"$WSESSION_ORIGIN"
    echo "$((left - WSESSION_LEFT + $1)),$((top - WSESSION_TOP + $2))"
}

# Waits until every point "X,Y=CLASS[/CLASS...]" of the front window's inner area shows one of
# its classes, and prints what they show, as xsession_await does.
wsession_await() {
    local spec at points=()
    for spec in "$@"; do
        at=${spec%%=*}
        points+=("$(wsession_probe_point "${at%,*}" "${at#*,}")=${spec#*=}")
    done
    "$SCREENPROBE" "$WSESSION_OUTPUT" await "$XSESSION_WAIT" "${points[@]}"
}

wsession_await_panel() {
    local classes=light
    [ "$1" = instructions ] && classes=dark/yellow
    xsession_panel_name "$(wsession_await "$xsession_panel_point=$classes")"
}

wsession_await_face() {
    local classes
    classes=$(xsession_face_classes "$2") || return 1
    xsession_face_name "$(wsession_await "$(xsession_face_point "$1")=$classes")"
}

# Chooses the card in a slot of the front window, watched from before the click, and prints
# what it turned to.
wsession_choose() {
    local x y at
    read -r x y < <(xsession_control_point "slot$1")
    at=$(xsession_face_point "$1")
    xsession_face_name "$("$SCREENPROBE" "$WSESSION_OUTPUT" click $(wsession_probe_point "$x" "$y" | tr , ' ') \
        await "$XSESSION_WAIT" "$(wsession_probe_point "${at%,*}" "${at#*,}")=beige/blue")"
}

# A choice and its deal: a test started again would show its instructions over the cards, and
# the click would turn nothing, so this shows the test went on.
wsession_goes_on() {
    xsession_expect "$1" "$(wsession_panel)" cards
    case "$(wsession_choose 1)" in
        find | miss) ;;
        *) xsession_fail "$1: a choice turned no card" ;;
    esac
    xsession_expect "$1: slot 1 after its deal" "$(wsession_await_face 1 facedown)" facedown
}

# Clicks a control of the window in front until the screen wanted is in front: weston may not
# have taken the pointer yet.
wsession_click_until() {
    local control=$1 want=$2 try
    for try in 1 2 3 4 5; do
        wsession_click "$control"
        XSESSION_WAIT=$((XSESSION_WAIT / 5)) wsession_wait_front "$want" 2>/dev/null && return 0
    done
    return 1
}

# Clicks a control of the window in front.
wsession_click() {
    local x y left top
    read -r x y < <(xsession_control_point "$1")
    read -r left top <<<"$WSESSION_ORIGIN"
    xdotool mousemove $((left + x)) $((top + y)) click 1
}

# What the pixel of the front window's inner area looks like, as xsession_looks tells it.
wsession_looks() {
    local left top r g b
    read -r left top <<<"$WSESSION_ORIGIN"
    read -r r g b < <(wsession_pixel $((left + $1)) $((top + $2)))
    xsession_classify "$r" "$g" "$b"
}

wsession_panel() {
    case "$(wsession_looks 177 250)" in
        light) echo cards ;;
        dark | yellow) echo instructions ;;
        *) echo unknown ;;
    esac
}

wsession_card_face() {
    case "$(wsession_looks $((176 + 160 * ($1 - 1) + 12)) 190)" in
        beige) echo find ;;
        blue) echo miss ;;
        dark) echo facedown ;;
        *) echo unknown ;;
    esac
}
