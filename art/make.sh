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

make_pictures() {
  mkdir -p "$src/img" "$src/img/assets" "$src/assets/img" "$src/assets/svg"
  # The logo: a 128 px PNG (page icon and navigation bar) under both names the pages use, and the
  # same drawing as SVG for the style sheet and the small toolbars.
  png "$art/logo.svg" 128 "$src/img/qeta-logo.png"
  cp "$src/img/qeta-logo.png" "$src/img/logo.png"
  cp "$art/logo.svg" "$src/img/logo.svg"
  cp "$art/logo.svg" "$src/img/assets/logo.svg"
  # The home picture is shown 360 px wide at most: 640 px keeps it sharp on a denser screen.
  rsvg-convert -w 640 -h 280 "$art/home.svg" -o "$src/img/inner-icon.png"
  node "$art/headers.mjs" "$src/img"
  node "$art/tiles.mjs" "$src/assets/svg"
  node "$art/glyphs.mjs" "$src" "$work"
  rsvg-convert -w 400 -h 250 "$work/template.svg" -o "$work/template.png"
  # shellcheck disable=SC2086
  convert "$work/template.png" $still -quality 85 -sampling-factor 4:2:0 "$src/img/template.jpg"
}

# note OUT FREQ SECONDS: a bell-like tone, a sine and a quieter octave, both dying away quickly.
note() {
  half=$(awk "BEGIN { print $3 / 2 }")
  sox -R -n -r 44100 -c 1 -b 16 "$work/base.wav" synth "$3" sine "$2" \
    fade l 0.004 "$3" "$(awk "BEGIN { print $3 - 0.004 }")"
  sox -R -n -r 44100 -c 1 -b 16 "$work/octave.wav" synth "$half" sine "$(awk "BEGIN { print $2 * 2 }")" \
    fade l 0.004 "$half" "$(awk "BEGIN { print $half - 0.004 }")" pad 0 "$half"
  sox -R -m -v 1 "$work/base.wav" -v 0.25 "$work/octave.wav" "$1"
}

# chord OUT PEAK_DB NOTE...: lays notes (FREQ:SECONDS:START) over each other and sets the peak level.
chord() {
  out=$1 peak=$2
  shift 2
  i=0
  for tone in "$@"; do
    IFS=: read -r freq len start <<TONE
$tone
TONE
    note "$work/n$i.wav" "$freq" "$len"
    sox -R "$work/n$i.wav" "$work/p$i.wav" pad "$start" 0
    i=$((i + 1))
  done
  if [ "$i" -eq 1 ]; then
    sox -R "$work/p0.wav" "$out" gain -n "$peak"
  else
    # shellcheck disable=SC2046
    sox -R -m $(seq 0 $((i - 1)) | sed "s|.*|$work/p&.wav|") "$out" gain -n "$peak"
  fi
}

mp3() { # mp3 WAV OUT: small mono MP3, no tags
  lame --quiet -m m -b 96 "$1" "$2"
}

make_sounds() {
  # start: a gentle rising two-note chime, G5 then C6
  chord "$work/start.wav" -7 784:0.55:0 1046.5:0.7:0.16
  mp3 "$work/start.wav" "$src/assets/start-sound.mp3"
  # good: a bright arpeggio up the C major chord
  chord "$work/good.wav" -7 523.25:0.3:0 659.25:0.3:0.08 783.99:0.3:0.16 1046.5:0.55:0.24
  mp3 "$work/good.wav" "$src/assets/good.mp3"
  # bad: one soft tone falling an octave
  sox -R -n -r 44100 -c 1 -b 16 "$work/fall.wav" synth 0.5 sine 392/196 fade h 0.02 0.5 0.35
  sox -R -n -r 44100 -c 1 -b 16 "$work/fall2.wav" synth 0.5 sine 784/392 fade h 0.02 0.5 0.4
  sox -R -m -v 1 "$work/fall.wav" -v 0.15 "$work/fall2.wav" "$work/bad.wav" gain -n -10
  mp3 "$work/bad.wav" "$src/assets/bad.mp3"
}

make_icons
make_pictures
make_sounds
