/*
 * Checks both sides of the kiosk's texts: the conversion of UTF-8 to code page 437 and the check
 * of a finished text file against the panel it is shown on. The conversion tests compare exact
 * bytes, then the problems with their lines and the note on look-alikes. The panel tests count
 * findings, so a text that fits has to give none, and each limit is tried just at and just past
 * its edge.
 */
#include <gtest/gtest.h>

#include "content/text_file_check.h"
#include "platform/code_page_437.h"
#include "text/text_cp437.h"

namespace {

using namespace tool;

struct Conversion {
    const char* utf8;
    const char* cp437;
};

TEST(TextToCp437, ConvertsWhatTheFontCanShow) {
    // Some expected strings are split after a \x escape because the escape takes every hex digit
    // that follows: "\x81ber" in one piece would read "be" as part of the number. The tab case
    // fills up to the next multiple of 8 columns, so "a" is followed by 7 spaces.
    for (const Conversion& c : {
             Conversion{"plain\n", "plain\r\n"},
             Conversion{"caf\u00E9 \u00FCber \u00C7a\n", "caf\x82 \x81"
                                                         "ber \x80"
                                                         "a\r\n"},
             Conversion{"\u2554\u2550\u2557 \u2591\u2593 \u00B0C \u00BD \u03C0\n",
                        "\xC9\xCD\xBB \xB0\xB2 \xF8"
                        "C \xAB \xE3\r\n"},
             Conversion{"\u263A\u2665\u2302\n", "\x01\x03\x7F\r\n"},
             Conversion{"\xEF\xBB\xBFmark dropped\r\n", "mark dropped\r\n"},
             Conversion{"\u201Cquoted\u201D \u2013 it\u2019s\u2026\n", "\"quoted\" - it's...\r\n"},
             Conversion{"a\tb\n\tc", "a       b\r\n        c\r\n"},
             Conversion{"old\rmac\r", "old\r\nmac\r\n"},
             Conversion{"", ""},
         }) {
        const TextConversion result = utf8_to_cp437(c.utf8);
        EXPECT_EQ(std::string(c.cp437), result.cp437) << c.utf8;
        // A look-alike, such as a straight quote for a curly one, is not a problem.
        EXPECT_TRUE(result.problems.empty()) << c.utf8;
    }
}

TEST(TextToCp437, ReportsWhatItCannotConvertWithItsLine) {
    const TextConversion result = utf8_to_cp437("fine\n10 \u20AC\nbad \xFF byte\n\u2192 arrow\n");
    // Each character or byte that cannot be converted leaves one '?', so the rest of its line is
    // kept.
    EXPECT_EQ("fine\r\n10 ?\r\nbad ? byte\r\n? arrow\r\n", result.cp437);
    ASSERT_EQ(3u, result.problems.size());
    EXPECT_EQ(2, result.problems[0].line);
    EXPECT_EQ("'\u20AC' (U+20AC) is not in code page 437: it becomes '?'", result.problems[0].what);
    EXPECT_EQ(3, result.problems[1].line);
    EXPECT_NE(std::string::npos, result.problems[1].what.find("FF"));
    // The arrow's glyph is byte 1Ah, which ends a DOS text file.
    EXPECT_EQ(4, result.problems[2].line);
}

// The note counts every character given a look-alike and names each kind of them.
TEST(TextToCp437, TheLookalikeNoteCountsEveryOne) {
    struct Case {
        const char* utf8;
        const char* note;
    };
    for (const Case& c : {
             Case{"plain\n", ""},
             Case{"a \u2014 b\n", "1 character that code page 437 lacks became a look-alike: "
                                  "'\u2014' as '-' (line 1)"},
             Case{"\u2014\n\u201C\n\u2014\n",
                  "3 characters that code page 437 lacks became look-alikes: '\u2014' as '-' "
                  "(2 times, first on line 1), '\u201C' as '\"' (line 2)"},
         }) {
        EXPECT_EQ(std::string(c.note), lookalike_note(utf8_to_cp437(c.utf8))) << c.utf8;
    }
}

TEST(TextToCp437, EveryGlyphRoundTripsExceptTheBytesATextFileCannotHold) {
    for (int b = 1; b < 256; ++b) {
        const auto back = unicode_to_cp437(pc::cp437_character(static_cast<std::uint8_t>(b)));
        // These four bytes are the tab, the line ends and the end of a DOS text, so no character
        // may convert to them, though each has a glyph.
        if (b == '\t' || b == '\n' || b == '\r' || b == 0x1A) {
            EXPECT_FALSE(back) << b;
        } else {
            // b is never 0 here, so a missing result, turned into 0, fails too.
            EXPECT_EQ(b, back.value_or(0)) << b;
        }
    }
}

TEST(PanelText, ALineOf74CharactersAndElevenLinesFitExactly) {
    std::string text;
    for (int i = 0; i < PANEL_ROWS; ++i) {
        text += std::string(74, 'a' + i) + "\r\n";
    }
    EXPECT_TRUE(check_text_file("t.txt", text).empty());
    // One line more than the panel has rows gives a single finding.
    EXPECT_EQ(1u, check_text_file("t.txt", text + "twelfth\r\n").size());
}

// Box drawings in code page 437 often make valid UTF-8 byte pairs: "─┐" is C4 BF,
// U+013F. They are no sign of UTF-8 by themselves, and one byte that is not UTF-8
// shows that the file is not.
TEST(PanelText, TellsUtf8FromCodePage437) {
    struct Case {
        const char* bytes;
        bool utf8;
    };
    for (const Case& c :
         {Case{"Caf\xC3\xA9\r\n", true}, Case{"\xDA\xC4\xC4\xBF\r\n\xC0\xC4\xC4\xD9\r\n", false},
          Case{"Caf\xC3\xA9 \x82\r\n", false}, Case{"\xC4\xBF and \xC3\xBC\xC3\xA9\r\n", true}}) {
        // The file counts as UTF-8 only when all of it is valid: in the third case the lone byte
        // 82h outweighs the valid pair before it.
        const auto findings = check_text_file("t.txt", c.bytes);
        EXPECT_EQ(c.utf8 ? 1u : 0u, findings.size()) << c.bytes;
    }
}

// A cut line takes two rows, so the panel runs out of rows before the file's lines.
TEST(PanelText, CutLinesCountTwoRows) {
    std::string text = std::string(80, 'x') + "\r\n";
    for (int i = 0; i < 10; ++i) {
        text += "short\r\n";
    }
    const auto findings = check_text_file("t.txt", text);
    ASSERT_EQ(2u, findings.size());
    EXPECT_EQ(1, findings[0].line);
    EXPECT_EQ(11, findings[1].line);
    EXPECT_NE(std::string::npos, findings[1].message.find("not shown"));
}

} // namespace
