#!/usr/bin/env bash
# Builds the per-user setup of a program with makensis; with a certificate named (see sign.sh)
# the setup and the uninstaller inside it are signed too. The Apps entry links to the
# project's pages named in ZELVORA_HOMEPAGE, ZELVORA_SUPPORT_URL and ZELVORA_UPDATE_URL, each
# only when set. Two passes: the first writes the uninstaller with its own version block, the
# second puts it into the setup.
# Usage: make-setup.sh PRODUCT_NSH PROGRAM OUTFILE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(-V2 -WX "-DPRODUCT_NSH=$1" "-DPROGRAM=$2")
[ -n "${ZELVORA_SIGN_CERT:-}" ] && args+=("-DSIGN_COMMAND=bash \"$here/sign.sh\"")
[ -n "${ZELVORA_HOMEPAGE:-}" ] && args+=("-DHOMEPAGE=$ZELVORA_HOMEPAGE")
[ -n "${ZELVORA_SUPPORT_URL:-}" ] && args+=("-DSUPPORT_URL=$ZELVORA_SUPPORT_URL")
[ -n "${ZELVORA_UPDATE_URL:-}" ] && args+=("-DUPDATE_URL=$ZELVORA_UPDATE_URL")
script=$here/../installer/zelvora.nsi
makensis "${args[@]}" "-DOUTFILE=$work/first-pass.exe" "-DEXPORT_UNINSTALLER=$work/uninstall.exe" \
    "$script"
makensis "${args[@]}" "-DOUTFILE=$3" "-DSETUP_FILE_NAME=$(basename "$3")" \
    "-DUNINSTALLER_FILE=$work/uninstall.exe" "$script"
