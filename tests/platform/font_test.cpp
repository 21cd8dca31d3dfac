#include "platform/font8x16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace {

using Glyph = std::span<const std::uint8_t, 16>;

Glyph glyph(unsigned code) {
    return Glyph(pc::FONT_8X16 + code * 16, 16);
}

bool blank(Glyph g) {
    return std::all_of(g.begin(), g.end(), [](std::uint8_t row) { return row == 0; });
}

bool same_glyph(Glyph a, Glyph b) {
    return std::equal(a.begin(), a.end(), b.begin());
}

TEST(Font8x16, BlankCharactersAreBlank) {
    for (unsigned code : {0x00u, 0x20u, 0xFFu}) {
        EXPECT_TRUE(blank(glyph(code))) << std::hex << code;
    }
}

TEST(Font8x16, EveryPrintableAsciiAndGraphicGlyphHasPixels) {
    for (unsigned code = 0x01; code <= 0xFE; ++code) {
        if (code == 0x20) {
            continue;
        }
        EXPECT_FALSE(blank(glyph(code))) << std::hex << code;
    }
}

TEST(Font8x16, LettersAreDistinctAndCaseDiffers) {
    EXPECT_FALSE(same_glyph(glyph('A'), glyph('B')));
    EXPECT_FALSE(same_glyph(glyph('A'), glyph('a')));
    EXPECT_FALSE(same_glyph(glyph('O'), glyph('0')));
    // The accented letters are not the plain ones: 8Eh is Ä.
    EXPECT_FALSE(same_glyph(glyph(0x8E), glyph('A')));
}

std::uint8_t reversed_bits(std::uint8_t row) {
    std::uint8_t out = 0;
    for (int bit = 0; bit < 8; ++bit) {
        out = static_cast<std::uint8_t>(out << 1 | (row >> bit & 1));
    }
    return out;
}

// Pairs of PC symbols that are each other's mirror image: they only match if the symbols at
// 10h-1Fh are the graphic ones, each in its place.
struct MirrorPair {
    unsigned first, second;
    bool left_right; // mirrored left to right; otherwise top to bottom
};

class MirroredSymbols : public testing::TestWithParam<MirrorPair> {};

TEST_P(MirroredSymbols, AreEachOthersMirrorImage) {
    auto [first, second, left_right] = GetParam();
    for (int row = 0; row < 16; ++row) {
        std::uint8_t expected =
            left_right ? reversed_bits(glyph(first)[row]) : glyph(first)[15 - row];
        EXPECT_EQ(glyph(second)[row], expected) << std::hex << first << " row " << std::dec << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Font8x16, MirroredSymbols,
                         testing::Values(MirrorPair{0x10, 0x11, true},  // ► ◄
                                         MirrorPair{0x1A, 0x1B, true},  // → ←
                                         MirrorPair{0x18, 0x19, false}, // ↑ ↓
                                         MirrorPair{0x1E, 0x1F, false}  // ▲ ▼
                                         ),
                         [](const testing::TestParamInfo<MirrorPair>& info) {
                             char name[16];
                             std::snprintf(name, sizeof name, "symbols_%02X_%02X", info.param.first,
                                           info.param.second);
                             return std::string(name);
                         });

TEST(Font8x16, BlocksAndShades) {
    Glyph full = glyph(0xDB);
    EXPECT_TRUE(
        std::all_of(full.begin(), full.end(), [](std::uint8_t row) { return row == 0xFF; }));
    // DCh lower half, DFh upper half: each fills its half and leaves the other empty.
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(glyph(0xDC)[row], row < 8 ? 0x00 : 0xFF) << row;
        EXPECT_EQ(glyph(0xDF)[row], row < 8 ? 0xFF : 0x00) << row;
    }
    // DDh left half, DEh right half.
    for (std::uint8_t row : glyph(0xDD)) {
        EXPECT_EQ(row, 0xF0);
    }
    for (std::uint8_t row : glyph(0xDE)) {
        EXPECT_EQ(row, 0x0F);
    }
    // The shades B0h-B2h grow darker.
    auto ink = [](Glyph g) {
        int n = 0;
        for (std::uint8_t row : g) {
            n += __builtin_popcount(row);
        }
        return n;
    };
    EXPECT_LT(ink(glyph(0xB0)), ink(glyph(0xB1)));
    EXPECT_LT(ink(glyph(0xB1)), ink(glyph(0xB2)));
}

TEST(Font8x16, BoxDrawingLinesRunEdgeToEdge) {
    // C4h ─ is one full row and nothing else, so neighbouring cells join into a line.
    Glyph horizontal = glyph(0xC4);
    EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0xFF), 1);
    EXPECT_EQ(std::count(horizontal.begin(), horizontal.end(), 0x00), 15);
    // B3h │ is the same single column on every row, so cells above and below join.
    Glyph vertical = glyph(0xB3);
    EXPECT_NE(vertical[0], 0);
    EXPECT_EQ(__builtin_popcount(vertical[0]), 1);
    EXPECT_TRUE(std::all_of(vertical.begin(), vertical.end(),
                            [&](std::uint8_t row) { return row == vertical[0]; }));
    // C5h ┼ is the two of them laid over each other.
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(glyph(0xC5)[row], horizontal[row] | vertical[row]) << row;
    }
    // CDh ═ is two full rows.
    Glyph doubled = glyph(0xCD);
    EXPECT_EQ(std::count(doubled.begin(), doubled.end(), 0xFF), 2);
}

} // namespace
