#!/usr/bin/env bash
# tests/integration/run.sh: installs jmold into a temporary prefix and checks what
# the prefix holds, then builds the bundled example (and a second small program,
# extra/) through every way of plugging jmold into a build: the CMake package with
# the Makefile and the Ninja generators, the make rule with its depfile, and the
# Ant macro. Each build must convert both sources, give a jar that prints the
# expected text, convert nothing when run again, and convert only the source that
# includes a header after that header is touched.
#
#   tests/integration/run.sh [BUILD_DIR]
#
# With BUILD_DIR (a configured build of this project) the tools are built and
# installed from there; without, a build of its own is made in the temporary folder.
# Installs the Debian packages ninja-build, ant, man-db and a JDK when they are missing.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
here=$repo/tests/integration
started=$(date +%s)

need=()
command -v ninja >/dev/null || need+=(ninja-build)
command -v make >/dev/null || need+=(make)
command -v ant >/dev/null || need+=(ant)
command -v man >/dev/null || need+=(man-db)
{ command -v javac && command -v jar; } >/dev/null || need+=(default-jdk-headless)
if [ "${#need[@]}" -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" >/dev/null
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/jmold-integration.XXXXXX")
log=$tmp/log
finish() {
  local status=$?
  if [ "$status" -ne 0 ] && [ -n "${JMOLD_KEEP:-}" ]; then
    echo "kept $tmp"
  else
    rm -rf "$tmp"
  fi
}
trap finish EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Runs a build command with its output in $log, shown only when the command fails.
run() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    fail "$*"
  fi
}
# The sources whose jmold ran in the last command, relative to $src: jmold-tag run
# prints jmold's console in UTF-8, and jmold names its input after "入力 ".
converted() {
  sed -n "s|^.*入力 $src/||p" "$log" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect_converted() {
  local want=$1 what=$2 got
  got=$(converted)
  if [ "$got" != "$want" ]; then
    cat "$log"
    fail "$what: converted [$got], expected [$want]"
  fi
}
# Touches a file so that it is clearly newer than every output: Ant's <uptodate>
# lets a source be up to one second newer than its target.
touch_later() {
  sleep 1.1
  touch "$1"
}
# Runs both programs from a jar: Main must print the example's expected text
# (main_expected, below examples/) and extra.Greeting its greeting repeat times.
check_jar() {
  local jar=$1 main_expected=$2 repeat=$3 want i
  [ -f "$jar" ] || fail "no jar $jar"
  java -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 -cp "$jar" Main >"$tmp/main.out"
  cmp -s "$tmp/main.out" "$repo/examples/$main_expected" ||
    fail "$jar: Main does not print examples/$main_expected"
  want=""
  for ((i = 1; i <= repeat; i++)); do want+="こんにちは、jmold ($i/$repeat)"$'\n'; done
  [ "$(java -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 -cp "$jar" extra.Greeting)"$'\n' = "$want" ] ||
    fail "$jar: extra.Greeting does not greet $repeat times"
}
# The files a tag file names, one each, in order: the text before a line's last tab.
tag_files() {
  sed 's/\r$//; s/\t[^\t]*$//' "$1" | awk 'NF && !seen[$0]++'
}

echo "== build and install into a temporary prefix"
build=${1:-$tmp/build}
if [ $# -eq 0 ]; then
  run cmake -S "$repo" -B "$build" -G Ninja -DJMOLD_TESTS=OFF
fi
run cmake --build "$build" -j "$(nproc)" --target jmold jmold-tag
prefix=$tmp/prefix
run cmake --install "$build" --prefix "$prefix"

for f in bin/jmold bin/jmold-tag; do
  [ -x "$prefix/$f" ] || fail "not installed: $f"
done
for f in share/man/man1/jmold.1 share/man/man1/jmold-tag.1 share/jmold/jmold.xml \
         lib/cmake/jmold/jmoldConfig.cmake lib/cmake/jmold/jmoldConfigVersion.cmake \
         lib/cmake/jmold/jmold_convert.cmake; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
status=0
"$prefix/bin/jmold" >/dev/null || status=$?
[ "$status" -eq 255 ] || fail "installed jmold without arguments gave status $status, not 255"
for page in jmold jmold-tag; do
  file=$prefix/share/man/man1/$page.1
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" >"$tmp/$page.txt" 2>"$tmp/$page.warn" ||
    fail "man -l $file failed"
  [ ! -s "$tmp/$page.warn" ] || { cat "$tmp/$page.warn"; fail "man -l $file warns"; }
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "SEE ALSO"; do
    grep -q "^$section" "$tmp/$page.txt" || fail "$page.1 renders without $section"
  done
done

# One copy of the sources for all builds, so touching a header leaves the
# repository alone: the example as it is, and Greeting.java in extra/.
src=$tmp/src
cp -R "$repo/examples/src" "$src"
cp -R "$here/extra" "$src/extra"

for generator in "Unix Makefiles" Ninja; do
  echo "== CMake package, $generator generator"
  out=$tmp/cmake-${generator// /-}
  run cmake -S "$here/cmake_consumer" -B "$out" -G "$generator" \
    -DCMAKE_PREFIX_PATH="$prefix" -DEXAMPLE_DIR="$src" -DEXTRA_DIR="$src/extra"
  grep -q "^jmold_DIR:PATH=$prefix/lib/cmake/jmold$" "$out/CMakeCache.txt" ||
    fail "find_package(jmold) did not take the package from $prefix"
  run cmake --build "$out"
  expect_converted "Main.java extra/Greeting.java" "first build"
  check_jar "$out/example.jar" expected_output_debug.txt 2
  for f in Main.tag Main.map Greeting.tag Greeting.map; do
    [ -f "$out/java/$f" ] || fail "no $f beside the converted files"
  done
  [ "$(tag_files "$out/java/Main.tag" | head -n 1)" = "$src/Main.java" ] ||
    fail "the tag file does not name the absolute source path first"
  run cmake --build "$out"
  expect_converted "" "second build"
  touch_later "$src/lib/dice.h"
  run cmake --build "$out"
  expect_converted "Main.java" "after touching lib/dice.h"
  touch_later "$src/extra/greeting.h"
  run cmake --build "$out"
  expect_converted "extra/Greeting.java" "after touching extra/greeting.h"
  run cmake --build "$out"
  expect_converted "" "build after the header builds"
done

echo "== make rule with the depfile"
out=$tmp/make
mkdir -p "$out"
mk=(make -C "$out" -f "$here/make/Makefile" SRC="$src" OUT="$out/java" CLASSES="$out/classes"
    JAR="$out/app.jar" DEFINES="REPEAT=3" JMOLD="$prefix/bin/jmold" JMOLD_TAG="$prefix/bin/jmold-tag")
run "${mk[@]}"
expect_converted "Main.java extra/Greeting.java" "first make"
check_jar "$out/app.jar" expected_output.txt 3
want="$out/java/Main.java: $src/Main.java $src/inc/const.h $src/inc/world.h $src/lib/dice.h"
[ "$(head -n 1 "$out/java/Main.d")" = "$want" ] ||
  fail "Main.d does not list the source and its three headers: $(head -n 1 "$out/java/Main.d")"
run "${mk[@]}"
expect_converted "" "second make"
touch_later "$src/inc/const.h"
run "${mk[@]}"
expect_converted "Main.java" "make after touching inc/const.h"
touch_later "$src/extra/greeting.h"
run "${mk[@]}"
expect_converted "extra/Greeting.java" "make after touching extra/greeting.h"

echo "== Ant macro"
out=$tmp/ant
antrun=(ant -noinput -f "$here/ant/build.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml"
        -Dsrc="$src" -Dbuild="$out")
run "${antrun[@]}"
expect_converted "Main.java extra/Greeting.java" "first ant run"
check_jar "$out/example.jar" expected_output_debug.txt 2
run "${antrun[@]}"
expect_converted "" "second ant run"
touch_later "$src/inc/world.h"
run "${antrun[@]}"
expect_converted "Main.java" "ant after touching inc/world.h"
touch_later "$src/extra/greeting.h"
run "${antrun[@]}"
expect_converted "extra/Greeting.java" "ant after touching extra/greeting.h"
run "${antrun[@]}" -Ddefines=REPEAT=4
expect_converted "Main.java extra/Greeting.java" "ant with other defines"
check_jar "$out/example.jar" expected_output.txt 4
run "${antrun[@]}" -Ddefines=REPEAT=4
expect_converted "" "ant again with those defines"

echo "== integration tests passed in $(($(date +%s) - started)) s"
