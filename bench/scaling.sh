#!/usr/bin/env bash
# bench/scaling.sh: the scaling series of jmold. Each series grows the work ten
# times per step and prints time and peak memory, the ratios per step and whether
# the step stayed linear (at most 12 times the time for 10 times the work).
#
#   bench/scaling.sh [--runs 5] [--series NAME]... [--build-dir DIR] [--work DIR]
#
# Series: lines (100k, 1M, 10M lines of the default mix; 10M only with 2 GiB of
# free disk), longline (10 MB, 100 MB), defines (10,000, 100,000), marked
# (10,000, 100,000 names), depth (includes nested 20, 200 deep), chain (a
# 1,000-step macro chain used 10,000 and 100,000 times). Every point runs --runs
# times, the points of a series interleaved round by round; times are medians, a
# step's ratio is the median of its per-round ratios, and peak memory is the
# largest resident size of a point's runs. Exits 1 when a step is not linear or
# a peak is over 16 MiB + 3 x (the bytes of the input, output, tag and map files).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=${TMPDIR:-/tmp}
build_dir=$tmp/jmold-bench-build
work=$tmp/jmold-bench
runs=5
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
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DJMOLD_TESTS=OFF -DJMOLD_BENCH=ON >/dev/null
fi
cmake --build "$build_dir" --parallel "$(nproc)" --target jmold >/dev/null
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

# Runs jmold once in directory $1; sets secs and peak_kb.
run_once() {
  local d=$1 start end
  start=$(date +%s%N)
  (cd "$d" && /usr/bin/time -f %M -o "$d/.time" "$jmold" Main.java "$d/out.java" "$d/out.tag" "$d/out.map" >/dev/null) ||
    { echo "jmold failed on $d/Main.java" >&2; exit 1; }
  end=$(date +%s%N)
  secs=$(awk -v ns=$((end - start)) 'BEGIN {printf "%.4f", ns / 1e9}')
  peak_kb=$(tail -1 "$d/.time")
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'
}

# Bytes of the files jmold read (each file once; STAMP has the count with includes).
input_bytes() {
  local d=$1
  if [ -f "$d/STAMP" ]; then sed -n 2p "$d/STAMP"; return; fi
  find "$d" -maxdepth 1 -type f \( -name '*.java' -o -name '*.h' \) ! -name 'out.*' -printf '%s\n' |
    awk '{s+=$1} END {print s}'
}

# series TITLE LABEL=DIR...: runs every point once per round, in an order that
# rotates from round to round, so that the machine's drift hits all points alike.
# A step's time ratio is the median of its per-round ratios.
series() {
  local title=$1
  shift
  local labels=() dirs=() n=$# r i j p
  for p in "$@"; do labels+=("${p%%=*}"); dirs+=("${p#*=}"); done
  declare -A t kb
  for ((r = 0; r < runs; r++)); do
    for ((j = 0; j < n; j++)); do
      i=$(((j + r) % n))
      run_once "${dirs[$i]}"
      t[$i,$r]=$secs
      kb[$i,$r]=$peak_kb
    done
  done
  echo
  echo "== $title"
  printf '%-8s %10s %10s %8s %8s %11s  %s\n' size seconds "peak MiB" "x time" "x mem" "limit MiB" verdict
  local prev_peak=0
  for ((i = 0; i < n; i++)); do
    local times=() ratios=() peak=0 files limit xt="-" xm="-" verdict="" d=${dirs[$i]}
    for ((r = 0; r < runs; r++)); do
      times+=("${t[$i,$r]}")
      [ "${kb[$i,$r]}" -gt "$peak" ] && peak=${kb[$i,$r]}
      [ "$i" -gt 0 ] && ratios+=("$(awk -v a="${t[$i,$r]}" -v b="${t[$((i - 1)),$r]}" 'BEGIN {print a / b}')")
    done
    files=$(($(input_bytes "$d") + $(stat -c %s "$d/out.java") + $(stat -c %s "$d/out.tag") + $(stat -c %s "$d/out.map")))
    limit=$(((16 * 1024 * 1024 + 3 * files) / 1024))
    if [ "$i" -gt 0 ]; then
      xt=$(printf '%.1f' "$(median "${ratios[@]}")")
      xm=$(awk -v a="$peak" -v b="$prev_peak" 'BEGIN {printf "%.1f", a / b}')
      if awk -v x="$xt" 'BEGIN {exit !(x <= 12)}'; then verdict="linear"; else verdict="NOT LINEAR"; failed=1; fi
    fi
    if [ "$peak" -gt "$limit" ]; then verdict="${verdict:+$verdict, }memory over the limit"; failed=1; fi
    printf '%-8s %10.3f %10.1f %8s %8s %11.1f  %s\n' "${labels[$i]}" "$(median "${times[@]}")" \
      "$(awk -v k="$peak" 'BEGIN {print k / 1024}')" "$xt" "$xm" "$(awk -v k="$limit" 'BEGIN {print k / 1024}')" "$verdict"
    prev_peak=$peak
  done
  for d in "${dirs[@]}"; do rm -f "$d/out.java" "$d/out.tag" "$d/out.map" "$d/.time"; done
}

for s in "${series[@]}"; do
  case $s in
    lines)
      points=("100k=$(mix_input 100000)" "1M=$(mix_input 1000000)")
      avail_kb=$(df -Pk "$work" | awk 'NR == 2 {print $4}')
      if [ "$avail_kb" -lt $((2 * 1024 * 1024)) ] && [ ! -f "$work/input-10000000-s1/STAMP" ]; then
        echo "note: 10M lines skipped: $((avail_kb / 1024)) MiB free in $work, 2048 MiB needed"
      else
        points+=("10M=$(mix_input 10000000)")
      fi
      series "default mix: 100k, 1M, 10M lines" "${points[@]}" ;;
    longline)
      series "one long line: 10 MB, 100 MB" \
        "10MB=$(special_input longline 10000000)" "100MB=$(special_input longline 100000000)" ;;
    defines)
      series "#defines, each then used: 10,000, 100,000" \
        "10000=$(special_input defines 10000)" "100000=$(special_input defines 100000)" ;;
    marked)
      series "distinct marked names: 10,000, 100,000" \
        "10000=$(special_input marked 10000)" "100000=$(special_input marked 100000)" ;;
    depth)
      series "include depth: 20, 200" \
        "20=$(special_input depth 20)" "200=$(special_input depth 200)" ;;
    chain)
      series "1,000-step macro chain used 10,000 and 100,000 times" \
        "10000=$(special_input chain 10000)" "100000=$(special_input chain 100000)" ;;
    *) echo "unknown series $s" >&2; exit 2 ;;
  esac
done
echo
if [ "$failed" -ne 0 ]; then echo "some steps are not linear or over the memory limit"; exit 1; fi
echo "every step linear, every peak within the memory limit"
