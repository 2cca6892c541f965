# Sourced by the Wine scripts: quiet Wine, no downloads of Mono or Gecko, a template prefix.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEARCH=win64
ZELVORA_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/zelvora
ZELVORA_WINE_TEMPLATE=$ZELVORA_CACHE/wine-template

# Makes the template prefix once; later runs copy it (a fresh wineboot takes about 10 s).
zelvora_wine_template() {
    mkdir -p "$ZELVORA_CACHE"
    (
        flock 9
        if [ ! -f "$ZELVORA_WINE_TEMPLATE/.ready" ]; then
            rm -rf "$ZELVORA_WINE_TEMPLATE"
            WINEPREFIX=$ZELVORA_WINE_TEMPLATE DISPLAY= wineboot -i >/dev/null 2>&1 || true
            WINEPREFIX=$ZELVORA_WINE_TEMPLATE wineserver -w
            touch "$ZELVORA_WINE_TEMPLATE/.ready"
        fi
    ) 9>"$ZELVORA_CACHE/template.lock"
}

# Starts Xvfb on a free display of ZELVORA_SCREEN pixels (1280x800 unless set) and sets DISPLAY
# and XVFB_PID.
zelvora_start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${ZELVORA_SCREEN:-1280x800}x24" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
}

# A throw-away prefix copied from the template on a virtual display of its own; both go when
# the calling script exits.
zelvora_throwaway_session() {
    zelvora_wine_template
    ZELVORA_WORK=$(mktemp -d /tmp/zelvora-session.XXXXXX)
    export WINEPREFIX=$ZELVORA_WORK/pfx
    cp -a "$ZELVORA_WINE_TEMPLATE" "$WINEPREFIX"
    zelvora_start_xvfb
    trap zelvora_end_session EXIT
}

zelvora_end_session() {
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    kill "$XVFB_PID" >/dev/null 2>&1
    wait "$XVFB_PID" 2>/dev/null
    rm -rf "$ZELVORA_WORK"
}
