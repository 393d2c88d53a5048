#!/usr/bin/env bash
# Builds and runs every test: the release build and the sanitizer build with their
# unit and end-to-end tests, the shared conformance cases when they are present,
# the install and build-integration checks, the deterministic fuzz replay when
# clang is there, and a benchmark smoke run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Build folders of its own, configured with the tests on whatever a quick start
# left cached in build/, inside a folder only its owner may enter (as a clone in
# a home folder is): the tests that run the tool as another user must pass
# wherever the build sits. A ctest stage that finds no tests fails.
root=build-run-all
release=$root/release
asan=$root/asan
mkdir -p "$root"
chmod 0700 "$root"
tests_on=(-DBUILD_TESTING=ON -DJMOLD_TESTS=ON)

echo "== release build and tests"
cmake -S . -B "$release" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests_on[@]}" >/dev/null
cmake --build "$release" -j "$jobs"
ctest --test-dir "$release" -j "$jobs" --output-on-failure --no-tests=error

echo "== address and undefined-behaviour sanitizer build and tests"
# The Maven plugin holds no C++: the release build builds and tests it.
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DJMOLD_SANITIZE=ON -DJMOLD_MAVEN_PLUGIN=OFF \
  "${tests_on[@]}" >/dev/null
cmake --build "$asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan" -j "$jobs" --output-on-failure --no-tests=error

if [ -x ../shared/conformance/check.py ] || [ -f ../shared/conformance/check.py ]; then
  echo "== conformance cases"
  python3 ../shared/conformance/check.py "$release/jmold" | tail -n 3
  python3 ../shared/conformance/check.py "$asan/jmold" | tail -n 1
fi

echo "== build integration: install, Make, CMake (Makefile and Ninja) and Ant"
bash tests/integration/run.sh "$release"

if [ -f fuzz/run-ci.sh ] && command -v clang++ >/dev/null; then
  echo "== fuzz replay and deterministic runs"
  bash fuzz/run-ci.sh
fi

if [ -f bench/compare.sh ]; then
  echo "== benchmark smoke run"
  bash bench/compare.sh --smoke
fi
echo "== all tests passed"
