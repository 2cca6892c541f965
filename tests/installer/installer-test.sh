#!/usr/bin/env bash
# Makes what `make dist` makes, signed with a throw-away certificate, and a later setup of a
# changed program; checks the published files, manifests and signatures, then runs
# InstallerTest.exe, which installs, upgrades and uninstalls in a throw-away Wine prefix. Also
# checks that without the project's addresses `make dist` writes no manifests. Prints the time
# of each step.
# Usage: installer-test.sh BUILD_DIR INSTALLER_TEST_EXE
set -u
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
build=$(cd "$1" && pwd)
test_exe=$2
work=$(mktemp -d /tmp/zelvora-installer.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$build/installer/product.env"

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
step_start=0
step() { step_start=$(date +%s%N); echo "== $1"; }
took() { echo "   $1: $(( ($(date +%s%N) - step_start) / 1000000 )) ms"; }
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# The project's addresses the release is made with.
homepage=https://github.com/zelvora-tests/zelvora
release_url=$homepage/releases/download/v$ZELVORA_VERSION

step "package, signed with a throw-away certificate"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Zelvora test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" \
    >/dev/null 2>&1 || fail "could not make the certificate"
ZELVORA_SIGN_CERT=$work/cert.pem ZELVORA_SIGN_KEY=$work/key.pem ZELVORA_HOMEPAGE=$homepage \
    ZELVORA_RELEASE_URL=$release_url \
    bash "$scripts/dist.sh" "$build" "$work/dist" >"$work/dist.log" 2>&1 ||
    { cat "$work/dist.log"; fail "dist.sh"; }
# The later setup: the same program with a few bytes behind its image, so the two differ.
mkdir -p "$work/upgrade" "$work/installed"
cp "$ZELVORA_PROGRAM" "${ZELVORA_PROGRAM%.exe}.com" "$work/upgrade/"
printf 'upgrade' >>"$work/upgrade/$(basename "$ZELVORA_PROGRAM")"
bash "$scripts/make-setup.sh" "$ZELVORA_PRODUCT_NSH" "$work/upgrade/$(basename "$ZELVORA_PROGRAM")" \
    "$work/upgrade-setup.exe" >"$work/upgrade.log" 2>&1 || { cat "$work/upgrade.log"; fail "make-setup.sh"; }
took "package"

step "published files"
setup=$(cd "$work/dist" && ls ./*-setup.exe 2>/dev/null | head -n1)
portable=$(cd "$work/dist" && ls ./*-portable.zip 2>/dev/null | head -n1)
[ "$setup" = "./${ZELVORA_PRODUCT_NAME,,}-$ZELVORA_VERSION-setup.exe" ] || fail "setup named $setup"
[ "$portable" = "./${ZELVORA_PRODUCT_NAME,,}-$ZELVORA_VERSION-portable.zip" ] || fail "zip named $portable"
(cd "$work/dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
companion=$(basename "${ZELVORA_PROGRAM%.exe}.com")
[ "$(unzip -Z1 "$work/dist/$portable" | sort | tr '\n' ' ')" = "LICENSE README.md $companion $(basename "$ZELVORA_PROGRAM") " ] ||
    fail "the zip holds $(unzip -Z1 "$work/dist/$portable" | tr '\n' ' ')"
setup_sha=$(sha256sum "$work/dist/$setup" | cut -d' ' -f1)
portable_sha=$(sha256sum "$work/dist/$portable" | cut -d' ' -f1)
grep -rqx " *InstallerSha256: '\?${setup_sha^^}'\?" "$work/dist/winget" || fail "winget hash"
grep -rq "\"hash\": \"$portable_sha\"" "$work/dist/scoop" || fail "Scoop hash"
grep -rqx "PackageVersion: '$ZELVORA_VERSION'" "$work/dist/winget" || fail "winget version"
verify() { osslsigncode verify -CAfile "$work/cert.pem" -in "$1" >"$work/verify.log" 2>&1 || { cat "$work/verify.log"; fail "signature of $1"; }; }
verify "$work/dist/$setup"
unzip -q -d "$work/unzipped" "$work/dist/$portable" && verify "$work/unzipped/$(basename "$ZELVORA_PROGRAM")" &&
    verify "$work/unzipped/$companion"
/usr/bin/python3 "$(dirname "$0")/check-manifests.py" "$work/dist" "$ZELVORA_PACKAGE_ID" \
    "$ZELVORA_PRODUCT_NAME" "$ZELVORA_VERSION" || fail "manifests"
grep -rqx " *InstallerUrl: $release_url/${setup#./}" "$work/dist/winget" || fail "winget address"
# What the About page and the version block show: no template's names.
if strings -e l "$ZELVORA_PROGRAM" | grep -iE 'example|OWNER'; then fail "placeholders in the program"; fi
# The About page's copyright line and the version block's run to the build's year.
[[ $ZELVORA_COPYRIGHT_YEARS == *"$(date -u +%Y)" ]] || fail "copyright years $ZELVORA_COPYRIGHT_YEARS"
for line in " $ZELVORA_COPYRIGHT_YEARS, $ZELVORA_MAKER_NAME" "$ZELVORA_LEGAL_COPYRIGHT"; do
    strings -e l "$ZELVORA_PROGRAM" | grep -qF "$line" || fail "the program lacks \"$line\""
done
took "published files"

step "package without the project's addresses"
env -u ZELVORA_HOMEPAGE -u ZELVORA_RELEASE_URL bash "$scripts/dist.sh" "$build" "$work/bare" \
    >"$work/bare.log" 2>"$work/bare.err" || { cat "$work/bare.log" "$work/bare.err"; fail "dist.sh"; }
[ "$(cd "$work/bare" && find . -type f | sort | tr '\n' ' ')" = "./SHA256SUMS ${portable} ${setup} " ] ||
    fail "without addresses dist.sh wrote $(cd "$work/bare" && find . -type f | tr '\n' ' ')"
for variable in ZELVORA_RELEASE_URL ZELVORA_HOMEPAGE; do
    grep -q "Manifests not written: set $variable" "$work/bare.err" || fail "no word of $variable"
done
took "package without addresses"

step "install, upgrade, uninstall under Wine"
# Wine's menu builder would copy the Start-menu shortcut to this machine's menus.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
ZELVORA_TEST_SETUP=$(windows_path "$work/dist/$setup") \
ZELVORA_TEST_UPGRADE_SETUP=$(windows_path "$work/upgrade-setup.exe") \
ZELVORA_TEST_UPGRADE_PROGRAM=$(windows_path "$work/upgrade/$(basename "$ZELVORA_PROGRAM")") \
ZELVORA_TEST_COPY_DIR=$(windows_path "$work/installed") \
ZELVORA_TEST_HOMEPAGE=$homepage \
    bash "$scripts/wine-run.sh" "$test_exe" || fail "InstallerTest"
took "Wine session"
for program in "$work"/installed/*.exe "$work"/installed/*.com; do verify "$program"; done
[ -e "$work/installed/uninstall.exe" ] || fail "no installed uninstaller to check"

[ $failures -eq 0 ] || exit 1
