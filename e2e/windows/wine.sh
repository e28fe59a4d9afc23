#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, in the place of the test runner's own call.
# Usage: wine.sh PROGRAM [ARGUMENT...], or wine.sh --prefix to make the Wine prefix and print it.
#
# Wine keeps none of the QT_ variables of the Unix environment, so those of the test are set
# again inside the Windows side. A Qt test with no console to write to writes to the debugger
# instead, so it writes its report to a file, which is printed here.
set -uo pipefail
program=$1
shift

command -v wine >/dev/null || { echo "SKIP: no Wine to run $program in"; exit 77; }

export WINEPREFIX=${WINEPREFIX:-${JUSTICE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/justice-dept}/wine64}
export WINEARCH=win64
# No Mono or Gecko installers, no debugging chatter.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

# One prefix for every test: the first to come makes it, the others wait for it.
mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.complete" ]; then
        rm -rf "$WINEPREFIX"
        wineboot --init >/dev/null 2>&1 && wineserver --wait && touch "$WINEPREFIX/.complete"
    fi
) 9>"$WINEPREFIX.lock"
[ -f "$WINEPREFIX/.complete" ] || { echo "cannot make the Wine prefix $WINEPREFIX" >&2; exit 1; }
if [ "$program" = --prefix ]; then
    echo "$WINEPREFIX"
    exit 0
fi

windows_path() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

command=""
while IFS='=' read -r name value; do
    command+="set $name=$value&& "
done < <(env | grep '^QT_')

report=
if [[ "$(basename "$program")" == tst_* ]]; then
    report=$(mktemp --suffix=.txt)
    set -- "$@" -o "$(windows_path "$report"),txt"
fi
command+="$(windows_path "$program")"
for argument in "$@"; do
    command+=" $argument"
done

wine cmd /c "$command"
status=$?
if [ -n "$report" ]; then
    cat "$report"
    rm -f "$report"
fi
exit "$status"
