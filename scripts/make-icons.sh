#!/usr/bin/env bash
# Remakes the program's icon files in data/icons/ from the two drawings:
# prtintwise-small.svg (drawn on the 16 px grid) for 16 to 24 px, prtintwise.svg
# for 32 px and up. Writes prtintwise-<size>.png for every hicolor size and
# prtintwise.ico (the Windows sizes) for the exe's resource.
# Needs rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/../data/icons"

for tool in rsvg-convert convert; do
  command -v "$tool" >/dev/null || { echo "make-icons: $tool is missing" >&2; exit 1; }
done

for size in 16 22 24 32 48 64 128 256; do
  drawing=prtintwise.svg
  [ "$size" -le 24 ] && drawing=prtintwise-small.svg
  rsvg-convert -w "$size" -h "$size" "$drawing" -o "prtintwise-$size.png"
done

# Windows picks the nearest size for the title bar (16), the taskbar (24/32),
# Explorer's views (48, 256). ImageMagick stores 256 as PNG, the rest as BMP.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w 20 -h 20 prtintwise-small.svg -o "$tmp/20.png"
rsvg-convert -w 40 -h 40 prtintwise.svg -o "$tmp/40.png"
convert prtintwise-16.png "$tmp/20.png" prtintwise-24.png prtintwise-32.png "$tmp/40.png" \
  prtintwise-48.png prtintwise-64.png prtintwise-256.png -strip prtintwise.ico
echo "make-icons: data/icons/ written"
