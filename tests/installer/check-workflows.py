#!/usr/bin/env python3
"""Checks GitHub workflows (actionlint checks their syntax and expressions) for what a release
needs of them: every action is pinned by a full commit with its release named beside it, that the token only
reads but in a job that publishes, and that every job has a time limit and runs once per ref.
Prints one line per fault; exits 1 if there was any.
Usage: check-workflows.py WORKFLOW...
"""
import re
import sys
from pathlib import Path

import yaml

PINNED = re.compile(r"^[\w.-]+/[\w./-]+@[0-9a-f]{40} # v\d+(\.\d+)*$")


class WorkflowLoader(yaml.SafeLoader):
    """Reads as GitHub does: only true and false are Booleans, so the key "on" stays a key."""


WorkflowLoader.yaml_implicit_resolvers = {
    key: [(tag, regex) for tag, regex in resolvers if tag != "tag:yaml.org,2002:bool"]
    for key, resolvers in yaml.SafeLoader.yaml_implicit_resolvers.items()
}
WorkflowLoader.add_implicit_resolver("tag:yaml.org,2002:bool", re.compile(r"^(?:true|false)$"),
                                     list("tf"))


def check_limits(name, workflow):
    faults = []
    if workflow.get("permissions") != {"contents": "read"}:
        faults.append(f"{name}: the token is not read-only by default")
    if "concurrency" not in workflow:
        faults.append(f"{name}: no concurrency group")
    for job_name, job in workflow.get("jobs", {}).items():
        if "timeout-minutes" not in job:
            faults.append(f"{name}: job {job_name} has no time limit")
        writes = [scope for scope, access in (job.get("permissions") or {}).items()
                  if access == "write"]
        if writes and not str(job.get("if", "")).startswith("startsWith(github.ref, 'refs/tags/"):
            faults.append(f"{name}: job {job_name} writes {writes} but not only for a tag")
    return faults


def main():
    faults = []
    for name in sys.argv[1:]:
        text = Path(name).read_text(encoding="utf-8")
        workflow = yaml.load(text, Loader=WorkflowLoader)
        faults += check_limits(name, workflow)
        for number, line in enumerate(text.splitlines(), 1):
            use = re.match(r"^\s*(?:- )?uses:\s*(.*)$", line)
            if use and not use.group(1).startswith("./") and not PINNED.match(use.group(1)):
                faults.append(f"{name}:{number}: not pinned by commit: {use.group(1)}")
    for fault in faults:
        print(f"FAILED: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
