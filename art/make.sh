#!/bin/sh
# Regenerates every picture and sound of the front end and the host's icons from the sources in
# art/. Needs rsvg-convert (librsvg2-bin), ImageMagick's convert, sox, lame and node; the outputs
# are byte-for-byte the same on every run, so a rebuild shows no change unless a source changed.
set -eu

art=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$art")
src=$root/src
icons=$root/host/icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ImageMagick writes creation times into PNG and JPEG files unless told not to.
still='-strip -define png:exclude-chunks=date,time'

png() { # png SVG SIZE OUT: render an SVG square at SIZE pixels
  rsvg-convert -w "$2" -h "$2" "$1" -o "$3"
}

make_icons() {
  mkdir -p "$icons"
  for size in 16 24 32 48 64 128 256 512; do
    png "$art/icon.svg" "$size" "$work/icon-$size.png"
  done
  cp "$work/icon-32.png" "$icons/32x32.png"
  cp "$work/icon-128.png" "$icons/128x128.png"
  cp "$work/icon-256.png" "$icons/128x128@2x.png"
  cp "$work/icon-256.png" "$icons/256x256.png"
  # shellcheck disable=SC2086
  # Windows picks from 16 to 48 and 256; the small sizes are stored uncompressed, so no more.
  convert $still "$work/icon-16.png" "$work/icon-24.png" "$work/icon-32.png" "$work/icon-48.png" \
    "$work/icon-256.png" "$icons/icon.ico"
  node "$art/icns.mjs" "$icons/icon.icns" 16="$work/icon-16.png" 32="$work/icon-32.png" \
    64="$work/icon-64.png" 128="$work/icon-128.png" 256="$work/icon-256.png" 512="$work/icon-512.png"
  # The window icon: raw RGBA, 4 bytes a pixel, rows from the top.
  convert "$icons/256x256.png" -depth 8 "rgba:$icons/icon-256.rgba"
}

make_icons
