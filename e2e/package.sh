#!/usr/bin/env bash
# The Debian package, built the Debian way from the source folder, twice, from two folders and
# at two times: the two builds are byte for byte the same; lintian finds nothing that is not
# overridden with a reason; the executable is hardened; every file carries the one version;
# and the unpacked package plays from /usr/games.
# Usage: package.sh GAME SOURCE_FOLDER
set -uo pipefail
source_folder=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
for tool in dpkg-buildpackage dh lintian hardening-check; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
scratch=$(mktemp -d)
trap 'xsession_stop; rm -rf "$scratch"' EXIT

# A copy of the source as a checkout holds it, without build folders.
copy_source() {
    mkdir -p "$1"
    if git -C "$source_folder" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$source_folder" ls-files -co --exclude-standard -z |
            (cd "$source_folder" && tar --null -T - -cf -) | tar -xf - -C "$1"
    else
        tar -C "$source_folder" --exclude='./build*' --exclude='./debian/build' -cf - . | tar -xf - -C "$1"
    fi
}

build_package() {
    local folder=$1 options=$2
    copy_source "$folder/source"
    (cd "$folder/source" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -us -uc -b) >"$folder/build.log" 2>&1 ||
        { tail -40 "$folder/build.log" >&2; xsession_fail "dpkg-buildpackage failed in $folder"; }
}

build_package "$scratch/one" ""
grep -q "100% tests passed" "$scratch/one/build.log" || xsession_fail "the package build ran no tests"
echo "ok: built, and dh_auto_test passed $(grep -o 'failed out of [0-9]*' "$scratch/one/build.log" | grep -o '[0-9]*$') tests"
sleep 2
build_package "$scratch/two/somewhere/else" nocheck
for deb in "$scratch"/one/*.deb; do
    name=$(basename "$deb")
    cmp "$deb" "$scratch/two/somewhere/else/$name" || xsession_fail "$name differs between two builds"
    echo "ok: $name is the same in both builds ($(sha256sum <"$deb" | cut -c1-16))"
done

lintian --pedantic --fail-on error,warning,info,pedantic "$scratch"/one/*.changes || xsession_fail "lintian found what is neither fixed nor overridden"
echo "ok: lintian --pedantic"

deb=$(ls "$scratch"/one/justice-dept_*.deb)
dpkg-deb -x "$deb" "$scratch/root" || xsession_fail "dpkg-deb -x failed"
prefix="$scratch/root/usr"
hardening-check --nocfprotection "$prefix/lib/justice-dept/justice-dept" ||
    xsession_fail "the packaged executable is not hardened"

version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' "$source_folder/CMakeLists.txt")
xsession_expect "the package's version" "$(dpkg-deb -f "$deb" Version)" "$version"
xsession_expect "the changelog's version" "$(dpkg-parsechangelog -l "$source_folder/debian/changelog" -S Version)" "$version"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.justicedept.JusticeDept.metainfo.xml" ||
    xsession_fail "the metainfo does not name release $version"
zcat "$prefix/share/man/man6/justice-dept.6.gz" | grep -q "^\.TH JUSTICE-DEPT 6 .* \"justice-dept $version\"" ||
    xsession_fail "the manual page does not carry version $version"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 qt6-qpa-plugins fonts-ocr-a fonts-liberation2; do
    [[ "$depends" == *"$needed"* ]] || xsession_fail "the package does not depend on $needed: $depends"
done
xsession_expect "what the package recommends" "$(dpkg-deb -f "$deb" Recommends)" qt6-wayland
echo "ok: depends on $depends"

if command -v man >/dev/null; then
    man -l "$prefix/share/man/man6/justice-dept.6.gz" 2>/dev/null | grep -q "justice-dept - card game" ||
        xsession_fail "man -l does not show the manual page"
    echo "ok: man -l shows the manual page"
fi

xsession_expect "the command in /usr/games" "$(readlink "$prefix/games/justice-dept")" "../lib/justice-dept/justice-dept"
cd "$scratch" || exit 1
xsession_play_installed "$prefix/games/justice-dept"
