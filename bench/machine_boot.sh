#!/usr/bin/env bash
# The kiosk machine's figures, measured in one boot of its disk image under qemu
# (the power-on scenario of tests/machine/boot_test.py):
#   - power-on to the splash on screen, as a ratio of power-on to multi-user.target
#     in the same boot (the goal: at most 1.15);
#   - the kiosk left alone on its browser: processor time as a share of one core and
#     wake-ups a second (as bench/idle_figures.sh counts them) over 10 s,
#     read from /proc in the guest (the goals: at most 0.5 % and 100).
# Under TCG the guest's processor is emulated, so the processor share is an upper
# bound of what a real machine spends.
#
#   bench/machine_boot.sh [IMAGE PLAIN_IMAGE]   (default: those scripts/test-image wrote)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
image=${1:-$root/build-image/kiosk.img}
plain=${2:-$root/build-image/plain.img}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$root/tests/machine/boot_test.py" "$image" "$plain" "$root/build" "$work" \
    --only power_on --figures "$work/figures.json" >"$work/boot.log" || {
    cat "$work/boot.log" >&2
    exit 1
}
grep '^note:' "$work/boot.log"
cat "$work/figures.json"
