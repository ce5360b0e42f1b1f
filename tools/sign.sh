#!/usr/bin/env bash
# sign.sh FILE...: signs each Windows image in place with Authenticode (osslsigncode, SHA-256)
# when KORVANE_SIGN_CERT and KORVANE_SIGN_KEY are set, and says in one line that it leaves them
# unsigned when neither is.
# - KORVANE_SIGN_CERT: the certificate (with its chain) in PEM, or a PKCS#12 file (.p12, .pfx)
#   that holds certificate and key; KORVANE_SIGN_KEY: the private key in PEM, or the same
#   PKCS#12 file.
# - KORVANE_SIGN_PASS: the password of the key or the PKCS#12 file, if it has one. It reaches
#   osslsigncode through a pipe, never on a command line.
# - KORVANE_SIGN_TIMESTAMP_URL: an RFC 3161 time-stamp server; the signature then stays valid
#   after the certificate expires. Left out when empty.
set -euo pipefail
cert=${KORVANE_SIGN_CERT:-}; key=${KORVANE_SIGN_KEY:-}
if [ -z "$cert" ] && [ -z "$key" ]; then
  echo "sign: not signed (set KORVANE_SIGN_CERT and KORVANE_SIGN_KEY to sign): $*"
  exit 0
fi
pkcs12() { case ${1,,} in *.p12|*.pfx) return 0 ;; esac; return 1; }
if pkcs12 "$cert" && { [ -z "$key" ] || [ "$key" = "$cert" ]; }; then
  credentials=(-pkcs12 "$cert")
elif [ -n "$cert" ] && [ -n "$key" ] && ! pkcs12 "$cert" && ! pkcs12 "$key"; then
  credentials=(-certs "$cert" -key "$key")
else
  echo "sign: KORVANE_SIGN_CERT and KORVANE_SIGN_KEY must name a PEM certificate and its key, or one PKCS#12 file" >&2
  exit 1
fi
for file in "$cert" "$key"; do
  [ -z "$file" ] || [ -r "$file" ] || { echo "sign: cannot read $file" >&2; exit 1; }
done
options=(-h sha256 -n Korvane)
[ -z "${KORVANE_SIGN_TIMESTAMP_URL:-}" ] || options+=(-ts "$KORVANE_SIGN_TIMESTAMP_URL")
# The password comes on descriptor 3.
[ -z "${KORVANE_SIGN_PASS:-}" ] || options+=(-readpass /dev/fd/3)
for image in "$@"; do
  signed=$image.signed
  rm -f "$signed"
  if osslsigncode sign "${credentials[@]}" "${options[@]}" -in "$image" -out "$signed" \
       >"$signed.log" 2>&1 3< <(printf '%s' "${KORVANE_SIGN_PASS:-}"); then
    mv "$signed" "$image"; rm -f "$signed.log"
    echo "sign: signed $image"
  else
    cat "$signed.log" >&2; rm -f "$signed" "$signed.log"
    echo "sign: signing $image failed" >&2
    exit 1
  fi
done
