#!/usr/bin/env bash
# bench/scaling.sh: the scaling series of jmold. Each series grows the work by a
# fixed factor per step (ten, or two for the hostile families) and prints time and
# peak memory, the ratios per step and whether the step stayed linear (at most 1.2
# times the factor in time).
#
#   bench/scaling.sh [--runs 5] [--series NAME]... [--build-dir DIR] [--work DIR]
#
# Series: lines (100k, 1M, 10M lines of the default mix; 10M only with 2 GiB of
# free disk), longline (10 MB, 100 MB), defines (10,000, 100,000), marked
# (10,000, 100,000 names), tables (the table-heavy families at 100,000,
# 1,000,000 and 10,000,000 units, 10M only with 6 GiB of free disk: one-line
# #defines alone, #defines each used once, enum blocks of ten with a use of each,
# lines of two marked names), depth (includes nested 20, 200 deep), chain (a
# 1,000-step macro chain used 10,000 and 100,000 times), and the hostile families,
# each point twice the last: lineends (250k to 2M short lines ended by a lone CR,
# a lone LF, LF CR), flood (10,000 to 40,000 #defines, and as many marked names,
# whose names collided in the fixed hashes the tables used before they were
# keyed), guards (a parameter substitution and an enum value that would build
# 2N^2 codes from 3N bytes, N = 15,000 to 60,000; files that each include the next
# twice, 20 to 80 deep; all three end at their guard with status 1). Every point
# runs --runs times, the points of a series interleaved round by round; times are
# medians, a step's ratio is the median of its per-round ratios, and peak memory
# is the largest resident size of a point's runs. Exits 1 when a step is not
# linear or a peak is over 16 MiB + 3 x (the bytes of the input, output, tag and
# map files), plus 64 MiB where a guard stops the run.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tmp=${TMPDIR:-/tmp}
# Inside the tree, so a build made from another checkout is never reused.
build_dir=$root/build-bench
work=$tmp/jmold-bench
runs=5
series=()
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --series) series+=("$2"); shift 2 ;;
    --build-dir) build_dir=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--series lines|longline|defines|marked|tables|modern|depth|chain|lineends|flood|guards]... [--build-dir DIR] [--work DIR]" >&2
       exit 2 ;;
  esac
done
# Runs cd into each input's folder: a relative --build-dir or --work is taken
# from here.
case $build_dir in /*) ;; *) build_dir=$PWD/$build_dir ;; esac
case $work in /*) ;; *) work=$PWD/$work ;; esac
[ ${#series[@]} -gt 0 ] || series=(lines longline defines marked tables modern depth chain lineends flood guards)

if [ ! -x /usr/bin/time ]; then
  apt-get install -y -qq time >/dev/null || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
fi
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$build_dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DJMOLD_TESTS=OFF -DJMOLD_BENCH=ON >/dev/null
fi
cmake --build "$build_dir" --parallel "$(nproc)" --target jmold gen_collisions >/dev/null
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
    case $1 in
      flooddefines | floodmarked)
        mkdir -p "$d"
        local hash=fnv
        [ "$1" = floodmarked ] && hash=std
        "$build_dir/bench/gen_collisions" "$hash" "$2" > "$d/names.txt" &&
          python3 "$here/gen_scaling.py" "$1" "$2" "$d" "$d/names.txt" ||
          { rm -rf "$d"; echo "cannot make $d" >&2; exit 1; } ;;
      substitute | enumvalue | includes)
        python3 "$here/gen_scaling.py" "$1" "$2" "$d"
        touch "$d/.guarded" ;;  # the run ends at a guard, with status 1
      *) python3 "$here/gen_scaling.py" "$1" "$2" "$d" ;;
    esac
  fi
  echo "$d"
}

# Runs jmold once in directory $1; sets secs and peak_kb.
run_once() {
  local d=$1 start end
  start=$(date +%s%N)
  local status=0
  (cd "$d" && /usr/bin/time -f %M -o "$d/.time" "$jmold" Main.java "$d/out.java" "$d/out.tag" "$d/out.map" >/dev/null) ||
    status=$?
  if [ "$status" -ne 0 ] && { [ ! -f "$d/.guarded" ] || [ "$status" -ne 1 ]; }; then
    echo "jmold ended with status $status on $d/Main.java" >&2
    exit 1
  fi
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

# Bytes of a file, 0 when there is none (a run stopped by a guard saves nothing).
size_of() { if [ -f "$1" ]; then stat -c %s "$1"; else echo 0; fi; }

# series TITLE FACTOR LABEL=DIR...: runs every point once per round, in an order
# that rotates from round to round, so that the machine's drift hits all points
# alike. A step's time ratio is the median of its per-round ratios; FACTOR is how
# much the work grows per step.
series() {
  local title=$1 factor=$2
  shift 2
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
    files=$(($(input_bytes "$d") + $(size_of "$d/out.java") + $(size_of "$d/out.tag") + $(size_of "$d/out.map")))
    limit=$(((16 * 1024 * 1024 + 3 * files) / 1024))
    [ -f "$d/.guarded" ] && limit=$((limit + 64 * 1024))
    if [ "$i" -gt 0 ]; then
      xt=$(printf '%.1f' "$(median "${ratios[@]}")")
      xm=$(awk -v a="$peak" -v b="$prev_peak" 'BEGIN {printf "%.1f", a / b}')
      if awk -v x="$xt" -v f="$factor" 'BEGIN {exit !(x <= 1.2 * f)}'; then verdict="linear"; else verdict="NOT LINEAR"; failed=1; fi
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
      series "default mix: 100k, 1M, 10M lines" 10 "${points[@]}" ;;
    longline)
      series "one long line: 10 MB, 100 MB" 10 \
        "10MB=$(special_input longline 10000000)" "100MB=$(special_input longline 100000000)" ;;
    defines)
      series "#defines, each then used: 10,000, 100,000" 10 \
        "10000=$(special_input defines 10000)" "100000=$(special_input defines 100000)" ;;
    marked)
      series "distinct marked names: 10,000, 100,000" 10 \
        "10000=$(special_input marked 10000)" "100000=$(special_input marked 100000)" ;;
    tables)
      avail_kb=$(df -Pk "$work" | awk 'NR == 2 {print $4}')
      for kind in defsonly defsused enums marked2; do
        points=("100k=$(special_input $kind 100000)" "1M=$(special_input $kind 1000000)")
        if [ "$avail_kb" -lt $((6 * 1024 * 1024)) ] && [ ! -f "$work/scaling-$kind-10000000/Main.java" ]; then
          echo "note: $kind at 10M skipped: $((avail_kb / 1024)) MiB free in $work, 6144 MiB needed"
        else
          points+=("10M=$(special_input $kind 10000000)")
        fi
        series "$kind: 100,000, 1,000,000, 10,000,000" 10 "${points[@]}"
      done ;;
    modern)
      series "current Java after #pragma modern: 100k, 1M lines" 10 \
        "100k=$(special_input modern 100000)" "1M=$(special_input modern 1000000)" ;;
    depth)
      series "include depth: 20, 200" 10 \
        "20=$(special_input depth 20)" "200=$(special_input depth 200)" ;;
    chain)
      series "1,000-step macro chain used 10,000 and 100,000 times" 10 \
        "10000=$(special_input chain 10000)" "100000=$(special_input chain 100000)" ;;
    lineends)
      for end in cr lf lfcr; do
        series "short lines ended by $end: 250k, 500k, 1M, 2M" 2 \
          "250k=$(special_input $end 250000)" "500k=$(special_input $end 500000)" \
          "1M=$(special_input $end 1000000)" "2M=$(special_input $end 2000000)"
      done ;;
    flood)
      series "#defines of names that collided in the old fixed hash: 10,000, 20,000, 40,000" 2 \
        "10000=$(special_input flooddefines 10000)" "20000=$(special_input flooddefines 20000)" \
        "40000=$(special_input flooddefines 40000)"
      series "marked names that collided in the old fixed hash: 10,000, 20,000, 40,000" 2 \
        "10000=$(special_input floodmarked 10000)" "20000=$(special_input floodmarked 20000)" \
        "40000=$(special_input floodmarked 40000)" ;;
    guards)
      for kind in substitute enumvalue; do
        series "$kind stopped by the size guard: N = 15,000, 30,000, 60,000" 2 \
          "15000=$(special_input $kind 15000)" "30000=$(special_input $kind 30000)" \
          "60000=$(special_input $kind 60000)"
      done
      series "files each including the next twice, stopped by the inclusion limit: 20, 40, 80" 2 \
        "20=$(special_input includes 20)" "40=$(special_input includes 40)" \
        "80=$(special_input includes 80)" ;;
    *) echo "unknown series $s" >&2; exit 2 ;;
  esac
done
echo
if [ "$failed" -ne 0 ]; then echo "some steps are not linear or over the memory limit"; exit 1; fi
echo "every step linear, every peak within the memory limit"
