#!/usr/bin/env python3
"""Runs clang-tidy (the checks in .clang-tidy) over the project's own sources in a build's compile
database, in parallel, and fails on any finding.

    scripts/tidy.py BUILD_DIR [--jobs N] [--all] [FILE...]

A translation unit that passed is remembered under BUILD_DIR/tidy-passed/ by a digest of the
checks, its compile command and the contents of every file it included (from the build's
dependency records; the project's own files as the formatter would write them), so a run after a
small change looks again only at what the change reaches.
--all forgets that and looks at everything. The sources must have been built once: the dependency
records come from the build. Files named on the command line are always looked at.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN = ("app", "art", "bench", "bot", "engine", "fuzz", "game", "samples", "tests")
TIDY = os.environ.get("CLANG_TIDY", "clang-tidy-14")


def own(path):
    rel = os.path.relpath(path, ROOT)
    return not rel.startswith("..") and rel.split(os.sep)[0] in OWN


def ninja_deps(build):
    """Object file -> the files it was compiled from, as ninja recorded them."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            current = line.split(":")[0]
            deps[current] = []
        elif current is not None:
            deps[current].append(line.strip())
    return deps


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("TIDY_JOBS", len(os.sched_getaffinity(0)))))
    ap.add_argument("--all", action="store_true")
    ap.add_argument("files", nargs="*")
    args = ap.parse_args()
    build = os.path.abspath(args.build)
    if shutil.which(TIDY) is None:
        print(f"tidy: {TIDY} is not installed (scripts/setup.sh installs it)", file=sys.stderr)
        return 2
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if own(e["file"])]
    if args.files:
        wanted = {os.path.abspath(p) for p in args.files}
        entries = [e for e in entries if os.path.abspath(e["file"]) in wanted]
    # One entry per source: a file compiled into two targets is looked at once.
    entries = list({e["file"]: e for e in entries}.values())

    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
        config = f.read()
    version = subprocess.run([TIDY, "--version"], capture_output=True, text=True).stdout
    deps = ninja_deps(build)
    passed = os.path.join(build, "tidy-passed")
    if args.all:
        shutil.rmtree(passed, ignore_errors=True)
    os.makedirs(passed, exist_ok=True)
    digests = {}
    fmt = os.environ.get("CLANG_FORMAT", "clang-format-14")
    fmt = fmt if shutil.which(fmt) else None

    def read_digest(path):
        # The project's own sources count as the formatter writes them, so that a change of layout
        # alone (a reformat, say) does not make every source to be looked at again.
        try:
            if fmt and own(path) and path.endswith((".h", ".cpp")):
                out = subprocess.run([fmt, "--style=file", path], capture_output=True, cwd=ROOT)
                if out.returncode == 0:
                    return hashlib.sha256(out.stdout).hexdigest()
            with open(path, "rb") as f:
                return hashlib.sha256(f.read()).hexdigest()
        except OSError:
            return "missing"

    def file_digest(path):
        if path not in digests:
            digests[path] = read_digest(path)
        return digests[path]

    def prefetch(paths):
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            for path, d in zip(paths, pool.map(read_digest, paths)):
                digests[path] = d

    def key(entry):
        argv = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        h = hashlib.sha256(config + version.encode() + " ".join(argv).encode())
        obj = entry.get("output") or (argv[argv.index("-o") + 1] if "-o" in argv else "")
        inputs = deps.get(obj)
        if not inputs:
            return None  # not built yet: no record of what it includes, so never remembered
        for p in inputs:
            p = os.path.normpath(os.path.join(build, p))
            h.update(p.encode() + file_digest(p).encode())
        return h.hexdigest()

    prefetch(sorted({os.path.normpath(os.path.join(build, p)) for files in deps.values() for p in files}))
    todo = []
    for e in entries:
        k = key(e)
        if k is None or args.files or not os.path.exists(os.path.join(passed, k)):
            todo.append((e, k))

    def run(item):
        e, k = item
        cmd = [TIDY, "-p", build, "--quiet", "--extra-arg=-Wno-unknown-warning-option", e["file"]]
        r = subprocess.run(cmd, capture_output=True, text=True, cwd=ROOT)
        ok = r.returncode == 0
        if ok and k:
            open(os.path.join(passed, k), "w").close()
        return e["file"], ok, r.stdout

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for path, ok, out in pool.map(run, todo):
            if not ok:
                failed.append(os.path.relpath(path, ROOT))
                sys.stdout.write(out)
                sys.stdout.flush()
    print(f"tidy: {len(entries)} sources, {len(todo)} looked at, {len(failed)} with findings")
    for p in failed:
        print(f"tidy: findings in {p}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
