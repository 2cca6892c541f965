#!/usr/bin/env bash
# Measures zelvora.exe beside a minimal Win32 program (one window, one tray icon) under Wine:
# start to visible window, second-start hand-over, peak memory, CPU over a minute while idle
# with nothing armed, and the size of the program. Usage: scripts/bench.sh BIN_DIR [RUNS] [IDLE_S]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
runs=${2:-5}
idle=${3:-60}
. "$here/wine-env.sh"
zelvora_throwaway_session
# Warm Wine up once so neither program pays for the first start of the prefix.
wine "$bin/BenchDriver.exe" warmup "$bin/MinimalApp.exe" MinimalApp Minimal 1 1 >/dev/null
wine "$bin/BenchDriver.exe" minimal "$bin/MinimalApp.exe" MinimalApp Minimal "$runs" "$idle"
wine "$bin/BenchDriver.exe" zelvora "$bin/zelvora.exe" TformOption Zelvora "$runs" "$idle"
# Armed: a schedule 600 minutes after every restart, applied at start from the settings file.
appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local | head -n1)
mkdir -p "$appdata/Zelvora"
printf '[UI]\r\nScheduleType=0\r\nRelativeTime=600\r\nRelativeAction=2\r\n[SETTINGS]\r\nRestart=1\r\n' \
    >"$appdata/Zelvora/Configuration.ini"
wine "$bin/BenchDriver.exe" zel-armed "$bin/zelvora.exe" TformOption Zelvora 1 "$idle"
size=$(stat -c %s "$bin/zelvora.exe")
echo "zelvora.exe size: $((size / 1024)) KiB; DLLs it imports at start (the rest are delay-loaded):"
x86_64-w64-mingw32-objdump -p "$bin/zelvora.exe" | awk '/DLL Name/ {print "  " $3}'
