// What the console host tells systemd, read back from a notification socket of the
// test's own, as systemd would read it: READY=1 once the first graphics frame is on
// the monitor, and the watchdog fed from the loop's beats only while frames are shown
// as they come due.
#include "host/console/service_manager.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using host::PaceClock;

// The service manager's end: a datagram socket named by NOTIFY_SOCKET, with the
// watchdog's interval set for this process as systemd sets it.
class NotifySocket {
  public:
    explicit NotifySocket(std::optional<std::chrono::microseconds> watchdog) {
        char pattern[] = "/tmp/vgk-notify-XXXXXX";
        directory_ = ::mkdtemp(pattern);
        const std::string path = directory_ + "/notify";
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::setenv("NOTIFY_SOCKET", path.c_str(), 1);
        if (watchdog) {
            ::setenv("WATCHDOG_USEC", std::to_string(watchdog->count()).c_str(), 1);
            ::setenv("WATCHDOG_PID", std::to_string(::getpid()).c_str(), 1);
        }
    }
    ~NotifySocket() {
        ::unsetenv("NOTIFY_SOCKET");
        ::unsetenv("WATCHDOG_USEC");
        ::unsetenv("WATCHDOG_PID");
        ::close(fd_);
        std::filesystem::remove_all(directory_);
    }

    // The messages sent since the last call.
    std::vector<std::string> messages() {
        std::vector<std::string> got;
        char buffer[512];
        for (ssize_t n; (n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) {
            got.emplace_back(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

  private:
    std::string directory_;
    int fd_ = -1;
};

using Messages = std::vector<std::string>;

TEST(ServiceManager, ReadyOnceTheFirstGraphicsFrameIsOnTheMonitor) {
    NotifySocket socket(std::nullopt);
    host::ServiceManager service;
    const PaceClock::time_point t0{};
    service.frame_shown(false); // the text screen of the first start-up steps
    service.heartbeat(t0, true);
    EXPECT_EQ(socket.messages(), Messages{});
    service.frame_shown(true); // the splash, its swap still waiting for the blank
    service.heartbeat(t0 + 1ms, false);
    EXPECT_EQ(socket.messages(), Messages{});
    service.heartbeat(t0 + 20ms, true);
    EXPECT_EQ(socket.messages(), Messages{"READY=1"});
    service.frame_shown(true);
    service.heartbeat(t0 + 40ms, true);
    EXPECT_EQ(socket.messages(), Messages{}) << "said only once";
    // No watchdog asked for: nothing to feed, and no beat to keep.
    EXPECT_EQ(service.next_beat(t0), std::nullopt);
}

TEST(ServiceManager, FedWhileFramesAreShownAsTheyComeDue) {
    NotifySocket socket(8s); // fed every 2 s
    host::ServiceManager service;
    const PaceClock::time_point t0{};
    const Messages fed{"WATCHDOG=1"};
    const Messages unfed{};
    struct Step {
        const char* what;
        PaceClock::duration at;
        enum { beat, due, shown, none } event;
        Messages expected;
    };
    const Step steps[] = {
        {"the first beat", 0s, Step::beat, fed},
        {"a beat soon after", 1s, Step::beat, unfed},
        {"a beat a quarter of the interval later", 2s, Step::beat, fed},
        {"an idle kiosk, nothing to show", 4s, Step::beat, fed},
        {"a changed screen waits", 5s, Step::due, unfed},
        {"waiting for its swap, briefly", 6s, Step::beat, fed},
        {"presenting stalled", 7s, Step::beat, unfed},
        {"no wake-up for a beat that cannot feed", 8s, Step::none, unfed},
        {"still stalled", 9s, Step::beat, unfed},
        {"the frame shown at last", 9500ms, Step::shown, unfed},
        {"fed again", 9600ms, Step::beat, fed},
    };
    for (const Step& step : steps) {
        switch (step.event) {
        case Step::beat:
            service.heartbeat(t0 + step.at, true);
            break;
        case Step::due:
            service.frame_due(t0 + step.at);
            break;
        case Step::shown:
            service.frame_shown(false);
            break;
        case Step::none:
            EXPECT_EQ(service.next_beat(t0 + step.at), std::nullopt) << step.what;
            break;
        }
        EXPECT_EQ(socket.messages(), step.expected) << step.what;
    }
    EXPECT_EQ(service.next_beat(t0 + 10s), t0 + 9600ms + 2s);
}

TEST(ServiceManager, NothingToShowIsNoStall) {
    NotifySocket socket(8s);
    host::ServiceManager service;
    const PaceClock::time_point t0{};
    // Started with no display, or while closed: the screen changes, nothing shows it.
    service.frame_due(t0);
    service.nothing_to_show(t0 + 3s);
    EXPECT_EQ(socket.messages(), (Messages{"READY=1", "WATCHDOG=1"}));
    service.nothing_to_show(t0 + 6s);
    EXPECT_EQ(socket.messages(), Messages{"WATCHDOG=1"});
    EXPECT_EQ(service.next_beat(t0 + 6s), t0 + 8s);
}

TEST(ServiceManager, OutsideAServiceSaysNothing) {
    ::unsetenv("NOTIFY_SOCKET");
    host::ServiceManager service;
    service.frame_shown(true);
    service.heartbeat(PaceClock::time_point{}, true); // nothing to send to, no failure
    EXPECT_EQ(service.next_beat(PaceClock::time_point{}), std::nullopt);
}

} // namespace
