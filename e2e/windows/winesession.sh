# A Wine of its own for a test in an X session. Wine starts its desktop once for each prefix,
# on the display of the first program; a shared prefix that a test without a display started
# has none, so each X session gets a copy of the shared prefix, and ends its Wine with itself.
# Source it after xsession.sh, then: winesession_start; ...; winesession_stop.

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
