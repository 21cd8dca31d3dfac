#!/usr/bin/env bash
# CPU time that vgakiosk uses in its window on a private Xvfb, as a share of one core:
# for 30 s while the attract show holds its pictures, then for 30 s while the browser
# waits for a visitor. The goal is under 3 % for each.
#
#   bench/window_cpu.sh BUILD_DIR [SECONDS]   (needs Xvfb and xdotool; ImageMagick to check the click)
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-30}
program="$build/vgakiosk"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/../tests/window/window_fixture.sh
source "$root/tests/window/window_fixture.sh"

prepare_run

ticks_per_second=$(getconf CLK_TCK)

# share PID SECONDS: the process's CPU time over the next SECONDS, in % of one core.
share() {
    local before after
    before=$(cpu_ticks "$1")
    sleep "$2"
    after=$(cpu_ticks "$1")
    awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$2" \
        'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

# window_colours: how many colours the kiosk's window shows now.
window_colours() {
    import -window "$window" "$work/window.png" && convert "$work/window.png" -format '%k' info:
}

# No trace: writing it would cost more than the host itself. The splash and the set-up
# hold take 10-12 s; then the show reads PIC1 and holds each picture 5-6 s.
make_kiosk "$work"
start_xvfb "$work"
(cd "$work" && exec "$program" map.vga cat.txt 0 >/dev/null 2>&1) &
KIOSK_PID=$!
window=$(kiosk_window)
sleep 14
echo "attract show, ${seconds} s: $(share "$KIOSK_PID" "$seconds") % of one core"

# A click during a hold brings the browser back (many colours, where a picture of the
# show has two); then nobody touches it.
click_screen_pixel "$window" 160 100 320 200
if command -v import >/dev/null && command -v convert >/dev/null; then
    for _ in $(seq 50); do
        (($(window_colours) >= 4)) && break
        sleep 0.2
    done
    (($(window_colours) >= 4)) || { echo "the browser did not come back" >&2; exit 1; }
    sleep 1
else
    sleep 3 # without ImageMagick, trust the click
fi
echo "idle browser, ${seconds} s: $(share "$KIOSK_PID" "$seconds") % of one core"

xdotool key Escape
