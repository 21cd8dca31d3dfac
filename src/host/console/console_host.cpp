#include "host/console/console_host.h"

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "host/console/console_input.h"
#include "host/console/display_hotplug.h"
#include "host/console/virtual_terminal.h"
#include "host/frame.h"
#include "host/input_queue.h"
#include "host/pacing.h"
#include "host/screen_changes.h"

namespace host {

namespace {

using Clock = PaceClock;

// Reading the devices costs a few system calls, and the program polls all the time
// while it works; a few milliseconds apart is still far quicker than a display frame.
constexpr auto INPUT_INTERVAL = std::chrono::milliseconds(4);

// What input's absolute points are taken on while there is no display.
constexpr int NO_MONITOR_WIDTH = 640;
constexpr int NO_MONITOR_HEIGHT = 480;

class ConsoleHost final : public pc::Host {
  public:
    void open();

    void poll() override { serve(false); }
    std::uint64_t elapsed_ms() override { return pacer_.elapsed_ms(); }
    void wait_for_key() override { serve(true); }
    [[noreturn]] void power_off(int status) override;

  private:
    void serve(bool key_read);
    bool take_input();
    void present_when_due();
    void sleep(const Sleep& sleep);
    ViewRect view() const;

    DisplayHotplug displays_;
    std::unique_ptr<VirtualTerminal> terminal_;
    ConsoleInput devices_;
    InputQueue input_;
    PcInput pc_input_;
    ShownScreen shown_;
    Frame frame_;
    std::uint64_t polls_ = 0;

    PollPacer pacer_;
    Clock::time_point last_present_{};
    Clock::time_point next_input_{};
    bool input_waits_ = false;      // the devices' fd was readable: read them at the next poll
    bool displays_changed_ = false; // udev had news of the displays
};

void ConsoleHost::open() {
    std::string why;
    displays_.start();
    terminal_ = std::make_unique<VirtualTerminal>();
    if (!devices_.open(why)) {
        std::fprintf(stderr, "vgakiosk: no mouse, touch screen or keyboard can be read (%s)\n",
                     why.c_str());
    } else if (!devices_.has_keyboard()) {
        std::fprintf(stderr, "vgakiosk: keys cannot be read: no keyboard layout (is xkb-data "
                             "installed?)\n");
    }
}

// Brings input up to date and shows what changed. Returns at once when input came;
// otherwise sleeps as plan_sleep says, on the devices and the display, and the next
// call takes what arrived meanwhile.
void ConsoleHost::serve(bool key_read) {
    ++polls_;
    const bool took = take_input();
    // A screen that no monitor shows keeps no poll short.
    pacer_.note_poll(took, displays_.display() != nullptr && shown_.changed());
    if (displays_.follow(std::exchange(displays_changed_, false), Clock::now())) {
        shown_ = ShownScreen{}; // a display new to the kiosk shows it whole
    }
    present_when_due();
    if (took) {
        return;
    }
    PollSituation situation = pacer_.situation(key_read);
    if (const ConsoleDisplay* display = displays_.display();
        display != nullptr && shown_.changed() && !display->busy()) {
        situation.present_due = last_present_ + display->refresh_interval();
    }
    if (const auto free_ms = input_.button_free_ms()) {
        situation.button_free = pacer_.at_ms(*free_ms);
    }
    situation.input_wakes = devices_.fd() >= 0;
    situation.signal_wakes = true; // poll() ends with EINTR
    sleep(plan_sleep(situation));
}

bool ConsoleHost::take_input() {
    if (const Clock::time_point now = Clock::now(); input_waits_ || now >= next_input_) {
        const ConsoleDisplay* display = displays_.display();
        devices_.take(display != nullptr ? display->width() : NO_MONITOR_WIDTH,
                      display != nullptr ? display->height() : NO_MONITOR_HEIGHT, input_);
        input_waits_ = false;
        next_input_ = now + INPUT_INTERVAL;
    }
    bool took = false;
    for (const HostInput& input : input_.take(pacer_.now_ms(), polls_)) {
        pc_input_.apply(input, view(), frame_.width, frame_.height);
        took = true;
    }
    return took;
}

ViewRect ConsoleHost::view() const {
    const ConsoleDisplay* display = displays_.display();
    return display != nullptr ? display->view() : fit_4_3(NO_MONITOR_WIDTH, NO_MONITOR_HEIGHT);
}

// Shows the latest screen, at most once a display refresh, and never while the last
// swap still waits for its blank; nothing while there is no display.
void ConsoleHost::present_when_due() {
    ConsoleDisplay* display = displays_.display();
    if (display == nullptr || !shown_.changed() || display->busy()) {
        return;
    }
    const Clock::time_point now = Clock::now();
    if (now - last_present_ < display->refresh_interval()) {
        return;
    }
    shown_.mark_shown();
    render_frame(frame_);
    if (!display->show(frame_) && displays_.lost()) {
        shown_ = ShownScreen{};
    }
    last_present_ = now;
}

// Sleeps on the display (a swap done) and udev's news of the displays always, and on
// the devices when input may end the sleep. A negative fd is one poll() passes over.
void ConsoleHost::sleep(const Sleep& sleep) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(sleep.until - Clock::now());
    if (left.count() <= 0) {
        return;
    }
    ConsoleDisplay* display = displays_.display();
    pollfd fds[3] = {{display != nullptr ? display->fd() : -1, POLLIN, 0},
                     {displays_.watch_fd(), POLLIN, 0},
                     {sleep.until_input ? devices_.fd() : -1, POLLIN, 0}};
    if (::poll(fds, 3, static_cast<int>(left.count())) <= 0) {
        return; // the time is up, or a signal came
    }
    if ((fds[0].revents & POLLIN) != 0) {
        display->take_events();
    }
    displays_changed_ = displays_changed_ || (fds[1].revents & POLLIN) != 0;
    input_waits_ = input_waits_ || (fds[2].revents & POLLIN) != 0;
}

// The monitor and the terminal as they were before the kiosk, then the end.
void ConsoleHost::power_off(int status) {
    displays_.let_go();
    terminal_.reset();
    std::fflush(stdout);
    std::exit(status);
}

} // namespace

std::unique_ptr<pc::Host> open_console_host() {
    auto console_host = std::make_unique<ConsoleHost>();
    console_host->open();
    return console_host;
}

} // namespace host
