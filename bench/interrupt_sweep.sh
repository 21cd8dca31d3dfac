#!/usr/bin/env bash
# The long sweep of Ctrl-C from outside: PER_PHASE SIGINTs (default 100) at seeded
# random moments in each of the seven phases of a visit, on plain VGA and ATI, each run
# expected to end with status 0, "Program terminated by user..." and nothing on
# standard error. Prints how many interruptions were tried and where they landed.
#
#   bench/interrupt_sweep.sh [BUILD_DIR] [PER_PHASE] [SEED]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
per_phase=${2:-100}
seed=${3:-$RANDOM}

cmake --build "$build" --target blackbox_tests
VGAKIOSK_INTERRUPTS_PER_PHASE=$per_phase VGAKIOSK_SEED=$seed \
    "$build/tests/blackbox_tests" --gtest_filter='Interrupt/InterruptSignal.*'
