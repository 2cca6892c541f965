#!/usr/bin/env bash
# Tests the files a release publishes, as downloaded: SHA256SUMS, `zelvora /status` through
# Scoop's shim, then the test programs that pack-tests.py gathered from the same build, the
# end-to-end tests driving the program and companion of the portable zip and the installer test
# installing, upgrading and uninstalling the published setup. On Windows (MSYS2 or Git Bash)
# the programs run one after another on this computer, each from a clean profile; elsewhere each
# under Wine in a throw-away prefix.
#   TESTS_DIR      what pack-tests.py wrote
#   DIST_DIR       the release's files, side by side
#   INSTALLED_DIR  where the installer test leaves copies of the installed files
#   TEST...        names from TESTS_DIR/tests.txt; all of them when none is given
# Usage: test-published.sh TESTS_DIR DIST_DIR INSTALLED_DIR [TEST...]
set -u
scripts=$(cd "$(dirname "$0")" && pwd)
tests=$(cd "$1" && pwd)
dist=$(cd "$2" && pwd)
mkdir -p "$3"
installed=$(cd "$3" && pwd)
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$tests/tests.env"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
case "$(uname -s)" in
MINGW* | MSYS* | CYGWIN*)
    on_windows=1
    # Switches such as /S reach the programs as written, not as paths.
    export MSYS2_ARG_CONV_EXCL='*' MSYS_NO_PATHCONV=1
    ;;
*) on_windows=0 ;;
esac
run() {
    if [ $on_windows = 1 ]; then "$@"; else bash "$scripts/wine-run.sh" "$@"; fi
}
windows_path() {
    if [ $on_windows = 1 ]; then cygpath -w "$1"; else printf 'Z:%s' "${1//\//\\}"; fi
}
# Each program starts as in a fresh prefix: no settings, no autostart value of ours.
clean_profile() {
    [ $on_windows = 1 ] || return 0
    rm -rf "$(cygpath -u "$LOCALAPPDATA")/Zelvora"
    for key in Run RunOnce; do
        reg delete "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\$key" /v Zelvora /f \
            >/dev/null 2>&1
    done
}
# Cases left to the runs under Wine: they count on Wine's power states (no standby), and on a
# computer that has standby "/standby /now" would put it to sleep.
wine_only_cases='CommandLine.ASchedulingCommandArmsTheRunningCopyOrStartsOneInTheTray'
wine_only_cases+=':UserFlows.FirstStartShowsTheDefaultsAndWritesNothing'
# Lock would lock the runner's session; Wine refuses it, which these cases count on.
wine_only_cases+=':RunFirst.*'
# A slow shell is played by a window of the taskbar's class; Windows' own taskbar may come first.
wine_only_cases+=':CommandLine.AFirstCommandWhileTheShellIsSlowKeepsTheSettingsAndArmsTheNamedAction'

echo "== the published files"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
[ -z "$(find "$dist" -mindepth 1 -type d)" ] || fail "the release has folders"
portable=$(find "$dist" -maxdepth 1 -name '*-portable.zip' | head -n1)
setup=$(find "$dist" -maxdepth 1 -name '*-setup.exe' | head -n1)
scoop=$(find "$dist" -maxdepth 1 -name '*.json' | head -n1)
app=$work/app
mkdir -p "$app"
unzip -q -d "$app" "$portable" || fail "could not unpack $portable"
exe=$(cd "$app" && ls -- *.exe)
companion=${exe%.exe}.com

echo "== zelvora /status through Scoop's shim"
if [ -z "$scoop" ]; then
    fail "no Scoop manifest"
elif shim=$(python3 "$scripts/../tests/installer/scoop_shim.py" "$scoop" "$app" zelvora); then
    mapfile -t shim <<<"$shim"
    clean_profile
    text=$(run "${shim[@]}" /status)
    code=$?
    [ $code -eq 1 ] || fail "zelvora /status gave exit code $code, not 1 (nothing runs)"
    [ "${text//$'\r'/}" = "Zelvora is not running." ] || fail "zelvora /status said \"$text\""
else
    fail "Scoop's shim"
fi

# The end-to-end tests start the zelvora.exe beside them: the published one.
cp "$tests"/programs/*.exe "$app/"
export ZELVORA_TEST_SETUP ZELVORA_TEST_UPGRADE_SETUP ZELVORA_TEST_UPGRADE_PROGRAM \
    ZELVORA_TEST_COPY_DIR ZELVORA_TEST_HOMEPAGE
ZELVORA_TEST_SETUP=$(windows_path "$setup")
ZELVORA_TEST_UPGRADE_SETUP=$(windows_path "$tests/upgrade/upgrade-setup.exe")
ZELVORA_TEST_UPGRADE_PROGRAM=$(windows_path "$tests/upgrade/$exe")
ZELVORA_TEST_COPY_DIR=$(windows_path "$installed")
ZELVORA_TEST_HOMEPAGE=$ZELVORA_HOMEPAGE
# Wine's menu builder would copy the Start-menu shortcut to this machine's menus.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
while read -r name program; do
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
    echo "== $name"
    clean_profile
    run "$app/$program" "--gtest_filter=-$wine_only_cases" || fail "$name"
done <"$tests/tests.txt"

# What the setup installed is what the zip holds.
for file in "$exe" "$companion"; do
    [ ! -e "$installed/$file" ] || cmp -s "$app/$file" "$installed/$file" ||
        fail "the setup installs another $file than the zip holds"
done
[ $failures -eq 0 ]
