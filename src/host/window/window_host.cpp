#include "host/window/window_host.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/frame.h"
#include "host/input_queue.h"
#include "host/no_display.h"
#include "host/process_end.h"
#include "host/real_time_host.h"
#include "host/screen_changes.h"
#include "host/window/window_input.h"
#include "host/window/window_view.h"

namespace host {

namespace {

using Clock = PaceClock;

// Asking the display server for events costs more than the rest of a poll together,
// and the program polls all the time; a few milliseconds apart is still far quicker
// than a display refresh.
constexpr auto PUMP_INTERVAL = std::chrono::milliseconds(4);

// A display that accepts the connection but never answers would hang the start.
constexpr auto OPEN_TIMEOUT = std::chrono::seconds(5);

// Gives up when opening the display takes too long, with the line a missing display
// gives, since the caller never gets control back to print it.
class OpenWatchdog {
  public:
    OpenWatchdog() : thread_([this] { watch(); }) {}
    OpenWatchdog(const OpenWatchdog&) = delete;
    OpenWatchdog& operator=(const OpenWatchdog&) = delete;
    ~OpenWatchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_one();
        thread_.join();
    }

  private:
    void watch() {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, OPEN_TIMEOUT, [this] { return finished_; })) {
            // As main would print it, had it got the error back.
            std::fprintf(stderr, "vgakiosk: %s\n",
                         no_display("the display does not answer").c_str());
            end_process(1);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    std::thread thread_;
};

struct SdlDelete {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// SDL's video, from a successful SDL_Init to SDL_Quit.
struct SdlVideo {
    SdlVideo() = default;
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    ~SdlVideo() { SDL_Quit(); }
};

Clock::duration refresh_interval_of(SDL_Window* window) {
    int hertz = 60;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 &&
        mode.refresh_rate > 0) {
        hertz = mode.refresh_rate;
    }
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hertz));
}

// The video drivers whose SDL_WaitEventTimeout sleeps on the display connection until
// input comes; SDL's others look for events every millisecond meanwhile.
bool input_wakes_sleep() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr &&
           (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
}

bool is_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The video drivers worth trying here: the desktop's when one is named, else the
// console's. SDL's own last resorts draw into memory, where nobody would see the
// kiosk. SDL_VIDEODRIVER in the environment still wins.
std::string video_drivers() {
    std::string drivers;
    if (is_set("DISPLAY")) {
        drivers += "x11,";
    }
    if (is_set("WAYLAND_DISPLAY")) {
        drivers += "wayland,";
    }
    if (drivers.empty()) {
        return "kmsdrm";
    }
    drivers.pop_back();
    return drivers;
}

class WindowHost final : public RealTimeHost {
  public:
    bool open(const Options& options, std::string& error);

    [[noreturn]] void power_off(int status) override;

  private:
    bool read_input(InputQueue& queue) override;
    void hand(const HostInput& input) override;
    DisplayState display_state() override;
    void present() override;
    void rest(bool took, bool key_read) override;

    bool handle(const SDL_Event& event, InputQueue& queue);
    void sleep(const Sleep& sleep);
    void upload_frame();
    void show_texture();

    std::unique_ptr<SdlVideo> video_;
    std::unique_ptr<SDL_Window, SdlDelete> window_;
    std::unique_ptr<SDL_Renderer, SdlDelete> renderer_;
    std::unique_ptr<SDL_Texture, SdlDelete> texture_;
    WindowInput window_input_;
    PcInput pc_input_;
    Frame frame_;
    int texture_width_ = 0;
    int texture_height_ = 0;
    bool texture_lost_ = true; // the texture holds none of the frame: upload it whole

    Clock::duration refresh_interval_{};
    Clock::time_point next_pump_{};
    bool input_wakes_ = false;

    ShownScreen shown_;
    bool frame_stale_ = true;  // the texture was reset: upload the frame to it again
    bool window_stale_ = true; // the window needs presenting again
};

bool WindowHost::open(const Options& options, std::string& error) {
    // Ctrl-C in the terminal (and SIGTERM) reach the program as its interrupt signal
    // (main records them), so SDL must not turn them into window events of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
    const std::string drivers = video_drivers();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    // SDL's console driver needs a GPU's GL; the console host needs none.
    const std::string hint =
        drivers == "kmsdrm" ? "; with no desktop, --console shows the kiosk" : "";

    const OpenWatchdog watchdog;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = no_display(std::string("SDL: ") + SDL_GetError() + hint);
        return false;
    }
    video_ = std::make_unique<SdlVideo>();

    // Full screen covers the whole display even where no window manager would make
    // it so, as on a kiosk that runs nothing but X and the program.
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480};
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options.fullscreen) {
        SDL_GetDisplayBounds(0, &place);
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    }
    SDL_Rect desktop{0, 0, 640, 480};
    SDL_GetDisplayUsableBounds(0, &desktop);
    if (!options.fullscreen) {
        const WindowSize size = initial_window_size(desktop.w, desktop.h);
        place.w = size.width;
        place.h = size.height;
    }
    window_.reset(SDL_CreateWindow("vgakiosk", place.x, place.y, place.w, place.h, flags));
    if (window_) {
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
        if (!renderer_) {
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        }
    }
    if (!renderer_) {
        error = no_display(std::string("no window: ") + SDL_GetError() + hint);
        return false;
    }
    const WindowSize smallest = minimum_window_size(desktop.w, desktop.h);
    SDL_SetWindowMinimumSize(window_.get(), smallest.width, smallest.height);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    refresh_interval_ = refresh_interval_of(window_.get());
    input_wakes_ = input_wakes_sleep();

    upload_frame();
    show_texture();
    presented_now();
    return true;
}

// Sleeps as plan_sleep says, on the display connection where its driver can; the next
// poll takes what arrived meanwhile.
void WindowHost::rest(bool took, bool key_read) {
    if (const auto planned = planned_sleep(took, key_read, {input_wakes_, false})) {
        sleep(*planned);
    }
}

void WindowHost::sleep(const Sleep& sleep) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(sleep.until - Clock::now());
    if (left.count() <= 0) {
        return;
    }
    if (sleep.until_input) {
        SDL_WaitEventTimeout(nullptr, static_cast<int>(left.count())); // leaves the event queued
    } else {
        SDL_Delay(static_cast<Uint32>(left.count()));
    }
}

// Takes the events in SDL's queue, the input into the host's queue. Whether the window
// changed.
bool WindowHost::read_input(InputQueue& queue) {
    if (const Clock::time_point now = Clock::now(); now >= next_pump_) {
        SDL_PumpEvents();
        next_pump_ = now + PUMP_INTERVAL;
    }
    bool changed = false;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        changed = handle(event, queue) || changed;
    }
    return changed;
}

void WindowHost::hand(const HostInput& input) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    pc_input_.apply(input, fit_4_3(width, height), frame_.width, frame_.height);
}

// Whether the event changed the window; input goes into the queue instead.
bool WindowHost::handle(const SDL_Event& event, InputQueue& queue) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window is Ctrl-C: the program ends through its own path.
        queue.push(InterruptInput{});
        return false;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
            refresh_interval_ = refresh_interval_of(window_.get());
        }
        window_stale_ = true;
        return true;
    case SDL_RENDER_DEVICE_RESET:
        texture_.reset();
        frame_stale_ = true;
        return true;
    case SDL_RENDER_TARGETS_RESET:
        frame_stale_ = true;
        texture_lost_ = true;
        return true;
    default:
        window_input_.deliver(event, window_.get(), queue);
        return false;
    }
}

DisplayState WindowHost::display_state() {
    const bool changed = shown_.changed();
    return {changed, changed || frame_stale_ || window_stale_, false, refresh_interval_};
}

void WindowHost::present() {
    if (frame_stale_ || shown_.changed()) {
        upload_frame();
    }
    show_texture();
}

void WindowHost::upload_frame() {
    shown_.mark_shown();
    render_frame(frame_);
    if (!texture_ || texture_width_ != frame_.width || texture_height_ != frame_.height) {
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                         SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height));
        texture_width_ = frame_.width;
        texture_height_ = frame_.height;
        texture_lost_ = true;
        if (texture_) {
            SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
        }
    }
    if (texture_ && texture_lost_) {
        SDL_UpdateTexture(texture_.get(), nullptr, frame_.rgb.data(), frame_.width * 3);
        texture_lost_ = false;
    } else if (texture_ && frame_.end_changed > frame_.first_changed) {
        // Only the rows that changed: a moving pointer touches 16 of them.
        const SDL_Rect rows{0, frame_.first_changed, frame_.width,
                            frame_.end_changed - frame_.first_changed};
        const std::size_t offset = static_cast<std::size_t>(rows.y) * frame_.width * 3;
        SDL_UpdateTexture(texture_.get(), &rows, frame_.rgb.data() + offset, frame_.width * 3);
    }
    frame_stale_ = false;
    window_stale_ = true;
}

void WindowHost::show_texture() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    const ViewRect view = fit_4_3(width, height);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    if (texture_) {
        SDL_SetTextureScaleMode(texture_.get(),
                                shown_filtered(view, texture_width_, texture_height_)
                                    ? SDL_ScaleModeLinear
                                    : SDL_ScaleModeNearest);
        const SDL_Rect target{view.x, view.y, view.width, view.height};
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    }
    SDL_RenderPresent(renderer_.get());
    window_stale_ = false;
}

void WindowHost::power_off(int status) {
    texture_.reset();
    renderer_.reset();
    window_.reset();
    video_.reset();
    end_process(status);
}

} // namespace

std::unique_ptr<pc::Host> open_window_host(const Options& options, std::string& error) {
    auto window_host = std::make_unique<WindowHost>();
    if (!window_host->open(options, error)) {
        return nullptr;
    }
    return window_host;
}

} // namespace host
