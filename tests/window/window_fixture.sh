# shellcheck shell=bash
# Shared by the window host's end-to-end test and its CPU benchmark (sourced, bash):
# a small generated kiosk, a private Xvfb, and the vgakiosk window on it.

# hang_seconds N: a limit of N seconds that guards against a hang, never a speed,
# times VGAKIOSK_TIMEOUT_SCALE (which CTest sets larger for the slower builds).
hang_seconds() {
    echo $(($1 * ${VGAKIOSK_TIMEOUT_SCALE:-1}))
}

# make_kiosk DIR: the fixed files, a map, a catalogue of two places, their pictures
# and texts. Place 0 is x 40-150, y 50-120 on the browser screen; place 1 x 60-180,
# y 140-200.
make_kiosk() {
    python3 - "$1" <<'PY'
import os, sys
d = sys.argv[1]
def raw(name, size, pattern):
    with open(os.path.join(d, name), "wb") as f:
        f.write(bytes(pattern(i) for i in range(size)))
raw("first.vga", 640 * 400, lambda i: (i // 640) & 0xFF)
raw("text1.vga", 130 * 30, lambda i: 15 if (i % 130) % 8 < 4 else 9)
raw("text2.vga", 640 * 30, lambda i: 14 if (i % 640) % 16 < 8 else 1)
raw("map.vga", 256 * 256, lambda i: 2 + ((i % 256) // 32 + (i // 256) // 32) % 2)
raw("PIC0.VGA", 640 * 400, lambda i: 0x07 if (i % 640) < 320 else 0xE0)
raw("PIC1.VGA", 640 * 400, lambda i: 0x1C if (i // 640) < 200 else 0xFF)
with open(os.path.join(d, "cat.txt"), "w") as f:
    f.write("1\n50,40,120,150\nPIC0.VGA\n140,60,200,180\nPIC1.VGA\n")
with open(os.path.join(d, "PIC0.txt"), "w") as f:
    f.write("The first place\r\nA line about it\r\n")
with open(os.path.join(d, "PIC1.txt"), "w") as f:
    f.write("The second place\r\n")
PY
}

# start_xvfb DIR: an Xvfb of 1024x768 on a display it picks itself; sets DISPLAY and
# XVFB_PID (for the caller to end it).
start_xvfb() {
    local fd_file="$1/xvfb-display"
    : >"$fd_file"
    Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$fd_file" >/dev/null 2>&1 &
    # shellcheck disable=SC2034
    XVFB_PID=$!
    for _ in $(seq $((100 * $(hang_seconds 1)))); do
        if [[ -s "$fd_file" ]]; then
            DISPLAY=":$(tr -d '[:space:]' <"$fd_file")"
            export DISPLAY
            return 0
        fi
        sleep 0.05
    done
    echo "Xvfb did not start" >&2
    return 1
}

# wait_for_line FILE PATTERN SECONDS: until a line of FILE matches the extended regex
# (SECONDS as hang_seconds scales them).
wait_for_line() {
    local deadline=$((SECONDS + $(hang_seconds "$3")))
    while ((SECONDS < deadline)); do
        if [[ -f "$1" ]] && grep -Eq "$2" "$1"; then
            return 0
        fi
        sleep 0.1
    done
    echo "timed out waiting for '$2' in $1" >&2
    return 1
}

# kiosk_window: the id of vgakiosk's window, once it is mapped and stays the same
# (SDL may replace its first window when it sets up the renderer).
kiosk_window() {
    local id previous=
    for _ in $(seq $((100 * $(hang_seconds 1)))); do
        id=$(xdotool search --onlyvisible --name '^vgakiosk$' 2>/dev/null | tail -n 1) || true
        if [[ -n "$id" && "$id" == "$previous" ]]; then
            echo "$id"
            return 0
        fi
        previous=$id
        sleep 0.2
    done
    echo "no vgakiosk window" >&2
    return 1
}

# Where the display places each mode: tests/support/visit.py, shared with the web and
# boot tests.
VISIT_GEOMETRY=$(cd "$(dirname "${BASH_SOURCE[0]}")/../support" && pwd)/visit.py

# point_at_screen_pixel WINDOW X Y [WIDTH HEIGHT]: moves the real pointer onto pixel
# (X, Y) of the mode shown in the window (default 640x480), letterboxed at 4:3 as the
# window host shows it.
point_at_screen_pixel() {
    local window=$1 x=$2 y=$3 mode_width=${4:-640} mode_height=${5:-480}
    # The geometry comes as shell assignments; kept local, they clobber nothing.
    # shellcheck disable=SC2034
    local WIDTH HEIGHT X Y SCREEN WINDOW point
    eval "$(xdotool getwindowgeometry --shell "$window")"
    point=$(python3 "$VISIT_GEOMETRY" display-pixel "$x" "$y" "$mode_width" "$mode_height" \
        "$WIDTH" "$HEIGHT")
    # shellcheck disable=SC2086 # the point's two coordinates
    xdotool mousemove --window "$window" $point
}

# click_screen_pixel WINDOW X Y [WIDTH HEIGHT]: points at the pixel as above and
# clicks the left button there.
click_screen_pixel() {
    point_at_screen_pixel "$@"
    sleep 0.2
    xdotool click 1
}

# close_window WINDOW: asks the window to close, as a window manager's close button
# does (WM_DELETE_WINDOW); there is no window manager on the Xvfb.
close_window() {
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, event.xclient.window, 0, 0, ctypes.byref(event))
x.XFlush(display)
PY
}

# A scratch directory in $work, and at exit the kiosk and Xvfb stopped
# ($KIOSK_PID, $XVFB_PID) and the directory removed.
prepare_run() {
    work=$(mktemp -d)
    XVFB_PID=
    KIOSK_PID=
    trap cleanup_run EXIT
}

cleanup_run() {
    if [[ -n "$KIOSK_PID" ]]; then kill "$KIOSK_PID" 2>/dev/null || true; fi
    if [[ -n "$XVFB_PID" ]]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    rm -rf "$work"
}
