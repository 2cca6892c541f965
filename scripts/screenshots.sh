#!/usr/bin/env bash
# Saves screenshots of the options window's three pages as shots/page1.png ... page3.png.
# Runs zelvora.exe from the folder given as $1 in a throw-away Wine prefix on a virtual display;
# ZELVORA_SHOT_DPI (96 unless set, for example 144 or 192) is the display's DPI;
# ZELVORA_SHOT_SETTINGS, when set, is a settings file the program starts with.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:?usage: screenshots.sh BIN_FOLDER [OUT_FOLDER]}" && pwd)
out=${2:-$here/../shots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
. "$here/wine-env.sh"
zelvora_throwaway_session
# The fonts the window asks for, where the machine has them or look-alikes: Wine's Tahoma, and
# a serif face standing in for Times New Roman. (On the display: the first Wine program of the
# prefix starts the desktop that later windows show on.)
cp /usr/share/wine/fonts/{tahoma*,marlett}.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ \
    /d 'Liberation Serif' /f >/dev/null 2>&1 || true
if [ -n "${ZELVORA_SHOT_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
        /d "$ZELVORA_SHOT_DPI" /f >/dev/null 2>&1 || true
fi
if [ -n "${ZELVORA_SHOT_SETTINGS:-}" ]; then
    settings="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/Zelvora"
    mkdir -p "$settings"
    cp "$ZELVORA_SHOT_SETTINGS" "$settings/Configuration.ini"
fi
# No window manager runs on the virtual display: Wine then draws the title bars itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
trap zelvora_end_session EXIT
# Interrupted runs clean up too.
trap 'exit 1' INT TERM HUP PIPE

wine "$bin/zelvora.exe" >/dev/null 2>&1 &
window=
for _ in $(seq 1 150); do
    window=$(xdotool search --onlyvisible --name '^Zelvora$' 2>/dev/null | head -n1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "The options window did not show." >&2; exit 1; }
# The first paint after start-up.
sleep 2

shoot() {
    sleep 1
    import -window root "$out/$1"
    echo "$out/$1"
}
shoot page1.png
# A click on the first tab puts the focus on the tabs; the arrow keys then turn the pages.
# Below the title bar that Wine draws.
xdotool mousemove --window "$window" 30 30 click 1
xdotool key --window "$window" Right
shoot page2.png
xdotool key --window "$window" Right
shoot page3.png
