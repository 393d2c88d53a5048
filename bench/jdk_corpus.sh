#!/usr/bin/env bash
# bench/jdk_corpus.sh: the whole JDK corpus (every source of the installed JDK's
# src.zip that Shift-JIS holds) through tests/jdk_corpus.py: with -j each keeps
# its tokens, and without it, how many keep them and which ones jmold-tag check
# warns of. The ctest JdkCorpus runs every 40th of them; this runs them all, or
# every Nth with --every N.
#
#   bench/jdk_corpus.sh [--build-dir DIR] [--every N] [--src-zip PATH]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build_dir=$root/build
args=()
while [ $# -gt 0 ]; do
  case $1 in
    --build-dir) build_dir=$2; shift 2 ;;
    --every|--src-zip) args+=("$1" "$2"); shift 2 ;;
    *) echo "usage: $0 [--build-dir DIR] [--every N] [--src-zip PATH]" >&2; exit 2 ;;
  esac
done
cmake --build "$build_dir" --parallel "$(nproc)" --target jmold jmold-tag >/dev/null
exec python3 "$root/tests/jdk_corpus.py" --jmold "$build_dir/jmold" --tag "$build_dir/tag/jmold-tag" \
  --classic --every 1 "${args[@]}"
