#!/usr/bin/env bash
# dist_check.sh DIST BUILD_DIR...: passes when DIST holds, for each build folder, the archive
# korvane-<version>-<platform>.zip with exactly korvane.exe (the build's, byte for byte) and
# README.txt (README.md with CRLF line ends), and SHA256SUMS, which covers exactly those
# archives and which sha256sum -c accepts.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd); shift
cached() { sed -n "s/^$1:INTERNAL=//p" "$2/CMakeCache.txt"; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }

expected_sums=""
for build in "$@"; do
  name=korvane-$(cached KORVANE_VERSION "$build")-$(cached KORVANE_PLATFORM "$build").zip
  expected_sums+="$name"$'\n'
  [ -f "$dist/$name" ] || { fail "missing: $dist/$name"; continue; }
  entries=$(cmake -E tar tf "$dist/$name" | sort | paste -sd' ')
  [ "$entries" = "README.txt korvane.exe" ] || fail "$name holds '$entries', not README.txt korvane.exe"
  mkdir -p "$work/$name" && (cd "$work/$name" && cmake -E tar xf "$dist/$name") || { fail "$name does not unpack"; continue; }
  cmp -s "$work/$name/korvane.exe" "$build/korvane.exe" || fail "$name: korvane.exe is not $build/korvane.exe"
  readme=$work/$name/README.txt
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l <"$readme")" ] || fail "$name: README.txt has lines without CRLF"
  tr -d '\r' <"$readme" | cmp -s - "$root/README.md" || fail "$name: README.txt is not README.md"
  [ $status = 0 ] && echo "dist: $name holds korvane.exe and README.txt"
done
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$dist/SHA256SUMS" | sort)
[ "$listed" = "$(printf '%s' "$expected_sums" | sort)" ] || fail "SHA256SUMS lists: $listed"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails"
[ $status = 0 ] && echo "dist: sha256sum -c SHA256SUMS passes"
exit $status
