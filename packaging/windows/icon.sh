#!/usr/bin/env bash
# Writes the program file's icon: the built-in 32 x 32 icon as it is, with the other sizes that
# Windows shows (Explorer's views, the taskbar and the Start menu at every scale) drawn from the
# scalable icon, each kept as the PNG it was rendered to. A PNG in an icon is read as 32-bit
# RGBA (Wine shows an RGB one with red and blue swapped): these are shapes on transparency, with
# their alpha channel.
# Usage: icon.sh OUTPUT ICON_32 PNG...
set -euo pipefail
output=$1
builtin=$2
shift 2

bytes() { od -An -tu1 -v "$@" | tr -s ' \n' '  '; }
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }

# The built-in icon holds one image, which follows its 22-byte header.
read -r -a head <<<"$(bytes -N 22 "$builtin")"
[ "${head[4]}" -eq 1 ] && [ "$((head[18] + 256 * head[19]))" -eq 22 ] || {
    echo "$builtin is not an icon of one image" >&2
    exit 1
}
builtin_size=$(($(stat -c %s "$builtin") - 22))

# Entries by size, the built-in one among them.
entries=()
for png in "$@"; do
    read -r -a size <<<"$(bytes -j 16 -N 8 "$png")"
    width=$(((size[2] << 8) + size[3]))
    entries+=("$width $png")
done
entries+=("32 $builtin")
mapfile -t entries < <(printf '%s\n' "${entries[@]}" | sort -n)

{
    le16 0; le16 1; le16 "${#entries[@]}"
    offset=$((6 + 16 * ${#entries[@]}))
    for entry in "${entries[@]}"; do
        read -r width file <<<"$entry"
        if [ "$file" = "$builtin" ]; then
            # Its own entry, but for where its image lies now.
            head -c 18 "$builtin" | tail -c 12
            le32 "$offset"
            offset=$((offset + builtin_size))
        else
            # 256 is written as 0.
            printf "\\x$(printf %02x $((width & 255)))\\x$(printf %02x $((width & 255)))\\x00\\x00"
            le16 1; le16 32
            le32 "$(stat -c %s "$file")"
            le32 "$offset"
            offset=$((offset + $(stat -c %s "$file")))
        fi
    done
    for entry in "${entries[@]}"; do
        read -r _ file <<<"$entry"
        if [ "$file" = "$builtin" ]; then
            tail -c +23 "$builtin"
        else
            cat "$file"
        fi
    done
} >"$output.new"
mv "$output.new" "$output"
