#include "host/console/console_host.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "host/console/console_input.h"
#include "host/console/display_hotplug.h"
#include "host/console/monitor_power.h"
#include "host/console/opening_watch.h"
#include "host/console/screen_server.h"
#include "host/console/service_manager.h"
#include "host/console/tv_power.h"
#include "host/console/virtual_terminal.h"
#include "host/frame.h"
#include "host/input_queue.h"
#include "host/process_end.h"
#include "host/real_time_host.h"
#include "host/screen_changes.h"
#include "kiosk_format/screen_socket.h"
#include "opening_hours/hours_file.h"
#include "platform/video_bios.h"

namespace host {

namespace {

using Clock = PaceClock;

// Reading the devices costs a few system calls, and the program polls all the time
// while it works; a few milliseconds apart is still far quicker than a display frame.
constexpr auto INPUT_INTERVAL = std::chrono::milliseconds(4);

// What input's absolute points are taken on while there is no display.
constexpr int NO_MONITOR_WIDTH = 640;
constexpr int NO_MONITOR_HEIGHT = 480;

// While the monitor is lit the hours are looked at once a second: a change is seen
// within it, at the cost of reading the clock.
constexpr auto HOURS_LOOK_INTERVAL = std::chrono::seconds(1);

// The screen socket lives in the runtime directory that systemd makes for the
// service; a kiosk started by hand has none, and serves no socket.
std::string screen_socket_path() {
    const char* directory = std::getenv("RUNTIME_DIRECTORY");
    return directory != nullptr && *directory != '\0'
               ? std::string(directory) + "/" + SCREEN_SOCKET_NAME
               : std::string();
}

class ConsoleHost final : public RealTimeHost {
  public:
    void open();

    [[noreturn]] void power_off(int status) override;

  private:
    bool rests_instead() override { return follow_hours(); }
    bool read_input(InputQueue& queue) override;
    void hand(const HostInput& input) override;
    DisplayState display_state() override;
    void present() override;
    void beat(Clock::time_point now, bool frame_waiting) override;
    void rest(bool took, bool key_read) override;

    void serve_screen_socket();
    void sleep(const Sleep& sleep);
    ViewRect view() const;
    bool follow_hours();
    void sleep_dark(Clock::time_point until);
    void power_monitor(bool on);
    [[noreturn]] void open_afresh();

    DisplayHotplug displays_;
    std::unique_ptr<VirtualTerminal> terminal_;
    ServiceManager service_;
    std::unique_ptr<ScreenServer> screen_server_;
    ConsoleInput devices_;
    PcInput pc_input_;
    ShownScreen shown_;
    Frame frame_;

    Clock::time_point next_input_{};
    bool input_waits_ = false;      // the devices' fd was readable: read them at the next poll
    bool displays_changed_ = false; // udev had news of the displays
    bool socket_waits_ = false;     // the screen socket was ready: serve it at the next poll

    OpeningWatch hours_;
    HoursState hours_state_ = HoursState::open;
    Clock::time_point next_hours_look_{};
    bool monitor_on_ = true;
    bool power_told_ = false; // the journal was told that the monitor's power cannot change
    bool tv_wanted_ = false;  // the hours say "cec yes": the TV follows the monitor
    std::unique_ptr<TvPower> tv_;
    bool tv_told_ = false; // the journal was told that the TV does not answer
};

void ConsoleHost::open() {
    std::string why;
    displays_.start();
    terminal_ = std::make_unique<VirtualTerminal>();
    screen_server_ = std::make_unique<ScreenServer>(screen_socket_path());
    const opening_hours::HoursFile hours =
        opening_hours::read_hours_file(opening_hours::HOURS_FILE);
    if (!hours.error.empty()) {
        std::fprintf(stderr, "vgakiosk: %s; the kiosk is open at all hours\n", hours.error.c_str());
    } else if (hours.hours && !opening_hours::clock_is_set(std::time(nullptr))) {
        std::fprintf(stderr, "vgakiosk: the clock is not set: the kiosk is open until it is\n");
    }
    hours_ = OpeningWatch(opening_hours::Schedule{hours.hours});
    tv_wanted_ = hours.hours && hours.hours->cec;
    if (!devices_.open(why)) {
        std::fprintf(stderr, "vgakiosk: no mouse, touch screen or keyboard can be read (%s)\n",
                     why.c_str());
    } else if (!devices_.has_keyboard()) {
        std::fprintf(stderr, "vgakiosk: keys cannot be read: no keyboard layout (is xkb-data "
                             "installed?)\n");
    }
}

// Follows the displays as udev tells of them, and reads the devices now and then, or
// at once when they woke the last sleep.
bool ConsoleHost::read_input(InputQueue& queue) {
    if (displays_.follow(std::exchange(displays_changed_, false), Clock::now())) {
        shown_ = ShownScreen{}; // a display new to the kiosk shows it whole
        monitor_on_ = true;     // and its mode set lit the monitor
    }
    if (const Clock::time_point now = Clock::now(); input_waits_ || now >= next_input_) {
        const ConsoleDisplay* display = displays_.display();
        devices_.take(display != nullptr ? display->width() : NO_MONITOR_WIDTH,
                      display != nullptr ? display->height() : NO_MONITOR_HEIGHT, queue);
        input_waits_ = false;
        next_input_ = now + INPUT_INTERVAL;
    }
    return false;
}

void ConsoleHost::hand(const HostInput& input) {
    pc_input_.apply(input, view(), frame_.width, frame_.height);
    if (is_press(input)) {
        hours_.touched(Clock::now()); // a visitor keeps a screen lit after hours lit
    }
}

ViewRect ConsoleHost::view() const {
    const ConsoleDisplay* display = displays_.display();
    return display != nullptr ? display->view() : fit_4_3(NO_MONITOR_WIDTH, NO_MONITOR_HEIGHT);
}

// A screen that no monitor shows keeps no poll short, and waits for nothing.
DisplayState ConsoleHost::display_state() {
    const ConsoleDisplay* display = displays_.display();
    if (display == nullptr) {
        return {};
    }
    const bool changed = shown_.changed();
    return {changed, changed, display->busy(), display->refresh_interval()};
}

void ConsoleHost::present() {
    ConsoleDisplay* display = displays_.display();
    shown_.mark_shown();
    render_frame(frame_);
    if (display->show(frame_)) {
        service_.frame_shown(frame_.source.mode != pc::MODE_TEXT);
    } else if (displays_.lost()) {
        shown_ = ShownScreen{};
    }
}

// The main loop's beat for systemd: the watchdog fed while frames are shown as they
// come due, a swap that never ends included; with no display the kiosk is up all the
// same, waiting for one. Then the screen socket, from the loop without a thread.
void ConsoleHost::beat(Clock::time_point now, bool frame_waiting) {
    if (const ConsoleDisplay* display = displays_.display()) {
        if (frame_waiting) {
            service_.frame_due(now);
        }
        service_.heartbeat(now, !display->busy());
    } else {
        service_.nothing_to_show(now);
    }
    serve_screen_socket();
}

// Sleeps as plan_sleep says, and no longer than the watchdog's next beat.
void ConsoleHost::rest(bool took, bool key_read) {
    // poll() ends with EINTR on a signal.
    std::optional<Sleep> planned = planned_sleep(took, key_read, {devices_.fd() >= 0, true});
    if (!planned) {
        return;
    }
    if (const auto next = service_.next_beat(Clock::now())) {
        planned->until = std::min(planned->until, *next);
    }
    sleep(*planned);
}

// Answers the operator's tool with the frame last shown, which is what the monitor
// shows: rendering anew here would hide changes from the next swap. A monitor that
// is off or gone shows nothing.
void ConsoleHost::serve_screen_socket() {
    if (!socket_waits_ && !screen_server_->has_client()) {
        return;
    }
    socket_waits_ = false;
    static const Frame nothing;
    const ConsoleDisplay* display = displays_.display();
    const bool shown = display != nullptr && monitor_on_;
    screen_server_->serve(Clock::now(),
                          {[&]() -> const Frame& { return shown ? frame_ : nothing; },
                           [&] { return display != nullptr ? display->monitor() : "none"; }});
}

// Sleeps on the display (a swap done) and udev's news of the displays always, and on
// the devices when input may end the sleep. A negative fd is one poll() passes over.
void ConsoleHost::sleep(const Sleep& sleep) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(sleep.until - Clock::now());
    if (left.count() <= 0) {
        return;
    }
    ConsoleDisplay* display = displays_.display();
    pollfd fds[4] = {{display != nullptr ? display->fd() : -1, POLLIN, 0},
                     {displays_.watch_fd(), POLLIN, 0},
                     {screen_server_->fd(), screen_server_->events(), 0},
                     {sleep.until_input ? devices_.fd() : -1, POLLIN, 0}};
    if (::poll(fds, 4, static_cast<int>(left.count())) <= 0) {
        return; // the time is up, or a signal came
    }
    if ((fds[0].revents & POLLIN) != 0) {
        display->take_events();
    }
    displays_changed_ = displays_changed_ || (fds[1].revents & POLLIN) != 0;
    socket_waits_ = socket_waits_ || fds[2].revents != 0;
    input_waits_ = input_waits_ || (fds[3].revents & POLLIN) != 0;
}

// Outside the opening hours the monitor is off and the program is not shown: a poll
// then sleeps until a touch or the next look at the hours. Returns whether it did so.
bool ConsoleHost::follow_hours() {
    const Clock::time_point clock = Clock::now();
    if (hours_state_ != HoursState::dark && clock < next_hours_look_) {
        return false;
    }
    const std::time_t now = std::time(nullptr);
    const HoursState was = hours_state_;
    hours_state_ = hours_.check(now, clock);
    if (hours_state_ == HoursState::opening) {
        open_afresh();
    }
    if (hours_state_ != HoursState::dark) {
        next_hours_look_ = clock + HOURS_LOOK_INTERVAL;
        power_monitor(true);
        return false;
    }
    if (was == HoursState::open) {
        char opens[40] = "a change of the hours";
        if (const std::optional<std::time_t> at = hours_.opens_at()) {
            std::tm tm{};
            localtime_r(&*at, &tm);
            std::strftime(opens, sizeof opens, "%Y-%m-%d %H:%M", &tm);
        }
        std::fprintf(stderr, "vgakiosk: closed until %s: the monitor is off\n", opens);
    }
    if (ConsoleDisplay* display = displays_.display();
        monitor_on_ && display != nullptr && display->busy()) {
        // The swap under way ends first: a monitor off shows no blank to end it on.
        pollfd swap{display->fd(), POLLIN, 0};
        if (::poll(&swap, 1, 100) == 1) {
            display->take_events();
        }
    }
    power_monitor(false);
    service_.nothing_to_show(clock);
    serve_screen_socket();
    Clock::time_point until = hours_.dark_until(now, clock);
    if (const auto next = service_.next_beat(clock)) {
        until = std::min(until, *next);
    }
    sleep_dark(until);
    return true;
}

// Sleeps on the devices and the screen socket alone: what the devices say while dark
// is not the program's, but a press, a touch or a key lights the monitor.
void ConsoleHost::sleep_dark(Clock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    pollfd fds[2] = {{devices_.fd(), POLLIN, 0},
                     {screen_server_->fd(), screen_server_->events(), 0}};
    if (::poll(fds, 2, static_cast<int>(std::max<long>(0, left.count()))) <= 0) {
        return;
    }
    socket_waits_ = socket_waits_ || fds[1].revents != 0;
    if ((fds[0].revents & POLLIN) != 0) {
        InputQueue dark_input;
        const ConsoleDisplay* display = displays_.display();
        devices_.take(display != nullptr ? display->width() : NO_MONITOR_WIDTH,
                      display != nullptr ? display->height() : NO_MONITOR_HEIGHT, dark_input);
        if (dark_input.holds_press()) {
            hours_.touched(Clock::now());
        }
    }
}

void ConsoleHost::power_monitor(bool on) {
    if (on == monitor_on_) {
        return;
    }
    monitor_on_ = on;
    std::string why;
    // A display that comes later is lit by its own mode set, and put dark by the next
    // look at the hours.
    const ConsoleDisplay* display = displays_.display();
    if (display != nullptr && !set_monitor_power(display->fd(), display->connector(), on, why) &&
        !power_told_) {
        std::fprintf(stderr, "vgakiosk: the monitor cannot be switched %s (%s)\n",
                     on ? "on" : "off", why.c_str());
        power_told_ = true;
    }
    // The CEC adapter is opened when first needed, at the first closing: a kiosk that
    // starts while open shows its splash without waiting for the bus.
    if (tv_wanted_ && !tv_) {
        tv_ = std::make_unique<TvPower>();
        if (!tv_->open(why)) {
            std::fprintf(stderr, "vgakiosk: HDMI-CEC: %s; the monitor's DPMS alone\n", why.c_str());
            tv_.reset();
            tv_wanted_ = false;
        }
    }
    if (tv_ && !tv_->set(on) && !tv_told_) {
        std::fprintf(stderr, "vgakiosk: HDMI-CEC: the TV does not answer\n");
        tv_told_ = true;
    }
}

// At opening the kiosk starts afresh as after a visitor's Esc: the program ends and
// the service starts it again, at its splash and browser, with its kiosk read anew
// (a deploy made overnight included) and nothing kept of the day before.
void ConsoleHost::open_afresh() {
    std::fprintf(stderr, "vgakiosk: open: the kiosk starts afresh\n");
    power_monitor(true);
    power_off(0);
}

// The monitor and the terminal as they were before the kiosk, then the end.
void ConsoleHost::power_off(int status) {
    tv_.reset();
    displays_.let_go();
    terminal_.reset();
    end_process(status);
}

} // namespace

std::unique_ptr<pc::Host> open_console_host() {
    auto console_host = std::make_unique<ConsoleHost>();
    console_host->open();
    return console_host;
}

} // namespace host
