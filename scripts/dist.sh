#!/usr/bin/env bash
# Writes what is published into OUT_DIR, side by side as the release uploads it (no
# subfolders): the per-user setup, the portable zip, the winget and Scoop manifests with the
# files' SHA-256, and SHA256SUMS naming each file as uploaded. Names and version come from the
# build (cmake/Product.cmake). The program, its console companion, the setup and its
# uninstaller are signed when a certificate is named (see sign.sh).
#   ZELVORA_RELEASE_URL   the folder the files are downloaded from (for a GitHub release,
#                         https://github.com/OWNER/REPO/releases/download/v<version>)
#   ZELVORA_HOMEPAGE      the project's page
#   ZELVORA_REPOSITORY    the project's GitHub repository (https://github.com/OWNER/REPO), from
#                         which the support, release-notes and licence addresses follow; by
#                         default the homepage when that is one
#   ZELVORA_RELEASE_DATE  YYYY-MM-DD; by default the day of SOURCE_DATE_EPOCH or today (UTC)
# Without the addresses it writes the setup, the zip and SHA256SUMS, and no manifests: a
# manifest with a made-up address would send users nowhere.
# Usage: dist.sh BUILD_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
set -a
. "$build/installer/product.env"
set +a

lower=$(printf '%s' "$ZELVORA_PRODUCT_NAME" | tr '[:upper:] ' '[:lower:]-')
base=$lower-$ZELVORA_VERSION
setup=$base-setup.exe
portable=$base-portable.zip
release_url=${ZELVORA_RELEASE_URL:-}
release_url=${release_url%/}
homepage=${ZELVORA_HOMEPAGE:-}
homepage=${homepage%/}
repository=${ZELVORA_REPOSITORY:-}
repository=${repository%/}
release_date=${ZELVORA_RELEASE_DATE:-$(date -u -d "@${SOURCE_DATE_EPOCH:-$(date +%s)}" +%F)}
exe_name=$(basename "$ZELVORA_PROGRAM")
# The console companion beside the program, found by command shells before it.
companion_name=${exe_name%.exe}.com
# The setup's Apps entry links to the same pages as the manifests.
if [ -n "$homepage" ]; then
    pages=$(python3 "$here/manifests.py" pages "$homepage" "$repository" "$ZELVORA_VERSION")
    eval "$pages"
    repository=$ZELVORA_REPOSITORY
    export ZELVORA_HOMEPAGE=$homepage ZELVORA_SUPPORT_URL ZELVORA_UPDATE_URL
fi

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cp "$ZELVORA_PROGRAM" "$stage/$exe_name"
cp "${ZELVORA_PROGRAM%.exe}.com" "$stage/$companion_name"
if [ -n "${ZELVORA_SIGN_CERT:-}" ]; then
    bash "$here/sign.sh" "$stage/$exe_name"
    bash "$here/sign.sh" "$stage/$companion_name"
else
    echo "Signing skipped: ZELVORA_SIGN_CERT is not set (see README, Install on Windows)"
fi
bash "$here/make-setup.sh" "$ZELVORA_PRODUCT_NSH" "$stage/$exe_name" "$out/$setup"

cp "$root/README.md" "$root/LICENSE" "$stage/"
(cd "$stage" && zip -q -X "$out/$portable" "$exe_name" "$companion_name" README.md LICENSE)

sha() { sha256sum "$1" | cut -d' ' -f1; }
missing=()
[ -n "$release_url" ] || missing+=("ZELVORA_RELEASE_URL (the folder the files are published in)")
[ -n "$homepage" ] || missing+=("ZELVORA_HOMEPAGE (the project's page)")
[ -z "$homepage" ] || [ -n "$repository" ] ||
    missing+=("ZELVORA_REPOSITORY (the project's GitHub repository, for the licence and release notes)")
if [ ${#missing[@]} -eq 0 ]; then
    python3 "$here/manifests.py" "$out" --setup "$setup" "$(sha "$out/$setup")" \
        --portable "$portable" "$(sha "$out/$portable")" --program "$exe_name" \
        --companion "$companion_name" --release-url "$release_url" --homepage "$homepage" \
        --repository "$repository" --release-date "$release_date"
fi
# Every file by the name it is uploaded under.
(cd "$out" && find . -mindepth 1 -maxdepth 1 -type f ! -name SHA256SUMS -printf '%P\n' |
    LC_ALL=C sort | xargs -d '\n' sha256sum >SHA256SUMS)
echo "Wrote $out:"
(cd "$out" && find . -type f -printf '  %P\n' | LC_ALL=C sort)
for variable in "${missing[@]}"; do
    echo "Manifests not written: set $variable" >&2
done
