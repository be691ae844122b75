#!/usr/bin/env bash
# Draws the program's icon, command/win32/res/leadernote.ico, with ImageMagick:
# a leader line with its arrowhead on the first point, the shoulder line and a
# text bar above it, on the dialog's green. Drawn on a 256-pixel grid; the
# 16-pixel image gets thicker strokes so it still reads as a leader.
# The .ico is committed; run this only to change the artwork.
set -euo pipefail
cd "$(dirname "$0")/.."
out=command/win32/res/leadernote.ico
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# draw SIZE STROKE: one image of SIZE pixels, strokes STROKE grid units wide.
draw() {
    local size=$1 w=$2
    convert -size 256x256 xc:none \
        -fill '#C0DCC0' -stroke '#2E5E3A' -strokewidth 8 \
        -draw 'roundrectangle 8,8 247,247 40,40' \
        -fill none -stroke '#17351F' -strokewidth "$w" -draw 'line 144,96 84,167' \
        -draw 'line 144,96 232,96' \
        -fill '#17351F' -stroke none \
        -draw 'polygon 44,214 111,182 64,142' \
        -fill '#2E7D3E' -draw 'roundrectangle 150,46 226,76 6,6' \
        -resize "${size}x${size}" -depth 8 \
        -define png:exclude-chunks=date,time "PNG32:$tmp/$size.png"
}
draw 256 16
draw 48 18
draw 32 20
draw 24 24
draw 16 28
convert "$tmp/16.png" "$tmp/24.png" "$tmp/32.png" "$tmp/48.png" "$tmp/256.png" "$out"
echo "wrote $out"
