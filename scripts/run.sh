#!/usr/bin/env bash
# Set up, build and start the program. Without a display it runs under Xvfb, saves a screenshot
# of the window to build/screenshot.png after a few seconds, and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${QETA_BUILD_DIR:-build/release}
BIN="$BUILD_DIR/host/qeta-zudadir"
if [ -n "${DISPLAY:-}" ]; then
  exec "$BIN"
fi
echo "run: no display; starting under Xvfb and saving a screenshot to build/screenshot.png"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  \"$BIN\" & pid=\$!
  sleep \${QETA_SCREENSHOT_DELAY:-12}
  import -window root build/screenshot.png
  kill \$pid; wait \$pid || true"
echo "run: screenshot saved to build/screenshot.png"
