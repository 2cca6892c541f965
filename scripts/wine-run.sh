#!/usr/bin/env bash
# Runs a Windows program under Wine in its own throw-away prefix on its own virtual display.
# Used by CTest as the cross-compiling emulator; exits with the program's exit code.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
zelvora_wine_template

work=$(mktemp -d /tmp/zelvora-run.XXXXXX)
export WINEPREFIX=$work/pfx
cp -a "$ZELVORA_WINE_TEMPLATE" "$WINEPREFIX"
zelvora_start_xvfb

cleanup() {
    wineserver -k >/dev/null 2>&1
    kill "$XVFB_PID" >/dev/null 2>&1
    wait "$XVFB_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

wine "$@"
