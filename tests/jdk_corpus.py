#!/usr/bin/env python3
"""tests/jdk_corpus.py: the modern syntax on Java source nobody here wrote, the
sources of the installed JDK (its src.zip), each made Shift-JIS (the few that have
characters Shift-JIS lacks are left out).

    tests/jdk_corpus.py --jmold BIN [--tag BIN] [--src-zip PATH] [--every N]
                        [--jobs N] [--classic]

Of the sources in name order, every Nth (default 4) is converted with "jmold -j";
one with a name that starts with "$" is left out, since "$" there marks a name
for renaming. Each must end with status 0 and give the tokens of its source
(tests/javatokens.py). --classic converts the same files without -j (with -r_) and
counts those whose tokens change; --tag BIN runs "jmold-tag check" on them
without -j and requires a warning on every file that -j converts otherwise
(compared by the output bytes of both conversions).

Status 0 when every requirement holds, 1 when one does not (each failure listed),
77 when no src.zip is found (ctest counts that as skipped).
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import javatokens  # noqa: E402

# Where Debian's and the Temurin packages put src.zip, the JDK 25 first: the
# figures in the docs are of that one.
SRC_ZIPS = [
    "/usr/lib/jvm/temurin-25-jdk-amd64/lib/src.zip",
    "/usr/lib/jvm/openjdk-17/src.zip",
]
SKIPPED = 77


def find_src_zip(given):
    if given:
        return given if os.path.isfile(given) else None
    for path in SRC_ZIPS:
        if os.path.isfile(path):
            return path
    root = "/usr/lib/jvm"
    if os.path.isdir(root):
        for name in sorted(os.listdir(root), reverse=True):
            for sub in ("lib/src.zip", "src.zip"):
                path = os.path.join(root, name, sub)
                if os.path.isfile(path):
                    return path
    return None


def corpus(src_zip, every):
    """(name, text) of every Nth source that Shift-JIS can hold, in name order."""
    with zipfile.ZipFile(src_zip) as z:
        names = sorted(n for n in z.namelist() if n.endswith(".java"))
        held = []
        for name in names:
            text = z.read(name).decode("utf-8")
            try:
                text.encode("shift_jis")
            except UnicodeEncodeError:
                continue
            held.append((name, text))
    return held[::every], len(held)


def has_dollar_name(tokens):
    return any(t.startswith("$") for t in tokens)


def run(args, cwd):
    r = subprocess.run(args, cwd=cwd, capture_output=True)
    return r.returncode, r.stdout


class Source:
    def __init__(self, name, text, work):
        self.name = name
        self.tokens = javatokens.tokens(text)
        self.path = os.path.join(work, "src", name)
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        with open(self.path, "wb") as f:
            f.write(text.encode("shift_jis"))

    def convert(self, jmold, switches, out):
        status, _ = run([jmold] + switches + [self.path, out], None)
        if status != 0:
            return status, None
        with open(out, "rb") as f:
            return 0, f.read()


def convert_one(source, options, work):
    """What the runs give for one source: (name, modern, classic, modern bytes,
    classic bytes), modern and classic each None when the tokens agree, else why
    not."""
    base = os.path.join(work, "out", source.name)
    os.makedirs(os.path.dirname(base), exist_ok=True)
    result = {}
    for mode, switches in (("modern", ["-j"]), ("classic", ["-r_"])):
        if mode == "classic" and not (options.classic or options.tag):
            continue
        status, out = source.convert(options.jmold, switches, base + "." + mode)
        if status != 0:
            result[mode] = ("status %d" % status, None)
            continue
        got = javatokens.tokens(out.decode("shift_jis", errors="replace"))
        k = javatokens.first_difference(source.tokens, got)
        why = None if k is None else "token %d: %.80r, not %.80r" % (k, got[k : k + 3], source.tokens[k : k + 3])
        result[mode] = (why, out)
    return source, result


def warned_files(tag, paths, work):
    """The sources "jmold-tag check" prints a warning about."""
    warned = set()
    pattern = re.compile(rb"^(.*?):\d+: warning: ", re.M)
    for k in range(0, len(paths), 200):
        status, out = run([tag, "check"] + paths[k : k + 200], work)
        if status not in (0, 1):
            raise SystemExit("jmold-tag check ended with status %d" % status)
        warned.update(m.group(1).decode("utf-8", errors="replace") for m in pattern.finditer(out))
    return warned


def report(sources, results, options, total):
    failures = []
    modern_ok = sum(1 for s in sources if results[s.name]["modern"][0] is None)
    for s in sources:
        why = results[s.name]["modern"][0]
        if why:
            failures.append("%s: -j: %s" % (s.name, why))
    print("sources: %d of %d held in Shift-JIS, every %d: %d, without a $name: %d"
          % (total, total + options.left_out, options.every, options.selected, len(sources)))
    print("jmold -j: %d of %d keep their tokens (status 0)" % (modern_ok, len(sources)))
    if options.classic or options.tag:
        kept = sum(1 for s in sources if results[s.name]["classic"][0] is None)
        failed = sum(1 for s in sources if (results[s.name]["classic"][0] or "").startswith("status"))
        changed = [s for s in sources if results[s.name]["classic"][1] != results[s.name]["modern"][1]]
        print("jmold -r_ (classic): %d of %d keep their tokens (%.0f %%), %d end with a failure; "
              "%d convert otherwise than with -j"
              % (kept, len(sources), 100.0 * kept / max(1, len(sources)), failed, len(changed)))
        if options.tag:
            warned = warned_files(options.tag, [s.path for s in sources], options.work)
            print("jmold-tag check: warnings on %d files" % len(warned))
            for s in changed:
                if s.path not in warned:
                    failures.append("%s: -j converts it otherwise, and check warns of nothing" % s.name)
    return failures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--jmold", required=True)
    p.add_argument("--tag")
    p.add_argument("--src-zip")
    p.add_argument("--every", type=int, default=4)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    p.add_argument("--classic", action="store_true")
    options = p.parse_args()
    src_zip = find_src_zip(options.src_zip)
    if not src_zip:
        print("skipped: no src.zip of a JDK (looked in %s and /usr/lib/jvm/*)" % ", ".join(SRC_ZIPS))
        return SKIPPED
    print("corpus: %s" % src_zip)
    options.jmold = os.path.abspath(options.jmold)
    if options.tag:
        options.tag = os.path.abspath(options.tag)
    selected, total = corpus(src_zip, options.every)
    options.selected = len(selected)
    with zipfile.ZipFile(src_zip) as z:
        options.left_out = sum(1 for n in z.namelist() if n.endswith(".java")) - total
    options.work = tempfile.mkdtemp(prefix="jmold-jdk-")
    try:
        sources = [Source(n, t, options.work) for n, t in selected]
        sources = [s for s in sources if not has_dollar_name(s.tokens)]
        results = {}
        with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
            for source, result in pool.map(lambda s: convert_one(s, options, options.work), sources):
                results[source.name] = result
        failures = report(sources, results, options, total)
    finally:
        shutil.rmtree(options.work, ignore_errors=True)
    for f in failures[:50]:
        print("FAIL " + f)
    if len(failures) > 50:
        print("... and %d more" % (len(failures) - 50))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
