#!/usr/bin/env bash
# Runs every test of a build folder under Wine and stops that folder's wineservers afterwards. The
# tests' output goes to BUILD/test.log; the screen gets ctest's summary (and the failed tests).
set -u
build=$(cd "$1" && pwd); jobs=${2:-2}  # Wine takes only absolute prefixes
stop_wine() {
  for p in "$build"/wine/*/; do
    [ -d "$p/drive_c" ] && WINEPREFIX=${p%/} wineserver -k >/dev/null 2>&1
  done
  return 0
}
trap stop_wine EXIT
ctest --test-dir "$build" --output-on-failure -j "$jobs" </dev/null >"$build/test.log" 2>&1
status=$?
# The summary: from ctest's "N% tests passed" line to the end (the failed tests' list included).
sed -n '/tests passed, /,$p' "$build/test.log"
[ "$status" -eq 0 ] || echo "(every test's output: $build/test.log)"
exit "$status"
