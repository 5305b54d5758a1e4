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
# The browser layer drives Chromium, whose page slides run on the real clock: a browser test
# file that fails is run once more, and the run ends with a line naming every file
# that needed it (a clean run on a quiet machine needs none). The program layer gets no second
# run: a program test that fails once is a fault to find.
retried=()
run_browser_layer() {
  local log rc files
  log=$(mktemp)
  echo "=== browser tests"
  node --test --test-concurrency=1 tests/browser/ 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -ne 0 ]; then
    files=$(grep -oE "location: '[^']*/tests/browser/[^':]*\.test\.js" "$log" | sed -E "s/^location: '//" | sort -u)
    if [ -n "$files" ]; then
      # shellcheck disable=SC2206
      retried=($files)
      echo "=== browser tests: running the failed files once more:" "${retried[@]}"
      node --test --test-concurrency=1 "${retried[@]}" 2>&1 | tee "$log"
      rc=${PIPESTATUS[0]}
    fi
  fi
  rm -f "$log"
  [ "$rc" -eq 0 ] || status=1
}
run_browser_layer
# -noreset: by default Xvfb resets when its last client leaves, and a program started at that
# moment cannot open the display (a test that relaunches right after a close would then hang).
run_layer "program tests" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" node --test --test-concurrency=1 tests/program/
if [ $status -ne 0 ]; then
  echo "test: some layer failed"
elif [ ${#retried[@]} -gt 0 ]; then
  echo "test: every layer passed, some browser files only on a second run"
else
  echo "test: all layers passed"
fi
if [ ${#retried[@]} -gt 0 ]; then echo "test: browser files that needed a second run:" "${retried[@]#"$PWD"/}"; fi
exit $status
