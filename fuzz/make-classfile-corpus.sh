#!/usr/bin/env bash
# fuzz/make-classfile-corpus.sh: rebuilds fuzz/corpus/fuzz_classfile/ from the
# committed corpus, the class files javac makes of the seed sources in
# fuzz/seeds/classfile/ (Java 17 with all debugging information, Java 8 with none,
# a module) and any extra folders given, minimised with libFuzzer's -merge=1. The
# javac classes are kept whole besides, so that mutation always starts from real
# compiler output too (the merge alone keeps only the smallest inputs).
#   fuzz/make-classfile-corpus.sh BUILD_DIR [EXTRA_DIR...]
# BUILD_DIR is a tree configured with -DJMOLD_FUZZ=ON.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: make-classfile-corpus.sh BUILD_DIR [EXTRA_DIR...]}"
shift
seeds="$here/seeds/classfile"
corpus="$here/corpus/fuzz_classfile"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target fuzz_classfile >/dev/null
javac -g --release 17 -d "$work/17" "$seeds"/*.java
javac -g:none --release 8 -d "$work/8" "$seeds/Events.java"
javac --release 17 -d "$work/mod" $(find "$seeds/mod" -name '*.java' | sort)
mkdir -p "$work/javac" "$work/new" "$corpus"
n=0
for f in $(find "$work/17" "$work/8" "$work/mod" -name '*.class' | sort); do
  n=$((n + 1))
  cp "$f" "$work/javac/seed$(printf %03d $n)"
done
"$build/fuzz/fuzz_classfile" -merge=1 -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  "$work/new" "$corpus" "$work/javac" "$@" 2>"$work/merge.log" ||
  { tail -20 "$work/merge.log"; exit 1; }
# The merge names what it keeps by its SHA-1; a javac class is kept once, by its
# seed name.
for f in "$work/javac"/*; do rm -f "$work/new/$(sha1sum <"$f" | cut -c1-40)"; done
rm -rf "$corpus"
mv "$work/new" "$corpus"
cp "$work/javac"/* "$corpus/"
echo "fuzz_classfile: $(ls "$corpus" | wc -l) files, $(cat "$corpus"/* | wc -c) bytes"
