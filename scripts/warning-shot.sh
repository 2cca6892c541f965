#!/usr/bin/env bash
# Saves a picture of the countdown warning dialog as shots/warning-dialog.png, drawn under Wine
# on a virtual display. Usage: scripts/warning-shot.sh BUILD_DIR (a MinGW build with its tests).
# Wine's own virtual desktop draws the title bars, which a bare X display leaves out.
# ZELVORA_SHOT_DPI (96 unless set, for example 144 or 192) is the display's DPI; the picture is
# then shots/warning-dialog-DPI.png.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
mkdir -p "$here/../shots"
shots=$(cd "$here/../shots" && pwd)
. "$here/wine-env.sh"
zelvora_throwaway_session
# Wine draws the split button's arrow with Marlett.
cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
if [ -n "${ZELVORA_SHOT_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "$ZELVORA_SHOT_DPI" /f >/dev/null 2>&1 || true
fi

# Wine maps the host's root to drive Z:.
ZELVORA_SHOTS="Z:$shots" wine explorer /desktop=shot,1280x800 "$build/bin/WarningTest.exe" \
    --gtest_filter='WarningDialog.Screenshot'
test -s "$shots/warning-dialog.png"
if [ -n "${ZELVORA_SHOT_DPI:-}" ]; then
    mv "$shots/warning-dialog.png" "$shots/warning-dialog-$ZELVORA_SHOT_DPI.png"
    echo "$shots/warning-dialog-$ZELVORA_SHOT_DPI.png"
else
    echo "$shots/warning-dialog.png"
fi
