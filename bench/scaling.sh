#!/usr/bin/env bash
# bench/scaling.sh: the scaling series of jmold. Each series grows the work ten
# times per step and prints time and peak memory, the ratios per step and whether
# the step stayed linear (at most 12 times the time for 10 times the work).
#
#   bench/scaling.sh [--runs 3] [--series NAME]... [--build-dir DIR] [--work DIR]
#
# Series: lines (100k, 1M, 10M lines of the default mix; 10M only with 2 GiB of
# free disk), longline (10 MB, 100 MB), defines (10,000, 100,000), marked
# (10,000, 100,000 names), depth (includes nested 20, 200 deep), chain (a
# 1,000-step macro chain used 10,000 and 100,000 times). Times are medians of
# --runs runs; peak memory is the largest resident size of those runs. Exits 1
# when a step is not linear or a peak is over 16 MiB + 3 x (the bytes of the
# input, output, tag and map files).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=${TMPDIR:-/tmp}
build_dir=$tmp/jmold-bench-build
work=$tmp/jmold-bench
runs=3
series=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --series) series+=("$2"); shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--series lines|longline|defines|marked|depth|chain]... [--build-dir DIR] [--work DIR]" >&2
       exit 2 ;;
  esac
done
[ ${#series[@]} -gt 0 ] || series=(lines longline defines marked depth chain)

if [ ! -x /usr/bin/time ]; then
  apt-get install -y -qq time >/dev/null || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DJMOLD_TESTS=OFF -DJMOLD_BENCH=ON >/dev/null
fi
cmake --build "$build_dir" --target jmold >/dev/null
jmold=$build_dir/jmold
mkdir -p "$work"
failed=0

# Generates the default mix of n lines unless the same one is there (the stamp is
# the one compare.py writes, so both scripts share their inputs).
mix_input() {
  local n=$1 d=$work/input-$1-s1
  local stamp
  stamp="$(sha256sum "$here/gen_input.py" | cut -c1-16) lines=$n seed=1"
  if [ ! -f "$d/STAMP" ] || [ "$(head -1 "$d/STAMP")" != "$stamp" ]; then
    rm -rf "$d"
    local size
    size=$(python3 "$here/gen_input.py" --lines "$n" --seed 1 --out "$d" 2>/dev/null)
    printf '%s\n%s\n' "$stamp" "$size" > "$d/STAMP"
  fi
  echo "$d"
}

special_input() {
  local d=$work/scaling-$1-$2
  if [ ! -f "$d/Main.java" ]; then
    rm -rf "$d"
    python3 "$here/gen_scaling.py" "$1" "$2" "$d"
  fi
  echo "$d"
}

# Runs jmold in directory $1 $runs times; sets secs (median) and peak_kb (largest).
measure() {
  local d=$1 i start end kb times=()
  peak_kb=0
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    (cd "$d" && /usr/bin/time -f %M -o "$d/.time" "$jmold" Main.java "$d/out.java" "$d/out.tag" "$d/out.map" >/dev/null) ||
      { echo "jmold failed on $d/Main.java" >&2; exit 1; }
    end=$(date +%s%N)
    times+=($((end - start)))
    kb=$(tail -1 "$d/.time")
    [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
  done
  secs=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.3f", a[int((NR+1)/2)]/1e9}')
}

# Bytes of the files jmold read (each file once; STAMP has the count with includes).
input_bytes() {
  local d=$1
  if [ -f "$d/STAMP" ]; then sed -n 2p "$d/STAMP"; return; fi
  find "$d" -maxdepth 1 -type f \( -name '*.java' -o -name '*.h' \) ! -name 'out.*' -printf '%s\n' |
    awk '{s+=$1} END {print s}'
}

prev_secs=""
prev_kb=""
header() {
  echo
  echo "== $1"
  printf '%-12s %10s %10s %8s %8s %12s  %s\n' size seconds "peak MiB" "x time" "x mem" "limit MiB" verdict
  prev_secs=""
  prev_kb=""
}

# Prints one row for the input in directory $2 labelled $1, then frees its outputs.
row() {
  local label=$1 d=$2
  measure "$d"
  local files limit_kb xt="-" xm="-" verdict="first"
  files=$(( $(input_bytes "$d") + $(stat -c %s "$d/out.java") + $(stat -c %s "$d/out.tag") + $(stat -c %s "$d/out.map") ))
  limit_kb=$(( (16 * 1024 * 1024 + 3 * files) / 1024 ))
  if [ -n "$prev_secs" ]; then
    xt=$(awk -v a="$secs" -v b="$prev_secs" 'BEGIN {printf "%.1f", a / b}')
    xm=$(awk -v a="$peak_kb" -v b="$prev_kb" 'BEGIN {printf "%.1f", a / b}')
    if awk -v x="$xt" 'BEGIN {exit !(x <= 12)}'; then verdict="linear"; else verdict="NOT LINEAR"; failed=1; fi
  fi
  if [ "$peak_kb" -gt "$limit_kb" ]; then verdict="$verdict, memory OVER"; failed=1; fi
  printf '%-12s %10s %10.1f %8s %8s %12.1f  %s\n' "$label" "$secs" "$(awk -v k="$peak_kb" 'BEGIN {print k / 1024}')" \
    "$xt" "$xm" "$(awk -v k="$limit_kb" 'BEGIN {print k / 1024}')" "$verdict"
  prev_secs=$secs
  prev_kb=$peak_kb
  rm -f "$d/out.java" "$d/out.tag" "$d/out.map" "$d/.time"
}

for s in "${series[@]}"; do
  case $s in
    lines)
      header "default mix: 100k, 1M, 10M lines"
      row 100k "$(mix_input 100000)"
      row 1M "$(mix_input 1000000)"
      avail_kb=$(df -Pk "$work" | awk 'NR == 2 {print $4}')
      if [ "$avail_kb" -lt $((2 * 1024 * 1024)) ] && [ ! -f "$work/input-10000000-s1/STAMP" ]; then
        echo "10M      skipped: $((avail_kb / 1024)) MiB free in $work, 2048 MiB needed"
      else
        row 10M "$(mix_input 10000000)"
      fi ;;
    longline)
      header "one long line: 10 MB, 100 MB"
      row 10MB "$(special_input longline 10000000)"
      row 100MB "$(special_input longline 100000000)" ;;
    defines)
      header "#defines then used: 10,000, 100,000"
      row 10000 "$(special_input defines 10000)"
      row 100000 "$(special_input defines 100000)" ;;
    marked)
      header "distinct marked names: 10,000, 100,000"
      row 10000 "$(special_input marked 10000)"
      row 100000 "$(special_input marked 100000)" ;;
    depth)
      header "include depth: 20, 200"
      row 20 "$(special_input depth 20)"
      row 200 "$(special_input depth 200)" ;;
    chain)
      header "1,000-step macro chain used 10,000 and 100,000 times"
      row 10000 "$(special_input chain 10000)"
      row 100000 "$(special_input chain 100000)" ;;
    *) echo "unknown series $s" >&2; exit 2 ;;
  esac
done
echo
if [ "$failed" -ne 0 ]; then echo "some steps are not linear or over the memory limit"; exit 1; fi
echo "every step linear, every peak within the memory limit"
