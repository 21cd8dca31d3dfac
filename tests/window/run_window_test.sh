#!/usr/bin/env bash
# End-to-end tests of the window host, on a private Xvfb with the real X pointer and
# keyboard driven by xdotool.
#
#   run_window_test.sh BUILD_DIR [visit|show-image|close|no-display|small]
#
# visit:      a click ends the attract show, a click on a place of the map lists its
#             text (its file is opened), Esc ends the program with status 0.
# show-image: as a new visitor does it, five times: "  Show Image  ", a pause, then a
#             press of 80 to 120 ms on the picture without moving the mouse, which
#             brings the browser back once and does not open the picture again.
# close:      closing the window ends the program as Ctrl-C does, with status 0.
# no-display: without DISPLAY or WAYLAND_DISPLAY the program ends at once with
#             status 1 and one line on standard error that names --headless;
#             --help, -h and --version still answer, with status 0.
# small:      the window asks for 640x480 at least; forced smaller, it shows the
#             browser filtered (blended colours) rather than dropping rows.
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

# Waits for the kiosk to end by itself within the given seconds (scaled as
# hang_seconds does); its status in STATUS.
wait_for_exit() {
    local deadline=$((SECONDS + $(hang_seconds "$1")))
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

# The lines of FILE that match the extended regex.
count_lines() {
    grep -Ec "$2" "$1" || true
}

# wait_for_count FILE PATTERN N SECONDS: until N lines of FILE match (SECONDS scaled).
wait_for_count() {
    local deadline=$((SECONDS + $(hang_seconds "$4")))
    while ((SECONDS < deadline)); do
        (($(count_lines "$1" "$2") >= $3)) && return 0
        sleep 0.05
    done
    return 1
}

test_show_image() {
    start_kiosk
    local window=$WINDOW trace=$work/trace.txt
    wait_for_line "$trace" 'file-open PIC1\.VGA' 30 || fail "no attract show"
    sleep 1
    click_screen_pixel "$window" 160 100 320 200
    wait_for_line "$trace" 'file-open PIC0\.txt' 10 || fail "the click did not end the show"
    local try views texts
    for try in 1 2 3 4 5; do
        views=$(count_lines "$trace" 'file-open PIC0\.VGA')
        texts=$(count_lines "$trace" 'file-open PIC0\.txt')
        sleep 0.5
        click_screen_pixel "$window" 320 70
        wait_for_count "$trace" 'file-open PIC0\.VGA' $((views + 1)) 10 ||
            fail "try $try: Show Image did not open the picture"
        sleep 1.5
        # A visitor's press lasts about a tenth of a second.
        xdotool mousedown 1
        sleep "$(printf '0.%03d' $((70 + 10 * try)))"
        xdotool mouseup 1
        wait_for_count "$trace" 'file-open PIC0\.txt' $((texts + 1)) 10 ||
            fail "try $try: the click on the picture did not bring the browser back"
        sleep 1
        (($(count_lines "$trace" 'file-open PIC0\.VGA') == views + 1)) ||
            fail "try $try: the click that ended the view opened the picture again"
        (($(count_lines "$trace" 'file-open PIC0\.txt') == texts + 1)) ||
            fail "try $try: the click that ended the view did more than bring the browser back"
    done
    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key Escape
    expect_terminated_by_user "Esc"
    echo "show-image: ok"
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
    # The window as it is once the program draws: on a busy machine SDL may replace
    # its first window later than kiosk_window has looked.
    WINDOW=$(kiosk_window) || fail "the window did not stay"
    close_window "$WINDOW" || fail "the window $WINDOW could not be closed"
    expect_terminated_by_user "closing the window"
    echo "close: ok"
}

test_no_display() {
    mkdir -p "$work/nodisplay/runtime"
    make_kiosk "$work/nodisplay"
    local start=$SECONDS status=0
    (cd "$work/nodisplay" &&
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/nodisplay/runtime" \
            timeout "$(hang_seconds 10)" "$program" map.vga cat.txt 0 >out.txt 2>err.txt) || status=$?
    local took=$((SECONDS - start))
    ((status == 1)) || fail "exit status $status without a display, not 1"
    ((took <= $(hang_seconds 5))) || fail "it took $took s to give up"
    [[ ! -s "$work/nodisplay/out.txt" ]] || fail "standard output was not empty"
    local lines
    lines=$(wc -l <"$work/nodisplay/err.txt")
    ((lines == 1)) || fail "standard error has $lines lines: $(cat "$work/nodisplay/err.txt")"
    grep -q -- '--headless' "$work/nodisplay/err.txt" ||
        fail "the error does not name --headless: $(cat "$work/nodisplay/err.txt")"
    local option
    for option in --help -h --version; do
        status=0
        env -u DISPLAY -u WAYLAND_DISPLAY "$program" $option >"$work/nodisplay/help.txt" 2>&1 ||
            status=$?
        ((status == 0)) || fail "$option without a display: exit status $status"
        grep -q 'vgakiosk' "$work/nodisplay/help.txt" || fail "$option printed nothing"
    done
    echo "no-display: ok"
}

# The number of colours the window shows now.
window_colours() {
    import -window "$1" "$work/shot.png"
    convert "$work/shot.png" -format '%k' info:
}

test_small() {
    command -v import >/dev/null && command -v xprop >/dev/null ||
        { echo "SKIP: import or xprop is missing" >&2; exit 77; }
    start_kiosk
    # The window as it is once the program draws: on a busy machine SDL may replace
    # its first window, or set its size hints, later than kiosk_window has looked.
    wait_for_line "$work/trace.txt" 'mode-set 13' 10 || fail "no splash"
    local window
    window=$(kiosk_window) || fail "the window did not stay"
    xprop -id "$window" WM_NORMAL_HINTS | grep -q 'minimum size: 640 by 480' ||
        fail "no minimum size of 640x480: $(xprop -id "$window" WM_NORMAL_HINTS)"
    # A click during the attract show brings the browser back, which then stays for
    # 300 s: time enough, however slow the machine, to look at it twice.
    wait_for_line "$work/trace.txt" 'file-open PIC1\.VGA' 30 || fail "no attract show"
    sleep 1
    click_screen_pixel "$window" 160 100 320 200
    local deadline=$((SECONDS + $(hang_seconds 10)))
    until (($(grep -c 'file-open PIC0\.txt' "$work/trace.txt") >= 2)); do
        ((SECONDS < deadline)) || fail "the click did not end the show"
        sleep 0.1
    done
    sleep 0.5
    local crisp filtered
    crisp=$(window_colours "$window")
    # No window manager enforces the minimum on the Xvfb: the window can be forced
    # smaller, as a small display would make it.
    xdotool windowsize "$window" 400 300
    sleep 1
    filtered=$(window_colours "$window")
    ((crisp <= 20)) || fail "at full size the browser shows $crisp colours, not its own"
    ((filtered > 2 * crisp)) ||
        fail "at 400x300 the window shows $filtered colours (crisp: $crisp): not filtered"
    xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key Escape
    expect_terminated_by_user "Esc"
    echo "small: ok"
}

case "$which_tests" in
visit) test_visit ;;
show-image) test_show_image ;;
close) test_close ;;
no-display) test_no_display ;;
small) test_small ;;
all) test_no_display && test_close && test_visit && test_show_image && test_small ;;
*) echo "unknown test $which_tests" >&2; exit 2 ;;
esac
