# Runs the game with a real screen reader, as a blind player meets it: a virtual X server with a
# window manager, a session bus of its own, the accessibility bus and its registry, Speech
# Dispatcher with an output module that writes down what it would say, and Orca. Nothing is
# read from or written to the user's own settings.
# Source it, then: rsession_require; rsession_start; xsession_launch GAME; ...; rsession_stop.

here_rsession=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here_rsession/xsession.sh"

RSESSION_BUS_PID=
RSESSION_LAUNCHER_PID=
RSESSION_SPEECH_PID=
RSESSION_READER_PID=
RSESSION_LAUNCHER=/usr/libexec/at-spi-bus-launcher
RSESSION_GENERIC_MODULE=/usr/lib/speech-dispatcher-modules/sd_generic

# Exits with 77, which the suite reports as skipped, where a part of the session is missing.
rsession_require() {
    command -v Xvfb >/dev/null || { echo "SKIP: no Xvfb"; exit 77; }
    command -v dbus-daemon >/dev/null || { echo "SKIP: no dbus-daemon; install the dbus package"; exit 77; }
    [ -x "$RSESSION_LAUNCHER" ] || { echo "SKIP: no accessibility bus launcher; install at-spi2-core"; exit 77; }
    command -v speech-dispatcher >/dev/null && [ -x "$RSESSION_GENERIC_MODULE" ] ||
        { echo "SKIP: no Speech Dispatcher with its generic module; install speech-dispatcher"; exit 77; }
    command -v orca >/dev/null || { echo "SKIP: no Orca; install the orca package"; exit 77; }
}

# What Orca has said since a mark, as one line with single spaces: the output module hands
# over a sentence at a time, each on a line of its own.
rsession_heard() {
    tail -c +$(( ${1:-0} + 1 )) "$TRANSCRIPT" | tr '\r\n' '  ' | tr -s ' ' | sed 's/^ //; s/ $//'
}

# A mark for rsession_heard: how much has been said so far.
rsession_mark() {
    stat -c %s "$TRANSCRIPT"
}

rsession_heard_contains() {
    rsession_heard "$2" | grep -qF -- "$1"
}

# Waits until Orca has said the words since the mark.
rsession_wait_heard() {
    local words=$1 mark=${2:-0}
    xsession_poll rsession_heard_contains "$words" "$mark"
}

# Whether none of a process's threads, nor those of its children, is running or waiting to run.
rsession_sleeping() {
    local pid=$1 child
    grep -qs '^[^)]*) R' /proc/"$pid"/task/*/stat && return 1
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do
        rsession_sleeping "$child" || return 1
    done
    return 0
}

# Waits until what the game was sent has been handled, and Orca and Speech Dispatcher have
# nothing more to do for it: both asleep, and nothing more said for half a second. What Orca
# says later comes in the next check, which expects its own words alone.
rsession_wait_quiet() {
    local before after window
    window=$(xdotool getactivewindow 2>/dev/null) && xsession_settle "$window"
    after=$(rsession_mark)
    while :; do
        before=$after
        sleep 0.5
        after=$(rsession_mark)
        [ "$after" = "$before" ] && rsession_sleeping "$RSESSION_READER_PID" &&
            rsession_sleeping "$RSESSION_SPEECH_PID" && return 0
    done
}

rsession_start() {
    xsession_start || return 1
    local dir=$XSESSION_DIR
    mkdir -p "$dir/home" "$dir/config" "$dir/data" "$dir/cache" "$dir/orca"
    export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_CACHE_HOME="$dir/cache"
    export LANG=C.UTF-8 LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory
    export TRANSCRIPT="$dir/transcript.txt"
    : >"$TRANSCRIPT"

    local bus
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || { echo "no session bus" >&2; return 1; }
    export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
    RSESSION_BUS_PID=${bus##*$'\n'}

    "$RSESSION_LAUNCHER" --launch-immediately >"$dir/bus-launcher.log" 2>&1 &
    RSESSION_LAUNCHER_PID=$!

    speech-dispatcher --run-single --timeout 0 --config-dir "$here_rsession/speech" --log-dir "$dir" \
        >"$dir/speech-dispatcher.out" 2>&1 &
    RSESSION_SPEECH_PID=$!

    orca --replace --user-prefs "$dir/orca" --debug-file="$dir/orca.log" >"$dir/orca.out" 2>&1 &
    RSESSION_READER_PID=$!
    # Orca says so once it listens to the accessibility bus and speaks.
    if ! xsession_poll rsession_heard_contains "Screen reader on" 0 &&
        ! xsession_poll rsession_heard_contains "Screen reader on" 0; then
        echo "Orca did not start speaking" >&2
        rsession_report
        return 1
    fi
}

# Prints what helps to tell why a check failed: what was heard, what Orca last meant to say,
# and the ends of the logs.
rsession_report() {
    echo "  heard: $(rsession_heard 0)" >&2
    [ -s "$XSESSION_DIR/orca.log" ] && grep 'SPEECH OUTPUT' "$XSESSION_DIR/orca.log" | tail -n 10 | sed 's/^/  orca: /' >&2
    local log
    for log in speech-dispatcher.out orca.out bus-launcher.log; do
        [ -s "$XSESSION_DIR/$log" ] && tail -n 20 "$XSESSION_DIR/$log" | sed "s/^/  $log: /" >&2
    done
}

rsession_fail() {
    rsession_report
    xsession_fail "$@"
}

rsession_stop() {
    local pid
    for pid in "$RSESSION_READER_PID" "$RSESSION_SPEECH_PID" "$RSESSION_LAUNCHER_PID" "$RSESSION_BUS_PID"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null
    done
    RSESSION_READER_PID= RSESSION_SPEECH_PID= RSESSION_LAUNCHER_PID= RSESSION_BUS_PID=
    xsession_stop
}
