#!/usr/bin/env python3
"""What a terminal runs for a command that Scoop's manifest gives, by Scoop's shim rule: each
"bin" entry is a file in the app's folder, shimmed under its own name without the extension,
or, as [file, name, arguments...], under the name given, with those arguments. A shim of an
.exe or .com is a small console program that runs the file and hands back its exit code, but
Scoop makes the shim of a window program a window program itself: a terminal then neither
waits for it nor gets its text or exit code.
Prints the file and the shim's arguments, one per line; exits 1, saying why, when the manifest
shims no such command or the shim would be a window program.
Usage: scoop_shim.py MANIFEST APP_DIR COMMAND
"""
import json
import sys
from pathlib import Path

from pe_facts import SUBSYSTEM_WINDOWS_GUI, Pe


def shims(manifest):
    bins = manifest.get("bin", [])
    for entry in [bins] if isinstance(bins, str) else bins:
        if isinstance(entry, list):
            yield entry[1], entry[0], entry[2:]
        else:
            name = entry.replace("\\", "/").rsplit("/", 1)[-1]
            yield (name.rsplit(".", 1)[0] if "." in name else name), entry, []


def main():
    manifest_path, app, command = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    manifest = json.loads(Path(manifest_path).read_text(encoding="utf-8"))
    found = [(target, args) for name, target, args in shims(manifest)
             if name.lower() == command.lower()]
    if len(found) != 1:
        sys.exit(f"scoop: {len(found)} shims named {command}")
    target, args = found[0]
    path = app / target
    if not path.is_file():
        sys.exit(f"scoop: the shim of {command} runs {target}, which the zip does not hold")
    if path.suffix.lower() in (".exe", ".com") and Pe(path).subsystem == SUBSYSTEM_WINDOWS_GUI:
        sys.exit(f"scoop: the shim of {command} runs the window program {target}: a terminal "
                 "gets neither its text nor its exit code")
    print(path)
    for arg in args:
        print(arg)


if __name__ == "__main__":
    main()
