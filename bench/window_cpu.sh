#!/usr/bin/env bash
# What vgakiosk costs in its window on a private Xvfb while it idles, and how fast it
# still answers a click:
#   - CPU time, as a share of one core, and wake-ups a second (as
#     bench/idle_figures.sh counts them), each over SECONDS: while the attract
#     show holds its pictures, while the browser waits untouched, and while the
#     program without a mouse waits for a key;
#   - the time from a button press at the X server to the program's first reading
#     that sees it, for a click during a picture's hold and for clicks on an idle
#     browser.
# The goals: at most 0.5 % of a core and 100 wake-ups a second in each state, and each
# press seen within one display frame (16.7 ms at 60 Hz).
#
#   bench/window_cpu.sh BUILD_DIR [SECONDS]   (needs Xvfb, xdotool, python3 and libXtst)
set -euo pipefail

build=$(cd "$1" && pwd)
seconds=${2:-30}
program="$build/vgakiosk"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=SCRIPTDIR/../tests/window/window_fixture.sh
source "$root/tests/window/window_fixture.sh"
# shellcheck source=idle_figures.sh
source "$root/bench/idle_figures.sh"

prepare_run

# press_latency TRACE: presses the left button (XTest), releases it 50 ms later and
# prints the milliseconds from the press to the trace's first mouse reading with the
# left button down.
press_latency() {
    python3 - "$1" <<'PY'
import ctypes, os, re, sys, time
x = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XFlush.argtypes = [ctypes.c_void_p]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
trace = open(sys.argv[1], "rb")
trace.seek(0, os.SEEK_END)
left_down = re.compile(rb"^\d+ mouse 3 [0-9A-F]{4} [0-9A-F]{3}[13579BDF] ", re.M)
pressed = time.monotonic()
xtst.XTestFakeButtonEvent(display, 1, 1, 0)
x.XFlush(display)
released = False
seen = None
text = b""
while time.monotonic() - pressed < 2:
    text += trace.read()
    if seen is None and left_down.search(text):
        seen = time.monotonic()
    if not released and time.monotonic() - pressed >= 0.05:
        xtst.XTestFakeButtonEvent(display, 1, 0, 0)
        x.XFlush(display)
        released = True
    if seen is not None and released:
        break
    time.sleep(0.0002)
if not released:
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x.XFlush(display)
print("not seen" if seen is None else "%.1f" % (1000 * (seen - pressed)))
PY
}

# No trace while counting: writing it would cost more than the host itself. The splash
# and the set-up hold take 10-12 s; then the show reads PIC1 and holds each picture 5-6 s.
make_kiosk "$work"
start_xvfb "$work"
(cd "$work" && exec "$program" map.vga cat.txt 0 >/dev/null 2>&1) &
KIOSK_PID=$!
window=$(kiosk_window)
sleep 14
echo "attract show, ${seconds} s: $(idle_figures "$KIOSK_PID" "$seconds")"

# A click during a hold brings the browser back; then nobody touches it.
click_screen_pixel "$window" 160 100 320 200
sleep 3
echo "idle browser, ${seconds} s: $(idle_figures "$KIOSK_PID" "$seconds")"
kill "$KIOSK_PID"
wait "$KIOSK_PID" 2>/dev/null || true

# Without a mouse driver the program says so and waits for a key.
(cd "$work" && exec "$program" --no-mouse map.vga cat.txt 0 >/dev/null 2>&1) &
KIOSK_PID=$!
kiosk_window >/dev/null
sleep 3
echo "waiting for a key, ${seconds} s: $(idle_figures "$KIOSK_PID" "$seconds")"
kill "$KIOSK_PID"
wait "$KIOSK_PID" 2>/dev/null || true

# With a trace, the press that ends a hold, then presses on the idle browser (beside
# the map and the buttons, where a click changes nothing), each after a quiet second.
(cd "$work" && exec "$program" --trace trace.txt map.vga cat.txt 0 >/dev/null 2>&1) &
KIOSK_PID=$!
window=$(kiosk_window)
wait_for_line "$work/trace.txt" 'file-open PIC1\.VGA' 30
sleep 2
point_at_screen_pixel "$window" 160 100 320 200
sleep 0.5
echo "press during a hold: $(press_latency "$work/trace.txt") ms"
wait_for_line "$work/trace.txt" 'file-open PIC0\.txt' 10
sleep 1
point_at_screen_pixel "$window" 500 240
latencies=()
for _ in 1 2 3 4 5; do
    sleep 1.5
    latencies+=("$(press_latency "$work/trace.txt")")
done
echo "presses on the idle browser: ${latencies[*]} ms"
