#!/bin/sh
# Draws the synchronizer's icon MAINICON: two white arrows turning around a
# yellow Q on a blue tile. Writes synchronizer/ui/resources/MAINICON.png (the
# window and notification-area icon, 256 x 256) and MAINICON.ico (the Windows
# resource, 16 to 256 pixels). Both are committed; run this only to redraw.
# Needs ImageMagick and the DejaVu fonts (scripts/install-deps.sh).
set -eu
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="$ROOT/synchronizer/ui/resources"
mkdir -p "$OUT"
convert -size 256x256 xc:none \
    -fill '#0d47a1' -draw "roundrectangle 8,8 247,247 44,44" \
    -fill '#1976d2' -draw "roundrectangle 16,16 239,239 38,38" \
    -fill none -stroke white -strokewidth 18 \
    -draw "arc 48,48 208,208 205,320" -draw "arc 48,48 208,208 25,140" \
    -stroke none -fill white \
    -draw "polygon 211,103 206,62 172,91" -draw "polygon 45,153 50,194 84,165" \
    -fill '#ffca28' -font DejaVu-Sans-Bold -pointsize 100 -gravity center -annotate +0+2 'Q' \
    -strip "PNG32:$OUT/MAINICON.png"
convert "$OUT/MAINICON.png" -define icon:auto-resize=256,64,48,32,24,16 "$OUT/MAINICON.ico"
