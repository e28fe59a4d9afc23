#!/usr/bin/env bash
# The package's own tests, debian/tests, run by autopkgtest on the package that e2e_package
# built: it installs the package on this machine, runs them, and the package is purged after.
# Usage: autopkgtest.sh GAME PACKAGE_FOLDER
set -uo pipefail
package_folder=$2
command -v autopkgtest >/dev/null || { echo "SKIP: no autopkgtest; install the autopkgtest package"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "SKIP: autopkgtest installs the package on this machine, which takes root"; exit 77; }
deb=$(ls "$package_folder"/justice-dept_*.deb 2>/dev/null | head -n 1)
dsc=$(ls "$package_folder"/justice-dept_*.dsc 2>/dev/null | head -n 1)
[ -n "$deb" ] && [ -n "$dsc" ] || { echo "SKIP: no package in $package_folder; e2e_package builds it"; exit 77; }
# The package goes onto this machine: another run of the suite on it waits its turn.
exec 9>/var/lock/justice-dept-autopkgtest.lock
flock 9
if dpkg-query -W -f='${Status}' justice-dept 2>/dev/null | grep -q ' installed$'; then
    echo "SKIP: justice-dept is installed on this machine, and the tests would replace it"
    exit 77
fi
trap 'dpkg --purge justice-dept >/dev/null' EXIT

autopkgtest "$deb" "$dsc" -- null || { echo "FAIL: autopkgtest ended with status $?" >&2; exit 1; }
echo "ok: every test in debian/tests passed"
