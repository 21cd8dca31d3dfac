#!/usr/bin/env bash
# The long soak: 24 hours of virtual time (or HOURS) of a seeded random visitor on the
# soak kiosk, on each adapter, with VmRSS sampled from /proc as it runs and the trace
# read through a pipe. Prints the largest resident memory of the first and of the last
# hour, and what the visitor's clicks (each held for a length of its own) did; fails on
# any error, on growth beyond 1 % or on a click that acted twice.
#
#   bench/soak.sh [BUILD_DIR] [HOURS]      (default: build, 24)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
hours=${2:-24}

cmake --build "$build" --target blackbox_tests
VGAKIOSK_SOAK_HOURS=$hours "$build/tests/blackbox_tests" --gtest_filter='Soak/*'
