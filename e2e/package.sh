#!/usr/bin/env bash
# The Debian package, built the Debian way from the source folder, twice, from two folders and
# at two times, the second without its tests: the two builds are byte for byte the same; lintian
# finds nothing in the source or the package that is not overridden with a reason; the
# executable is hardened and carries no search path; the pictures lie with the data and are
# linked beside it; every file carries the one version; and the unpacked package plays from
# /usr/games. The package and its source are left in PACKAGE_FOLDER for its own tests.
# Usage: package.sh GAME SOURCE_FOLDER PACKAGE_FOLDER
set -uo pipefail
source_folder=$2
package_folder=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xsession.sh"
source "$here/sourcecopy.sh"
for tool in dpkg-buildpackage dh lintian hardening-check; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
rm -rf "$package_folder"
scratch=$(mktemp -d)
trap 'xsession_stop; rm -rf "$scratch"' EXIT


# The builds run at a lower priority than the sessions beside them, which wait on what the game
# shows within its own delays.
build_package() {
    local folder=$1 age=$2
    shift 2
    sourcecopy "$source_folder" "$folder/source"
    sourcecopy_age "$folder/source" "$age"
    (cd "$folder/source" && env "$@" nice -n 10 dpkg-buildpackage -us -uc) >"$folder/build.log" 2>&1 ||
        { tail -40 "$folder/build.log" >&2; xsession_fail "dpkg-buildpackage failed in $folder"; }
}

# The two builds run side by side, the second started two seconds after the first, and their
# files carry the times of two clones made a minute apart, so that a time written into a build,
# or a file's time that it keeps, would differ between the two.
build_package "$scratch/one" 2 DEB_BUILD_OPTIONS="parallel=$(nproc)" &
first=$!
sleep 2
build_package "$scratch/two/somewhere/else" 1 DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck || exit 1
wait "$first" || exit 1
grep -q "100% tests passed" "$scratch/one/build.log" || xsession_fail "the package build ran no tests"
echo "ok: built, and dh_auto_test passed $(grep -o 'failed out of [0-9]*' "$scratch/one/build.log" | grep -o '[0-9]*$') tests"
built_tests=$(find "$scratch/two/somewhere/else/source/debian/build" -name 'tst_*' -type f -executable | wc -l)
xsession_expect "tests built without them" "$built_tests" 0
for deb in "$scratch"/one/*.deb; do
    name=$(basename "$deb")
    cmp "$deb" "$scratch/two/somewhere/else/$name" || xsession_fail "$name differs between two builds"
    echo "ok: $name is the same in both builds ($(sha256sum <"$deb" | cut -c1-16))"
done

lintian --pedantic --fail-on error,warning,info,pedantic "$scratch"/one/*.changes || xsession_fail "lintian found what is neither fixed nor overridden"
echo "ok: lintian --pedantic, source and package"

deb=$(ls "$scratch"/one/justice-dept_*.deb)
dpkg-deb -x "$deb" "$scratch/root" || xsession_fail "dpkg-deb -x failed"
prefix="$scratch/root/usr"
program="$prefix/lib/justice-dept/justice-dept"
hardening-check --nocfprotection "$program" || xsession_fail "the packaged executable is not hardened"
search_path=$(readelf -d "$program" | grep -E 'R(UN)?PATH')
[ -z "$search_path" ] || xsession_fail "the packaged $program carries a search path: $search_path"
echo "ok: no RUNPATH"

for picture in "${JUSTICE_PICTURES[@]}"; do
    [ -f "$prefix/share/justice-dept/$picture" ] && [ ! -L "$prefix/share/justice-dept/$picture" ] ||
        xsession_fail "no $picture in /usr/share/justice-dept"
    xsession_expect "the link to $picture" "$(readlink "$prefix/lib/justice-dept/$picture")" "../../share/justice-dept/$picture"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/org.justicedept.JusticeDept.svg" ] || xsession_fail "no scalable icon"

version=$(sed -n 's/^ *VERSION \([0-9][0-9.]*\)$/\1/p' "$source_folder/CMakeLists.txt")
xsession_expect "the changelog's version" "$(dpkg-parsechangelog -l "$source_folder/debian/changelog" -S Version)" "$version"
xsession_expect "the package's version" "$(dpkg-deb -f "$deb" Version)" "$version"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/org.justicedept.JusticeDept.metainfo.xml" ||
    xsession_fail "the metainfo does not name release $version"
zcat "$prefix/share/man/man6/justice-dept.6.gz" | grep -q "^\.TH JUSTICE-DEPT 6 .* \"justice-dept $version\"" ||
    xsession_fail "the manual page does not carry version $version"

# The X11 platform plugin and the readers of the three picture formats come with Qt's GUI
# library, which the package depends on through its shared libraries.
depends=$(dpkg-deb -f "$deb" Depends)
needed=(fonts-ocr-a fonts-liberation2)
for plugin in platforms/libqxcb.so imageformats/libqjpeg.so imageformats/libqgif.so imageformats/libqico.so; do
    needed+=("$(dpkg-query -S "*/qt6/plugins/$plugin" | cut -d: -f1)")
done
for package in "${needed[@]}"; do
    [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
        xsession_fail "the package does not depend on $package: $depends"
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

mkdir -p "$package_folder"
cp "$scratch"/one/*.deb "$scratch"/one/*.dsc "$scratch"/one/*.tar.* "$package_folder"/ ||
    xsession_fail "the package could not be kept in $package_folder"
