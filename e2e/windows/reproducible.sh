#!/usr/bin/env bash
# Two builds of one source for Windows, from two folders and at two times, their files with the
# times of two clones made a minute apart, with the Qt of this build: the program, the zip, the
# installer, the game's source archive and Qt's source package are byte for byte the same; the
# archive holds every file of the source that was built, and Qt's source package is the one the
# Qt keeps, whole; and the program names neither the folders of its build nor that of its Qt.
# Usage: reproducible.sh SOURCE_FOLDER QT_CMAKE VERSION
set -uo pipefail
source_folder=$1
qt_cmake=$2
version=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/../sourcecopy.sh"
for tool in makensis x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
jobs=$(nproc)


# Each build takes every processor, at a lower priority than the tests beside it.
build() {
    local folder=$1
    { "$qt_cmake" -S "$folder/source" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DJUSTICE_BENCHMARKS=OFF &&
        nice -n 10 cmake --build "$folder/build" --parallel "$jobs" --target windows-zip windows-installer windows-source \
            windows-qt-source; } \
        >"$folder/build.log" 2>&1 || { tail -40 "$folder/build.log" >&2; xsession_fail "the build in $folder failed"; }
}

# One copy, for both builds: the checkout may change while they run.
sourcecopy "$source_folder" "$scratch/one/source"
mkdir -p "$scratch/two/somewhere/else"
cp -a "$scratch/one/source" "$scratch/two/somewhere/else/source"
sourcecopy_age "$scratch/one/source" 2
sourcecopy_age "$scratch/two/somewhere/else/source" 1
build "$scratch/one"
build "$scratch/two/somewhere/else"
qt_prefix=$(cd "$(dirname "$qt_cmake")/.." && pwd)
qt_source=$(cd "$qt_prefix/src" && ls)
for file in justice-dept.exe "justice-dept-$version-windows-x64.zip" "justice-dept-$version-windows-x64-setup.exe" \
    "justice-dept-$version-source.tar.gz" $qt_source; do
    [ -f "$scratch/one/build/$file" ] || xsession_fail "the build made no $file"
    cmp "$scratch/one/build/$file" "$scratch/two/somewhere/else/build/$file" ||
        xsession_fail "$file differs between two builds"
    echo "ok: $file is the same in both builds ($(sha256sum <"$scratch/one/build/$file" | cut -c1-16))"
done

archive="$scratch/one/build/justice-dept-$version-source.tar.gz"
tar -tzf "$archive" | sed -n "s|^justice-dept-$version/||; /[^/]\$/p" | sort >"$scratch/archived"
(cd "$scratch/one/source" && find . ! -type d | sed 's|^\./||' | sort) >"$scratch/copied"
diff "$scratch/copied" "$scratch/archived" >&2 || xsession_fail "the source archive does not hold the files of the source built"
mkdir "$scratch/unpacked"
tar -xzf "$archive" -C "$scratch/unpacked" && diff -r "$scratch/one/source" "$scratch/unpacked/justice-dept-$version" >&2 ||
    xsession_fail "the source archive's files are not those of the source built"
echo "ok: the source archive holds the source built, file for file"
for file in $qt_source; do
    cmp "$qt_prefix/src/$file" "$scratch/one/build/$file" || xsession_fail "$file is not the Qt's own"
done
(cd "$scratch/one/build" && awk '/^Checksums-Sha256:/ { sums = 1; next } /^[^ ]/ { sums = 0 } sums { print $1 "  " $3 }' \
    qt6-base_*.dsc | sha256sum --quiet -c) || xsession_fail "Qt's source package beside the zip is not whole"
echo "ok: Qt's source package beside the zip is the Qt's own, and whole:" $qt_source
for path in "$scratch" "$qt_prefix"; do
    ! { strings -a "$scratch/one/build/justice-dept.exe"; strings -a -el "$scratch/one/build/justice-dept.exe"; } |
        grep -qF "$path" ||
        xsession_fail "justice-dept.exe holds the path $path"
done
echo "ok: justice-dept.exe holds no path of its build or of its Qt"
