#!/usr/bin/env python3
"""Checks that each published program says what it is in a version block of its own: the
product, maker, version and copyright of the build, its own description and file name, and, for
the program, the About page's open-source notice. Prints one line per fault; exits 1 if there
was any.
Usage: check-version-blocks.py PRODUCT_ENV FILE=DESCRIPTION_VARIABLE...
  (FILE's block must give the description that PRODUCT_ENV's variable holds)
"""
import sys
from pathlib import Path

from pe_facts import version_block


def main():
    product = {}
    for line in Path(sys.argv[1]).read_text(encoding="utf-8").splitlines():
        if "=" in line and not line.startswith("#"):
            key, value = line.split("=", 1)
            product[key] = value.strip("'")
    version = product["ZELVORA_VERSION"]
    common = {"ProductName": product["ZELVORA_PRODUCT_NAME"],
              "CompanyName": product["ZELVORA_MAKER_NAME"],
              "FileVersion": version, "ProductVersion": version,
              "LegalCopyright": product["ZELVORA_LEGAL_COPYRIGHT"]}
    faults = []
    descriptions = {}
    for argument in sys.argv[2:]:
        path, variable = argument.rsplit("=", 1)
        name = Path(path).name
        block = version_block(path)
        if block is None:
            faults.append(f"{name}: no version block")
            continue
        numbers, strings = block
        expected = {**common, "FileDescription": product[variable], "OriginalFilename": name}
        if name == Path(product["ZELVORA_PROGRAM"]).name:
            expected["Comments"] = product["ZELVORA_OPEN_SOURCE_NOTICE"]
        for key, value in expected.items():
            if strings.get(key) != value:
                faults.append(f"{name}: {key} is {strings.get(key)!r}, not {value!r}")
        if ".".join(map(str, numbers)) != version:
            faults.append(f"{name}: version numbers {numbers}, not {version}")
        descriptions.setdefault(strings.get("FileDescription"), []).append(name)
    for description, names in descriptions.items():
        if len(names) > 1:
            faults.append(f"{' and '.join(names)} all say they are {description!r}")
    for fault in faults:
        print(f"FAILED: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
