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
run_layer "C++ unit tests" ctest --test-dir "$QETA_BUILD_DIR" --output-on-failure -j 2
run_layer "JS unit tests" node --test tests/web/
run_layer "browser tests" node --test --test-concurrency=1 tests/browser/
run_layer "program tests" xvfb-run -a -s "-screen 0 1280x1024x24" node --test --test-concurrency=1 tests/program/
if [ $status -eq 0 ]; then echo "test: all layers passed"; else echo "test: some layer failed"; fi
exit $status
