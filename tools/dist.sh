#!/usr/bin/env bash
# dist.sh BUILD_DIR...: the release, in dist/:
# - korvane-<version>.zip: each build folder's korvane.exe under its release name (korvane.exe for
#   the 32-bit build, korvane64.exe for the 64-bit one), README.txt (docs/README-admin.md, its
#   lines wrapped at 100 characters: tools/readme_text.sh), LICENSE.txt and CHANGES.txt, the texts
#   with the CRLF line ends of Windows text files;
# - korvane-<version>-symbols.zip: each image's debug file, named as the image's debug link
#   names it (the release name and ".debug");
# - SHA256SUMS: both zips, and every file inside them by its name in the zip.
# The images are signed (tools/sign.sh) before anything is zipped or summed, when a certificate
# is given. The zips' entries carry the time of the commit (SOURCE_DATE_EPOCH when set) and no
# other file times, owners or attributes of this machine's (zip -X), so a rebuild of the commit
# gives the same zips, unless they are signed: a signature carries its own time.
# The release is made in a scratch folder beside dist/ and takes dist/'s place only when it is
# complete: a failed step (a signing with a wrong password, say) leaves the previous one as it
# was. KORVANE_DIST_DIR names another folder than dist/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${KORVANE_DIST_DIR:-$root/dist}
cached() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}
version=$(cached KORVANE_VERSION "$1")
release=korvane-$version

mkdir -p "$(dirname "$dist")"
out=$(mktemp -d "$dist.new.XXXXXX") && chmod 755 "$out"
stage=$(mktemp -d); trap 'rm -rf "$stage" "$out"' EXIT
mkdir "$stage/release" "$stage/symbols"
images=()
for build in "$@"; do
  build=$(cd "$build" && pwd)
  [ "$(cached KORVANE_VERSION "$build")" = "$version" ] ||
    { echo "dist: $build is not version $version" >&2; exit 1; }
  name=$(cached KORVANE_RELEASE_NAME "$build")
  image=$stage/release/$name
  cp "$build/korvane.exe.debug" "$stage/symbols/$name.debug"
  if [ "$name" = korvane.exe ]; then
    cp "$build/korvane.exe" "$image"
  else
    # The debug link names the debug file by its release name. objcopy writes the header's
    # time stamp: the image's own.
    pe=$(od -An -tu4 -j 60 -N 4 "$build/korvane.exe" | tr -d ' ')
    stamp=$(od -An -tu4 -j $((pe + 8)) -N 4 "$build/korvane.exe" | tr -d ' ')
    (cd "$stage/symbols" && SOURCE_DATE_EPOCH=$stamp "$(cached CMAKE_OBJCOPY "$build")" \
       --remove-section=.gnu_debuglink --add-gnu-debuglink="$name.debug" "$build/korvane.exe" "$image")
  fi
  images+=("$image")
done
bash "$root/tools/sign.sh" "${images[@]}" | sed "s|$stage/release/||g"

crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
bash "$root/tools/readme_text.sh" "$stage/release/README.txt"
crlf "$root/LICENSE" "$stage/release/LICENSE.txt"
crlf "$root/CHANGES.md" "$stage/release/CHANGES.txt"

sums=$stage/SHA256SUMS
for part in release symbols; do
  zipname=$release.zip; [ $part = release ] || zipname=$release-$part.zip
  (cd "$stage/$part" && files=$(LC_ALL=C ls) &&
     chmod 644 $files && touch -d "@$epoch" $files &&
     TZ=UTC zip -q -X -D "$out/$zipname" $files &&
     sha256sum $files >>"$sums")
  echo "dist/$zipname"
done
(cd "$out" && sha256sum -- *.zip && cat "$sums") >"$out/SHA256SUMS"
echo "dist/SHA256SUMS"
rm -rf "$dist" && mv "$out" "$dist"
