"""The rules of the winget 1.12.0 and Scoop manifest formats for the fields our manifests write,
taken from their documentation (winget-pkgs' manifest reference, Scoop's App Manifests page):
which fields each file must have, which it may have, and what each value must look like.
"""
import re

URL = re.compile(r"^[Hh][Tt][Tt][Pp][Ss]?://.+$")
# winget's version numbers: up to four parts of 0-65535.
_PART = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
MANIFEST_VERSION = re.compile(rf"^{_PART}(\.{_PART}){{2}}$")
OS_VERSION = re.compile(rf"^{_PART}(\.{_PART}){{0,3}}$")
_SEGMENT = r"[^\.\s\\/:\*\?\"<>\|\x01-\x1f]{1,32}"
PACKAGE_ID = re.compile(rf"^{_SEGMENT}(\.{_SEGMENT}){{1,7}}$")
PACKAGE_VERSION = re.compile(r"^[^\\/:\*\?\"<>\|\x01-\x1f]+$")
LOCALE = re.compile(r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$")
DATE = re.compile(r"^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])$")
SHA256 = re.compile(r"^[A-Fa-f0-9]{64}$")
NO_BLANK = re.compile(r"^\S+$")


def text(min_length, max_length, pattern=None):
    def check(value):
        if not isinstance(value, str):
            return "is not text"
        if not min_length <= len(value) <= max_length:
            return f"has {len(value)} characters, not {min_length} to {max_length}"
        if pattern and not pattern.match(value):
            return "does not have the required form"
        return None
    return check


def one_of(*allowed):
    return lambda value: None if value in allowed else f"is not one of {allowed}"


def items(rule, max_items):
    def check(value):
        if not isinstance(value, list) or not 1 <= len(value) <= max_items:
            return f"is not a list of 1 to {max_items} items"
        return next((f"item {i} {e}" for i, e in enumerate(map(rule, value)) if e), None)
    return check


def record(required, optional):
    """A mapping with these fields and no other; each field's rule as in the tables below."""
    def check(value):
        return check_fields(value, required, optional, "")
    return check


def check_fields(document, required, optional, prefix):
    """The faults of a mapping: missing or unknown fields and values that break their rule."""
    if not isinstance(document, dict):
        return [f"{prefix or '(top)'} is not a mapping"]
    faults = [f"{prefix}{k}: missing" for k in required if k not in document]
    rules = {**required, **optional}
    for key, value in document.items():
        if key not in rules:
            faults.append(f"{prefix}{key}: not a field of this manifest")
            continue
        problem = rules[key](value)
        if isinstance(problem, list):
            faults += [f"{prefix}{key}/{p}" for p in problem]
        elif problem:
            faults.append(f"{prefix}{key}: {problem}")
    return faults


def _nested(required, optional):
    return lambda value: check_fields(value, required, optional, "") or None


_COMMON = {
    "PackageIdentifier": text(1, 128, PACKAGE_ID),
    "PackageVersion": text(1, 128, PACKAGE_VERSION),
    "ManifestVersion": text(5, 17, MANIFEST_VERSION),
}

WINGET = {
    "version": ({**_COMMON, "DefaultLocale": text(1, 20, LOCALE),
                 "ManifestType": one_of("version")}, {}),
    "installer": (
        {**_COMMON, "ManifestType": one_of("installer"),
         "Installers": items(_nested(
             {"Architecture": one_of("x86", "x64", "arm", "arm64", "neutral"),
              "InstallerUrl": text(1, 2048, URL),
              "InstallerSha256": text(64, 64, SHA256)},
             {"InstallerType": one_of("msix", "msi", "appx", "exe", "zip", "inno", "nullsoft",
                                      "wix", "burn", "pwa", "portable", "font"),
              "Scope": one_of("user", "machine")}), 1024)},
        {"InstallerType": one_of("msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix",
                                 "burn", "pwa", "portable", "font"),
         "Scope": one_of("user", "machine"),
         "InstallModes": items(one_of("interactive", "silent", "silentWithProgress"), 3),
         "InstallerSwitches": _nested({}, {k: text(1, 512) for k in (
             "Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade",
             "Custom", "Repair")}),
         "UpgradeBehavior": one_of("install", "uninstallPrevious", "deny"),
         "Commands": items(text(1, 40), 16),
         "ProductCode": text(1, 255),
         "MinimumOSVersion": text(1, 128, OS_VERSION),
         "ReleaseDate": text(10, 10, DATE),
         "InstallationMetadata": _nested({}, {"DefaultInstallLocation": text(1, 2048)}),
         "ExpectedReturnCodes": items(_nested(
             {"InstallerReturnCode": lambda v: None if isinstance(v, int) and v != 0
                 else "is not a non-zero integer",
              "ReturnResponse": one_of(
                  "packageInUse", "packageInUseByApplication", "installInProgress",
                  "fileInUse", "missingDependency", "diskFull", "insufficientMemory",
                  "invalidParameter", "noNetwork", "contactSupport", "rebootRequiredToFinish",
                  "rebootRequiredForInstall", "rebootInitiated", "cancelledByUser",
                  "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
                  "custom")},
             {"ReturnResponseUrl": text(1, 2048, URL)}), 128),
         "AppsAndFeaturesEntries": items(_nested({}, {
             "DisplayName": text(1, 256), "Publisher": text(1, 256),
             "DisplayVersion": text(1, 128), "ProductCode": text(1, 255),
             "InstallerType": one_of("msix", "msi", "appx", "exe", "zip", "inno", "nullsoft",
                                     "wix", "burn", "pwa", "portable", "font")}), 128)}),
    "defaultLocale": (
        {**_COMMON, "ManifestType": one_of("defaultLocale"),
         "PackageLocale": text(1, 20, LOCALE), "Publisher": text(2, 256),
         "PackageName": text(2, 256), "License": text(3, 512),
         "ShortDescription": text(3, 256)},
        {"PublisherUrl": text(1, 2048, URL), "PublisherSupportUrl": text(1, 2048, URL),
         "PrivacyUrl": text(1, 2048, URL), "Author": text(2, 256),
         "PackageUrl": text(1, 2048, URL), "LicenseUrl": text(1, 2048, URL),
         "Copyright": text(3, 512), "CopyrightUrl": text(1, 2048, URL),
         "Description": text(3, 10000), "Moniker": text(1, 40, NO_BLANK),
         "Tags": items(text(1, 40, NO_BLANK), 16), "ReleaseNotes": text(1, 10000),
         "ReleaseNotesUrl": text(1, 2048, URL)}),
}

_HASH = re.compile(r"^([a-fA-F0-9]{64}|(sha1|sha256|sha512|md5):[a-fA-F0-9]+)$")
_SCOOP_SCRIPT = lambda v: None if isinstance(v, str) or (
    isinstance(v, list) and all(isinstance(s, str) for s in v)) else "is not a script"
_SCOOP_ARCH = _nested({"url": text(1, 2048, URL), "hash": text(32, 200, _HASH)},
                      {"extract_dir": text(1, 260), "bin": lambda v: None})

SCOOP = (
    {"version": text(1, 128, re.compile(r"^[\w.\-+_]+$")),
     "description": text(1, 1000), "homepage": text(1, 2048, URL),
     "license": lambda v: None if isinstance(v, (str, dict)) else "is not a licence",
     "architecture": _nested({"64bit": _SCOOP_ARCH}, {})},
    {"bin": lambda v: None if isinstance(v, (str, list)) else "is not a program list",
     "shortcuts": lambda v: None if isinstance(v, list) else "is not a list",
     "notes": _SCOOP_SCRIPT, "pre_uninstall": _SCOOP_SCRIPT, "post_install": _SCOOP_SCRIPT,
     "checkver": lambda v: None if isinstance(v, (str, dict)) else "is not a version check",
     "autoupdate": _nested({"architecture": _nested({"64bit": _nested(
         {"url": text(1, 2048, re.compile(r"^[Hh][Tt][Tt][Pp][Ss]?://.+\$version.*$"))},
         {"hash": _nested({"url": text(1, 2048)}, {"regex": text(1, 500)})})}, {})}, {})},
)
