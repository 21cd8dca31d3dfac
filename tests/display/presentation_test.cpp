/*
 * Checks how show_picture puts a 640 by 400 picture on a simulated screen for Paradise, ATI and
 * plain VGA adapters, and which calls it refuses. The usual path is to reset the machine, set the
 * global AdapterType, show a Picture, then compare the simulated adapter's memory, mode or trace
 * with values worked out here. The reset comes first because the tests share one machine. Paradise
 * and ATI reach video memory through banks of 65536 bytes, so several cases sit on or near a bank
 * boundary.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "display/video.h"
#include "kiosk_format/colours.h"
#include "platform/adapter.h"
#include "platform/memory.h"
#include "platform/video_bios.h"
#include "support/test_host.h"
#include "support/trace_capture.h"

namespace {

using testing_support::fresh_machine;
using testing_support::TraceCapture;

// A 400 x 640 picture whose every pixel tells where it came from.
class Picture {
  public:
    // The pixel rows are allocated in full before their addresses are taken, and pixels_ is not
    // resized later, so the pointers in rows_ stay valid while the Picture lives.
    Picture() : pixels_(PICTURE_ROWS, std::vector<std::uint8_t>(PICTURE_WIDTH)) {
        for (int r = 0; r < PICTURE_ROWS; ++r) {
            for (int c = 0; c < PICTURE_WIDTH; ++c) {
                pixels_[r][c] = value(r, c);
            }
            rows_.push_back(pixels_[r].data());
        }
    }
    RowImage image() { return rows_.data(); }
    // Values run from 1 to 251, so a copied byte is never mistaken for memory that still holds 0.
    // Pixel (0, 0) gives 1, (0, 1) gives 4 and (1, 0) gives 8, so a slip of one row or column
    // shows up as a wrong value.
    static std::uint8_t value(int r, int c) {
        return static_cast<std::uint8_t>(1 + (r * 7 + c * 3) % 251);
    }

  private:
    std::vector<std::vector<std::uint8_t>> pixels_;
    std::vector<std::uint8_t*> rows_;
};

// The first and end fields are picture coordinates with the end excluded: first_row 100 and
// end_row 110 show ten rows. The destination fields are the screen position of the region's top
// left pixel.
struct Region {
    std::int16_t dest_row, dest_col, first_row, first_col, end_row, end_col;
};

class SuperVgaPresentation : public ::testing::TestWithParam<std::tuple<std::int16_t, Region>> {};

// Whatever the region, each shown byte lands at y * 640 + x of video memory and
// nothing else is written, across the three rows that cross a bank boundary.
TEST_P(SuperVgaPresentation, EveryByteLandsAtItsLinearAddress) {
    fresh_machine();
    const auto [adapter_type, region] = GetParam();
    AdapterType = adapter_type;
    Picture picture;
    ASSERT_EQ(0, show_picture(picture.image(), region.dest_row, region.dest_col, region.first_row,
                              region.first_col, region.end_row, region.end_col));

    const auto& memory = pc::adapter().memory;
    std::vector<bool> written(640 * 400);
    for (int r = region.first_row; r < region.end_row; ++r) {
        for (int c = region.first_col; c < region.end_col; ++c) {
            // For Region{102, 300, 0, 0, 1, 100} the first byte belongs at 102 * 640 + 300 =
            // 65580, which is 44 bytes into bank 1.
            const int address = (region.dest_row + r - region.first_row) * 640 + region.dest_col +
                                c - region.first_col;
            ASSERT_EQ(Picture::value(r, c), memory[address]) << "row " << r << " column " << c;
            written[address] = true;
        }
    }
    // Catches stray writes, such as a copy that runs on past the region or lands in the wrong
    // bank.
    for (int address = 0; address < 640 * 400; ++address) {
        if (!written[address]) {
            ASSERT_EQ(0, memory[address]) << "address " << address;
        }
    }
}

// Two adapters with eight regions give 16 tests. Row 102 starts at 65280, leaving 256 bytes in
// bank 0; row 307 starts at 196480, leaving 128 bytes in bank 2.
INSTANTIATE_TEST_SUITE_P(
    Regions, SuperVgaPresentation,
    ::testing::Combine(::testing::Values(ADAPTER_PARADISE, ADAPTER_ATI),
                       ::testing::Values(Region{0, 0, 0, 0, 400, 640},     // the whole picture
                                         Region{150, 0, 0, 0, 1, 640},     // starts in bank 1
                                         Region{100, 0, 100, 0, 110, 640}, // across row 102
                                         Region{102, 300, 0, 0, 1, 100},   // past the 256 left
                                         Region{204, 100, 10, 5, 11, 300}, // 412 before, rest after
                                         Region{307, 128, 0, 0, 1, 512}, // exactly at the boundary
                                         Region{307, 0, 0, 0, 1, 128},   // ends at the boundary
                                         Region{300, 20, 50, 60, 400 - 250, 600})),
    [](const auto& info) {
        // GoogleTest needs unique names made of letters, digits and underscores, so a region with
        // a negative field could not be named this way. The second region on Paradise becomes
        // paradise_150_0_0_0_1_640.
        const Region& r = std::get<1>(info.param);
        std::string name = std::get<0>(info.param) == ADAPTER_PARADISE ? "paradise" : "ati";
        for (const int n :
             {r.dest_row, r.dest_col, r.first_row, r.first_col, r.end_row, r.end_col}) {
            name += "_" + std::to_string(n);
        }
        return name;
    });

TEST(Presentation, ParadiseSelectsTheFourBanksInOrderThenResetsBothRegisters) {
    fresh_machine();
    AdapterType = ADAPTER_PARADISE;
    Picture picture;
    TraceCapture trace;
    show_picture(picture.image(), 0, 0, 0, 0, 400, 640);
    // The picture's 256000 bytes span banks 0 to 3, and the bank number is the high digit of the
    // value written to register 09.
    EXPECT_EQ((std::vector<std::string>{"paradise 09 00", "paradise 09 10", "paradise 09 20",
                                        "paradise 09 30", "paradise 09 00", "paradise 0A 00"}),
              trace.take("paradise"));
    EXPECT_EQ(pc::MODE_PARADISE, pc::adapter().mode);
}

TEST(Presentation, AtiSwitchesBanksWithInterruptsOffAndKeepsTheOtherBits) {
    struct Case {
        std::uint8_t before, bank, after;
    };
    // The bank occupies bits 1 to 4 and the rest must survive: 0xFF with those bits cleared is
    // 0xE1, and bank 3 shifted left by one adds 6, giving 0xE7.
    for (const Case c : {Case{0x41, 2, 0x45}, Case{0xFF, 3, 0xE7}, Case{0x00, 1, 0x02}}) {
        fresh_machine();
        pc::adapter().ati_extended[0xB2] = c.before;
        TraceCapture trace;
        EXPECT_EQ(0, select_bank(c.bank, ADAPTER_ATI));
        EXPECT_EQ(c.after, pc::adapter().ati_extended[0xB2]);
        char read[16], written[16];
        std::snprintf(read, sizeof read, "in 01CF %02X", c.before);
        std::snprintf(written, sizeof written, "out 01CF %02X", c.after);
        // The index B2 is written again between reading and writing the data port, and the whole
        // sequence stays between cli and sti so that no interrupt can come between its steps.
        EXPECT_EQ(
            (std::vector<std::string>{"cli", "out 01CE B2", read, "out 01CE B2", written, "sti"}),
            trace.take());
        EXPECT_TRUE(pc::adapter().interrupts_enabled);
    }
}

TEST(Presentation, AtiLeavesTheLastBankSelected) {
    fresh_machine();
    AdapterType = ADAPTER_ATI;
    Picture picture;
    show_picture(picture.image(), 0, 0, 0, 0, 400, 640);
    // The last byte is at 255999, in bank 3. Unlike on Paradise, no return to bank 0 is expected.
    EXPECT_EQ(3, (pc::adapter().ati_extended[0xB2] >> 1) & 0x0F);
}

TEST(Presentation, AnEmptyRegionSetsTheModeAndStartBankAndCopiesNothing) {
    fresh_machine();
    AdapterType = ADAPTER_PARADISE;
    Picture picture;
    TraceCapture trace;
    // Equal first and end rows make the region empty but valid, hence the result 0. Destination
    // row 200 starts at 128000, in bank 1, so the first value is 10.
    EXPECT_EQ(0, show_picture(picture.image(), 200, 0, 5, 0, 5, 640));
    EXPECT_EQ((std::vector<std::string>{"paradise 09 10", "paradise 09 00", "paradise 0A 00"}),
              trace.take("paradise"));
    EXPECT_EQ(pc::MODE_PARADISE, pc::adapter().mode);
    for (int address = 0; address < 640 * 400; ++address) {
        ASSERT_EQ(0, pc::adapter().memory[address]);
    }
}

TEST(Presentation, RefusedCallsLeaveTheScreenAsItWas) {
    struct Case {
        RowImage image;
        Region region;
        std::int16_t result;
    };
    Picture picture;
    // Each -21 case breaks one rule: a destination off the screen, a negative start, or an end
    // before its start. The end may equal the start, but one less is refused.
    const Case cases[] = {
        {nullptr, {0, 0, 0, 0, 400, 640}, -1},
        {nullptr, {-1, 0, 0, 0, 400, 640}, -1}, // no image is found first
        {picture.image(), {400, 0, 0, 0, 1, 640}, -21},
        {picture.image(), {0, 640, 0, 0, 1, 640}, -21},
        {picture.image(), {-1, 0, 0, 0, 1, 640}, -21},
        {picture.image(), {0, -1, 0, 0, 1, 640}, -21},
        {picture.image(), {0, 0, -1, 0, 1, 640}, -21},
        {picture.image(), {0, 0, 0, -1, 1, 640}, -21},
        {picture.image(), {0, 0, 5, 0, 4, 640}, -21},
        {picture.image(), {0, 0, 0, 10, 1, 9}, -21},
    };
    // Plain VGA is held to the same argument checks, even though it ignores the destination when
    // it draws.
    for (const std::int16_t adapter_type : {ADAPTER_VGA, ADAPTER_PARADISE, ADAPTER_ATI}) {
        for (const Case& c : cases) {
            fresh_machine();
            AdapterType = adapter_type;
            // A mode that show_picture does not set and a marker byte make a mode change or a
            // cleared screen visible. The trace starts after both, so it must stay empty.
            pc::bios_set_mode(0x12);
            pc::adapter().memory[1234] = 0x5A;
            TraceCapture trace;
            EXPECT_EQ(c.result, show_picture(c.image, c.region.dest_row, c.region.dest_col,
                                             c.region.first_row, c.region.first_col,
                                             c.region.end_row, c.region.end_col));
            EXPECT_EQ(pc::MODE_PLANAR, pc::adapter().mode);
            EXPECT_EQ(0x5A, pc::adapter().memory[1234]);
            EXPECT_TRUE(trace.take().empty());
        }
    }
}

TEST(Presentation, PlainVgaShowsEveryOtherRowAndColumnIn320By200) {
    fresh_machine();
    AdapterType = ADAPTER_VGA;
    Picture picture;
    // The destination and column range play no part on plain VGA.
    ASSERT_EQ(0, show_picture(picture.image(), 10, 20, 0, 100, 400, 200));
    EXPECT_EQ(pc::MODE_VGA256, pc::adapter().mode);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // Screen pixel (10, 5) must come from picture row 10, column 20, although the call
            // asked for columns 100 to 199.
            ASSERT_EQ(Picture::value(2 * y, 2 * x), pc::adapter().memory[y * 320 + x]);
        }
    }
    std::uint8_t rgb[3];
    cube_colour(200, rgb);
    // The palette holds three bytes per colour, so this is the last component of colour 200.
    EXPECT_EQ(rgb[2], pc::adapter().dac[3 * 200 + 2]);
}

TEST(Presentation, FailedBuffersEndTheProgramWithTheirOwnCodes) {
    struct Case {
        pc::AllocSite site;
        std::int16_t adapter_type;
        int status;
    };
    Picture picture;
    for (const Case c : {Case{pc::AllocSite::halved_row, ADAPTER_VGA, 219},
                         Case{pc::AllocSite::palette, ADAPTER_VGA, 255}}) {
        fresh_machine();
        AdapterType = c.adapter_type;
        pc::fail_allocation(c.site, 1);
        // The simulated end of the program arrives as an exception; returning normally from
        // show_picture is the failure. The screen must be back in text mode by then.
        try {
            show_picture(picture.image(), 0, 0, 0, 0, 400, 640);
            ADD_FAILURE() << "the program went on";
        } catch (const testing_support::ProgramEnded& ended) {
            EXPECT_EQ(c.status, ended.status);
            EXPECT_EQ(pc::MODE_TEXT, pc::adapter().mode);
        }
    }
}

} // namespace
