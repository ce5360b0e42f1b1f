#!/usr/bin/env bash
# document_samples_check.sh BUILD_DIR DOCUMENT...: runs the demo on BUILD_DIR's korvane.exe,
# keeping each run of the tool, and passes when every sample run in the documents is one of them
# (tests/document_samples_check.py).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1; shift
runs=$(cd "$build" && pwd)/document-samples
rm -rf "$runs"
bash "$root/tools/demo.sh" "$build" "$runs" >"$runs.log" 2>&1 ||
  { cat "$runs.log"; echo "the demo failed"; exit 1; }
python3 "$root/tests/document_samples_check.py" "$runs" "$@"
