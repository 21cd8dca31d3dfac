#!/usr/bin/env bash
# The tests on a busy machine: a preset's CTest while stress-ng keeps three CPU-bound
# processes per core running beside it, at the same priority. Every time limit in the
# tests guards against a hang, so the run must pass as it does on an idle machine.
#
#   bench/loaded_tests.sh PRESET [CPUS]
#
# PRESET is a configured and built test preset (default, sanitize). CPUS, a list for
# taskset (0,1), pins the tests and the load to those cores, as on a small machine.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:?usage: bench/loaded_tests.sh PRESET [CPUS]}
cpus=${2:-}
if [ -n "$cpus" ]; then
    cores=$(taskset -c "$cpus" nproc)
    pin=(taskset -c "$cpus")
    stress_pin=(--taskset "$cpus")
else
    cores=$(nproc)
    pin=()
    stress_pin=()
fi

# Ended with the tests, or after an hour at the latest.
stress-ng --cpu $((3 * cores)) "${stress_pin[@]}" --timeout 3600 --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT
sleep 2
echo "loaded_tests: $preset with $((3 * cores)) CPU-bound processes on $cores cores"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"${pin[@]}" ctest --preset "$preset" -j "$cores"
