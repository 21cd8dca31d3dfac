// The kiosk's format as stored kiosks have it: the sizes of the raw files, the
// catalogue's reads and numbers, and the text file's name.
#include <gtest/gtest.h>

#include <string>

#include "kiosk_format/catalogue_format.h"
#include "kiosk_format/files.h"
#include "kiosk_format/screen_layout.h"

namespace {

TEST(KioskFormat, TheRawFilesHaveTheSizesOfTheKiosksInUse) {
    const std::pair<std::size_t, std::size_t> sizes[] = {
        {PICTURE_BYTES, 256000},
        {raw_file_bytes(MAP_BITMAP.file_rows, MAP_BITMAP.file_width), 65536},
        {raw_file_bytes(TITLE_STRIP.file_rows, TITLE_STRIP.file_width), 3900},
        {raw_file_bytes(BOTTOM_STRIP.file_rows, BOTTOM_STRIP.file_width), 19200},
    };
    for (const auto& [size, stored] : sizes) {
        EXPECT_EQ(stored, size);
    }
}

// The limits build on each other: 78 characters of text, 79 with the newline, 80 bytes with the
// terminating zero. Changing one alone would move the point where a long line is split.
TEST(KioskFormat, ACatalogueLineIsReadWithRoomForItsNewlineAndTheZero) {
    EXPECT_EQ(78, CATALOGUE_LINE_CHARACTERS);
    EXPECT_EQ(79, CATALOGUE_READ_CHARACTERS);
    EXPECT_EQ(80, CATALOGUE_READ_BYTES);
}

// A number that does not fit keeps its low 16 bits and only clears fits: 40000 - 65536 = -25536,
// and -32769 + 65536 = 32767.
TEST(KioskFormat, CatalogueNumbersReadAsTheStandardConversionIn16Bits) {
    struct Case {
        const char* text;
        std::int16_t value;
        // A value of 0 is ambiguous without digits: "x12" and "" give 0 with digits false.
        bool digits, fits;
        // Index of the first character not used: "  12 " gives 4, two blanks and two digits.
        // Without digits it is 0.
        std::size_t end;
    };
    const Case cases[] = {
        {"  12 ", 12, true, true, 4},      {"-4", -4, true, true, 2},
        {"+7,8", 7, true, true, 2},        {"x12", 0, false, true, 0},
        {"", 0, false, true, 0},           {"32767", 32767, true, true, 5},
        {"-32768", -32768, true, true, 6}, {"40000", -25536, true, false, 5},
        {"-32769", 32767, true, false, 6}, {"99999999999", -6145, true, false, 11},
    };
    for (const Case& c : cases) {
        const CatalogueNumber number = read_catalogue_number(c.text);
        EXPECT_EQ(c.value, number.value) << '"' << c.text << '"';
        EXPECT_EQ(c.digits, number.digits) << '"' << c.text << '"';
        EXPECT_EQ(c.fits, number.fits) << '"' << c.text << '"';
        EXPECT_EQ(c.end, number.end) << '"' << c.text << '"';
    }
}

// The line end is one of the four characters, so "PIC01.VGA\n" loses "VGA\n", keeps its dot and
// gains "txt". A line of four characters or fewer leaves just "txt". Of 85 characters 80 count,
// and 80 - 4 = 76 remain.
TEST(KioskFormat, TheTextNameDropsTheLastFourCharactersOfTheStoredLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"PIC01.VGA\n", "PIC01.txt"},
        {"PIC01.VGA\r", "PIC01.txt"},
        {"AB\n", "txt"},
        {"", "txt"},
        // Only as much of the line counts as one read of it holds, and one more.
        {std::string(85, 'A'), std::string(76, 'A') + "txt"},
    };
    for (const auto& [line, text_name] : cases) {
        char name[TEXT_NAME_BYTES];
        derive_text_name(line.c_str(), name);
        EXPECT_EQ(text_name, name) << '"' << line << '"';
    }
}

} // namespace
