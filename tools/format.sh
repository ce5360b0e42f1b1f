#!/usr/bin/env bash
# format.sh [--check]: formats every C and C++ file that git tracks with the tree's .clang-format;
# with --check changes nothing and fails naming each file that differs from its formatted form.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files '*.c' '*.cc' '*.h')
if [ "${1:-}" != --check ]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi
status=0
for f in "${files[@]}"; do
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then
    echo "format: $f differs from its formatted form (make format)"
    status=1
  fi
done
[ $status -eq 0 ] && echo "format: ${#files[@]} files formatted as .clang-format says"
exit $status
