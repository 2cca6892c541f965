#!/usr/bin/env python3
"""Checks GitHub workflows against SchemaStore's workflow schema (vendored in schemas/), and
that every action is pinned by a full commit with its release named beside it.
Prints one line per fault; exits 1 if there was any.
Usage: check-workflows.py WORKFLOW...
"""
import json
import re
import sys
from pathlib import Path

import jsonschema
import yaml

SCHEMA = Path(__file__).resolve().parent / "schemas" / "github-workflow.json"
PINNED = re.compile(r"^[\w.-]+/[\w./-]+@[0-9a-f]{40} # v\d+(\.\d+)*$")


class WorkflowLoader(yaml.SafeLoader):
    """Reads as GitHub does: only true and false are Booleans, so the key "on" stays a key."""


WorkflowLoader.yaml_implicit_resolvers = {
    key: [(tag, regex) for tag, regex in resolvers if tag != "tag:yaml.org,2002:bool"]
    for key, resolvers in yaml.SafeLoader.yaml_implicit_resolvers.items()
}
WorkflowLoader.add_implicit_resolver("tag:yaml.org,2002:bool", re.compile(r"^(?:true|false)$"),
                                     list("tf"))


def main():
    validator = jsonschema.Draft7Validator(json.loads(SCHEMA.read_text(encoding="utf-8")))
    faults = []
    for name in sys.argv[1:]:
        text = Path(name).read_text(encoding="utf-8")
        for error in validator.iter_errors(yaml.load(text, Loader=WorkflowLoader)):
            faults.append(f"{name}: {'/'.join(map(str, error.path)) or '(top)'}: "
                          f"{error.message[:300]}")
        for number, line in enumerate(text.splitlines(), 1):
            use = re.match(r"^\s*(?:- )?uses:\s*(.*)$", line)
            if use and not use.group(1).startswith("./") and not PINNED.match(use.group(1)):
                faults.append(f"{name}:{number}: not pinned by commit: {use.group(1)}")
    for fault in faults:
        print(f"FAILED: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
