#!/usr/bin/env bash
# Measures zelvora.exe beside two floors under Wine, in one run and one throw-away prefix: a
# minimal Win32 program (one window, one tray icon) and a raw Win32 program that makes the same
# window, controls, pictures, tray icon and menu as Zelvora in plain calls. Figures: start to
# visible window and second-start hand-over (medians of RUNS), peak working set and private
# bytes, CPU over IDLE_S seconds idle with nothing armed and, for Zelvora, armed and waiting for
# work to end on each condition (WAIT_S seconds each, with handles and private bytes at the start
# and end of the wait); program sizes; a command line's round trip to the running copy; what each
# reading of a wait costs, call by call.
# Usage: scripts/bench.sh BIN_DIR [RUNS] [IDLE_S] [WAIT_S]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
runs=${2:-11}
idle=${3:-60}
wait_s=${4:-$idle}
. "$here/wine-env.sh"
zelvora_throwaway_session
# The fonts the window asks for, as on Windows: Wine's Tahoma, a serif face for Times New Roman.
cp /usr/share/wine/fonts/{tahoma*,marlett}.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ \
    /d 'Liberation Serif' /f >/dev/null 2>&1 || true
# No window manager runs on the virtual display. Without this, every hidden window (the tray
# icon's window of each ended program among them) holds Wine's desktop about 1.4 s waiting for
# one, and each start meanwhile with it. The desktop reads it when it starts: let it end first.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
# Wine lacks standby: Zelvora then warns of it and pauses this long during its start, by design.
standby_pause_ms=2000
# Armed: a schedule 600 minutes after every restart, applied at start from the settings file,
# which the driver puts in place only for the armed period.
appdata=$(ls -d "$WINEPREFIX"/drive_c/users/*/AppData/Local | head -n1)
mkdir -p "$appdata/Zelvora"
printf '[UI]\r\nScheduleType=0\r\nRelativeTime=600\r\nRelativeAction=2\r\n[SETTINGS]\r\nRestart=1\r\n' \
    >"$WINEPREFIX/drive_c/armed.ini"
settings="C:${appdata#"$WINEPREFIX"/drive_c}/Zelvora/Configuration.ini"
# The running zelvora.exe of this prefix, as the host sees it.
zelvora_host_pid() {
    local p
    for p in $(pgrep -f 'zelvora\.exe'); do
        # The program itself, not a process that names it among its arguments.
        head -z -n1 "/proc/$p/cmdline" 2>/dev/null | tr -d '\0' | grep -qi 'zelvora\.exe$' || continue
        if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
            echo "$p"
            return
        fi
    done
}
# Processor time of all its threads in nanoseconds, resident memory in KiB, open descriptors,
# and the handles Wine's server holds for it cannot be seen from here: descriptors stand in.
host_figures() {
    local p=$1 ns=0 t
    for t in /proc/"$p"/task/*/schedstat; do
        ns=$((ns + $(cut -d' ' -f1 "$t")))
    done
    echo "$ns $(awk '/^VmRSS/ {print $2}' "/proc/$p/status") $(ls "/proc/$p/fd" | wc -l)"
}
echo "Load average before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
waiting_report=$(mktemp)
wine "$bin/BenchDriver.exe" "$runs" "$idle" \
    minimal "$bin/MinimalApp.exe" MinimalApp Minimal 0 \
    "raw floor" "$bin/RawFloorApp.exe" RawFloorApp Zelvora 0 \
    zelvora "$bin/zelvora.exe" TformOption Zelvora "$standby_pause_ms" \
    --armed 'C:\armed.ini' "${settings//\//\\}" --waiting "$wait_s" |
    while IFS= read -r line; do
        line=${line%$'\r'}
        case $line in
        '@wait-begins '*)
            pid=$(zelvora_host_pid)
            read -r ns0 rss0 fd0 <<<"$(host_figures "$pid")"
            ;;
        '@wait-ends '*)
            read -r ns1 rss1 fd1 <<<"$(host_figures "$pid")"
            awk -v n="${line#@wait-ends }" -v s="$wait_s" -v c=$((ns1 - ns0)) \
                -v r0="$rss0" -v r1="$rss1" -v f0="$fd0" -v f1="$fd1" 'BEGIN {
                printf "%-16s %8.3f s %8.2f ms/min   resident %.2f -> %.2f MiB   descriptors %d -> %d\n",
                    n, c / 1e9, c / 1e6 * 60 / s, r0 / 1024, r1 / 1024, f0, f1 }' >>"$waiting_report"
            ;;
        *) echo "$line" ;;
        esac
    done
if [ -s "$waiting_report" ]; then
    echo
    echo "Waiting for work to end, $wait_s s each with the window hidden, measured from the host:"
    echo "processor time (all threads), per minute, resident memory and open descriptors at the"
    echo "start and end of the wait."
    cat "$waiting_report"
fi
rm -f "$waiting_report"
# A console command's round trip through cmd, zelvora.com and zelvora.exe to the running copy;
# the first command starts that copy in the tray.
cd "$bin"
t0=$(date +%s%N)
wine cmd /c "zelvora /restart /in 600 >nul" || true
t1=$(date +%s%N)
wine cmd /c "for /l %i in (1,1,$runs) do @zelvora /status >nul" || true
t2=$(date +%s%N)
wine cmd /c "zelvora /cancel >nul" || true
echo "Command line: the first command, starting the copy: $(( (t1 - t0) / 1000000 )) ms;" \
    "/status: $(( (t2 - t1) / 1000000 / runs )) ms each (mean of $runs, cmd included)"
echo "What each reading of a wait costs:"
wine "$bin/CallCost.exe" 1000 | tr -d '\r' | sed 's/^/  /'
echo "Load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "DLLs zelvora.exe imports at start (the rest are delay-loaded):"
x86_64-w64-mingw32-objdump -p "$bin/zelvora.exe" | awk '/DLL Name/ {print "  " $3}'
