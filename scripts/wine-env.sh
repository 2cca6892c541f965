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

# Starts Xvfb on a free display and sets DISPLAY and XVFB_PID.
zelvora_start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
}
