#!/usr/bin/env python3
"""Gathers the Windows test programs of a build, to run on Windows against the files that
dist.sh wrote from the same build (test-published.sh): the window and end-to-end test programs
that CTest runs under Wine as they are, the installer test, and a later setup for its upgrade,
made from the published program with a few bytes behind its image.

Writes into OUT_DIR: programs/ (the test programs and their helper), upgrade/ (the later setup
and the program inside it), tests.txt (one "name program" line per test program) and tests.env
(the homepage the setup's Apps entry was made with, from ZELVORA_HOMEPAGE as dist.sh saw it).
A test whose CTest entry sets an environment is left out: only Wine reads TZ or faked clocks.
Usage: pack-tests.py BUILD_DIR DIST_DIR OUT_DIR
"""
import json
import os
import shlex
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
# Started by the end-to-end tests from beside themselves.
HELPERS = ["e2e_waiter.exe", "e2e_first.exe"]
INSTALLER_TEST = "InstallerTest.exe"


def runnable_tests(build):
    listing = subprocess.run(["ctest", "--test-dir", str(build), "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    for test in json.loads(listing)["tests"]:
        command = test.get("command", [])
        properties = {p["name"] for p in test.get("properties", [])}
        if len(command) == 2 and command[0].endswith("wine-run.sh") and \
                command[1].endswith(".exe") and "ENVIRONMENT" not in properties:
            yield test["name"], Path(command[1])


def main():
    build, dist, out = (Path(a).resolve() for a in sys.argv[1:4])
    product = dict(line.split("=", 1) for line in
                   (build / "installer" / "product.env").read_text().splitlines()
                   if "=" in line and not line.startswith("#"))
    product = {k: v.strip("'") for k, v in product.items()}
    shutil.rmtree(out, ignore_errors=True)
    programs = out / "programs"
    programs.mkdir(parents=True)

    lines = []
    for name, program in runnable_tests(build):
        shutil.copy2(program, programs / program.name)
        lines.append(f"{name} {program.name}")
    for helper in HELPERS + [INSTALLER_TEST]:
        shutil.copy2(build / "bin" / helper, programs / helper)
    lines.append(f"installer.InstallUpgradeUninstall {INSTALLER_TEST}")
    (out / "tests.txt").write_text("\n".join(lines) + "\n")
    homepage = os.environ.get("ZELVORA_HOMEPAGE", "").rstrip("/")
    (out / "tests.env").write_text(f"ZELVORA_HOMEPAGE={shlex.quote(homepage)}\n")

    # The later setup: the published program and companion, the program a little longer.
    exe = Path(product["ZELVORA_PROGRAM"]).name
    companion = exe[:-len(".exe")] + ".com"
    portable = next(dist.glob("*-portable.zip"))
    upgrade = out / "upgrade"
    upgrade.mkdir()
    with zipfile.ZipFile(portable) as archive:
        for member in (exe, companion):
            (upgrade / member).write_bytes(archive.read(member))
    with open(upgrade / exe, "ab") as program:
        program.write(b"upgrade")
    environment = {k: v for k, v in os.environ.items() if not k.startswith("ZELVORA_SIGN_")}
    subprocess.run(["bash", str(HERE / "make-setup.sh"), product["ZELVORA_PRODUCT_NSH"],
                    str(upgrade / exe), str(upgrade / "upgrade-setup.exe")],
                   check=True, env=environment, stdout=subprocess.DEVNULL)
    print(f"Wrote {out}: {len(lines)} test programs and the later setup")


if __name__ == "__main__":
    main()
