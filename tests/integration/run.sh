#!/usr/bin/env bash
# tests/integration/run.sh: installs jmold into a temporary prefix and checks what
# the prefix holds, then builds the bundled example (and a second small program,
# extra/) through every way of plugging jmold into a build: the CMake package with
# the Makefile and the Ninja generators, the make rule with its depfile, the Ant
# macros, and the Maven plugin with the project of maven/. Each build must
# convert every source, give a jar that prints the expected text, convert nothing
# when run again, convert only the source that includes a header after that
# header is touched, write the list file that maps a stack trace back to the
# sources, and fail with javac's error named against the source when a source
# holds a type error. The sources are one program with one
# names file: examples/program/ prints こんにちは only when its three sources give
# each marked name one name, editing a source converts only that source, and
# adding a marked name converts them all. The source of modern/, current Java,
# must build with each recipe's modern option and fail its check option without
# it. Last, every example of the README,
# docs/BUILD.md and the man pages is run as printed (snippets.py).
#
#   tests/integration/run.sh [BUILD_DIR]
#
# With BUILD_DIR (a configured build of this project) the tools are built and
# installed from there; without, a build of its own is made in the temporary folder.
# Installs the Debian packages ninja-build, ant, man-db, a JDK, and Maven with the
# plugins the Maven plugin is built with, when they are missing.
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
# Maven and the plugins that build and test the Maven plugin, offline.
command -v mvn >/dev/null || need+=(maven)
for pkg in libmaven-plugin-tools-java libmaven-compiler-plugin-java libmaven-jar-plugin-java \
           libmaven-resources-plugin-java libmaven-install-plugin-java libsurefire-java junit4; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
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
# The sources whose jmold ran in the last command, relative to $src: each recipe
# prints "Converting SOURCE with jmold" (CMake and Ant the path below the source
# folder, Make the path as given), and jmold-tag run -q nothing on success.
converted() {
  sed -n "s|^.*Converting \($src/\)\{0,1\}\(.*\) with jmold\$|\2|p" "$log" |
    sort | tr '\n' ' ' | sed 's/ $//'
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

# The stack trace of extra.Greeting, run with an argument, read through
# jmold-tag trace with a recipe's list file: its frame must name the source.
check_frame() {
  local list=$1 jar=$2 status=0
  [ -f "$list" ] || fail "no list file $list"
  "$prefix/bin/jmold-tag" trace --list "$list" -- \
    java -cp "$jar" extra.Greeting boom >"$log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || { cat "$log"; fail "$jar: extra.Greeting boom gave status $status, not 1"; }
  grep -qF "at extra.Greeting.fail($src/extra/Greeting.java:16)" "$log" ||
    { cat "$log"; fail "$list: the stack trace of extra.Greeting does not name its source"; }
}
# The classes in a jar carry their source maps: Main's names its file and its three
# headers by their paths below the source folder, extra.Greeting's its package's
# folder, and the map of each is the default stratum debuggers show.
check_smap() {
  local jar=$1 cls line
  for cls in Main Main\$Dice extra.Greeting; do
    javap -v -cp "$jar" "$cls" >"$tmp/javap.txt" 2>&1 || { cat "$tmp/javap.txt"; fail "javap $cls"; }
    grep -qx 'SourceDebugExtension:' "$tmp/javap.txt" || fail "$jar: $cls has no source map"
  done
  javap -v -cp "$jar" Main >"$tmp/javap.txt"
  for line in SMAP Main.java jmold '*S jmold' '+ 1 Main.java' '+ 2 const.h' inc/const.h \
              inc/world.h lib/dice.h '*E'; do
    grep -qxF "  $line" "$tmp/javap.txt" || fail "$jar: the source map of Main lacks $line"
  done
  javap -v -cp "$jar" extra.Greeting >"$tmp/javap.txt"
  grep -qxF "  extra/Greeting.java" "$tmp/javap.txt" ||
    fail "$jar: the source map of extra.Greeting does not name extra/Greeting.java"
}
# The modification time of a file, to the nanosecond.
mtime() { stat -c %y "$1"; }
# The program of three sources in program/: Util.java defines $farewell() before
# $greet(), Main.java calls only Util.$greet(), and Counter.java holds the $calls
# that both raise or read. Converted alone, Main.java would call farewell; with
# the program's names file Main prints こんにちは and 1. With an argument it
# throws from Counter through Util, and every frame must name its source.
check_program() {
  local list=$1 jar=$2 status=0 frame
  [ "$(java -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 -cp "$jar" program.Main)" = \
    "こんにちは"$'\n'"1" ] || fail "$jar: program.Main does not print こんにちは and 1"
  "$prefix/bin/jmold-tag" trace --list "$list" -- \
    java -cp "$jar" program.Main boom >"$log" 2>&1 || status=$?
  [ "$status" -eq 1 ] || { cat "$log"; fail "$jar: program.Main boom gave status $status, not 1"; }
  for frame in "program.Counter.fail($src/program/Counter.java:8)" \
               "program.Util.explode($src/program/Util.java:16)" \
               "program.Main.main($src/program/Main.java:10)"; do
    grep -qF "at $frame" "$log" ||
      { cat "$log"; fail "$list: the stack trace of program.Main has no frame $frame"; }
  done
}
# Touching a source of the program converts only that source; adding a marked
# name changes the names file, which converts every source; taking it out again
# does the same.
check_names_touch() {
  local what=$1 good=$tmp/Util.java.good
  shift
  touch_later "$src/program/Util.java"
  run "$@"
  expect_converted "program/Util.java" "$what: after touching program/Util.java"
  cp "$src/program/Util.java" "$good"
  printf 'class Added {\r\n\tint $added;\r\n}\r\n' >>"$src/program/Util.java"
  touch_later "$src/program/Util.java"
  run "$@"
  expect_converted "$all_sources" "$what: after adding a marked name to program/Util.java"
  cp "$good" "$src/program/Util.java"
  touch_later "$src/program/Util.java"
  run "$@"
  expect_converted "$all_sources" "$what: after taking the marked name out again"
}

# Runs a build command that must fail, its output in $log naming text.
expect_failure() {
  local what=$1 text=$2
  shift 2
  if "$@" >"$log" 2>&1; then
    cat "$log"
    fail "$what: the build passed"
  fi
  grep -qF -- "$text" "$log" || { cat "$log"; fail "$what: the build's output does not name $text"; }
}

# A source that jmold cannot convert stops the build at its first step, the names
# file, with the engine's message also in the FILE:LINE: error: form, the path as
# the build gave it (absolute, as every recipe here names the sources); without
# that source the build passes again.
check_source_error() {
  local what=$1
  shift
  mkdir -p "$src/extra"
  printf '#include "broken.h"\r\npackage extra;\r\nclass Broken { int $v; }\r\n' \
    >"$src/extra/Broken.java"
  expect_failure "$what, a source including a missing header" \
    "$src/extra/Broken.java:1: error: " "$@"
  rm "$src/extra/Broken.java"
  run "$@"
}

# jmold-tag trace wrapped around a whole build on a clean tree, then a run of
# extra.Greeting that throws: the list and the tag files are made by the build
# while trace runs, and the stack trace must still name the source.
check_wrapped_build() {
  local what=$1 list=$2 jar=$3 status=0
  shift 3
  "$prefix/bin/jmold-tag" trace --list "$list" -- \
    sh -c '"$@" >/dev/null && exec java -cp "$0" extra.Greeting boom' "$jar" "$@" >"$log" 2>&1 ||
    status=$?
  [ "$status" -eq 1 ] || { cat "$log"; fail "$what: the wrapped build and run gave status $status, not 1"; }
  grep -qF "at extra.Greeting.fail($src/extra/Greeting.java:16)" "$log" ||
    { cat "$log"; fail "$what: trace wrapped around a clean build does not name the source"; }
}

# The classes carry their local variables (javac -g), so debuggers show them.
check_debug_info() {
  javap -l -cp "$1" Main | grep -q 'LocalVariableTable' ||
    fail "$1: Main was compiled without -g"
}

# javac's options as a recipe passes them, on the program of options/, which calls
# the library jar $lib: the jar on the classpath, release 11 (class file version
# 55), the -Xlint:rawtypes warning (in $log), and the local variables of -g.
check_javac_options() {
  local what=$1 classes=$2
  javap -v -cp "$classes" opt.UsesLib | grep -q 'major version: 55' ||
    fail "$what: opt.UsesLib was not compiled for release 11"
  javap -l -cp "$classes" opt.UsesLib | grep -q 'LocalVariableTable' ||
    fail "$what: opt.UsesLib was compiled without -g"
  grep -qF '[rawtypes]' "$log" || { cat "$log"; fail "$what: javac gave no -Xlint:rawtypes warning"; }
  [ "$(java -cp "$classes:$lib" opt.UsesLib)" = lib ] || fail "$what: opt.UsesLib does not print lib"
}

# Converted with separate names (the opt-out), program/Util.java and
# program/Main.java number their names on their own: greet is the second function
# of Util.java and the first of Main.java, and no names file is made.
check_separate_names() {
  local java=$1 what=$2
  [ -z "$(find "$java" -name '*.names')" ] || fail "$what: a names file was made"
  grep -qE $'^\tgreet +-> B$' "$java/Util.map" || fail "$what: Util.java did not number greet itself"
  grep -qE $'^\tgreet +-> A$' "$java/Main.map" || fail "$what: Main.java did not number greet itself"
}

# A type error put in line LINE of the source REL (below $src) must fail the
# build, with javac's error named as NAMED, by default javac's own "FILE:LINE: ";
# with the line put back the build passes.
check_type_error() {
  local what=$1 rel=$2 line=$3 named=$4 good=$tmp/type-error.good
  shift 4
  [ -n "$named" ] || named="$src/$rel:$line: "
  cp "$src/$rel" "$good"
  sed -i "${line}s/^/\t\tint bad = \"x\";/" "$src/$rel"
  touch_later "$src/$rel"
  expect_failure "$what, a type error in $rel" "$named" "$@"
  cp "$good" "$src/$rel"
  touch_later "$src/$rel"
  run "$@"
  expect_converted "$rel" "$what: after the type error is mended"
}

# A source deleted while a remaining one (Player.java) still calls it fails the
# build as a clean build does, its call named as NAMED: the class of the last
# build no longer stands in for it. Once the call is gone too, the jar no longer
# holds it.
check_deleted_source() {
  local what=$1 dir=$2 jar=$3 named=$4 pkg
  shift 4
  pkg=$(basename "$dir")
  printf 'package %s;\r\nclass Sound { static String $beep() { return "b"; } }\r\n' "$pkg" \
    >"$dir/Sound.java"
  printf 'package %s;\r\nclass Player { String s = Sound.$beep(); }\r\n' "$pkg" >"$dir/Player.java"
  run "$@"
  jar tf "$jar" | grep -qx "$pkg/Sound.class" || fail "$what: the jar lacks $pkg/Sound.class"
  rm "$dir/Sound.java"
  expect_failure "$what, a source calling a deleted one" "$named" "$@"
  rm "$dir/Player.java"
  run "$@"
  jar tf "$jar" | grep -q "$pkg/Sound" && fail "$what: the jar kept the class of a deleted source"
  return 0
}

# The source of modern/, current Java, built by the recipe's function BUILDER,
# which takes the recipe's modern and check options (each "yes" or ""): read in
# the modern syntax it gives a jar JAR whose Modern prints what the source says;
# checked in the classic syntax the build fails naming what that reads otherwise;
# checked in the modern syntax it passes.
check_modern() {
  local what=$1 jar=$2 builder=$3
  run "$builder" yes ""
  [ "$(java -cp "$jar" Modern)" = "it's \"BRAVE modern\" // not a comment" ] ||
    fail "$what: the modern syntax did not keep the source's current Java"
  expect_failure "$what, checked in the classic syntax" \
    "Modern.java:4: warning: enum Mood is read as a block of constants" "$builder" "" yes
  run "$builder" yes yes
}

echo "== build and install into a temporary prefix"
build=${1:-$tmp/build}
if [ $# -eq 0 ]; then
  run cmake -S "$repo" -B "$build" -G Ninja -DBUILD_TESTING=OFF
else
  # Again, so that the Maven plugin is built when its packages were installed above.
  run cmake "$build"
fi
run cmake --build "$build" -j "$(nproc)"
prefix=$tmp/prefix
run cmake --install "$build" --prefix "$prefix"

for f in bin/jmold bin/jmold-tag; do
  [ -x "$prefix/$f" ] || fail "not installed: $f"
done
version=$("$prefix/bin/jmold-tag" --version | sed 's/^jmold-tag //')
for f in share/man/man1/jmold.1 share/man/man1/jmold-tag.1 share/jmold/jmold.xml \
         lib/cmake/jmold/jmoldConfig.cmake lib/cmake/jmold/jmoldConfigVersion.cmake \
         lib/cmake/jmold/jmold_convert.cmake \
         "share/jmold/maven/org/jmold/jmold-maven-plugin/$version/jmold-maven-plugin-$version.jar" \
         "share/jmold/maven/org/jmold/jmold-maven-plugin/$version/jmold-maven-plugin-$version.pom"; do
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
cp -R "$repo/examples/program" "$src/program"
# The library jar of options/, and the program that calls it.
mkdir -p "$tmp/lib-classes"
javac -d "$tmp/lib-classes" "$here/options/lib/Lib.java"
lib=$tmp/lib.jar
jar cf "$lib" -C "$tmp/lib-classes" .
# Every source, as converted() lists them.
all_sources="Main.java extra/Greeting.java program/Counter.java program/Main.java program/Util.java"

for generator in "Unix Makefiles" Ninja; do
  echo "== CMake package, $generator generator"
  out=$tmp/cmake-${generator// /-}
  run cmake -S "$here/cmake_consumer" -B "$out" -G "$generator" \
    -DCMAKE_PREFIX_PATH="$prefix" -DSOURCE_DIR="$src"
  grep -q "^jmold_DIR:PATH=$prefix/lib/cmake/jmold$" "$out/CMakeCache.txt" ||
    fail "find_package(jmold) did not take the package from $prefix"
  run cmake --build "$out"
  expect_converted "$all_sources" "first build"
  check_jar "$out/example.jar" expected_output_debug.txt 2
  check_program "$out/java/converted.files" "$out/example.jar"
  # Below BASE_DIR each output keeps its package path.
  for f in Main.tag Main.map extra/Greeting.java extra/Greeting.tag extra/Greeting.map; do
    [ -f "$out/java/$f" ] || fail "no $f below the converted files"
  done
  [ "$(tag_files "$out/java/Main.tag" | head -n 1)" = "$src/Main.java" ] ||
    fail "the tag file does not name the absolute source path first"
  check_frame "$out/java/converted.files" "$out/example.jar"
  check_smap "$out/example.jar"
  jar_time=$(mtime "$out/example.jar")
  run cmake --build "$out"
  expect_converted "" "second build"
  [ "$(mtime "$out/example.jar")" = "$jar_time" ] || fail "the second build made the jar again"
  touch_later "$src/lib/dice.h"
  run cmake --build "$out"
  expect_converted "Main.java" "after touching lib/dice.h"
  check_smap "$out/example.jar"
  touch_later "$src/extra/greeting.h"
  run cmake --build "$out"
  expect_converted "extra/Greeting.java" "after touching extra/greeting.h"
  run cmake --build "$out"
  expect_converted "" "build after the header builds"
  check_names_touch "CMake, $generator" cmake --build "$out"
  check_program "$out/java/converted.files" "$out/example.jar"
  check_type_error "CMake, $generator" extra/Greeting.java 11 "" cmake --build "$out"
  check_source_error "CMake, $generator" cmake --build "$out"
done

echo "== CMake: a source outside BASE_DIR"
mkdir -p "$tmp/outside"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(outside NONE)' \
  'find_package(jmold REQUIRED)' \
  "jmold_convert(converted SOURCES \"$src/Main.java\" BASE_DIR \"$src/extra\")" \
  >"$tmp/outside/CMakeLists.txt"
if cmake -S "$tmp/outside" -B "$tmp/outside/build" -DCMAKE_PREFIX_PATH="$prefix" >"$log" 2>&1; then
  fail "a source outside BASE_DIR was accepted"
fi
# CMake wraps its messages: read them as one line.
tr -s '\n ' '  ' <"$log" | grep -qF "the source $src/Main.java is not below BASE_DIR" ||
  { cat "$log"; fail "the configure error does not name the source and BASE_DIR"; }

echo "== CMake: SEPARATE_NAMES"
mkdir -p "$tmp/separate"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(separate NONE)' \
  'find_package(jmold REQUIRED)' \
  "jmold_convert(converted SOURCES \"$src/program/Util.java\" \"$src/program/Main.java\"" \
  "  BASE_DIR \"$src/program\" OUTPUT_DIR java RESERVE _ SEPARATE_NAMES)" \
  'add_custom_target(convert ALL DEPENDS ${converted})' >"$tmp/separate/CMakeLists.txt"
run cmake -S "$tmp/separate" -B "$tmp/separate/build" -DCMAKE_PREFIX_PATH="$prefix"
run cmake --build "$tmp/separate/build"
check_separate_names "$tmp/separate/build/java" "CMake, SEPARATE_NAMES"

echo "== CMake: MODERN and CHECK"
cmake_modern() {
  cmake -S "$here/cmake_modern" -B "$tmp/cmake-modern" -DCMAKE_PREFIX_PATH="$prefix" \
    -DMODERN="${1:-OFF}" -DCHECK="${2:-OFF}" && cmake --build "$tmp/cmake-modern"
}
check_modern "CMake" "$tmp/cmake-modern/modern.jar" cmake_modern

echo "== make rule with the depfile"
out=$tmp/make
mkdir -p "$out"
mk=(make -C "$out" -f "$here/make/Makefile" SRC="$src" OUT="$out/java" CLASSES="$out/classes"
    JAR="$out/app.jar" DEFINES="REPEAT=3" JMOLD="$prefix/bin/jmold" JMOLD_TAG="$prefix/bin/jmold-tag")
run "${mk[@]}"
expect_converted "$all_sources" "first make"
check_jar "$out/app.jar" expected_output.txt 3
check_program "$out/java/files.txt" "$out/app.jar"
want="$out/java/Main.java: $src/Main.java $src/inc/const.h $src/inc/world.h $src/lib/dice.h"
[ "$(head -n 1 "$out/java/Main.d")" = "$want" ] ||
  fail "Main.d does not list the source and its three headers: $(head -n 1 "$out/java/Main.d")"
check_frame "$out/java/files.txt" "$out/app.jar"
check_smap "$out/app.jar"
run "${mk[@]}"
expect_converted "" "second make"
touch_later "$src/inc/const.h"
run "${mk[@]}"
expect_converted "Main.java" "make after touching inc/const.h"
check_smap "$out/app.jar"
run "${mk[@]}" SOURCE_MAPS= -B
javap -v -cp "$out/app.jar" Main | grep -q SourceDebugExtension &&
  fail "make SOURCE_MAPS= still installed source maps"
touch_later "$src/extra/greeting.h"
run "${mk[@]}"
expect_converted "extra/Greeting.java" "make after touching extra/greeting.h"
check_names_touch "make" "${mk[@]}"
check_program "$out/java/files.txt" "$out/app.jar"
check_type_error "make" extra/Greeting.java 11 "" "${mk[@]}"
check_source_error "make" "${mk[@]}"
check_debug_info "$out/app.jar"
# Other switches convert every source again, as does going back to the old ones.
run "${mk[@]}" DEFINES="REPEAT=2"
expect_converted "$all_sources" "make with other defines"
check_jar "$out/app.jar" expected_output.txt 2
run "${mk[@]}"
expect_converted "$all_sources" "make with the defines of before"
check_jar "$out/app.jar" expected_output.txt 3
# A step that fails after jmold wrote the output (here its depfile) leaves no
# output behind, so the next make converts that source again rather than keep an
# output that has lost its headers.
printf '#!/bin/sh\n[ "$1" = deps ] && exit 1\nexec %s "$@"\n' "$prefix/bin/jmold-tag" \
  >"$tmp/failing-deps"
chmod +x "$tmp/failing-deps"
touch_later "$src/Main.java"
expect_failure "make, a failing depfile step" "Error" "${mk[@]}" JMOLD_TAG="$tmp/failing-deps"
run "${mk[@]}"
expect_converted "Main.java" "make after a failed depfile step"
check_wrapped_build "make" "$out/wrapped/java/files.txt" "$out/wrapped/app.jar" \
  make -C "$out" -f "$here/make/Makefile" SRC="$src" OUT="$out/wrapped/java" \
  CLASSES="$out/wrapped/classes" JAR="$out/wrapped/app.jar" \
  JMOLD="$prefix/bin/jmold" JMOLD_TAG="$prefix/bin/jmold-tag"
# JAVACFLAGS and CLASSPATH reach javac.
run make -C "$out" -f "$here/make/Makefile" SRC="$here/options/src" OUT="$out/opt/java" \
  CLASSES="$out/opt/classes" JAR="$out/opt/app.jar" MAIN=opt.UsesLib \
  JMOLD="$prefix/bin/jmold" JMOLD_TAG="$prefix/bin/jmold-tag" CLASSPATH="$lib" \
  JAVACFLAGS="-g --release 11 -Xlint:rawtypes"
check_javac_options "make" "$out/opt/classes"

# A source that is removed leaves the jar and the names file, as in a clean build:
# one without marked names changes no file that is left (only the list of sources
# makes the jar again), one with a marked name is named in the names file's
# depfile (whose empty rule for it keeps make going).
printf 'package extra;\r\nclass Gone { int v = 1; }\r\n' >"$src/extra/Gone.java"
run "${mk[@]}"
jar tf "$out/app.jar" >"$tmp/jar.list"
grep -qx 'extra/Gone.class' "$tmp/jar.list" || fail "make: the jar lacks the class of a new source"
sleep 1.1  # the list of sources written again is newer than the jar
rm "$src/extra/Gone.java"
run "${mk[@]}"
jar tf "$out/app.jar" >"$tmp/jar.list"
grep -q 'extra/Gone' "$tmp/jar.list" && fail "make: the jar kept the class of a removed source"
printf 'package extra;\r\nclass Gone { int $goneSourceValue = 1; }\r\n' >"$src/extra/Gone.java"
run "${mk[@]}"
grep -q goneSourceValue "$out/java/program.names" || fail "make: the names file lacks a new source's name"
rm "$src/extra/Gone.java"
run "${mk[@]}"
grep -q goneSourceValue "$out/java/program.names" &&
  fail "make: the names file kept the name of a removed source"
check_jar "$out/app.jar" expected_output.txt 3

echo "== make: MODERN=yes and CHECK=yes"
make_modern() {
  make -C "$tmp" -f "$here/make/Makefile" SRC="$here/modern/src" OUT="$tmp/make-modern/java" \
    CLASSES="$tmp/make-modern/classes" JAR="$tmp/make-modern/app.jar" MAIN=Modern \
    JMOLD="$prefix/bin/jmold" JMOLD_TAG="$prefix/bin/jmold-tag" MODERN="$1" CHECK="$2"
}
check_modern "make" "$tmp/make-modern/app.jar" make_modern

echo "== Ant macros"
out=$tmp/ant
antrun=(ant -noinput -f "$here/ant/build.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml"
        -Dsrc="$src" -Dbuild="$out")
run "${antrun[@]}"
expect_converted "$all_sources" "first ant run"
check_jar "$out/example.jar" expected_output_debug.txt 2
check_program "$out/java/files.txt" "$out/example.jar"
check_frame "$out/java/files.txt" "$out/example.jar"
check_smap "$out/example.jar"
jar_time=$(mtime "$out/example.jar")
class_time=$(mtime "$out/classes/Main.class")
run "${antrun[@]}"
expect_converted "" "second ant run"
[ "$(mtime "$out/classes/Main.class")" = "$class_time" ] ||
  fail "ant: the second run wrote Main.class again"
[ "$(mtime "$out/example.jar")" = "$jar_time" ] || fail "ant: the second run made the jar again"
touch_later "$src/inc/world.h"
run "${antrun[@]}"
expect_converted "Main.java" "ant after touching inc/world.h"
check_smap "$out/example.jar"
touch_later "$src/extra/greeting.h"
run "${antrun[@]}"
expect_converted "extra/Greeting.java" "ant after touching extra/greeting.h"
check_names_touch "ant" "${antrun[@]}"
check_program "$out/java/files.txt" "$out/example.jar"
run "${antrun[@]}" -Ddefines=REPEAT=4
expect_converted "$all_sources" "ant with other defines"
check_jar "$out/example.jar" expected_output.txt 4
run "${antrun[@]}" -Ddefines=REPEAT=4
expect_converted "" "ant again with those defines"
check_type_error "ant" extra/Greeting.java 11 "" "${antrun[@]}" -Ddefines=REPEAT=4
check_source_error "ant" "${antrun[@]}" -Ddefines=REPEAT=4
check_debug_info "$out/example.jar"
check_wrapped_build "ant" "$tmp/ant-wrapped/java/files.txt" "$tmp/ant-wrapped/example.jar" \
  ant -noinput -f "$here/ant/build.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml" \
  -Dsrc="$src" -Dbuild="$tmp/ant-wrapped"
# Nested <classpath> and <compilerarg> and the release reach javac.
run ant -noinput -f "$here/ant/options.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml" \
  -Dsrc="$here/options/src" -Dlib="$lib" -Dbuild="$tmp/ant-options"
check_javac_options "ant" "$tmp/ant-options/classes"

# Each define is one argument: the quotes and the blank inside them stay.
run "${antrun[@]}" '-Ddefines=REPEAT=1 GREETING="1.2 beta"'
[ "$(java -cp "$out/example.jar" extra.Greeting)" = "1.2 beta (1/1)" ] ||
  fail "ant: the define GREETING=\"1.2 beta\" did not reach the source as written"
# A define holding Japanese, as a build file writes it, reaches the program as
# written (in Shift-JIS, the bytes jmold reads), in the C locale too, whose
# character set has no Japanese.
for locale in C C.UTF-8; do
  run env LC_ALL=$locale ant -noinput -f "$here/ant/japanese.xml" \
    -Djmold.xml="$prefix/share/jmold/jmold.xml" -Dsrc="$src" -Dbuild="$tmp/ant-$locale"
  [ "$(java -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 -cp "$tmp/ant-$locale/example.jar" \
      extra.Greeting)" = \
    "冒険 (1/1)" ] || fail "ant, LC_ALL=$locale: the define GREETING=\"冒険\" did not reach the program"
done

# Three builds with other defines in one Ant process, within a second or two:
# each jar must hold its own build's classes.
run ant -noinput -f "$here/ant/rebuilds.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml" \
  -Dsrc="$src" -Dbuild="$out"
check_jar "$out/rebuild-1.jar" expected_output.txt 5
check_jar "$out/rebuild-2.jar" expected_output_debug.txt 6
check_jar "$out/rebuild-3.jar" expected_output.txt 7

# A header that is gone while a source still includes it makes that source's
# output out of date, so the build fails where jmold cannot open it.
run "${antrun[@]}"
printf '#include "only.h"\r\npackage extra;\r\nclass Only { int v = ONLY; }\r\n' \
  >"$src/extra/Only.java"
printf '#define ONLY 1\r\n' >"$src/extra/only.h"
run "${antrun[@]}"
expect_converted "extra/Only.java" "ant with a new source"
rm "$src/extra/only.h"
expect_failure "ant, a source including a deleted header" "only.h" "${antrun[@]}"
rm "$src/extra/Only.java"
# A file in destdir that jmold did not write (no tag file beside it) is the user's.
printf 'package extra;\r\nclass Kept {}\r\n' >"$out/java/extra/Kept.java"
run "${antrun[@]}"
[ ! -e "$out/java/extra/Only.java" ] || fail "ant: the output of a deleted source was kept"
[ -e "$out/java/extra/Kept.java" ] || fail "ant: a file jmold did not write was deleted"
rm "$out/java/extra/Kept.java"
# Folders that overlap are refused before anything is converted or deleted.
mkdir -p "$tmp/overlap"
expect_failure "ant, destdir inside srcdir" "overlap: each must lie outside the other" \
  ant -noinput -f "$here/ant/build.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml" \
  -Dsrc="$tmp/overlap" -Dbuild="$tmp/overlap/build"

# The javac script <jmold-javac> writes quotes every path: a build folder whose
# name holds a quote, a blank and a command substitution builds as any other.
odd="$tmp/ant it's \$(false)"
run ant -noinput -f "$here/ant/build.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml" \
  -Dsrc="$src" -Dbuild="$odd"
check_jar "$odd/example.jar" expected_output_debug.txt 2

check_deleted_source "ant" "$src/extra" "$out/example.jar" "$src/extra/Player.java:2: " \
  "${antrun[@]}"
check_jar "$out/example.jar" expected_output_debug.txt 2

run ant -noinput -f "$here/ant/separate.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml" \
  -Dsrc="$src/program" -Dbuild="$tmp/ant-separate"
check_separate_names "$tmp/ant-separate/java" "ant, separatenames=\"true\""

echo "== Ant: modern=\"true\" and check=\"true\""
ant_modern() {
  ant -noinput -f "$here/ant/modern.xml" -Djmold.xml="$prefix/share/jmold/jmold.xml" \
    -Dbuild="$tmp/ant-modern" -Dmodern="${1:-false}" -Dcheck="${2:-false}"
}
check_modern "ant" "$tmp/ant-modern/modern.jar" ant_modern

echo "== Maven plugin"
# As a team would: the plugin installed from the prefix into a local repository
# (a symlinked copy of the system's, offline), then the project of maven/ built:
# two sources of one program, a header and DEBUG.
m2=$tmp/m2
mkdir -p "$m2"
cp -rs /usr/share/maven-repo "$m2/repository"
printf '%s\n' '<settings>' "  <localRepository>$m2/repository</localRepository>" \
  '  <offline>true</offline>' '</settings>' >"$m2/settings.xml"
mvn=(mvn -B -s "$m2/settings.xml")
plugin=$prefix/share/jmold/maven/org/jmold/jmold-maven-plugin/$version/jmold-maven-plugin-$version
run "${mvn[@]}" org.apache.maven.plugins:maven-install-plugin:3.1.0:install-file \
  -Dfile="$plugin.jar" -DpomFile="$plugin.pom"
project=$tmp/maven
cp -R "$here/maven" "$project"
src=$project/src/main/jmold
mvnrun=("${mvn[@]}" -f "$project/pom.xml" package)
jar=$project/target/jmold-example-1.0.jar
# The example's text, with its DEBUG line or without.
check_maven_jar() {
  local want="=== 洞窟の冒険 ==="
  [ "$1" = debug ] && want+=$'\n'"[デバッグ] 呼び出し 1 回"
  [ "$(java -Dfile.encoding=UTF-8 -Dstdout.encoding=UTF-8 -jar "$jar")" = "$want" ] ||
    fail "maven: $jar does not print the example's $1 text"
}
run "${mvnrun[@]}"
expect_converted "app/Main.java app/Util.java" "first Maven build"
check_maven_jar debug
[ -f "$project/target/jmold/program.names" ] || fail "maven: no names file for two sources"
for cls in app.Main app.Util; do
  javap -v -cp "$jar" "$cls" | grep -qx 'SourceDebugExtension:' ||
    fail "maven: $cls has no source map"
done
class_time=$(mtime "$project/target/classes/app/Main.class")
run "${mvnrun[@]}"
expect_converted "" "second Maven build"
[ "$(mtime "$project/target/classes/app/Main.class")" = "$class_time" ] ||
  fail "maven: the second build wrote Main.class again"
touch_later "$src/app/inc/title.h"
run "${mvnrun[@]}"
expect_converted "app/Main.java" "Maven after touching app/inc/title.h"
touch_later "$src/app/Util.java"
run "${mvnrun[@]}"
expect_converted "app/Util.java" "Maven after touching app/Util.java"
# javac's error names the source and its line, as Maven prints it.
check_type_error "maven" app/Util.java 8 "[ERROR] $src/app/Util.java:[8," "${mvnrun[@]}"
check_maven_jar debug
check_source_error "maven" "${mvnrun[@]}"
# jmold-tag trace wrapped around a clean Maven build whose compiler plugin runs
# javac as it is: trace maps Maven's FILE:[LINE,COL] errors once the goal convert
# has written the list.
rm -rf "$project/target"
cp "$src/app/Util.java" "$tmp/Util.java.good"
sed -i '8s/^/\t\tint bad = "x";/' "$src/app/Util.java"
expect_failure "maven, trace wrapped around a clean build" "[ERROR] $src/app/Util.java:[8," \
  "$prefix/bin/jmold-tag" trace --list "$project/target/jmold/files.txt" -- \
  "${mvnrun[@]}" -Djmold.traceJavac=false
cp "$tmp/Util.java.good" "$src/app/Util.java"
touch_later "$src/app/Util.java"
run "${mvnrun[@]}"
# Another define converts every source again.
sed -i 's|<define>DEBUG</define>|<define>QUIET</define>|' "$project/pom.xml"
run "${mvnrun[@]}"
expect_converted "app/Main.java app/Util.java" "Maven with other defines"
check_maven_jar plain
# A new source with a marked name changes the names file, which converts them all.
printf 'package app;\r\nclass Extra { static int $extra() { return 1; } }\r\n' \
  >"$src/app/Extra.java"
run "${mvnrun[@]}"
expect_converted "app/Extra.java app/Main.java app/Util.java" "Maven with a new source"
rm "$src/app/Extra.java"
# A file in the output folder that jmold did not write (no tag file beside it) is the user's.
kept="$project/target/generated-sources/jmold/app/Kept.java"
printf 'package app;\r\nclass Kept {}\r\n' >"$kept"
check_deleted_source "maven" "$src/app" "$jar" "[ERROR] $src/app/Player.java:[2," "${mvnrun[@]}"
for gone in generated-sources/jmold/app/Sound.java classes/app/Sound.class; do
  [ ! -e "$project/target/$gone" ] || fail "maven: $gone of a deleted source was kept"
done
[ -e "$kept" ] || fail "maven: a file jmold did not write was deleted"
rm "$kept"
# Folders that overlap are refused before anything is converted or deleted.
expect_failure "maven, the output folder inside the sources" \
  "overlap: each must lie outside the other" \
  "${mvnrun[@]}" -Djmold.outputDirectory="$src/gen"
check_maven_jar plain
# <modern> and <check>, as -Djmold.modern and -Djmold.check set them, on the
# project with the source of modern/ for its sources (its text block needs Java 15).
cp -R "$here/maven" "$tmp/maven-modern"
rm -r "$tmp/maven-modern/src/main/jmold/app"
cp "$here/modern/src/Modern.java" "$tmp/maven-modern/src/main/jmold/"
maven_modern() {
  "${mvn[@]}" -f "$tmp/maven-modern/pom.xml" package -Dmaven.compiler.release=17 \
    -Djmold.modern="${1:+true}" -Djmold.check="${2:+true}"
}
check_modern "maven" "$tmp/maven-modern/target/jmold-example-1.0.jar" maven_modern

echo "== the examples of the README, docs/BUILD.md and the man pages"
run python3 "$here/snippets.py" "$repo" "$tmp/snippets"

echo "== integration tests passed in $(($(date +%s) - started)) s"
