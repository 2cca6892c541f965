#!/usr/bin/env python3
"""Writes the three winget manifests and the Scoop manifest beside the files they install,
as the release publishes them: one folder, no subfolders.

Called by dist.sh, which knows the files, their hashes and the addresses; the product's facts
come from the environment that dist.sh reads from the build (cmake/Product.cmake).
Usage: manifests.py OUT_DIR --setup NAME SHA --portable NAME SHA --program FILE_NAME
           --companion FILE_NAME --release-url URL --homepage URL --repository URL
           --release-date YYYY-MM-DD
       manifests.py pages HOMEPAGE REPOSITORY VERSION
           prints the repository (the homepage's when it is one and none is given) and the
           support and update addresses for the setup's Apps entry, as shell assignments;
           the repository is empty when none is known
"""
import argparse
import json
import os
import re
import shlex
import sys
from pathlib import Path

WINGET_MANIFEST_VERSION = "1.12.0"
# The oldest Windows that starts the program (its header asks for 10.0, build 1607).
MINIMUM_OS_VERSION = "10.0.14393.0"
# The setup's exit code when a running Zelvora could not be ended.
EXIT_PROGRAM_BUSY = 3
GITHUB_PROJECT = re.compile(r"^https://github\.com/[^/]+/[^/]+$")


def product():
    env = os.environ
    return {key: env["ZELVORA_" + key] for key in (
        "PRODUCT_NAME", "MAKER_NAME", "VERSION", "PACKAGE_ID", "LEGAL_COPYRIGHT", "SUMMARY",
        "LONG_DESCRIPTION", "TAGS", "LICENSE")}


def repository_of(homepage, repository):
    """The GitHub repository: the one given, else the homepage when it is one, else None."""
    if repository:
        if not GITHUB_PROJECT.match(repository):
            sys.exit(f"manifests.py: {repository} is not a GitHub repository's address")
        return repository
    return homepage if GITHUB_PROJECT.match(homepage) else None


def addresses(homepage, repository, version):
    """The project's pages: support, releases, notes and licence follow from the repository,
    wherever the homepage is."""
    if not repository:
        return {"homepage": homepage, "support": homepage, "update": homepage}
    return {"homepage": homepage, "repository": repository, "support": f"{repository}/issues",
            "update": f"{repository}/releases",
            "notes": f"{repository}/releases/tag/v{version}",
            "license": f"{repository}/blob/v{version}/LICENSE"}


def yaml_text(value):
    """A YAML scalar: plain where that reads back as the same string, else single-quoted (so a
    version, a date or a number stays a string)."""
    plain = (re.fullmatch(r"[A-Za-z0-9][A-Za-z0-9 ._/:%\\()@,+-]*", value)
             and not re.fullmatch(r"[-+.0-9eE:_]+|0[xob].*", value)
             and ": " not in value and not value.endswith(":")
             and value.lower() not in ("y", "n", "yes", "no", "true", "false", "on", "off",
                                       "null"))
    return value if plain else "'" + value.replace("'", "''") + "'"


def yaml_lines(key, value, pad=""):
    if isinstance(value, dict):
        lines = [f"{pad}{key}:"]
        for k, v in value.items():
            lines += yaml_lines(k, v, pad + "  ")
        return lines
    if isinstance(value, list):
        lines = [f"{pad}{key}:"]
        for item in value:
            if isinstance(item, dict):
                sub = [line for k, v in item.items() for line in yaml_lines(k, v)]
                lines += [f"{pad}- {sub[0]}"] + [f"{pad}  {line}" for line in sub[1:]]
            else:
                lines.append(f"{pad}- {yaml_text(item)}")
        return lines
    return [f"{pad}{key}: {value if isinstance(value, int) else yaml_text(value)}"]


def yaml_document(kind, fields):
    lines = [f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}."
             f"{WINGET_MANIFEST_VERSION}.schema.json", ""]
    for key, value in fields.items():
        if value is not None:
            lines += yaml_lines(key, value)
    lines += [f"ManifestType: {kind}", f"ManifestVersion: {WINGET_MANIFEST_VERSION}"]
    return "\n".join(lines) + "\n"


def command_of(file_name):
    return file_name.rsplit(".", 1)[0]


def write_winget(out, p, args, pages):
    version = p["VERSION"]
    head = {"PackageIdentifier": p["PACKAGE_ID"], "PackageVersion": version}
    documents = {
        f"{p['PACKAGE_ID']}.yaml": ("version", {**head, "DefaultLocale": "en-US"}),
        f"{p['PACKAGE_ID']}.installer.yaml": ("installer", {
            **head,
            "MinimumOSVersion": MINIMUM_OS_VERSION,
            "InstallerType": "nullsoft",
            "Scope": "user",
            "InstallModes": ["interactive", "silent", "silentWithProgress"],
            "ExpectedReturnCodes": [{"InstallerReturnCode": EXIT_PROGRAM_BUSY,
                                     "ReturnResponse": "packageInUse"}],
            "UpgradeBehavior": "install",
            # Setup puts the folder on the Path: the command is the console companion.
            "Commands": [command_of(args.companion)],
            # The setup's Apps entry is named after the product, as the package is.
            "ProductCode": p["PRODUCT_NAME"],
            "ReleaseDate": args.release_date,
            "InstallationMetadata": {
                "DefaultInstallLocation": f"%LOCALAPPDATA%\\Programs\\{p['PRODUCT_NAME']}"},
            "Installers": [{"Architecture": "x64",
                            "InstallerUrl": f"{args.release_url}/{args.setup[0]}",
                            "InstallerSha256": args.setup[1].upper()}],
        }),
        f"{p['PACKAGE_ID']}.locale.en-US.yaml": ("defaultLocale", {
            **head,
            "PackageLocale": "en-US",
            "Publisher": p["MAKER_NAME"],
            "PublisherUrl": pages["homepage"],
            "PublisherSupportUrl": pages["support"],
            "Author": p["MAKER_NAME"],
            "PackageName": p["PRODUCT_NAME"],
            "PackageUrl": pages["homepage"],
            "License": p["LICENSE"],
            "LicenseUrl": pages["license"],
            "Copyright": p["LEGAL_COPYRIGHT"],
            "ShortDescription": p["SUMMARY"],
            "Description": p["LONG_DESCRIPTION"],
            "Moniker": p["PRODUCT_NAME"].lower(),
            "Tags": p["TAGS"].split(";"),
            "ReleaseNotesUrl": pages["notes"],
        }),
    }
    for name, (kind, fields) in documents.items():
        (out / name).write_text(yaml_document(kind, fields), encoding="utf-8", newline="\n")


def write_scoop(out, p, args, pages):
    name = p["PRODUCT_NAME"]
    key = "HKCU:\\Software\\Microsoft\\Windows\\CurrentVersion\\$key"
    manifest = {
        "version": p["VERSION"],
        "description": p["SUMMARY"],
        "homepage": pages["homepage"],
        "license": p["LICENSE"],
        "notes": [
            f"Settings live in %LOCALAPPDATA%\\{name}\\Configuration.ini; updates and "
            "uninstalling keep them.",
            f"Schedules that outlive a logon start {name} from the current user's Run or "
            "RunOnce key; uninstalling removes that value when it starts this copy.",
        ],
        "architecture": {"64bit": {"url": f"{args.release_url}/{args.portable[0]}",
                                   "hash": args.portable[1]}},
        # The shim takes the console companion, so a terminal gets the text and the exit code;
        # Scoop makes a shim of a window program a window program too.
        "bin": [[args.companion, command_of(args.companion)]],
        "shortcuts": [[args.program, name]],
        # An update runs this too, and the value then still starts the updated copy.
        "pre_uninstall": [
            "if ($cmd -eq 'uninstall') {",
            "    foreach ($key in 'Run', 'RunOnce') {",
            f"        $path = \"{key}\"",
            f"        $value = (Get-ItemProperty -Path $path -Name '{name}' "
            f"-ErrorAction SilentlyContinue).'{name}'",
            "        if ($value -and $value.TrimStart('\"').StartsWith(\"$(Split-Path $dir)\\\", "
            "'OrdinalIgnoreCase')) {",
            f"            Remove-ItemProperty -Path $path -Name '{name}'",
            "        }",
            "    }",
            "}",
        ],
        "checkver": {"github": pages["repository"]},
        # Later versions lie where this one does, the version standing for itself.
        "autoupdate": {"architecture": {"64bit": {
            "url": f"{args.release_url}/{args.portable[0]}".replace(p["VERSION"], "$version"),
            "hash": {"url": "$baseurl/SHA256SUMS"}}}},
    }
    # As Scoop's own formatter writes a manifest: four blanks, CRLF, non-ASCII as itself.
    text = json.dumps(manifest, indent=4, ensure_ascii=False)
    (out / f"{name.lower()}.json").write_text(text.replace("\n", "\r\n") + "\r\n",
                                                 encoding="utf-8", newline="")


def main():
    if sys.argv[1:2] == ["pages"]:
        homepage, repository, version = sys.argv[2:5]
        repository = repository_of(homepage, repository)
        pages = addresses(homepage, repository, version)
        print(f"ZELVORA_REPOSITORY={shlex.quote(repository or '')}")
        print(f"ZELVORA_SUPPORT_URL={shlex.quote(pages['support'])}")
        print(f"ZELVORA_UPDATE_URL={shlex.quote(pages['update'])}")
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("out", type=Path)
    parser.add_argument("--setup", nargs=2, required=True)
    parser.add_argument("--portable", nargs=2, required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--companion", required=True)
    parser.add_argument("--release-url", required=True)
    parser.add_argument("--homepage", required=True)
    parser.add_argument("--repository", required=True)
    parser.add_argument("--release-date", required=True)
    args = parser.parse_args()
    p = product()
    repository = repository_of(args.homepage, args.repository)
    if not repository:
        sys.exit("manifests.py: the licence and release notes need the GitHub repository")
    pages = addresses(args.homepage, repository, p["VERSION"])
    write_winget(args.out, p, args, pages)
    write_scoop(args.out, p, args, pages)


if __name__ == "__main__":
    main()
