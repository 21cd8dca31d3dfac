// A seeded random visitor for long headless runs of the soak kiosk: people arrive at
// random, click places, step through series, view pictures, press keys and the right
// button, hold the button down, and leave, so that the kiosk passes through every kind
// of screen again and again. Each left click is held for a length of its own, and
// the visitor counts from the trace what each one did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "blackbox/harness.h"
#include "blackbox/trace_pipe.h"

namespace blackbox {

// The sample kiosk with five entries more: a series of three pictures, and a region
// with a town inside it. It takes the sample kiosk's arguments.
void write_soak_kiosk(const KioskDir& dir);

struct LeftPress {
    std::int64_t down_ms, up_ms;
};

struct SoakVisit {
    std::string script;
    std::vector<LeftPress> presses; // in order
};

// The input script for hours of virtual time. The same seed gives the same visitors,
// so a shorter script is the start of a longer one.
SoakVisit soak_visitor(unsigned seed, double hours);

// The trace events that tell what a click did.
std::vector<std::string> click_events();

// What the left clicks did, counted from the trace's click_events lines. A click
// owns what happens from its press until shortly after its release: it acts once
// when one of these happens, and a click that acts twice is what must never be.
struct ClickTally {
    long clicks = 0;
    long no_effect = 0; // outside any target, or on one whose condition fails
    long selections_and_steps = 0;
    long views_opened = 0;
    long pictures_ended = 0; // a picture view or the attract show, for the browser
    long acted_twice_or_more = 0;
    std::int64_t first_double_ms = -1; // the press of the first click that acted twice
    long shortest_press_ms = 0, longest_press_ms = 0;
};

ClickTally tally_clicks(const std::vector<LeftPress>& presses,
                        const std::vector<TraceLine>& events);

} // namespace blackbox
