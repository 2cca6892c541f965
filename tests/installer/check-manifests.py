#!/usr/bin/env python3
"""Checks the package manifests that dist.sh wrote against the rules of their formats
(manifest_rules.py), their names beside the files they install, Scoop's formatting, and the
absence of placeholders. Prints one line per fault; exits 1 if there was any.
Usage: check-manifests.py DIST_DIR PACKAGE_ID PRODUCT_NAME VERSION
"""
import json
import re
import sys
from pathlib import Path

import yaml

from manifest_rules import SCOOP, WINGET, check_fields

WINGET_VERSION = "1.12.0"
# Words that only a template or an unfinished manifest carries.
PLACEHOLDERS = re.compile(r"example|OWNER|placeholder|TODO|FIXME|changeme|<[a-z ]+>", re.I)
RECOMMENDED = {
    "installer": ["MinimumOSVersion", "ReleaseDate", "InstallationMetadata", "ExpectedReturnCodes",
                  "Commands"],
    "defaultLocale": ["Moniker", "Tags", "PublisherUrl", "PublisherSupportUrl", "LicenseUrl",
                      "Copyright", "Description", "ReleaseNotesUrl"],
}

faults = []


def fault(text):
    faults.append(text)


class WingetLoader(yaml.SafeLoader):
    """Reads scalars as winget does: a date stays the text it is."""


WingetLoader.yaml_implicit_resolvers = {
    key: [(tag, regex) for tag, regex in resolvers if tag != "tag:yaml.org,2002:timestamp"]
    for key, resolvers in yaml.SafeLoader.yaml_implicit_resolvers.items()
}


def check_placeholders(path, text):
    for number, line in enumerate(text.splitlines(), 1):
        if PLACEHOLDERS.search(line):
            fault(f"{path}:{number}: placeholder: {line.strip()}")


# What the nullsoft installer type already passes; winget's rules ask that they not be repeated.
NULLSOFT_DEFAULTS = {"Silent": "/S", "SilentWithProgress": "/S"}


def check_winget(dist, package_id, version):
    expected = {f"{package_id}.yaml": "version", f"{package_id}.installer.yaml": "installer",
                f"{package_id}.locale.en-US.yaml": "defaultLocale"}
    found = sorted(p.name for p in dist.glob("*.yaml"))
    if found != sorted(expected) or any(p.is_dir() for p in dist.iterdir()):
        fault(f"winget: found {found} and folders {[p.name for p in dist.iterdir() if p.is_dir()]}"
              f", expected {sorted(expected)} beside the files")
        return
    for file_name, kind in expected.items():
        path = dist / file_name
        text = path.read_text(encoding="utf-8")
        check_placeholders(path.relative_to(dist), text)
        document = yaml.load(text, Loader=WingetLoader)
        label = path.relative_to(dist).as_posix()
        if document.get("ManifestType") != kind:
            fault(f"{label}: ManifestType {document.get('ManifestType')}, expected {kind}")
        if document.get("ManifestVersion") != WINGET_VERSION:
            fault(f"{label}: ManifestVersion {document.get('ManifestVersion')}")
        if document.get("PackageIdentifier") != package_id or \
                document.get("PackageVersion") != version:
            fault(f"{label}: identifier or version differs from the folder's")
        if f"winget-manifest.{kind}.{WINGET_VERSION}.schema.json" not in text.splitlines()[0]:
            fault(f"{label}: the first line does not name the {kind} schema")
        for problem in check_fields(document, *WINGET[kind], ""):
            fault(f"{label}: {problem}")
        for field in RECOMMENDED.get(kind, []):
            if field not in document:
                fault(f"{label}: no {field}")
        switches = document.get("InstallerSwitches") or {}
        for key, value in switches.items():
            if NULLSOFT_DEFAULTS.get(key) == value:
                fault(f"{label}: InstallerSwitches {key} repeats the nullsoft default {value}")


def scoop_formatted(manifest):
    """The text Scoop's formatter writes: four blanks, CRLF, single values not in arrays."""
    return json.dumps(manifest, indent=4, ensure_ascii=False).replace("\n", "\r\n") + "\r\n"


def check_scoop(dist, product, version):
    path = dist / f"{product.lower()}.json"
    raw = path.read_bytes().decode("utf-8")
    check_placeholders(path.relative_to(dist), raw)
    manifest = json.loads(raw)
    for problem in check_fields(manifest, *SCOOP, ""):
        fault(f"scoop: {problem}")
    if raw != scoop_formatted(manifest):
        fault("scoop: not formatted as Scoop's formatter writes it")
    for key, value in manifest.items():
        if isinstance(value, list) and len(value) == 1 and not isinstance(value[0], list):
            fault(f"scoop: {key} is a one-item array, which the formatter makes a string")
    if manifest.get("version") != version:
        fault(f"scoop: version {manifest.get('version')}")
    for field in ("checkver", "autoupdate", "notes", "pre_uninstall"):
        if field not in manifest:
            fault(f"scoop: no {field}")
    update = manifest.get("autoupdate", {}).get("architecture", {}).get("64bit", {})
    if "$version" not in update.get("url", ""):
        fault("scoop: the autoupdate address does not follow the version")
    if update.get("hash", {}).get("url") != "$baseurl/SHA256SUMS":
        fault("scoop: the autoupdate hash does not come from SHA256SUMS")
    # The 64-bit address with the version put back is the one the manifest installs from.
    current = manifest.get("architecture", {}).get("64bit", {}).get("url")
    if update.get("url", "").replace("$version", version) != current:
        fault(f"scoop: autoupdate gives {update.get('url')}, installs from {current}")


def main():
    dist, package_id, product, version = Path(sys.argv[1]), *sys.argv[2:5]
    check_winget(dist, package_id, version)
    check_scoop(dist, product, version)
    for line in faults:
        print(f"FAILED: {line}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
