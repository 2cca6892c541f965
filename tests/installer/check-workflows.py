#!/usr/bin/env python3
"""Checks GitHub workflows (actionlint checks their syntax and expressions) for what a release
needs of them: every action is pinned by a full commit with its release named beside it, a
container by its digest and another repository's checkout by a commit; the token only reads
but in a job that publishes, and that job runs after every other; every job has a time limit
and runs once per ref. A step that holds secrets installs nothing, takes them from its
environment only, and leaves no file of them behind however it ends: it is run here, with a
stand-in for the scripts it calls, once passing and once failing.
Prints one line per fault; exits 1 if there was any.
Usage: check-workflows.py WORKFLOW...
"""
import base64
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import yaml

PINNED = re.compile(r"^[\w.-]+/[\w./-]+@[0-9a-f]{40} # v\d+(\.\d+)*$")
IMAGE_BY_DIGEST = re.compile(r"^[\w./:-]+@sha256:[0-9a-f]{64}$")
COMMIT = re.compile(r"^[0-9a-f]{40}$")
INSTALLS = re.compile(r"\b(apt-get|apt|dpkg|npm|npx|pip3?|install-deps\.sh|make)\b")
# What GitHub runs a bash step with.
BASH = ["bash", "--noprofile", "--norc", "-eo", "pipefail", "-c"]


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
        if writes:
            unmet = set(workflow["jobs"]) - {job_name} - after(workflow["jobs"], job_name)
            if unmet:
                faults.append(f"{name}: job {job_name} publishes without waiting for "
                              f"{sorted(unmet)}")
    return faults


def after(jobs, job_name):
    """The jobs that must pass before this one, directly or not."""
    needs = jobs[job_name].get("needs", [])
    needs = [needs] if isinstance(needs, str) else needs
    return set(needs).union(*(after(jobs, n) for n in needs))


def check_pins(name, workflow):
    faults = []
    for job_name, job in workflow.get("jobs", {}).items():
        container = job.get("container")
        image = container.get("image") if isinstance(container, dict) else container
        if image and not IMAGE_BY_DIGEST.match(image):
            faults.append(f"{name}: job {job_name} runs in {image}, not pinned by digest")
        for step in job.get("steps", []):
            options = step.get("with") or {}
            if "repository" in options and not COMMIT.match(str(options.get("ref", ""))):
                faults.append(f"{name}: job {job_name} checks out {options['repository']} at "
                              f"{options.get('ref')}, not a commit")
    return faults


def run_secret_step(run, environment, dist_status):
    """Runs the step's script in a folder of its own with a stand-in scripts/dist.sh that ends
    with dist_status; returns the script's status, whether the stand-in saw a certificate,
    and the files left in the runner's temporary folder."""
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        (work / "scripts").mkdir()
        (work / "temp").mkdir()
        (work / "scripts" / "dist.sh").write_text(
            '[ -s "${ZELVORA_SIGN_CERT:-}" ] && touch "$RUNNER_TEMP/../saw-certificate"\n'
            f"exit {dist_status}\n")
        env = {"PATH": os.environ["PATH"], "RUNNER_TEMP": str(work / "temp"), **environment}
        status = subprocess.run(BASH + [run], cwd=work, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL).returncode
        return (status, (work / "saw-certificate").exists(),
                sorted(p.name for p in (work / "temp").iterdir()))


def check_secret_steps(name, workflow):
    faults = []
    for job_name, job in workflow.get("jobs", {}).items():
        for step in job.get("steps", []):
            env = step.get("env") or {}
            secrets = [k for k, v in env.items() if "secrets." in str(v)]
            run = step.get("run")
            if not secrets or not run:
                continue
            label = f"{name}: job {job_name}, step {step.get('name')}"
            if "${{" in run:
                faults.append(f"{label}: an expression in the script, not the environment")
            if INSTALLS.search(run):
                faults.append(f"{label}: installs while it holds secrets")
            environment = {k: (base64.b64encode(b"certificate").decode()
                               if "BASE64" in k else "secret") for k in secrets}
            for dist_status in (0, 1):
                status, saw, left = run_secret_step(run, environment, dist_status)
                if (status == 0) != (dist_status == 0):
                    faults.append(f"{label}: ended {status} after packaging ended {dist_status}")
                if not saw:
                    faults.append(f"{label}: packaging never saw the certificate")
                if left:
                    faults.append(f"{label}: left {left} behind after packaging ended "
                                  f"{dist_status}")
    return faults


def main():
    faults = []
    for name in sys.argv[1:]:
        text = Path(name).read_text(encoding="utf-8")
        workflow = yaml.load(text, Loader=WorkflowLoader)
        faults += check_limits(name, workflow)
        faults += check_pins(name, workflow)
        faults += check_secret_steps(name, workflow)
        for number, line in enumerate(text.splitlines(), 1):
            use = re.match(r"^\s*(?:- )?uses:\s*(.*)$", line)
            if use and not use.group(1).startswith("./") and not PINNED.match(use.group(1)):
                faults.append(f"{name}:{number}: not pinned by commit: {use.group(1)}")
    for fault in faults:
        print(f"FAILED: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
