// The console, the clock, the interrupt signal and the heap of the modelled PC.
#include <gtest/gtest.h>

#include "platform/adapter.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/mouse_driver.h"
#include "platform/video_bios.h"
#include "support/test_host.h"

namespace {

using testing_support::fresh_machine;

// A global because the handler takes no argument through which to report. The tests that use it
// set it to 0 first.
int handled = 0;
void count_interrupt() {
    ++handled;
}

TEST(Keyboard, ExtendedKeysAreTwoCodesAndTheQueueHoldsFifteenKeystrokes) {
    fresh_machine();
    // An extended key is read back as 0 and then its second code. A plain key gives one code, and
    // so does a 0 queued alone, which is why the queue is empty after four reads.
    pc::console_queue_key(0, 0x48); // up arrow
    pc::console_queue_key('a');
    pc::console_queue_key(0); // the code 0 alone
    EXPECT_EQ(0, pc::console_read_key());
    EXPECT_EQ(0x48, pc::console_read_key());
    EXPECT_EQ('a', pc::console_read_key());
    EXPECT_EQ(0, pc::console_read_key());
    EXPECT_FALSE(pc::console_key_waiting());

    for (int i = 0; i < 40; ++i) {
        pc::console_queue_key(static_cast<std::uint8_t>('A' + i % 26));
    }
    int codes = 0;
    while (pc::console_key_waiting()) {
        pc::console_read_key();
        ++codes;
    }
    EXPECT_EQ(30, codes);
}

TEST(Keyboard, ABlockingReadWaitsOneMillisecondALook) {
    auto& host = fresh_machine();
    // The read does not return until a key arrives, so the key has to come from inside it. The
    // clock starts at 0 and gains 1 ms a poll; the callback queues the key on poll 250, and the
    // read must return without another poll.
    host.on_poll = [](testing_support::TestHost& h) {
        if (h.now_ms == 250) {
            pc::console_queue_key(27);
        }
    };
    EXPECT_EQ(27, pc::console_read_key());
    EXPECT_EQ(250u, host.now_ms);
}

TEST(Console, TextModeShowsWhatIsPrintedAndClsClearsIt) {
    fresh_machine();
    testing::internal::CaptureStdout();
    pc::console_print("No mouse\nab");
    EXPECT_EQ("No mouse\nab", testing::internal::GetCapturedStdout());
    EXPECT_EQ('N', pc::adapter().text[0].character);
    // The newline moves to the start of the next row of 80 cells, so a is in cell 80 and b in cell
    // 81.
    EXPECT_EQ('b', pc::adapter().text[80 + 1].character);
    EXPECT_EQ(0, pc::console_system("cls"));
    EXPECT_EQ(' ', pc::adapter().text[0].character);
    // A command that is not modelled gives -1.
    EXPECT_EQ(-1, pc::console_system("dir"));
}

TEST(Clock, CountsWholeSecondsOfTheHostsTime) {
    auto& host = fresh_machine();
    // Each reading of the clock polls the host once, which adds 1 ms before the time is taken, so
    // the start is two short of 2000. Parts of a second are dropped: 1999 ms is still 1.
    host.now_ms = 1998;
    EXPECT_EQ(1u, pc::clock_seconds()); // 1999 ms
    EXPECT_EQ(2u, pc::clock_seconds()); // 2000 ms
}

TEST(Interrupt, TheHandlerRunsAtTheNextInterruptPointAndOnlyOnce) {
    fresh_machine();
    handled = 0;
    pc::raise_interrupt(); // before the handler is installed: kept
    ASSERT_TRUE(pc::signal_install(count_interrupt));
    // Installing the handler does not run it, even with an interrupt pending; the clock reading
    // that follows is the interrupt point that does.
    EXPECT_EQ(0, handled);
    pc::clock_seconds();
    EXPECT_EQ(1, handled);
    pc::clock_seconds();
    EXPECT_EQ(1, handled);

    // An interrupt raised while the signal is ignored must not reach the handler installed before,
    // so the count stays at 1.
    pc::signal_ignore();
    pc::raise_interrupt();
    pc::console_key_waiting();
    EXPECT_EQ(1, handled);
}

TEST(Memory, TheNthAllocationAtASiteFailsAndTheOthersSucceed) {
    fresh_machine();
    pc::fail_allocation(pc::AllocSite::block, 2);
    void* first = pc::mem_alloc(pc::AllocSite::block, 10);
    // Allocations at another site do not advance the count, so the next one at block is still its
    // second.
    void* other_site = pc::mem_alloc(pc::AllocSite::palette, 10);
    void* second = pc::mem_alloc(pc::AllocSite::block, 10);
    void* third = pc::mem_alloc(pc::AllocSite::block, 10);
    EXPECT_NE(nullptr, first);
    EXPECT_NE(nullptr, other_site);
    EXPECT_EQ(nullptr, second);
    EXPECT_NE(nullptr, third);
    const auto live = pc::live_allocations();
    pc::mem_free(first);
    pc::mem_free(other_site);
    pc::mem_free(third);
    // Three and not four, because the failed allocation added nothing to the count. The third
    // success also shows that an armed failure strikes once.
    EXPECT_EQ(live - 3, pc::live_allocations());
}

TEST(Memory, SitesAreNamedAsTheHostOptionNamesThem) {
    EXPECT_EQ(pc::AllocSite::picture_buffer, pc::alloc_site_named("picture-buffer"));
    EXPECT_EQ(pc::AllocSite::catalogue, pc::alloc_site_named("catalogue"));
    // The names use hyphens where the enumerators have underscores, and an unknown name gives no
    // value instead of some default site.
    EXPECT_FALSE(pc::alloc_site_named("picture_buffer").has_value());
}

TEST(Machine, OneResetPutsEveryPartBackToPowerUp) {
    fresh_machine();
    pc::bios_set_mode(pc::MODE_PLANAR);
    pc::console_queue_key('a');
    handled = 0;
    ASSERT_TRUE(pc::signal_install(count_interrupt));
    pc::MouseRegisters show{1};
    pc::mouse_interrupt(show);
    // Stays armed until the reset; the allocation at the same site afterwards would return null if
    // the count had survived.
    pc::fail_allocation(pc::AllocSite::block, 1);
    // The stream is not closed here, so the count of 0 at the end shows that the reset closes open
    // files.
    ASSERT_NE(nullptr, pc::file_open("/dev/null", false));
    pc::raise_interrupt(); // after the file access, an interrupt point

    pc::reset_machine();
    EXPECT_EQ(pc::MODE_TEXT, pc::adapter().mode);
    EXPECT_FALSE(pc::console_key_waiting()); // an interrupt point: nothing pending either
    EXPECT_EQ(0, handled);
    EXPECT_FALSE(pc::mouse_pointer().visible);
    void* block = pc::mem_alloc(pc::AllocSite::block, 10);
    EXPECT_NE(nullptr, block);
    pc::mem_free(block);
    EXPECT_EQ(0u, pc::open_files());
}

} // namespace
