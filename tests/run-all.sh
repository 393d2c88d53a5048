#!/usr/bin/env bash
# Builds and runs every test: the release build and the sanitizer build with their
# unit and end-to-end tests, the shared conformance cases when they are present,
# the install and build-integration checks, the deterministic fuzz replay when
# clang is there, and a benchmark smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

echo "== release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --output-on-failure

echo "== address and undefined-behaviour sanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DJMOLD_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -j "$jobs" --output-on-failure

if [ -x ../shared/conformance/check.py ] || [ -f ../shared/conformance/check.py ]; then
  echo "== conformance cases"
  python3 ../shared/conformance/check.py build/jmold | tail -n 3
  python3 ../shared/conformance/check.py build-asan/jmold | tail -n 1
fi

echo "== build integration: install, Make, CMake (Makefile and Ninja) and Ant"
bash tests/integration/run.sh build

if [ -f fuzz/run-ci.sh ] && command -v clang++ >/dev/null; then
  echo "== fuzz replay and deterministic runs"
  bash fuzz/run-ci.sh
fi

if [ -f bench/compare.sh ]; then
  echo "== benchmark smoke run"
  bash bench/compare.sh --smoke
fi
echo "== all tests passed"
