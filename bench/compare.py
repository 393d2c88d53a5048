#!/usr/bin/env python3
"""bench/compare.py: whole-process benchmark of jmold against cpp and tuned mcpp.

Every round runs the three tools once each on the same generated input, in an order
that rotates from round to round, because this machine's speed drifts over minutes.
The outputs are checked first (see README.md for the normalisation), then the script
prints the median wall time, the median CPU time (user + system, all threads, from
/usr/bin/time -v), MB/s, the peak memory and the ratios jmold/peer of both, each
the median of the per-round ratios. A build runs many conversions at once, so CPU
time is what a user pays; --pin runs every tool on one core (taskset), as on a
machine with no core to spare, where the wall time is the CPU time and a thread
can only take the core from the conversion.

    compare.py [--lines 1000000] [--rounds 5] [--seed 1] [--generator gen_input.py] [--pin CPU]
    compare.py --smoke          a tiny input and one round: checks, no timing claims

It builds jmold and the benchmarks in Release (-O2, no -march=native) into
--build-dir, and installs mcpp and time with apt-get when they are missing. The
smoke run also runs each micro-benchmark once, briefly.
"""

import argparse
import hashlib
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TIME = "/usr/bin/time"
CPP = ["cpp", "-P", "-undef", "-nostdinc", "-w", "-finput-charset=CP932"]
MCPP = ["mcpp", "-P", "-e", "sjis", "-W0", "-N", "-I-"]
# Without these glibc's malloc keeps giving memory back to the system and mcpp runs
# several times slower; the tuned mcpp is the fair peer.
MCPP_ENV = {"MALLOC_MMAP_THRESHOLD_": "1073741824", "MALLOC_TRIM_THRESHOLD_": "1073741824"}
SMOKE_LINES = 3000


def log(msg):
    print(msg, flush=True)


def run_checked(cmd, **kw):
    r = subprocess.run(cmd, **kw)
    if r.returncode != 0:
        sys.exit("failed (%d): %s" % (r.returncode, " ".join(cmd)))


# --- tools ----------------------------------------------------------------------

def apt_install(packages):
    if os.geteuid() != 0:
        sys.exit("missing %s; install it (apt-get install %s)" % (packages, " ".join(packages)))
    log("installing %s" % " ".join(packages))
    cmd = ["apt-get", "install", "-y", "-qq"] + packages
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    if subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL).returncode != 0:
        run_checked(["apt-get", "update", "-qq"], env=env)
        run_checked(cmd, env=env, stdout=subprocess.DEVNULL)


def ensure_tools():
    missing = []
    if not os.access(TIME, os.X_OK):
        missing.append("time")
    if shutil.which("mcpp") is None:
        missing.append("mcpp")
    if shutil.which("cpp") is None:
        missing.append("cpp")
    if missing:
        apt_install(missing)


def build(build_dir):
    """Configures (once) and builds jmold and the benchmarks; returns the paths of
    jmold, bench_normalize and micro_bench."""
    if not os.path.exists(os.path.join(build_dir, "CMakeCache.txt")):
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        run_checked(["cmake", "-S", ROOT, "-B", build_dir] + generator +
                    ["-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG",
                     "-DJMOLD_TESTS=OFF", "-DJMOLD_BENCH=ON"], stdout=subprocess.DEVNULL)
    else:
        with open(os.path.join(build_dir, "CMakeCache.txt")) as f:
            cache = f.read()
        if "CMAKE_BUILD_TYPE:STRING=Release" not in cache or "JMOLD_BENCH:BOOL=ON" not in cache:
            log("note: %s is not a Release build with JMOLD_BENCH=ON; times may mislead" % build_dir)
    run_checked(["cmake", "--build", build_dir, "--parallel", str(os.cpu_count() or 2),
                 "--target", "jmold", "bench_normalize", "micro_bench"], stdout=subprocess.DEVNULL)
    return (os.path.join(build_dir, "jmold"),
            os.path.join(build_dir, "bench", "bench_normalize"),
            os.path.join(build_dir, "bench", "micro_bench"))


def generator_stamp(generator, lines, seed):
    with open(generator, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:16]
    return "%s lines=%d seed=%d" % (digest, lines, seed)


def source_bytes(d):
    """The bytes of the sources a generator wrote, each file once."""
    return sum(os.path.getsize(os.path.join(d, n)) for n in os.listdir(d)
               if n not in ("STAMP", "manifest.json"))


def ensure_input(work, lines, seed, generator):
    """Generates the input unless an identical one is there; returns (dir, bytes)."""
    tag = "" if generator == os.path.join(HERE, "gen_input.py") else "-" + hashlib.sha256(
        generator.encode()).hexdigest()[:8]
    d = os.path.join(work, "input-%d-s%d%s" % (lines, seed, tag))
    stamp_path = os.path.join(d, "STAMP")
    stamp = generator_stamp(generator, lines, seed)
    if os.path.exists(stamp_path):
        with open(stamp_path) as f:
            saved = f.read().split("\n")
        if saved[0] == stamp:
            return d, int(saved[1])
    log("generating %d lines into %s" % (lines, d))
    r = subprocess.run([sys.executable, generator, "--lines", str(lines),
                        "--seed", str(seed), "--out", d], stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, check=True)
    log(r.stderr.decode().strip())
    # This generator prints the bytes read (fragments once per #include); another
    # one is measured by the files it wrote.
    printed = r.stdout.decode().strip()
    size = int(printed) if printed.isdigit() else source_bytes(d)
    with open(stamp_path, "w") as f:
        f.write("%s\n%d\n" % (stamp, size))
    return d, size


# --- one run --------------------------------------------------------------------

class Tool:
    def __init__(self, name, argv, output, env=None):
        self.name = name
        self.argv = argv
        self.output = output  # the file whose bytes are compared
        self.env = env
        self.times = []
        self.cpus = []
        self.peaks = []


def timed_run(tool, cwd, scratch, pin=None):
    """Runs the tool once under /usr/bin/time -v (on core pin when given); returns
    (seconds, CPU seconds, peak KiB)."""
    report = os.path.join(scratch, "time-%s.txt" % tool.name)
    env = dict(os.environ, **(tool.env or {}))
    pinned = [] if pin is None else ["taskset", "-c", str(pin)]
    # The children's usage, to the microsecond (/usr/bin/time prints hundredths).
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    r = subprocess.run(pinned + [TIME, "-v", "-o", report] + tool.argv, cwd=cwd, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if r.returncode != 0:
        sys.stderr.write(r.stderr.decode(errors="replace"))
        sys.exit("%s failed with status %d" % (tool.name, r.returncode))
    peak = None
    with open(report) as f:
        for line in f:
            if "Maximum resident set size" in line:
                peak = int(line.rsplit(":", 1)[1])
    return seconds, cpu, peak


# --- checking the outputs -------------------------------------------------------

def normalized(normalizer, mode, path):
    out = path + "." + mode
    run_checked([normalizer, mode, path, out])
    with open(out, "rb") as f:
        return f.read()


def check_outputs(tools, normalizer, scratch):
    """jmold and cpp must agree after the lines normalisation, and all three after
    the tokens normalisation (which also drops mcpp's blanks around expansions)."""
    jmold, cpp, mcpp = tools
    cpp_sjis = os.path.join(scratch, "cpp.sjis")
    with open(cpp.output, "rb") as f:
        data = f.read().decode("utf-8").encode("cp932")
    with open(cpp_sjis, "wb") as f:
        f.write(data)
    ok = True
    j_lines = normalized(normalizer, "lines", jmold.output)
    if j_lines != normalized(normalizer, "lines", cpp_sjis):
        log("MISMATCH: jmold and cpp differ (lines); see %s.lines and %s.lines" % (jmold.output, cpp_sjis))
        ok = False
    j_tokens = normalized(normalizer, "tokens", jmold.output)
    for name, path in (("cpp", cpp_sjis), ("mcpp", mcpp.output)):
        if j_tokens != normalized(normalizer, "tokens", path):
            log("MISMATCH: jmold and %s differ (tokens); see %s.tokens and %s.tokens"
                % (name, jmold.output, path))
            ok = False
    if ok:
        log("outputs identical: %d lines (%d bytes) after normalisation"
            % (j_lines.count(b"\n"), len(j_lines)))
    return ok


def check_with_manifest(tools, checker, manifest, scratch):
    """For a generator that writes a manifest and ships a checker (as
    ../shared/bench does): every output must pass it with the same token digest.
    Its inputs continue #define lines with a backslash, where jmold keeps the line
    break, so the line layouts differ and only the tokens are compared."""
    digests = {}
    for t in tools:
        path, enc = t.output, "cp932"
        if t.name == "cpp":
            enc = "utf-8"
        r = subprocess.run([sys.executable, checker, manifest, path, "--encoding", enc],
                           capture_output=True)
        line = r.stdout.decode().strip()
        log("%s: %s" % (t.name, line))
        if r.returncode != 0 or not line.startswith("ok "):
            return False
        digests[t.name] = line.split()[1]
    if len(set(digests.values())) != 1:
        log("MISMATCH: token digests differ: %s" % digests)
        return False
    log("outputs identical token for token (digest %s)" % digests["jmold"])
    return True


def check_detects_changes(normalizer, path, scratch):
    """The normalisation must not hide a real difference: a changed digit and two
    words joined are both still seen. Returns False when one is not."""
    with open(path, "rb") as f:
        data = f.read()
    good = normalized(normalizer, "tokens", path)
    for old, new in ((b"0", b"1"), (b"int ", b"int")):
        at = data.find(old, len(data) // 2)
        if at < 0:
            continue
        bad = os.path.join(scratch, "changed.java")
        with open(bad, "wb") as f:
            f.write(data[:at] + new + data[at + len(old):])
        if normalized(normalizer, "tokens", bad) == good:
            log("the normalisation hides a change of %r to %r" % (old, new))
            return False
    return True


# --- report ---------------------------------------------------------------------

def report(tools, input_bytes, rounds, smoke, jmold_files):
    jmold = tools[0]
    print()
    if smoke:
        print("smoke run: 1 round on a tiny input; the times below mean nothing")
    print("input: %.1f MB (%d bytes read, includes counted each time), %d round(s)"
          % (input_bytes / 1e6, input_bytes, rounds))
    print("%-6s %10s %9s %12s %14s %10s %12s" % ("tool", "median s", "MB/s", "peak MiB", "jmold/tool",
                                                "CPU s", "jmold/tool"))
    for t in tools:
        med = statistics.median(t.times)
        ratios = [a / b for a, b in zip(jmold.times, t.times)]
        ratio = "" if t is jmold else "%.3f" % statistics.median(ratios)
        cpu_ratios = [a / b for a, b in zip(jmold.cpus, t.cpus) if b > 0]
        cpu_ratio = "" if t is jmold or not cpu_ratios else "%.3f" % statistics.median(cpu_ratios)
        print("%-6s %10.3f %9.1f %12.1f %14s %10.3f %12s" % (
            t.name, med, input_bytes / med / 1e6, statistics.median(t.peaks) / 1024.0, ratio,
            statistics.median(t.cpus), cpu_ratio))
    files = input_bytes + sum(os.path.getsize(p) for p in jmold_files)
    limit = 16 * 1024 * 1024 + 3 * files
    peak = max(jmold.peaks) * 1024
    print("jmold peak %.1f MiB; limit 16 MiB + 3 x %.1f MB (input, output, tag) = %.1f MiB: %s"
          % (peak / 2 ** 20, files / 1e6, limit / 2 ** 20, "within" if peak <= limit else "OVER"))
    if not smoke:
        print("per-round seconds (jmold, cpp, mcpp): " + "; ".join(
            "%.3f %.3f %.3f" % r for r in zip(*(t.times for t in tools))))
        print("per-round CPU seconds (jmold, cpp, mcpp): " + "; ".join(
            "%.3f %.3f %.3f" % r for r in zip(*(t.cpus for t in tools))))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--lines", type=int, default=1000000)
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--smoke", action="store_true", help="tiny input, one round, no timing claims")
    ap.add_argument("--generator", default=os.path.join(HERE, "gen_input.py"),
                    help="the input generator (same options as gen_input.py)")
    ap.add_argument("--pin", type=int, metavar="CPU",
                    help="run every tool on this one core (taskset -c CPU)")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "jmold-bench"),
                    help="where inputs are kept and outputs written")
    args = ap.parse_args()
    if args.smoke:
        args.lines, args.rounds = SMOKE_LINES, 1
    if args.rounds < 1:
        ap.error("--rounds must be at least 1")
    # The tools run in the input's folder: relative folders are taken from here.
    args.build_dir, args.work = os.path.abspath(args.build_dir), os.path.abspath(args.work)

    ensure_tools()
    jmold_bin, normalizer, micro = build(args.build_dir)
    input_dir, input_bytes = ensure_input(args.work, args.lines, args.seed,
                                          os.path.abspath(args.generator))
    scratch = os.path.join(args.work, "out-%d" % os.getpid())
    os.makedirs(scratch)
    out = lambda name: os.path.join(scratch, name)
    tools = [
        Tool("jmold", [jmold_bin, "Main.java", out("jmold.java"), out("jmold.tag")], out("jmold.java")),
        Tool("cpp", CPP + ["Main.java", "-o", out("cpp.java")], out("cpp.java")),
        Tool("mcpp", MCPP + ["Main.java", out("mcpp.java")], out("mcpp.java"), MCPP_ENV),
    ]
    for r in range(args.rounds):
        order = tools[r % 3:] + tools[:r % 3]
        for t in order:
            seconds, cpu, peak = timed_run(t, input_dir, scratch, args.pin)
            t.times.append(seconds)
            t.cpus.append(cpu)
            t.peaks.append(peak)
        log("round %d/%d: %s" % (r + 1, args.rounds, ", ".join(
            "%s %.3f s" % (t.name, t.times[-1]) for t in order)))
        if r == 0:
            manifest = os.path.join(input_dir, "manifest.json")
            checker = os.path.join(os.path.dirname(os.path.abspath(args.generator)), "check_output.py")
            if os.path.exists(manifest) and os.path.exists(checker):
                same = check_with_manifest(tools, checker, manifest, scratch)
            else:
                same = check_outputs(tools, normalizer, scratch)
            if not same:
                sys.exit("outputs differ; kept in %s" % scratch)
        if r == 0 and args.smoke and not check_detects_changes(normalizer, tools[0].output, scratch):
            sys.exit("the output check is too loose")
    if args.pin is not None:
        print("\nevery tool pinned to CPU %d" % args.pin)
    report(tools, input_bytes, args.rounds, args.smoke, [out("jmold.java"), out("jmold.tag")])
    if args.smoke:
        # Each micro-benchmark once, briefly: they must run, their times mean nothing.
        run_checked([micro, "--benchmark_min_time=0.001"], stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
        log("micro-benchmarks ran")
    shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
