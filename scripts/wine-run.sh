#!/usr/bin/env bash
# Runs a Windows program under Wine in its own throw-away prefix on its own virtual display.
# Used by CTest as the cross-compiling emulator; exits with the program's exit code.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
zelvora_throwaway_session
# No window manager runs on the virtual display; unmanaged windows spare Wine waiting for one
# when windows are hidden.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

wine "$@"
