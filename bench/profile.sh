#!/usr/bin/env bash
# bench/profile.sh: counts jmold's instructions under callgrind on the default mix
# (100,000 lines unless --lines says otherwise) and prints instructions per input
# byte and the functions that spend them. Unlike seconds, the counts repeat on any
# machine with the same compiler.
#
#   bench/profile.sh [--lines 100000] [--top 25] [--build-dir DIR] [--work DIR]
#
# Builds with -O2 and -g: the same code as the benchmarks, with file names and
# inlined functions in the listing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=${TMPDIR:-/tmp}
# Inside the tree, so a build made from another checkout is never reused.
build_dir=$root/build-bench-g
work=$tmp/jmold-bench
lines=100000
top=25
while [ $# -gt 0 ]; do
  case $1 in
    --lines) lines=$2; shift 2 ;;
    --top) top=$2; shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: $0 [--lines N] [--top N] [--build-dir DIR] [--work DIR]" >&2; exit 2 ;;
  esac
done

command -v valgrind >/dev/null ||
  apt-get install -y -qq valgrind >/dev/null || { apt-get update -qq && apt-get install -y -qq valgrind >/dev/null; }
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS=-g -DJMOLD_TESTS=OFF -DJMOLD_BENCH=ON >/dev/null
fi
cmake --build "$build_dir" --parallel "$(nproc)" --target jmold >/dev/null

# The input as compare.py and scaling.sh keep it (same directory and stamp).
d=$work/input-$lines-s1
stamp="$(sha256sum "$here/gen_input.py" | cut -c1-16) lines=$lines seed=1"
if [ ! -f "$d/STAMP" ] || [ "$(head -1 "$d/STAMP")" != "$stamp" ]; then
  rm -rf "$d"
  size=$(python3 "$here/gen_input.py" --lines "$lines" --seed 1 --out "$d" 2>/dev/null)
  printf '%s\n%s\n' "$stamp" "$size" > "$d/STAMP"
fi
bytes=$(sed -n 2p "$d/STAMP")

out=$work/callgrind.out
(cd "$d" && valgrind --tool=callgrind --callgrind-out-file="$out" \
  "$build_dir/jmold" Main.java "$work/profile.java" "$work/profile.tag" >/dev/null 2>"$work/callgrind.log")
callgrind_annotate "$out" > "$work/callgrind.txt" 2>/dev/null
total=$(awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}' "$work/callgrind.txt")
echo "input: $lines lines, $bytes bytes"
echo "instructions: $total ($(awk -v t="$total" -v b="$bytes" 'BEGIN {printf "%.1f", t / b}') per input byte)"
echo
echo "functions by instructions spent in them (self; full listing in $work/callgrind.txt):"
awk -v top="$top" '/file:function/ {on = 1; next} on && NF && n < top {print substr($0, 1, 160); n++}' "$work/callgrind.txt"
rm -f "$work/profile.java" "$work/profile.tag"
