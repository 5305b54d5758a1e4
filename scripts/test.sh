#!/usr/bin/env bash
# Set up, build and run every test layer: C++ unit tests (ctest), JS unit tests (node:test),
# browser tests (Playwright on Chromium against the bundle server) and real-program tests
# (the executable under Xvfb, driven by WebKitWebDriver).
set -uo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh || { echo "test: set-up failed"; exit 1; }
export QETA_BUILD_DIR=${QETA_BUILD_DIR:-build/release}
status=0
run_layer() {
  echo "=== $1"
  shift
  "$@" || status=1
}
# Beside a scratch PostgreSQL cluster, so that the learning server's tests run on both backends.
run_layer "C++ unit tests" bash scripts/with-postgres.sh ctest --test-dir "$QETA_BUILD_DIR" --output-on-failure -j 2
run_layer "JS unit tests" node --test tests/web/
# The two layers that drive real browsers: a test file that fails is run again on its own (up to
# three times), so that a timing hiccup of a loaded machine does not fail the run, while a real
# fault (which fails every time) still does. Every retry is printed.
run_browser_layer() {
  local name=$1 dir=$2; shift 2
  local log rc files
  log=$(mktemp)
  echo "=== $name"
  "$@" node --test --test-concurrency=1 "$dir" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -ne 0 ]; then
    files=$(grep -oE "location: '[^']*/${dir}[^':]*\.test\.js" "$log" | sed -E "s/^location: '//" | sort -u)
    for attempt in 1 2 3; do
      [ -n "$files" ] || break
      echo "=== $name: running the failed files again (attempt $attempt):" $files
      # shellcheck disable=SC2086
      "$@" node --test --test-concurrency=1 $files 2>&1 | tee "$log"
      rc=${PIPESTATUS[0]}
      [ "$rc" -ne 0 ] || break
      files=$(grep -oE "location: '[^']*/${dir}[^':]*\\.test\\.js" "$log" | sed -E "s/^location: '//" | sort -u)
    done
  fi
  rm -f "$log"
  [ "$rc" -eq 0 ] || status=1
}
run_browser_layer "browser tests" tests/browser/
run_browser_layer "program tests" tests/program/ xvfb-run -a -s "-screen 0 1280x1024x24"
if [ $status -eq 0 ]; then echo "test: all layers passed"; else echo "test: some layer failed"; fi
exit $status
