// Hours of unattended use: a seeded random visitor's script runs on the soak kiosk
// without an error, every one of its clicks, each held for a length of its own, acts
// at most once, and its memory does not grow. VmRSS is sampled from /proc while
// the run goes; the largest sample of its last hour must stay within 1 % of the largest
// of its first. The headless clock runs an hour in a fraction of a second at a rate
// that the attract show and its file reads keep steady, so the run's wall-clock time
// is cut into hours in proportion. VGAKIOSK_SOAK_HOURS sets the virtual hours (2 by
// default; bench/soak.sh runs 24).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "blackbox/sample_kiosk.h"
#include "blackbox/soak_visitor.h"
#include "blackbox/watched_run.h"

namespace blackbox {
namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    Clock::duration at;
    long rss_kb;
};

struct SoakRun {
    RunResult result;
    ClickTally clicks;
    long peak_kb = 0; // VmHWM when last sampled
    Clock::duration took{};
    std::vector<Sample> samples;
};

SoakRun soak(const KioskDir& dir, int adapter, double hours) {
    const SoakVisit visit = soak_visitor(20240601u + adapter, hours);
    TracePipe trace(dir, click_events());
    std::vector<std::string> arguments = {"--trace", trace.name()};
    for (const std::string& argument : sample_arguments(adapter)) {
        arguments.push_back(argument);
    }
    WatchedRun run(dir, visit.script, arguments);
    SoakRun soak;
    const Clock::time_point started = Clock::now();
    while (run.running()) {
        const std::optional<long> rss = run.status_kb("VmRSS");
        const std::optional<long> peak = run.status_kb("VmHWM");
        if (rss && peak) {
            soak.samples.push_back({Clock::now() - started, *rss});
            soak.peak_kb = *peak;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    soak.took = Clock::now() - started;
    soak.result = run.finish(std::chrono::minutes(30));
    soak.clicks = tally_clicks(visit.presses, trace.finish());
    return soak;
}

// The largest VmRSS sample in that hour of the run (counted from 0).
long largest_rss_in_hour(const SoakRun& run, double hour, double hours) {
    long largest = 0;
    for (const Sample& sample : run.samples) {
        const double at = hours * std::chrono::duration<double>(sample.at).count() /
                          std::chrono::duration<double>(run.took).count();
        if (at >= hour && at < hour + 1) {
            largest = std::max(largest, sample.rss_kb);
        }
    }
    return largest;
}

void expect_clean_end(const SoakRun& run) {
    EXPECT_FALSE(run.result.timed_out);
    EXPECT_EQ(run.result.signal, 0);
    EXPECT_EQ(run.result.exit_status, 0);
    EXPECT_EQ(run.result.out, "Program terminated by user...");
    EXPECT_EQ(run.result.err, "");
}

class Soak : public testing::TestWithParam<int> {};

TEST_P(Soak, VisitorsForHoursLeaveMemoryWhereTheFirstHourLeftIt) {
    const char* hours_text = std::getenv("VGAKIOSK_SOAK_HOURS");
    const double hours = std::max(hours_text != nullptr ? std::atof(hours_text) : 2.0, 2.0);
    const int adapter = GetParam();
    KioskDir dir;
    write_soak_kiosk(dir);

    const SoakRun run = soak(dir, adapter, hours);
    expect_clean_end(run);
    const long first = largest_rss_in_hour(run, 0, hours);
    const long last = largest_rss_in_hour(run, hours - 1, hours);
    std::printf("adapter %d, %.0f h in %.2f s: VmRSS at most %ld kB in the first hour, %ld kB "
                "in the last (%+.2f %%), VmHWM %ld kB; %zu samples\n",
                adapter, hours, std::chrono::duration<double>(run.took).count(), first, last,
                100.0 * (last - first) / std::max(first, 1L), run.peak_kb, run.samples.size());
    const ClickTally& clicks = run.clicks;
    std::printf("adapter %d: %ld left clicks of %ld to %ld ms: %ld selections and steps, %ld "
                "views opened, %ld pictures ended for the browser, %ld without effect; %ld acted "
                "twice or more\n",
                adapter, clicks.clicks, clicks.shortest_press_ms, clicks.longest_press_ms,
                clicks.selections_and_steps, clicks.views_opened, clicks.pictures_ended,
                clicks.no_effect, clicks.acted_twice_or_more);
    EXPECT_EQ(clicks.acted_twice_or_more, 0)
        << "the first at " << clicks.first_double_ms << " ms of virtual time";
    EXPECT_GT(clicks.selections_and_steps, 0);
    EXPECT_GT(clicks.views_opened, 0);
    EXPECT_GT(clicks.pictures_ended, clicks.views_opened);
    RecordProperty("rss_kb_first_hour", static_cast<int>(first));
    RecordProperty("rss_kb_last_hour", static_cast<int>(last));
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back in quarantine, so resident memory grows
    // with the work done: the visit's checks above are made, the memory's is not.
    std::printf("adapter %d: memory not compared under AddressSanitizer\n", adapter);
    RecordProperty("memory_compared", "no: AddressSanitizer");
#else
    ASSERT_GT(first, 0);
    EXPECT_LE(last, first * 101 / 100);
#endif
}

INSTANTIATE_TEST_SUITE_P(Soak, Soak, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "adapter" + std::to_string(info.param);
                         });

} // namespace
} // namespace blackbox
