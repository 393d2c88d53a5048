#!/usr/bin/env bash
# bench/compare.sh: the whole-process benchmark of jmold against cpp and tuned mcpp;
# runs compare.py with the same options (--lines N, --rounds R, --smoke, ...).
set -euo pipefail
exec python3 "$(dirname "$0")/compare.py" "$@"
