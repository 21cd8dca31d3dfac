#!/usr/bin/env bash
# The long fuzzing run: every fuzzer for SECONDS_EACH (default 600, all at once), the
# inputs they find kept in build-fuzz/corpus/<target> so that the next long run goes on
# from there. A crash is kept as tests/fuzz/found-<target>-crash-...; once understood
# and fixed, move it into tests/fuzz/regressions/<target>/, where every run replays it.
#
#   bench/fuzz_long.sh [SECONDS_EACH]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FUZZ_CORPUS_DIR="$root/build-fuzz/corpus" exec "$root/tests/fuzz/run-fuzzers" "${1:-600}"
