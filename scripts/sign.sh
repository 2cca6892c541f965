#!/usr/bin/env bash
# Signs a Windows program in place with osslsigncode when a certificate is named:
#   ZELVORA_SIGN_CERT           a PKCS#12 file (.pfx, .p12), or a PEM certificate (chain)
#   ZELVORA_SIGN_KEY            the PEM private key, with a PEM certificate
#   ZELVORA_SIGN_PASSWORD       the password of the PKCS#12 file or of the key, if any
#   ZELVORA_SIGN_TIMESTAMP_URL  an RFC 3161 time-stamping service, if wanted
# Without ZELVORA_SIGN_CERT it says so and leaves the file as it is.
# Usage: sign.sh FILE
set -euo pipefail
file=$1
if [ -z "${ZELVORA_SIGN_CERT:-}" ]; then
    echo "Signing skipped for $(basename "$file"): ZELVORA_SIGN_CERT is not set"
    exit 0
fi
args=(sign -h sha256)
case "$ZELVORA_SIGN_CERT" in
*.pfx | *.p12 | *.PFX | *.P12) args+=(-pkcs12 "$ZELVORA_SIGN_CERT") ;;
*)
    if [ -z "${ZELVORA_SIGN_KEY:-}" ]; then
        echo "ZELVORA_SIGN_KEY must name the private key of $ZELVORA_SIGN_CERT" >&2
        exit 1
    fi
    args+=(-certs "$ZELVORA_SIGN_CERT" -key "$ZELVORA_SIGN_KEY")
    ;;
esac
# The password goes through a pipe, not the command line that every user can list.
[ -n "${ZELVORA_SIGN_PASSWORD:-}" ] && args+=(-readpass /dev/fd/3)
[ -n "${ZELVORA_PRODUCT_NAME:-}" ] && args+=(-n "$ZELVORA_PRODUCT_NAME")
[ -n "${ZELVORA_SIGN_TIMESTAMP_URL:-}" ] && args+=(-ts "$ZELVORA_SIGN_TIMESTAMP_URL")
rm -f "$file.signed"
osslsigncode "${args[@]}" -in "$file" -out "$file.signed" >/dev/null 3< <(printf '%s' "${ZELVORA_SIGN_PASSWORD:-}")
mv "$file.signed" "$file"
echo "Signed $(basename "$file")"
