#!/usr/bin/env bash
# dist_check.sh DIST BUILD_DIR...: passes when DIST holds exactly the release of the build
# folders (tools/dist.sh):
# - korvane-<version>.zip with each build's image under its release name (the build's own bytes,
#   the debug link and a signature aside), README.txt, LICENSE.txt and CHANGES.txt
#   (docs/README-admin.md, LICENSE and CHANGES.md with CRLF line ends; README.txt as
#   tests/readme_text_check.sh says);
# - korvane-<version>-symbols.zip with each build's debug file, named and checksummed as the
#   image's debug link says;
# - SHA256SUMS over both zips and every file inside them, which sha256sum -c accepts in DIST
#   and, with nothing missing, where both zips are unpacked beside it;
# - each image signed when KORVANE_SIGN_CERT is set, and unsigned when it is not.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "$1" && pwd); shift
cached() { sed -n "s/^$1:[A-Z]*=//p" "$2/CMakeCache.txt"; }
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }
sorted() { LC_ALL=C sort | paste -sd' '; }
entries() { cmake -E tar tf "$1" | sorted; }

release=korvane-$(cached KORVANE_VERSION "$1")
zip=$release.zip; symbols=$release-symbols.zip
[ "$(ls "$dist" | sorted)" = "$(printf '%s\n' "$zip" "$symbols" SHA256SUMS | sorted)" ] ||
  fail "dist holds $(ls "$dist" | sorted)"
names=(); for build in "$@"; do names+=("$(cached KORVANE_RELEASE_NAME "$build")"); done
expected=$(printf '%s\n' "${names[@]}" README.txt LICENSE.txt CHANGES.txt | sorted)
[ "$(entries "$dist/$zip")" = "$expected" ] || fail "$zip holds '$(entries "$dist/$zip")', not '$expected'"
expected=$(printf '%s.debug\n' "${names[@]}" | sorted)
[ "$(entries "$dist/$symbols")" = "$expected" ] || fail "$symbols holds '$(entries "$dist/$symbols")', not '$expected'"
(cd "$work" && cmake -E tar xf "$dist/$zip" && cmake -E tar xf "$dist/$symbols") ||
  { fail "the zips do not unpack"; exit 1; }
[ $status = 0 ] && echo "dist: $zip holds $(entries "$dist/$zip"); $symbols holds $(entries "$dist/$symbols")"

for text in README.txt:docs/README-admin.md LICENSE.txt:LICENSE CHANGES.txt:CHANGES.md; do
  file=$work/${text%%:*}
  if [ "${text%%:*}" = README.txt ]; then
    bash "$root/tests/readme_text_check.sh" "$file" || status=1
  else
    [ "$(grep -c $'\r$' "$file")" = "$(wc -l <"$file")" ] || fail "${text%%:*} has lines without CRLF"
    tr -d '\r' <"$file" | cmp -s - "$root/${text#*:}" || fail "${text%%:*} is not ${text#*:}"
  fi
done

# Whether an image carries a signature. osslsigncode writes no file that is already there.
signed() { rm -f "$work/signature"; osslsigncode extract-signature -in "$1" -out "$work/signature" >/dev/null 2>&1; }
# An image as built: its signature removed, and the debug link, which names the release's debug
# file, taken out.
unlinked() {
  local image=$1 objcopy=$2
  rm -f "$work/bare"
  if signed "$image"; then
    osslsigncode remove-signature -in "$image" -out "$work/bare" >/dev/null 2>&1 || return 1
  else
    cp "$image" "$work/bare"
  fi
  SOURCE_DATE_EPOCH=0 "$objcopy" --remove-section=.gnu_debuglink "$work/bare" "$3"
}
for build in "$@"; do
  name=$(cached KORVANE_RELEASE_NAME "$build"); objcopy=$(cached CMAKE_OBJCOPY "$build")
  image=$work/$name
  unlinked "$image" "$objcopy" "$work/release.bare" && unlinked "$build/korvane.exe" "$objcopy" "$work/build.bare" &&
    cmp -s "$work/release.bare" "$work/build.bare" || fail "$name is not $build/korvane.exe"
  cmp -s "$work/$name.debug" "$build/korvane.exe.debug" || fail "$name.debug is not $build/korvane.exe.debug"
  bash "$root/tests/debug_link_check.sh" "${objcopy%objcopy}objdump" "$image" >"$work/link.log" 2>&1 ||
    fail "$name: $(cat "$work/link.log")"
  if signed "$image"; then
    [ -n "${KORVANE_SIGN_CERT:-}" ] || fail "$name is signed, though no certificate was given"
    signed=signed
  else
    [ -z "${KORVANE_SIGN_CERT:-}" ] || fail "$name is not signed"
    signed=unsigned
  fi
  [ $status = 0 ] && echo "dist: $name is $build/korvane.exe ($signed), $name.debug its debug file"
done

sums=$dist/SHA256SUMS
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$sums" | sorted)
expected=$( (printf '%s\n' "$zip" "$symbols"; cmake -E tar tf "$dist/$zip"; cmake -E tar tf "$dist/$symbols") | sorted)
[ "$listed" = "$expected" ] || fail "SHA256SUMS lists $listed"
(cd "$dist" && sha256sum --quiet --ignore-missing -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails in $dist"
cp "$dist"/* "$work/"
(cd "$work" && sha256sum --quiet --strict -c SHA256SUMS) || fail "sha256sum -c SHA256SUMS fails beside the unpacked zips"
[ $status = 0 ] && echo "dist: sha256sum -c SHA256SUMS passes for both zips and every file in them"
exit $status
