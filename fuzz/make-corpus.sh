#!/usr/bin/env bash
# fuzz/make-corpus.sh: rebuilds fuzz/corpus/<harness>/ from the committed corpus, the
# hand-written seeds in fuzz/seeds/, the bundled example and, when given, a folder
# of conversion cases (each a folder with Main.java, its included files and an
# "args" line), minimised with libFuzzer's -merge=1.
#   fuzz/make-corpus.sh BUILD_DIR [CASES_DIR] [EXTRA_DIR...]
# BUILD_DIR is a tree configured with -DJMOLD_FUZZ=ON; EXTRA_DIR holds more inputs
# for every harness (for example a long run's corpus, fuzz_<harness>/ inside it).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: make-corpus.sh BUILD_DIR [CASES_DIR] [EXTRA_DIR...]}"
cases="${2:-}"
shift $(( $# < 2 ? $# : 2 ))
max_len=4096
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target fuzz_convert fuzz_tokenizer fuzz_path >/dev/null

python3 - "$here/seeds" "$work" "$max_len" "$cases" "$here/../examples/src" <<'PY'
import os, re, sys
seeds, work, max_len, cases, example = sys.argv[1:6]
max_len = int(max_len)
out = {h: os.path.join(work, h) for h in ("convert", "tokenizer", "path")}
for d in out.values():
    os.makedirs(d)
count = {h: 0 for h in out}

def put(harness, data):
    if len(data) <= max_len:
        count[harness] += 1
        with open(os.path.join(out[harness], "seed%05d" % count[harness]), "wb") as f:
            f.write(data)

def read(path):
    with open(path, "rb") as f:
        return f.read()

for name in sorted(os.listdir(os.path.join(seeds, "convert"))):
    data = read(os.path.join(seeds, "convert", name))
    put("convert", data)
    put("convert", b"DEBUG\nN=2\nA_H=0\x00" + data)
    put("tokenizer", data)
for name in sorted(os.listdir(os.path.join(seeds, "tokenizer"))):
    put("tokenizer", read(os.path.join(seeds, "tokenizer", name)))
for name in sorted(os.listdir(os.path.join(seeds, "path"))):
    put("path", read(os.path.join(seeds, "path", name)))

include = re.compile(rb'#include\s*(?:"([^"\r\n]*)"|<([^>\r\n]*)>)')

def add_include_names(data):
    for m in include.finditer(data):
        name = m.group(1) if m.group(1) is not None else m.group(2)
        put("path", b"src/game/Main.java\x00" + name)
        put("path", b"C:\\src\\game\\Main.java\x00" + name)

# The bundled example: each file alone (the main file cut to the length limit),
# and with DEBUG defined and one header served as f.h.
if os.path.isdir(example):
    files = []
    for root, dirs, names in os.walk(example):
        dirs.sort()
        files += [os.path.join(root, n) for n in sorted(names)]
    headers = [read(f) for f in files if f.endswith(".h")]
    for f in files:
        data = read(f)
        add_include_names(data)
        for cut in (data[:max_len], b"DEBUG\x00" + data[:max_len // 2] + b"\x00" +
                    min(headers, key=len, default=b"")):
            put("convert", cut[:max_len])
        put("tokenizer", data[:max_len])

if cases:
    for case in sorted(os.listdir(cases)):
        folder = os.path.join(cases, case)
        if not os.path.isfile(os.path.join(folder, "Main.java")):
            continue
        sources = []
        for root, dirs, files in os.walk(folder):
            dirs[:] = sorted(d for d in dirs if d != "expected")
            for f in sorted(files):
                if f != "args":
                    sources.append(os.path.join(root, f))
        defines = []
        if os.path.isfile(os.path.join(folder, "args")):
            for arg in read(os.path.join(folder, "args")).split():
                if arg[:2] in (b"-d", b"-D"):
                    defines.append(arg[2:])
        main = read(os.path.join(folder, "Main.java"))
        others = [read(s) for s in sources if not s.endswith("/" + case + "/Main.java")]
        first = next((o for o in others if len(o) < max_len // 2), b"")
        put("convert", b"\n".join(defines) + b"\x00" + main + b"\x00" + first)
        for s in sources:
            data = read(s)
            put("convert", data)
            put("tokenizer", data)
            add_include_names(data)
print(" ".join("%s:%d" % kv for kv in count.items()))
PY

for h in convert tokenizer path; do
  corpus="$here/corpus/fuzz_$h"
  mkdir -p "$corpus" "$work/new_$h"
  extra=()
  for e in "$@"; do
    if [ -d "$e/fuzz_$h" ]; then extra+=("$e/fuzz_$h"); fi
  done
  # For the two source harnesses keep an input for every edge it adds, not for
  # every new hit count, so the committed corpus stays small (long runs keep their
  # full corpora); path inputs are tiny, so they keep the hit counts too.
  counters=0
  [ "$h" = path ] && counters=1
  "$build/fuzz/fuzz_$h" -merge=1 -use_counters="$counters" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 \
    "$work/new_$h" "$corpus" "$work/$h" "${extra[@]}" 2>"$work/merge_$h.log" ||
    { tail -20 "$work/merge_$h.log"; exit 1; }
  rm -rf "$corpus"
  mv "$work/new_$h" "$corpus"
  echo "fuzz_$h: $(ls "$corpus" | wc -l) files, $(cat "$corpus"/* | wc -c) bytes"
done
