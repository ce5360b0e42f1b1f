#!/usr/bin/env bash
# signing_check.sh BUILD_DIR: the release's signing step (tools/sign.sh) with a throwaway
# code-signing certificate made here. Passes when:
# - a PEM certificate and key, and a PKCS#12 file with its password, each sign a copy of
#   korvane.exe with a signature that osslsigncode verifies against that certificate;
# - signing changed nothing of the unsigned image but the header's checksum and certificate
#   entry: the signature is only appended;
# - the signed copy runs under Wine with the unsigned one's output and exit status;
# - a wrong password, a time-stamp server that does not answer (so the URL is used) and a
#   certificate without a key each fail, and leave the file as it was;
# - without a certificate the file stays as it is, and one line says it is not signed;
# - a release (tools/dist.sh) whose signing fails leaves the previous release as it was.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=$build/signing-check
prefix=$build/wine/signing_check
rm -rf "$work" && mkdir -p "$work"
status=0
fail() { echo "FAILED: $*"; status=1; }
sign() { env -u KORVANE_SIGN_CERT -u KORVANE_SIGN_KEY -u KORVANE_SIGN_PASS -u KORVANE_SIGN_TIMESTAMP_URL \
           "$@" bash "$root/tools/sign.sh" "$image" >"$work/sign.log" 2>&1; }

# The certificate: self-signed, for code signing only, valid for a day.
(cd "$work" &&
   openssl req -x509 -newkey rsa:2048 -sha256 -days 1 -nodes -keyout key.pem -out cert.pem \
     -subj "/CN=Korvane test signing" -addext "keyUsage=critical,digitalSignature" \
     -addext "extendedKeyUsage=codeSigning" &&
   openssl pkcs12 -export -inkey key.pem -in cert.pem -out cert.p12 -passout pass:throwaway) \
  >"$work/openssl.log" 2>&1 || { cat "$work/openssl.log"; echo "openssl made no certificate"; exit 1; }

unsigned=$work/unsigned/korvane.exe
mkdir -p "$work/unsigned" && cp "$build/korvane.exe" "$unsigned"

# Offsets of the PE header's checksum and of its certificate table entry (4 and 8 bytes).
pe=$(od -An -tu4 -j 60 -N 4 "$unsigned" | tr -d ' ')
magic=$(od -An -tx2 -j $((pe + 24)) -N 2 "$unsigned" | tr -d ' ')
checksum=$((pe + 24 + 64))
if [ "$magic" = 020b ]; then certificates=$((pe + 24 + 144)); else certificates=$((pe + 24 + 128)); fi
only_signature_added() {
  local offset
  [ "$(stat -c %s "$1")" -gt "$(stat -c %s "$unsigned")" ] || return 1
  for offset in $(cmp -l "$unsigned" "$1" 2>/dev/null | awk '{print $1 - 1}'); do
    [ "$offset" -ge "$checksum" ] && [ "$offset" -lt $((checksum + 4)) ] && continue
    [ "$offset" -ge "$certificates" ] && [ "$offset" -lt $((certificates + 8)) ] && continue
    echo "byte $offset changed"; return 1
  done
}

# name | environment of the signing step
signed_cases=(
  "PEM certificate and key|KORVANE_SIGN_CERT=$work/cert.pem KORVANE_SIGN_KEY=$work/key.pem"
  "PKCS#12 with its password|KORVANE_SIGN_CERT=$work/cert.p12 KORVANE_SIGN_KEY=$work/cert.p12 KORVANE_SIGN_PASS=throwaway"
)
for case in "${signed_cases[@]}"; do
  name=${case%%|*}
  image=$work/signed-$(echo "$name" | tr -c 'A-Za-z0-9\n' '-')/korvane.exe
  mkdir -p "$(dirname "$image")" && cp "$unsigned" "$image"
  # shellcheck disable=SC2086 # the case's assignments are words of their own
  sign ${case#*|} || { cat "$work/sign.log"; fail "$name: the signing step failed"; continue; }
  grep -qx "sign: signed $image" "$work/sign.log" || fail "$name: the signing step said $(cat "$work/sign.log")"
  if osslsigncode verify -CAfile "$work/cert.pem" -in "$image" >"$work/verify.log" 2>&1; then
    echo "$name: the signature verifies"
  else
    cat "$work/verify.log"; fail "$name: the signature does not verify"
  fi
  only_signature_added "$image" && echo "$name: only the signature was added" ||
    fail "$name: signing changed the image itself"
  signed=$image
done

# name | environment | what the step's output says
failing_cases=(
  "PKCS#12 with a wrong password|KORVANE_SIGN_CERT=$work/cert.p12 KORVANE_SIGN_PASS=wrong|signing .* failed"
  "a time-stamp server that does not answer|KORVANE_SIGN_CERT=$work/cert.pem KORVANE_SIGN_KEY=$work/key.pem KORVANE_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/|signing .* failed"
  "a certificate without its key|KORVANE_SIGN_CERT=$work/cert.pem|must name a PEM certificate and its key"
  "no certificate|KORVANE_SIGN_PASS=unused|^sign: not signed .*korvane.exe$"
)
for case in "${failing_cases[@]}"; do
  IFS='|' read -r name environment said <<<"$case"
  image=$work/unchanged/korvane.exe
  mkdir -p "$(dirname "$image")" && cp "$unsigned" "$image"
  # shellcheck disable=SC2086
  sign $environment; outcome=$?
  if [ "$name" = "no certificate" ]; then
    [ $outcome = 0 ] && [ "$(wc -l <"$work/sign.log")" = 1 ] || fail "$name: not one line and success"
  else
    [ $outcome != 0 ] || fail "$name: the signing step succeeded"
  fi
  grep -Eq "$said" "$work/sign.log" || fail "$name: the step said $(cat "$work/sign.log")"
  cmp -s "$unsigned" "$image" && echo "$name: left unsigned, as it was" || fail "$name: the file changed"
done

# A release whose signing fails leaves the previous one as it was.
mkdir -p "$work/dist" && echo previous >"$work/dist/marker"
if env -u KORVANE_SIGN_KEY -u KORVANE_SIGN_TIMESTAMP_URL KORVANE_DIST_DIR="$work/dist" \
     KORVANE_SIGN_CERT="$work/cert.p12" KORVANE_SIGN_PASS=wrong bash "$root/tools/dist.sh" "$build" \
     >"$work/dist.log" 2>&1; then
  fail "a release with a wrong password succeeded"
elif [ "$(ls -A "$work/dist")" = marker ] && [ "$(cat "$work/dist/marker")" = previous ] &&
     [ -z "$(ls -d "$work"/dist.new.* 2>/dev/null)" ]; then
  echo "a release whose signing fails leaves the previous one as it was"
else
  fail "a failed release changed the previous one: $(ls -A "$work" "$work/dist")"
fi

# The signed copy and the unsigned one list the sample store's sections alike.
[ -n "${signed:-}" ] || { echo "no signed image to run"; exit 1; }
export WINEPREFIX=$prefix
view=32; [ "$magic" = 020b ] && view=64
run() { "$root/tools/wine-run" "$prefix" "$@"; }
cp "$root/sim/sample-store.json" "$work/store.json"
provider=$(run winepath -w "$build/simprovider.dll" 2>/dev/null | tr -d '\r')
export SIMPROVIDER_STORE=$(run winepath -w "$work/store.json" 2>/dev/null | tr -d '\r')
run reg add 'HKLM\Software\Clients\Mail\Microsoft Outlook' /v DllPathEx /t REG_EXPAND_SZ \
    /d "$provider" /f /reg:$view >/dev/null 2>&1
for copy in unsigned signed; do
  image=$unsigned; [ $copy = signed ] && image=$signed
  run "$image" -e -a -l >"$work/$copy.out" 2>/dev/null
  echo "exit status $?" >>"$work/$copy.out"
done
if ! grep -q '^Examining account' "$work/unsigned.out"; then
  cat "$work/unsigned.out"; fail "the unsigned copy listed no account"
elif cmp -s "$work/unsigned.out" "$work/signed.out"; then
  echo "the signed copy runs with the unsigned one's output and exit status"
else
  diff "$work/unsigned.out" "$work/signed.out"; fail "the signed copy's run differs"
fi
exit $status
