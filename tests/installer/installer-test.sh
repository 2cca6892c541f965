#!/usr/bin/env bash
# Makes what `make dist` makes, signed with a throw-away certificate, and gathers the Windows
# tests as the release workflow does; checks the published files, manifests, version blocks and
# signatures, then runs what the workflow's Windows job runs on them (test-published.sh) under
# Wine: SHA256SUMS, `zelvora /status` through Scoop's shim, InstallerTest.exe (install, upgrade,
# uninstall in a throw-away prefix) and one end-to-end test against the published program. Also
# checks the manifests for a homepage away from GitHub, and that without the project's
# addresses `make dist` writes no manifests. Prints the time of each step.
# Usage: installer-test.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d /tmp/zelvora-installer.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$build/installer/product.env"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
step_start=0
step() { step_start=$(date +%s%N); echo "== $1"; }
took() { echo "   $1: $(( ($(date +%s%N) - step_start) / 1000000 )) ms"; }
# The project's addresses the release is made with.
repository=https://github.com/zelvora-tests/zelvora
release_url=$repository/releases/download/v$ZELVORA_VERSION
exe=$(basename "$ZELVORA_PROGRAM")
companion=${exe%.exe}.com

step "package, signed with a throw-away certificate, and the Windows tests"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zelvora test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" \
    >/dev/null 2>&1 || fail "could not make the certificate"
export ZELVORA_HOMEPAGE=$repository
ZELVORA_SIGN_CERT=$work/cert.pem ZELVORA_SIGN_KEY=$work/key.pem ZELVORA_RELEASE_URL=$release_url \
    bash "$scripts/dist.sh" "$build" "$work/dist" >"$work/dist.log" 2>&1 ||
    { cat "$work/dist.log"; fail "dist.sh"; }
python3 "$scripts/pack-tests.py" "$build" "$work/dist" "$work/tests" >"$work/pack.log" 2>&1 ||
    { cat "$work/pack.log"; fail "pack-tests.py"; }
took "package"

step "published files"
setup=${ZELVORA_PRODUCT_NAME,,}-$ZELVORA_VERSION-setup.exe
portable=${ZELVORA_PRODUCT_NAME,,}-$ZELVORA_VERSION-portable.zip
manifests=("$ZELVORA_PACKAGE_ID.yaml" "$ZELVORA_PACKAGE_ID.installer.yaml"
           "$ZELVORA_PACKAGE_ID.locale.en-US.yaml" "${ZELVORA_PRODUCT_NAME,,}.json")
listed=$(cut -d' ' -f3- "$work/dist/SHA256SUMS" | tr '\n' ' ')
wanted=$(printf '%s\n' "$setup" "$portable" "${manifests[@]}" | LC_ALL=C sort | tr '\n' ' ')
[ "$listed" = "$wanted" ] || fail "SHA256SUMS names $listed, not $wanted"
[ "$(cd "$work/dist" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')" = \
    "$(printf './%s\n' SHA256SUMS $wanted | LC_ALL=C sort | tr '\n' ' ')" ] ||
    fail "dist holds $(cd "$work/dist" && find . -mindepth 1 | tr '\n' ' ')"
[ "$(unzip -Z1 "$work/dist/$portable" | sort | tr '\n' ' ')" = "LICENSE README.md $companion $exe " ] ||
    fail "the zip holds $(unzip -Z1 "$work/dist/$portable" | tr '\n' ' ')"
setup_sha=$(sha256sum "$work/dist/$setup" | cut -d' ' -f1)
portable_sha=$(sha256sum "$work/dist/$portable" | cut -d' ' -f1)
grep -qx " *InstallerSha256: '\?${setup_sha^^}'\?" "$work/dist/$ZELVORA_PACKAGE_ID.installer.yaml" ||
    fail "winget hash"
grep -q "\"hash\": \"$portable_sha\"" "$work/dist/${ZELVORA_PRODUCT_NAME,,}.json" || fail "Scoop hash"
grep -qx "PackageVersion: '$ZELVORA_VERSION'" "$work/dist/$ZELVORA_PACKAGE_ID.yaml" || fail "winget version"
grep -qx " *InstallerUrl: $release_url/$setup" "$work/dist/$ZELVORA_PACKAGE_ID.installer.yaml" ||
    fail "winget address"
verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 || { cat "$work/verify.log"; fail "signature of $1"; }; }
verify "$work/dist/$setup"
unzip -q -d "$work/unzipped" "$work/dist/$portable" && verify "$work/unzipped/$exe" &&
    verify "$work/unzipped/$companion"
python3 "$here/check-manifests.py" "$work/dist" "$ZELVORA_PACKAGE_ID" "$ZELVORA_PRODUCT_NAME" \
    "$ZELVORA_VERSION" || fail "manifests"
python3 "$here/check-version-blocks.py" "$build/installer/product.env" \
    "$work/unzipped/$exe=ZELVORA_DESCRIPTION" "$work/unzipped/$companion=ZELVORA_COMPANION_DESCRIPTION" \
    "$work/dist/$setup=ZELVORA_SETUP_DESCRIPTION" || fail "version blocks"
# What the About page and the version block show: no template's names.
if strings -e l "$ZELVORA_PROGRAM" | grep -iE 'example|OWNER'; then fail "placeholders in the program"; fi
# The About page's copyright line and the version block's run to the build's year.
[[ $ZELVORA_COPYRIGHT_YEARS == *"$(date -u +%Y)" ]] || fail "copyright years $ZELVORA_COPYRIGHT_YEARS"
for line in " $ZELVORA_COPYRIGHT_YEARS, $ZELVORA_MAKER_NAME" "$ZELVORA_LEGAL_COPYRIGHT"; do
    strings -e l "$ZELVORA_PROGRAM" | grep -qF "$line" || fail "the program lacks \"$line\""
done
took "published files"

step "manifests for a homepage away from GitHub"
ZELVORA_HOMEPAGE=https://www.zelvora-tests.org ZELVORA_REPOSITORY=$repository \
    ZELVORA_RELEASE_URL=$release_url bash "$scripts/dist.sh" "$build" "$work/elsewhere" \
    >"$work/elsewhere.log" 2>&1 || { cat "$work/elsewhere.log"; fail "dist.sh"; }
python3 "$here/check-manifests.py" "$work/elsewhere" "$ZELVORA_PACKAGE_ID" "$ZELVORA_PRODUCT_NAME" \
    "$ZELVORA_VERSION" || fail "manifests for a homepage away from GitHub"
grep -qx "PackageUrl: https://www.zelvora-tests.org" "$work/elsewhere/$ZELVORA_PACKAGE_ID.locale.en-US.yaml" ||
    fail "the package's page is not the homepage"
(cd "$work/elsewhere" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS away from GitHub"
took "homepage away from GitHub"

step "package without the project's addresses"
env -u ZELVORA_HOMEPAGE -u ZELVORA_RELEASE_URL bash "$scripts/dist.sh" "$build" "$work/bare" \
    >"$work/bare.log" 2>"$work/bare.err" || { cat "$work/bare.log" "$work/bare.err"; fail "dist.sh"; }
[ "$(cd "$work/bare" && find . -type f | sort | tr '\n' ' ')" = "./SHA256SUMS ./$portable ./$setup " ] ||
    fail "without addresses dist.sh wrote $(cd "$work/bare" && find . -type f | tr '\n' ' ')"
for variable in ZELVORA_RELEASE_URL ZELVORA_HOMEPAGE; do
    grep -q "Manifests not written: set $variable" "$work/bare.err" || fail "no word of $variable"
done
took "package without addresses"

step "what the Windows job runs, under Wine"
mkdir -p "$work/installed"
bash "$scripts/test-published.sh" "$work/tests" "$work/dist" "$work/installed" \
    installer.InstallUpgradeUninstall e2e.SingleInstanceTest || fail "test-published.sh"
took "Wine sessions"
for program in "$work/installed/$exe" "$work/installed/$companion" "$work/installed/uninstall.exe"; do
    if [ -e "$program" ]; then verify "$program"; else fail "no installed $(basename "$program")"; fi
done
python3 "$here/check-version-blocks.py" "$build/installer/product.env" \
    "$work/installed/uninstall.exe=ZELVORA_UNINSTALLER_DESCRIPTION" || fail "the uninstaller's version block"

[ $failures -eq 0 ] || exit 1
