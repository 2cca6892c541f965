#!/usr/bin/env bash
# Builds the per-user setup of a program with makensis; with a certificate named (see sign.sh)
# the setup and the uninstaller inside it are signed too.
# Usage: make-setup.sh PRODUCT_NSH PROGRAM OUTFILE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
args=(-V2 -WX "-DPRODUCT_NSH=$1" "-DPROGRAM=$2" "-DOUTFILE=$3")
[ -n "${ZELVORA_SIGN_CERT:-}" ] && args+=("-DSIGN_COMMAND=bash \"$here/sign.sh\"")
makensis "${args[@]}" "$here/../installer/zelvora.nsi"
