#!/usr/bin/env bash
# release_check.sh BUILD_DIR: what the release takes from a build folder, checked without making
# it: the image's release name in the build's cache (which tools/dist.sh reads) is korvane64.exe
# for a 64-bit image and korvane.exe for a 32-bit one, by the image's own header; and README.txt,
# made as tools/dist.sh makes it, passes tests/readme_text_check.sh.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }

image=$build/korvane.exe
pe=$(od -An -tu4 -j 60 -N 4 "$image" | tr -d ' ')
machine=$(od -An -tx2 -j $((pe + 4)) -N 2 "$image" | tr -d ' ')
case $machine in
  8664) expected=korvane64.exe ;;
  014c) expected=korvane.exe ;;
  *) expected="(no release name for machine $machine)" ;;
esac
name=$(sed -n 's/^KORVANE_RELEASE_NAME:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$name" = "$expected" ] || fail "the release name of $image is '$name', not '$expected'"

bash "$root/tools/readme_text.sh" "$work/README.txt" || fail "tools/readme_text.sh failed"
bash "$root/tests/readme_text_check.sh" "$work/README.txt" || status=1
[ $status = 0 ] && echo "release: $image is $name; README.txt has lines of at most 100 characters"
exit $status
