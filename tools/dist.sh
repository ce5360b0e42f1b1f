#!/usr/bin/env bash
# dist.sh BUILD_DIR...: the release, in dist/: korvane-<version>-<platform>.zip for each build
# folder, holding its korvane.exe and README.txt (README.md with the CRLF line ends of a Windows
# text file), and SHA256SUMS over the archives. The archives' entries carry the time of the
# commit (SOURCE_DATE_EPOCH when set) and no other file times, owners or attributes of this
# machine's (zip -X), so a rebuild of the commit gives the same archives.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$root/dist
cached() { sed -n "s/^$1:INTERNAL=//p" "$2/CMakeCache.txt"; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}

rm -rf "$dist" && mkdir -p "$dist"
stage=$(mktemp -d); trap 'rm -rf "$stage"' EXIT
for build in "$@"; do
  name=korvane-$(cached KORVANE_VERSION "$build")-$(cached KORVANE_PLATFORM "$build")
  rm -rf "${stage:?}"/* && cp "$build/korvane.exe" "$stage/korvane.exe"
  sed 's/\r*$/\r/' "$root/README.md" >"$stage/README.txt"
  chmod 644 "$stage/korvane.exe" "$stage/README.txt"
  touch -d "@$epoch" "$stage/korvane.exe" "$stage/README.txt"
  (cd "$stage" && TZ=UTC zip -q -X -D "$dist/$name.zip" korvane.exe README.txt)
  echo "dist/$name.zip"
done
(cd "$dist" && sha256sum -- *.zip >SHA256SUMS)
echo "dist/SHA256SUMS"
