// The console host's display as monitors and display devices come and go. The kiosk
// runs whether or not there is one; the host shows it whenever there is. With none at
// the start (no driver yet, no monitor) it is waited for as long as it takes; when
// udev says the displays changed and the kiosk's output or mode is no longer the one
// to take, the display is opened afresh (letterboxed for the new mode); a device that
// has gone is let go (its buffers, its mastership) and waited for again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "host/console/console_display.h"
#include "host/console/display_watch.h"
#include "host/pacing.h"

namespace host {

class DisplayHotplug {
  public:
    // Opens the display there is, or says in the journal that the kiosk waits for one.
    void start();

    // The display, or nullptr while there is none.
    ConsoleDisplay* display() const { return display_.get(); }
    // Readable when udev has news of the displays; -1 when it cannot be watched.
    int watch_fd() const { return watch_.fd(); }

    // Follows what changed: call at each poll, with news whether watch_fd() was
    // readable. True when a display came (or came back): the whole screen must be
    // shown on it.
    bool follow(bool news, PaceClock::time_point now);
    // The display refused a frame, its device gone: it is let go and waited for. True
    // when another display shows at once.
    bool lost() { return open_again(); }
    // The monitor shows what it showed before the kiosk.
    void let_go() { display_.reset(); }

  private:
    // The display that fits now, if any; says so in the journal.
    bool look();
    // The display let go and opened afresh; says in the journal when there is none.
    bool open_again();

    DisplayWatch watch_;
    std::unique_ptr<ConsoleDisplay> display_;
    // Where an event was missed, or udev cannot be watched, the displays are looked
    // at again then, while there is none.
    PaceClock::time_point next_look_{};
    std::optional<std::uint32_t> shown_; // the connector the kiosk was last on
};

} // namespace host
