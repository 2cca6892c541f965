#!/usr/bin/env bash
# A turn-off requested by Zelvora ends every process of its Wine prefix, which is how a real
# power-off looks from inside Wine; nothing happens to this machine.
# Usage: power-off.sh ZELVORA_EXE POKE_EXE
set -u
here=$(cd "$(dirname "$0")/../../scripts" && pwd)
. "$here/wine-env.sh"
zelvora_throwaway_session

fail() { echo "FAILED: $*"; exit 1; }

wine "$1" & zelvora=$!
# A bystander program of the same prefix: a real power-off ends it too.
wine cmd /c "ping -n 600 127.0.0.1 >nul" & bystander=$!
wine "$2" wait 20 || fail "the options window did not appear"
kill -0 $bystander 2>/dev/null || fail "the bystander ended early"
# The turn-off shortcut's message (hotkey id 0).
wine "$2" hotkey 0 || fail "could not reach the options window"
for _ in $(seq 1 200); do
    kill -0 $zelvora 2>/dev/null || kill -0 $bystander 2>/dev/null || break
    sleep 0.1
done
kill -0 $zelvora 2>/dev/null && fail "Zelvora still runs after the turn-off"
kill -0 $bystander 2>/dev/null && fail "the other programs of the prefix still run"
echo "1 passed, 0 failed"
