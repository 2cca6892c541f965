#!/usr/bin/env bash
# Starts Zelvora under Wine in a prefix kept in build/, on $DISPLAY or on a virtual display.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$here/wine-env.sh"
zelvora_wine_template
export WINEPREFIX=$here/../build/wineprefix
[ -d "$WINEPREFIX" ] || cp -a "$ZELVORA_WINE_TEMPLATE" "$WINEPREFIX"
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    zelvora_start_xvfb
    echo "No display: Zelvora runs on the virtual display $DISPLAY."
    echo "Look at it with:  import -display $DISPLAY -window root shot.png"
    echo "Stop it with Ctrl+C."
    trap 'WINEPREFIX=$WINEPREFIX wineserver -k; kill $XVFB_PID' EXIT
fi
wine "$exe" "${@:2}"
