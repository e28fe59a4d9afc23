# The desktops the window-switch and minimize tests play under: the window managers players
# meet, each started in the test's own X session with what it needs to run there, and with
# nothing of the tester's own desktop: a home folder and a session bus of its own, and default
# settings. Source it after xsession.sh, then: desktop_start NAME, where NAME is one of
#   openbox, mutter (GNOME's), xfwm4 (Xfce's), fluxbox, metacity, icewm: stacking, the focus
#     following clicks, Alt+Tab their window switcher;
#   i3, i3-tiled: tiling, the focus following the mouse, Alt+Tab bound to i3's focus keys, the
#     windows floating (i3-tiled: the menu screen is tiled later by the test).
# It sets:
#   DESKTOP_MINIMIZE_KEY  the window manager's own key that minimizes the active window, or
#                         empty where it has none by default
#   DESKTOP_MINIMIZES     no where the window manager never minimizes a window (i3)
# and reports a desktop whose window manager is not installed as a skipped test.

# Runs a window manager in the session, as its own process: xsession_start starts it.
desktop_wm() {
    local name=$1 home="$XSESSION_DIR/home"
    mkdir -p "$home"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share"
    # GNOME's window managers read their keys and behaviour through GSettings, which is kept in
    # a file of the session's own here: their defaults, less the animations of a window
    # minimized and restored, until which the screen shows neither where it was nor where it
    # goes, a moment no test can wait for.
    export GSETTINGS_BACKEND=keyfile
    mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
    printf '[org/gnome/desktop/interface]\nenable-animations=false\n' >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
    case $name in
        mutter) exec dbus-run-session -- mutter --x11 --sm-disable ;;
        metacity) exec dbus-run-session -- metacity --sm-disable ;;
        # Xfce's settings daemon starts on the session bus, as the window manager asks for it.
        xfwm4) exec dbus-run-session -- xfwm4 --compositor=off ;;
        fluxbox)
            # No wallpaper: without a program to set one, fluxbox says so in a window of its
            # own, which takes the focus at a moment of its own.
            mkdir -p "$home/.fluxbox"
            echo 'background: none' >"$home/.fluxbox/overlay"
            # Fluxbox can hang for good in its own handling of SIGTERM, which the session ends
            # it with: it is killed outright instead.
            fluxbox &
            trap 'kill -KILL $!' TERM
            wait
            ;;
        icewm) exec icewm ;;
        i3 | i3-tiled)
            # Alt+Tab moves the focus to the next window, or between the tiled and the
            # floating windows, as i3's focus keys do.
            cat >"$XSESSION_DIR/i3.config" <<EOC
# i3 config file (v4)
font pango:monospace 8
focus_follows_mouse yes
for_window [class=".*"] floating enable
bindsym Mod1+Tab focus $([ "$name" = i3 ] && echo right || echo mode_toggle)
EOC
            exec i3 -c "$XSESSION_DIR/i3.config"
            ;;
    esac
}

desktop_start() {
    local name=$1 program=$1
    DESKTOP_MINIMIZE_KEY=
    DESKTOP_MINIMIZES=yes
    case $name in
        openbox) ;;
        mutter | metacity) DESKTOP_MINIMIZE_KEY=super+h ;;
        xfwm4 | fluxbox | icewm) DESKTOP_MINIMIZE_KEY=alt+F9 ;;
        i3 | i3-tiled)
            program=i3
            DESKTOP_MINIMIZES=no
            ;;
        *)
            echo "unknown desktop $name" >&2
            exit 2
            ;;
    esac
    command -v "$program" >/dev/null || { echo "SKIP: no $program"; exit 77; }
    # Mutter composites in software here, and on a busy machine at times leaves a window's last
    # picture on the screen for good, though the game has drawn anew: the probe reads the
    # game's windows themselves there.
    [ "$name" = mutter ] && export SCREENPROBE_LOOK=window
    if [ "$name" = openbox ]; then
        xsession_start || exit 1
    else
        xsession_start desktop_wm "$name" || exit 1
    fi
}

# Whether the window manager shows a window minimized: as an icon (ICCCM's WM_STATE) or
# hidden (EWMH's _NET_WM_STATE), mapped or not.
desktop_is_minimized() {
    xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic' ||
        xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q '_NET_WM_STATE_HIDDEN'
}

# The windows on the screen that are not inside another, the window manager's own among them.
desktop_top_windows() {
    xdotool search --onlyvisible --maxdepth 1 "" 2>/dev/null | sort
}

# Plays the window switcher, Alt+Tab, once, and waits until it has brought the window given.
# Alt is let go of once the switcher shows it has the keys, as a player lets go of it on
# seeing the switcher's list or the window come forward: a release that comes before the
# window manager holds the keyboard never reaches it, and leaves some switchers open. A press
# that no switcher took at all (seen once in many runs on a busy machine, under Wine) is made
# again, as a player would, up to three times in all, each given a third of the wait.
desktop_switch_to() {
    local window=$1 before try
    desktop_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
    desktop_switcher_shown() { desktop_active || [ -n "$(comm -13 <(echo "$before") <(desktop_top_windows))" ]; }
    for try in 1 2 3; do
        before=$(desktop_top_windows)
        xdotool keydown alt key Tab
        XSESSION_WAIT=$((XSESSION_WAIT / 3)) xsession_poll desktop_switcher_shown
        xdotool keyup alt
        XSESSION_WAIT=$((XSESSION_WAIT / 3)) xsession_poll desktop_active && return 0
        echo "the window switcher brought no window on press $try of Alt+Tab"
    done
    xsession_fail "the window switcher did not bring window $window in three presses of Alt+Tab"
}
