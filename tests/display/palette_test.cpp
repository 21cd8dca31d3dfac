/*
 * Checks palette loading, single-entry remapping and mode sets by calling the display functions
 * and then reading the emulated adapter's DAC, mode and memory directly. That state is shared
 * through pc::adapter(), so each test calls fresh_machine first. Colour components are compared as
 * raw DAC values, at most 63.
 */
#include <gtest/gtest.h>

#include "display/video.h"
#include "kiosk_format/colours.h"
#include "platform/adapter.h"
#include "platform/video_bios.h"
#include "support/test_host.h"

namespace {

using testing_support::fresh_machine;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The DAC is a flat array of red, green, blue triples, so entry 14 starts at index 42. The entry
// is not range-checked here.
Rgb dac(int entry) {
    const auto& d = pc::adapter().dac;
    return {d[3 * entry], d[3 * entry + 1], d[3 * entry + 2]};
}

TEST(Palettes, TheColourCube) {
    fresh_machine();
    load_palette(CUBE_PALETTE);
    // The entry number packs the colour: bits 0-1 are red in steps of 16, bits 2-4 green and bits
    // 5-7 blue in steps of 8. So 28 is green 7 * 8 = 56.
    const std::pair<int, Rgb> cases[] = {
        {0, {0, 0, 0}}, {3, {48, 0, 0}}, {28, {0, 56, 0}}, {224, {0, 0, 56}}, {255, {48, 56, 56}}};
    for (const auto& [entry, colour] : cases) {
        EXPECT_EQ(colour, dac(entry)) << "entry " << entry;
    }
}

TEST(Palettes, TheBrowserColoursFillOnlyTheFirstSixteen) {
    fresh_machine();
    load_palette(CUBE_PALETTE);
    load_palette(BROWSER_PALETTE);
    EXPECT_EQ((Rgb{26, 26, 26}), dac(0));
    EXPECT_EQ((Rgb{63, 63, 21}), dac(14));
    EXPECT_EQ((Rgb{0, 0, 32}), dac(128)); // still the cube
}

TEST(Palettes, CubeColoursLow16PutsTheCubeBackOneEntryAtATime) {
    fresh_machine();
    set_video_mode(0x12);
    load_palette(BROWSER_PALETTE);
    cube_colours_low16();
    for (int i = 0; i < 16; ++i) {
        std::uint8_t rgb[3];
        cube_colour(i, rgb);
        EXPECT_EQ((Rgb{rgb[0], rgb[1], rgb[2]}), dac(i)) << "entry " << i;
    }
    // A fixed value, independent of cube_colour: 15 is red 3 * 16 and green 3 * 8.
    EXPECT_EQ((Rgb{48, 24, 0}), dac(15));
}

TEST(Palettes, RemapRefusesEntriesAndColoursOutOfRange) {
    fresh_machine();
    set_video_mode(0x12);
    const auto before = pc::adapter().dac;
    EXPECT_EQ(-1, remap_palette_entry(16, 0));
    EXPECT_EQ(-1, remap_palette_entry(-1, 0));
    EXPECT_EQ(-1, remap_palette_entry(3, 64));         // red 64
    EXPECT_EQ(-1, remap_palette_entry(3, 0x40 << 16)); // blue 64
    EXPECT_EQ(before, pc::adapter().dac);
    // Colours are packed with red in the low byte, then green, then blue; success returns the
    // entry's previous colour, here blue 42 (0x2A).
    EXPECT_EQ(0x002A0000, remap_palette_entry(1, 0x00010203)); // EGA blue was (0, 0, 42)
    EXPECT_EQ((Rgb{3, 2, 1}), dac(1));
}

TEST(VideoModes, ThePlanarModeStartsWithEgaColoursAndABlackBorderEntry) {
    fresh_machine();
    load_palette(CUBE_PALETTE);
    set_mode_keep_palette(0x5E); // default palette loading is now off
    EXPECT_NE(0, set_video_mode(0x12));
    // The cube has (0, 32, 0) at entry 16, so black shows that the mode set wrote it.
    EXPECT_EQ((Rgb{0, 0, 0}), dac(16));
    EXPECT_EQ((Rgb{0, 0, 42}), dac(1));
    EXPECT_EQ((Rgb{48, 0, 8}), dac(35)); // the cube survives above entry 16
}

TEST(VideoModes, AnAdapterWithoutVgaRefusesModes13hAnd12h) {
    fresh_machine(false);
    EXPECT_EQ(0, set_video_mode(0x13));
    EXPECT_EQ(0, set_video_mode(0x12));
    EXPECT_EQ(pc::MODE_TEXT, pc::adapter().mode);
    EXPECT_NE(0, set_video_mode(0x03));
}

TEST(VideoModes, AModeSetClearsVideoMemory) {
    fresh_machine();
    set_video_mode(0x13);
    pc::adapter().memory[100] = 7;
    set_video_mode(0x13);
    EXPECT_EQ(0, pc::adapter().memory[100]);
}

} // namespace
