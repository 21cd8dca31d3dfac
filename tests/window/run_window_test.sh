#!/usr/bin/env bash
# End-to-end tests of the window host, on a private Xvfb with the real X pointer and
# keyboard driven by xdotool.
#
#   run_window_test.sh BUILD_DIR [visit|close|no-display]
#
# visit:      a click ends the attract show, a click on a place of the map lists its
#             text (its file is opened), Esc ends the program with status 0.
# close:      closing the window ends the program as Ctrl-C does, with status 0.
# no-display: without DISPLAY or WAYLAND_DISPLAY the program ends at once with
#             status 1 and one line on standard error that names --headless.
# Without a second argument both run. Exit status 77: a tool is missing (skipped).
set -euo pipefail

build=$(cd "$1" && pwd)
which_tests=${2:-all}
program="$build/vgakiosk"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/window_fixture.sh
source "$here/window_fixture.sh"

for tool in Xvfb xdotool python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done
[[ -x "$program" ]] || { echo "no program at $program" >&2; exit 1; }

# Under AddressSanitizer: the display libraries that SDL loads (X11, Mesa, D-Bus) keep
# some memory to the end and SDL_Quit unloads them, so their leaks cannot even be
# named, let alone told apart. The program's own memory is leak-checked by the
# headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

prepare_run

fail() {
    echo "FAIL: $*" >&2
    for f in trace.txt out.txt err.txt; do
        [[ -f "$work/$f" ]] && { echo "--- $f" >&2; tail -n 40 "$work/$f" >&2; }
    done
    exit 1
}

# Waits for the kiosk to end by itself within the given seconds; its status in STATUS.
wait_for_exit() {
    local deadline=$((SECONDS + $1))
    while kill -0 "$KIOSK_PID" 2>/dev/null; do
        ((SECONDS < deadline)) || fail "the program did not end within $1 s"
        sleep 0.1
    done
    STATUS=0
    wait "$KIOSK_PID" || STATUS=$?
    KIOSK_PID=
}

test_visit() {
    start_kiosk
    local window=$WINDOW

    # Splash, set-up hold, then the attract show: PIC1 is read and held 5-6 s.
    wait_for_line "$work/trace.txt" 'file-open PIC1\.VGA' 30 || fail "no attract show"
    sleep 1
    click_screen_pixel "$window" 160 100 320 200
    # Back in the browser, which lists entry 0's text at the start of browsing.
    wait_for_line "$work/trace.txt" 'file-open PIC0\.txt' 10 || fail "the click did not end the show"
    if grep -q 'file-open PIC1\.txt' "$work/trace.txt"; then
        fail "place 1's text was opened before anyone chose it"
    fi

    # A click on place 1 of the map makes it current and lists its text.
    sleep 0.5
    click_screen_pixel "$window" 120 170
    wait_for_line "$work/trace.txt" 'file-open PIC1\.txt' 10 || fail "the map click did not reach the program"

    if command -v import >/dev/null && command -v convert >/dev/null; then
        sleep 0.3
        import -window "$window" "$work/browser.png"
        local colours
        colours=$(convert "$work/browser.png" -format '%k' info:)
        ((colours >= 4)) || fail "the window shows $colours colours, not the browser"
    fi

    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key Escape
    expect_terminated_by_user "Esc"
    echo "visit: ok"
}

# Starts the kiosk on a fresh Xvfb; its window's id in WINDOW.
start_kiosk() {
    rm -f "$work/trace.txt" "$work/out.txt" "$work/err.txt"
    make_kiosk "$work"
    start_xvfb "$work" || fail "no Xvfb"
    (cd "$work" && exec "$program" --trace trace.txt map.vga cat.txt 0 >out.txt 2>err.txt) &
    KIOSK_PID=$!
    WINDOW=$(kiosk_window) || fail "the window did not appear"
}

# The program has ended with status 0 and its one message.
expect_terminated_by_user() {
    wait_for_exit 10
    ((STATUS == 0)) || fail "exit status $STATUS after $1, not 0"
    [[ "$(cat "$work/out.txt")" == "Program terminated by user..." ]] ||
        fail "standard output was '$(cat "$work/out.txt")'"
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
}

test_close() {
    start_kiosk
    wait_for_line "$work/trace.txt" 'mode-set 13' 10 || fail "no splash"
    close_window "$WINDOW"
    expect_terminated_by_user "closing the window"
    echo "close: ok"
}

test_no_display() {
    mkdir -p "$work/nodisplay/runtime"
    make_kiosk "$work/nodisplay"
    local start=$SECONDS status=0
    (cd "$work/nodisplay" &&
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/nodisplay/runtime" \
            timeout 10 "$program" map.vga cat.txt 0 >out.txt 2>err.txt) || status=$?
    local took=$((SECONDS - start))
    ((status == 1)) || fail "exit status $status without a display, not 1"
    ((took <= 5)) || fail "it took $took s to give up"
    [[ ! -s "$work/nodisplay/out.txt" ]] || fail "standard output was not empty"
    local lines
    lines=$(wc -l <"$work/nodisplay/err.txt")
    ((lines == 1)) || fail "standard error has $lines lines: $(cat "$work/nodisplay/err.txt")"
    grep -q -- '--headless' "$work/nodisplay/err.txt" ||
        fail "the error does not name --headless: $(cat "$work/nodisplay/err.txt")"
    echo "no-display: ok"
}

case "$which_tests" in
visit) test_visit ;;
close) test_close ;;
no-display) test_no_display ;;
all) test_no_display && test_close && test_visit ;;
*) echo "unknown test $which_tests" >&2; exit 2 ;;
esac
