#!/usr/bin/env bash
# fuzz/run-ci.sh: the fuzzing step of CI. Builds the harnesses in a tree of their
# own, replays every committed corpus entry, then runs each harness for a fixed
# number of inputs from a fixed seed, so a run is repeatable. Exits non-zero on
# any crash, sanitizer report, leak, timeout or out-of-memory; the input that
# caused it is left in the artifacts folder named in the message.
#   fuzz/run-ci.sh [BUILD_DIR]      (default: build-fuzz in the source tree)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-fuzz}"
artifacts="$build/fuzz-artifacts"

# Inputs per harness: about a minute each for one process, measured with the
# committed corpus (fuzz_convert spends its first 25 s or so replaying it: inputs
# that reach the runaway-macro guards take seconds each under the instrumentation).
declare -A runs=([fuzz_convert]=1000 [fuzz_tokenizer]=70000 [fuzz_path]=200000
                 [fuzz_classfile]=700000 [fuzz_trace]=300000)
declare -A dict=([fuzz_convert]=jmold.dict [fuzz_tokenizer]=jmold.dict [fuzz_path]=path.dict
                 [fuzz_classfile]=classfile.dict [fuzz_trace]=trace.dict)
# Class files from javac run to 5 KB; the other harnesses stay at 4 KB.
declare -A max_len=([fuzz_convert]=4096 [fuzz_tokenizer]=4096 [fuzz_path]=4096
                    [fuzz_classfile]=16384 [fuzz_trace]=4096)
harnesses=(fuzz_convert fuzz_tokenizer fuzz_path fuzz_classfile fuzz_trace)

# libFuzzer's runtime is packaged apart from clang on Debian (libclang-rt-14-dev).
if ! ls "$(clang++ -print-runtime-dir)"/libclang_rt.fuzzer*.a >/dev/null 2>&1; then
  echo "FAIL: clang's libFuzzer runtime is missing (Debian: libclang-rt-14-dev)"
  exit 1
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ \
  -DJMOLD_FUZZ=ON -DJMOLD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target "${harnesses[@]}"

rm -rf "$artifacts"
mkdir -p "$artifacts"
# The report of a finding: from its first line on, without the list of inputs run.
report() { sed -n '/ALARM\|ERROR\|paths differ\|invariant broken\|runtime error/,$p' "$1" | head -60; }

status=0
for h in "${harnesses[@]}"; do
  bin="$build/fuzz/$h"
  corpus="$root/fuzz/corpus/$h"
  log="$artifacts/$h.log"
  options=(-timeout=30 -rss_limit_mb=2048 -max_len="${max_len[$h]}" -dict="$root/fuzz/${dict[$h]}")
  echo "== $h: replaying $(ls "$corpus" | wc -l) corpus entries"
  # Given files rather than a folder, libFuzzer runs each once and stops.
  if ! "$bin" "${options[@]}" -artifact_prefix="$artifacts/$h-" "$corpus"/* \
      >"$artifacts/$h-replay.log" 2>&1; then
    echo "FAIL: $h replay; see $artifacts/$h-replay.log"
    report "$artifacts/$h-replay.log"
    status=1
    continue
  fi
  echo "== $h: ${runs[$h]} inputs from seed 1"
  scratch="$(mktemp -d)"  # new inputs land here, never in the committed corpus
  if ! "$bin" "${options[@]}" -seed=1 -runs="${runs[$h]}" -print_final_stats=1 \
      -artifact_prefix="$artifacts/$h-" "$scratch" "$corpus" >"$log" 2>&1; then
    echo "FAIL: $h; see $log"
    report "$log"
    status=1
  else
    grep -E "^#[0-9]+.*DONE|stat::(number_of_executed_units|average_exec_per_sec)" "$log"
  fi
  rm -rf "$scratch"
done

# Inputs up to 128 KiB from their first mutation on, each within the same 30 s:
# a conversion whose time grows faster than its input (a rescan per line, a hash
# chain per name) passes that budget long before such a size, while the guards
# stop every runaway in bounded time whatever the size.
h=fuzz_convert
echo "== $h: 1000 inputs up to 128 KiB from seed 1"
scratch="$(mktemp -d)"
log="$artifacts/$h-large.log"
if ! "$build/fuzz/$h" -timeout=30 -rss_limit_mb=2048 -max_len=131072 -len_control=0 \
    -dict="$root/fuzz/jmold.dict" -seed=1 -runs=1000 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$h-large-" "$scratch" "$root/fuzz/corpus/$h" >"$log" 2>&1; then
  echo "FAIL: $h with large inputs; see $log"
  report "$log"
  status=1
else
  grep -E "^#[0-9]+.*DONE|stat::(number_of_executed_units|average_exec_per_sec)" "$log"
fi
rm -rf "$scratch"
exit "$status"
