#include "host/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <cstdio>
#include <string_view>

#include "host/frame.h"
#include "host/input_queue.h"
#include "host/real_time_host.h"
#include "host/screen_changes.h"
#include "host/touch.h"
#include "host/view.h"
#include "host/web/input/web_input.h"
#include "host/web/web_page.h"
#include "platform/adapter.h"

namespace host {

namespace {

// A page left alone: each poll gives the browser this long. The page's input wakes the
// program at once, so this only paces the clock and the loops, and the page sleeps
// nearly all the time.
constexpr int IDLE_WAIT_MS = 50;
// A visitor at the kiosk: for this long after their last input the program polls as
// fast as the PC did, giving the browser a turn (to take input and show the canvas)
// every slice, so that a click shows on the next display frame.
constexpr double ACTIVE_MS = 500;
constexpr double RUN_SLICE_MS = 1;
// At most one picture a display refresh.
constexpr auto PRESENT_INTERVAL =
    std::chrono::duration_cast<PaceClock::duration>(std::chrono::duration<double>(1.0 / 60));

constexpr const char* SCREEN = "#screen";

class WebHost final : public RealTimeHost {
  public:
    WebHost();

    [[noreturn]] void power_off(int status) override;

  private:
    // The page's events queue their input as they come.
    bool read_input(InputQueue&) override { return false; }
    void hand(const HostInput& input) override;
    DisplayState display_state() override;
    void present() override;
    void rest(bool took, bool key_read) override;

    void place();
    void queue(const HostInput& input);

    static EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL on_touch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL on_resize(int type, const EmscriptenUiEvent* event, void* self);

    PcInput pc_input_;
    OneFinger finger_;
    ViewRect view_;

    Frame frame_;
    std::vector<std::uint8_t> rgba_;
    double last_input_ms_ = -ACTIVE_MS;
    double last_yield_ms_ = 0;
    ShownScreen shown_;
};

WebHost::WebHost() {
    emscripten_set_mousedown_callback(SCREEN, this, true, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_mouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, on_mouse);
    emscripten_set_touchstart_callback(SCREEN, this, true, on_touch);
    emscripten_set_touchmove_callback(SCREEN, this, true, on_touch);
    emscripten_set_touchend_callback(SCREEN, this, true, on_touch);
    emscripten_set_touchcancel_callback(SCREEN, this, true, on_touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_key);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_resize);
    place();
}

void WebHost::hand(const HostInput& input) {
    pc_input_.apply(input, view_, frame_.width, frame_.height);
}

DisplayState WebHost::display_state() {
    const bool changed = shown_.changed();
    return {changed, changed, false, PRESENT_INTERVAL};
}

// Lets the browser run: a turn now and then while a visitor is at the kiosk, else
// until input comes or the idle wait is over.
void WebHost::rest(bool, bool) {
    const double now = page_now_ms();
    if (shown_.changed() || !input_queue().empty() || now - last_input_ms_ < ACTIVE_MS) {
        if (now - last_yield_ms_ >= RUN_SLICE_MS) {
            wait_for_page(0);
            last_yield_ms_ = page_now_ms();
        }
        return;
    }
    wait_for_page(IDLE_WAIT_MS);
    last_yield_ms_ = page_now_ms();
}

void WebHost::present() {
    shown_.mark_shown();
    render_frame(frame_);
    const std::size_t pixels = static_cast<std::size_t>(frame_.width) * frame_.height;
    rgba_.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba_[4 * i] = frame_.rgb[3 * i];
        rgba_[4 * i + 1] = frame_.rgb[3 * i + 1];
        rgba_[4 * i + 2] = frame_.rgb[3 * i + 2];
        rgba_[4 * i + 3] = 255;
    }
    show_on_canvas(rgba_.data(), frame_.width, frame_.height, pc::adapter().mode);
}

// Every mode at the 4:3 shape of a CRT, as large as the page allows.
void WebHost::place() {
    const PageSize page = page_size();
    view_ = fit_4_3(page.width, page.height);
    place_canvas(view_.x, view_.y, view_.width, view_.height);
}

void WebHost::queue(const HostInput& input) {
    input_queue().push(input);
    last_input_ms_ = page_now_ms();
    wake_from_page();
}

EM_BOOL WebHost::on_mouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    host.queue(
        PointerInput{static_cast<double>(event->clientX), static_cast<double>(event->clientY)});
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        return EM_FALSE;
    }
    // DOM buttons: 0 left, 1 middle, 2 right; the driver knows left and right.
    if (event->button != 0 && event->button != 2) {
        return EM_FALSE;
    }
    host.queue(ButtonInput{event->button == 0 ? 0 : 1, type == EMSCRIPTEN_EVENT_MOUSEDOWN});
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN; // no text selection, no focus change
}

// One finger at a time is the left button: down where it lands, up where it lifts.
// Taking the touches keeps the browser from scrolling and from making up mouse events.
EM_BOOL WebHost::on_touch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) {
            continue;
        }
        const TouchPhase phase =
            type == EMSCRIPTEN_EVENT_TOUCHSTART ? TouchPhase::down
            : type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL
                ? TouchPhase::up
                : TouchPhase::move;
        host.finger_.touch(phase, touch.identifier, static_cast<double>(touch.clientX),
                           static_cast<double>(touch.clientY), host.input_queue());
    }
    host.last_input_ms_ = page_now_ms();
    wake_from_page();
    return EM_TRUE;
}

EM_BOOL WebHost::on_key(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto& host = *static_cast<WebHost*>(self);
    const std::string_view key = event->key;
    if (is_ctrl_c(key, event->ctrlKey)) {
        host.queue(InterruptInput{});
        return EM_TRUE;
    }
    const std::vector<KeyInput> keys =
        pc_keys_of(key, event->ctrlKey, event->altKey, event->metaKey);
    for (const KeyInput& pc_key : keys) {
        host.queue(pc_key);
    }
    return keys.empty() ? EM_FALSE : EM_TRUE; // keys the PC took do nothing else
}

EM_BOOL WebHost::on_resize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebHost*>(self)->place();
    return EM_FALSE;
}

// The PC shows its last screen (the text screen with the program's message) until
// the page starts the kiosk again; this instance of the module ends here.
void WebHost::power_off(int status) {
    present();
    emscripten_html5_remove_all_event_listeners();
    std::fflush(stdout);
    emscripten_force_exit(status);
    __builtin_unreachable();
}

} // namespace

std::unique_ptr<pc::Host> open_web_host() {
    return std::make_unique<WebHost>();
}

} // namespace host
