#!/usr/bin/env bash
# Two builds of one source for Windows, from two folders and at two times, with the Qt of this
# build: the program, the zip and the installer are byte for byte the same, and the program
# names neither the folders of its build nor that of its Qt.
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
jobs=$(( ($(nproc) + 1) / 2 ))


build() {
    local folder=$1
    { "$qt_cmake" -S "$folder/source" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DJUSTICE_BENCHMARKS=OFF &&
        cmake --build "$folder/build" --parallel "$jobs" --target windows-zip windows-installer; } \
        >"$folder/build.log" 2>&1 || { tail -40 "$folder/build.log" >&2; xsession_fail "the build in $folder failed"; }
}

# One copy, for both builds: the checkout may change while they run.
sourcecopy "$source_folder" "$scratch/one/source"
mkdir -p "$scratch/two/somewhere/else"
cp -a "$scratch/one/source" "$scratch/two/somewhere/else/source"
build "$scratch/one"
build "$scratch/two/somewhere/else"
for file in justice-dept.exe "justice-dept-$version-windows-x64.zip" "justice-dept-$version-windows-x64-setup.exe"; do
    [ -f "$scratch/one/build/$file" ] || xsession_fail "the build made no $file"
    cmp "$scratch/one/build/$file" "$scratch/two/somewhere/else/build/$file" ||
        xsession_fail "$file differs between two builds"
    echo "ok: $file is the same in both builds ($(sha256sum <"$scratch/one/build/$file" | cut -c1-16))"
done
qt_prefix=$(cd "$(dirname "$qt_cmake")/.." && pwd)
for path in "$scratch" "$qt_prefix"; do
    ! { strings -a "$scratch/one/build/justice-dept.exe"; strings -a -el "$scratch/one/build/justice-dept.exe"; } |
        grep -qF "$path" ||
        xsession_fail "justice-dept.exe holds the path $path"
done
echo "ok: justice-dept.exe holds no path of its build or of its Qt"
