#!/usr/bin/env bash
# Regenerates every picture of the game from the SVG sources beside this script.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick; the build itself needs neither,
# because the generated pictures are committed.
set -euo pipefail
art=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$art")
builtin="$top/screens/pictures"
files="$top/picturefiles"
convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

render() { rsvg-convert "$art/$1.svg" -o "$work/$1.png"; }
render_twice() { rsvg-convert -z 2 "$art/$1.svg" -o "$work/$1@2x.png"; }
for picture in background cardback icon perp miss; do render "$picture"; done
# Twice the size, for screens of two device pixels to the pixel.
for picture in background cardback; do render_twice "$picture"; done

"$convert" "$work/background.png" -background black -alpha remove -colors 256 "$builtin/background.gif"
"$convert" "$work/icon.png" -background black -alpha remove -type TrueColor "$builtin/icon.ico"
"$convert" "$work/cardback.png" -background black -alpha remove -quality 92 "$builtin/cardback.jpg"
"$convert" "$work/background@2x.png" -background black -alpha remove -colors 256 "$builtin/background@2x.gif"
"$convert" "$work/cardback@2x.png" -background black -alpha remove -quality 92 "$builtin/cardback@2x.jpg"

# The desktop icon, in the sizes icon themes look for.
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$top/packaging/icons/${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "$art/icon.svg" -o "$top/packaging/icons/${size}x${size}/apps/org.justicedept.JusticeDept.png"
done

cp "$builtin/cardback.jpg" "$files/CrestofJustice.jpg"
"$convert" "$work/perp.png" -background black -alpha remove -quality 92 "$files/Perp.jpg"
"$convert" "$work/miss.png" -background black -alpha remove -quality 92 "$files/Zumbrel3.jpg"
