#!/usr/bin/env bash
# Writes what is published into OUT_DIR: the per-user setup, the portable zip, the winget and
# Scoop manifests with the files' SHA-256, and SHA256SUMS. Names and version come from the
# build (cmake/Product.cmake). The program, the setup and its uninstaller are signed when a
# certificate is named (see sign.sh).
#   ZELVORA_RELEASE_URL  where the files will be downloaded from; by default the GitHub release
#                        v<version> of $GITHUB_REPOSITORY (set on GitHub's runners)
#   ZELVORA_HOMEPAGE     the project's page; by default the GitHub repository
# Usage: dist.sh BUILD_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
. "$build/installer/product.env"
export ZELVORA_PRODUCT_NAME

lower=$(printf '%s' "$ZELVORA_PRODUCT_NAME" | tr '[:upper:] ' '[:lower:]-')
base=$lower-$ZELVORA_VERSION
setup=$base-setup.exe
portable=$base-portable.zip
repository=${GITHUB_REPOSITORY:-OWNER/$lower}
release_url=${ZELVORA_RELEASE_URL:-https://github.com/$repository/releases/download/v$ZELVORA_VERSION}
homepage=${ZELVORA_HOMEPAGE:-https://github.com/$repository}
exe_name=$(basename "$ZELVORA_PROGRAM")

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cp "$ZELVORA_PROGRAM" "$stage/$exe_name"
if [ -n "${ZELVORA_SIGN_CERT:-}" ]; then
    bash "$here/sign.sh" "$stage/$exe_name"
else
    echo "Signing skipped: ZELVORA_SIGN_CERT is not set (see README, Install on Windows)"
fi
bash "$here/make-setup.sh" "$ZELVORA_PRODUCT_NSH" "$stage/$exe_name" "$out/$setup"

cp "$root/README.md" "$root/LICENSE" "$stage/"
(cd "$stage" && zip -q -X "$out/$portable" "$exe_name" README.md LICENSE)

sha() { sha256sum "$1" | cut -d' ' -f1; }
setup_sha=$(sha "$out/$setup")
portable_sha=$(sha "$out/$portable")
yaml() { printf "'%s'" "${1//\'/\'\'}"; }
json() {
    local s=${1//\\/\\\\}
    printf '"%s"' "${s//\"/\\\"}"
}

# winget: one folder per version, as in the community repository.
identifier=${ZELVORA_MAKER_NAME// /}.${ZELVORA_PRODUCT_NAME// /}
winget=$out/winget/$identifier/$ZELVORA_VERSION
mkdir -p "$winget"
header() {
    echo "# yaml-language-server: \$schema=https://aka.ms/winget-manifest.$1.1.6.0.schema.json"
    echo "PackageIdentifier: $(yaml "$identifier")"
    echo "PackageVersion: $(yaml "$ZELVORA_VERSION")"
}
{
    header version
    echo "DefaultLocale: en-US"
    echo "ManifestType: version"
    echo "ManifestVersion: 1.6.0"
} >"$winget/$identifier.yaml"
{
    header installer
    echo "InstallerType: nullsoft"
    echo "Scope: user"
    echo "InstallModes:"
    echo "  - interactive"
    echo "  - silent"
    echo "  - silentWithProgress"
    echo "InstallerSwitches:"
    echo "  Silent: /S"
    echo "  SilentWithProgress: /S"
    echo "UpgradeBehavior: install"
    echo "ProductCode: $(yaml "$ZELVORA_PRODUCT_NAME")"
    echo "Installers:"
    echo "  - Architecture: x64"
    echo "    InstallerUrl: $(yaml "$release_url/$setup")"
    echo "    InstallerSha256: ${setup_sha^^}"
    echo "ManifestType: installer"
    echo "ManifestVersion: 1.6.0"
} >"$winget/$identifier.installer.yaml"
{
    header defaultLocale
    echo "PackageLocale: en-US"
    echo "Publisher: $(yaml "$ZELVORA_MAKER_NAME")"
    echo "PackageName: $(yaml "$ZELVORA_PRODUCT_NAME")"
    echo "PackageUrl: $(yaml "$homepage")"
    echo "License: MIT"
    echo "ShortDescription: $(yaml "$ZELVORA_DESCRIPTION")"
    echo "ManifestType: defaultLocale"
    echo "ManifestVersion: 1.6.0"
} >"$winget/$identifier.locale.en-US.yaml"

mkdir -p "$out/scoop"
cat >"$out/scoop/$lower.json" <<EOF
{
    "version": $(json "$ZELVORA_VERSION"),
    "description": $(json "$ZELVORA_DESCRIPTION"),
    "homepage": $(json "$homepage"),
    "license": "MIT",
    "architecture": {
        "64bit": {
            "url": $(json "$release_url/$portable"),
            "hash": "$portable_sha"
        }
    },
    "bin": $(json "$exe_name"),
    "shortcuts": [[$(json "$exe_name"), $(json "$ZELVORA_PRODUCT_NAME")]]
}
EOF

(cd "$out" && find . -type f ! -name SHA256SUMS -printf '%P\n' | LC_ALL=C sort |
    xargs -d '\n' sha256sum >SHA256SUMS)
echo "Wrote $out:"
(cd "$out" && find . -type f -printf '  %P\n' | LC_ALL=C sort)
