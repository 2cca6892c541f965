#!/usr/bin/env bash
# Runs a Windows program under Wine in its own throw-away prefix on its own virtual display.
# Used by CTest as the cross-compiling emulator; exits with the program's exit code.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
zelvora_throwaway_session

wine "$@"
