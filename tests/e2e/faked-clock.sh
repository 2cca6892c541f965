#!/usr/bin/env bash
# Runs a Windows program under Wine in a throw-away session whose wall clock starts at a given
# universal time in a given zone, while timers stay real: libfaketime in every process of it.
# Nothing changes the clock of this machine.
# Usage: faked-clock.sh ZONE "YYYY-MM-DD HH:MM:SS" PROGRAM [ARGS...]
set -u
lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1
[ -f "$lib" ] || { echo "FAILED: $lib is missing (scripts/install-deps.sh installs faketime)"; exit 1; }
export TZ=$1
FAKETIME=$(( $(date -u -d "$2 UTC" +%s) - $(date -u +%s) ))
export FAKETIME FAKETIME_DONT_FAKE_MONOTONIC=1 LD_PRELOAD=$lib
shift 2
exec bash "$(dirname "$0")/../../scripts/wine-run.sh" "$@"
