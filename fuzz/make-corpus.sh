#!/usr/bin/env bash
# Writes the fuzzer's seed corpus into a folder: small pictures of every kind the loader meets,
# made with ImageMagick. Usage: make-corpus.sh FOLDER
set -euo pipefail
out=$1
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 32x24 gradient:red-blue "$work/base.png"
convert "$work/base.png" -quality 80 "$out/baseline.jpg"
convert "$work/base.png" -interlace JPEG "$out/progressive.jpg"
convert "$work/base.png" -colorspace Gray "$out/gray.jpg"
convert "$work/base.png" -colorspace CMYK "$out/cmyk.jpg"
convert "$work/base.png" -define jpeg:restart-interval=1 "$out/restarts.jpg"
convert "$work/base.png" -sampling-factor 2x2 "$out/subsampled.jpg"
convert "$work/base.png" "$out/still.gif"
convert -delay 10 "$work/base.png" \( "$work/base.png" -negate \) -loop 0 "$out/animated.gif"
convert "$work/base.png" -interlace GIF "$out/interlaced.gif"
convert "$work/base.png" -define icon:auto-resize=16,32 "$out/icon.ico"
convert "$work/base.png" -resize 256x256 -define icon:auto-resize=256 "$out/png-icon.ico"
cp "$work/base.png" "$out/other.png"
convert "$work/base.png" "$out/other.bmp"
head -c 200 "$out/baseline.jpg" >"$out/cut.jpg"
