#!/bin/sh
# Draws the programs' icons MAINICON on a rounded tile: the synchronizer's, two
# white arrows turning around a yellow Q on blue (synchronizer/ui/resources),
# and the guardian's, a white shield holding the yellow Q on green
# (guardian/ui/resources). Each folder gets MAINICON.png (the window and
# notification-area icon, 256 x 256) and MAINICON.ico (the Windows resource,
# 16 to 256 pixels). All are committed; run this only to redraw.
# Needs ImageMagick and the DejaVu fonts (scripts/install-deps.sh).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

# The tile in two shades of $1 and $2; the drawing follows as arguments.
tile() {
    dark="$1"
    light="$2"
    shift 2
    convert -size 256x256 xc:none \
        -fill "$dark" -draw "roundrectangle 8,8 247,247 44,44" \
        -fill "$light" -draw "roundrectangle 16,16 239,239 38,38" \
        "$@"
}

# The Windows icon from the PNG.
ico() { convert "$1/MAINICON.png" -define icon:auto-resize=256,64,48,32,24,16 "$1/MAINICON.ico"; }

OUT="$ROOT/synchronizer/ui/resources"
mkdir -p "$OUT"
tile '#0d47a1' '#1976d2' \
    -fill none -stroke white -strokewidth 18 \
    -draw "arc 48,48 208,208 205,320" -draw "arc 48,48 208,208 25,140" \
    -stroke none -fill white \
    -draw "polygon 211,103 206,62 172,91" -draw "polygon 45,153 50,194 84,165" \
    -fill '#ffca28' -font DejaVu-Sans-Bold -pointsize 100 -gravity center -annotate +0+2 'Q' \
    -strip "PNG32:$OUT/MAINICON.png"
ico "$OUT"

OUT="$ROOT/guardian/ui/resources"
mkdir -p "$OUT"
tile '#1b5e20' '#2e7d32' \
    -fill white -draw "path 'M 128,34 L 214,64 L 214,122 C 214,176 180,212 128,232 C 76,212 42,176 42,122 L 42,64 Z'" \
    -fill '#2e7d32' -draw "path 'M 128,54 L 196,78 L 196,124 C 196,166 170,194 128,212 C 86,194 60,166 60,124 L 60,78 Z'" \
    -fill '#ffca28' -font DejaVu-Sans-Bold -pointsize 92 -gravity center -annotate +0+2 'Q' \
    -strip "PNG32:$OUT/MAINICON.png"
ico "$OUT"
