#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, in the place of the test runner's own call.
# Usage: wine.sh PROGRAM [ARGUMENT...], or wine.sh --prefix to make the shared Wine prefix and
# print it.
#
# Wine keeps none of the QT_ and QTEST_ variables of the Unix environment, so those of the test are set
# again inside the Windows side. A Qt test with no console to write to writes to the debugger
# instead, so it writes its report to a file, which is printed here.
set -uo pipefail
program=$1
shift

command -v wine >/dev/null || { echo "SKIP: no Wine to run $program in"; exit 77; }

shared=${JUSTICE_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/justice-dept}/wine64
export WINEPREFIX=${WINEPREFIX:-$shared}
export WINEARCH=win64
# No Mono or Gecko installers, no debugging chatter.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

# One prefix for every test: the first to come makes it, the others wait for it.
mkdir -p "$(dirname "$shared")"
(
    flock 9
    if [ ! -f "$shared/.complete" ]; then
        rm -rf "$shared"
        WINEPREFIX=$shared wineboot --init </dev/null >/dev/null 2>&1 &&
            WINEPREFIX=$shared wineserver --wait && touch "$shared/.complete"
    fi
) 9>"$shared.lock"
[ -f "$shared/.complete" ] || { echo "cannot make the Wine prefix $shared" >&2; exit 1; }
if [ "$program" = --prefix ]; then
    echo "$shared"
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
done < <(env | grep -E '^QT(EST)?_')

report=
if [[ "$(basename "$program")" == tst_* ]]; then
    report=$(mktemp --suffix=.txt)
    set -- "$@" -o "$(windows_path "$report"),txt"
fi
command+="$(windows_path "$program")"
for argument in "$@"; do
    command+=" $argument"
done

# Wine's server and services outlive the program a while; they get a file, not the runner's
# output, which the runner would wait on.
output=$(mktemp)
wine cmd /c "$command" </dev/null >"$output" 2>&1
status=$?
cat "$output"
rm -f "$output"
if [ -n "$report" ]; then
    cat "$report"
    rm -f "$report"
fi
exit "$status"
