#!/usr/bin/env bash
# Renders the program's icons from the vector mark and logo in assets/public.
# Run by hand after changing the artwork (needs librsvg2-bin, icnsutils,
# imagemagick); the results are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
mark=assets/public/Icon.svg
logo=assets/public/Logo.svg
icons=assets/icons
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The mark is 39 by 48: centre it on a square canvas.
square() { # size out
  rsvg-convert -h "$(( $1 * 9 / 10 ))" "$mark" -o "$tmp/mark.png"
  convert "$tmp/mark.png" -background none -gravity center -extent "$1x$1" -define png:color-type=6 "$2"
}
square 32 "$icons/32x32.png"
square 128 "$icons/128x128.png"
square 256 "$icons/128x128@2x.png"
square 192 assets/public/Icon.png
rsvg-convert -w 486 -h 192 "$logo" -o assets/public/Logo.png

for size in 16 24 32 48 64 256; do square "$size" "$tmp/ico-$size.png"; done
convert "$tmp"/ico-{16,24,32,48,64,256}.png "$icons/icon.ico"
square 512 "$tmp/icns-512.png"
png2icns "$icons/icon.icns" "$icons/128x128.png" "$icons/128x128@2x.png" "$tmp/icns-512.png" >/dev/null

# The freedesktop icon theme's sizes, and a square vector icon with the mark at
# the same nine tenths of the height as the pictures.
mkdir -p "$icons/hicolor"
for size in 16 24 32 48 64 128 256 512; do square "$size" "$icons/hicolor/${size}x${size}.png"; done
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="-7.1667 -2.6667 53.3333 53.3333" fill="none">'
  sed '1d;$d' "$mark"
  echo '</svg>'
} > "$icons/hicolor/scalable.svg"
