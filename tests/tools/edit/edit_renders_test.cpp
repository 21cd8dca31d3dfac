// What the page shows of a text and a strip is drawn by the tools' own code, with the
// text's characters marked as the panel will change them.
#include <gtest/gtest.h>

#include <string>

#include "edit/edit_renders.h"

namespace {

TEST(EditRenders, ATextIsMarkedWhereThePanelChangesOrCutsIt) {
    std::string text = "A\xE2\x80\x94"
                       "B\xE2\x98\x83\n"; // A, an em dash, B, a snowman
    for (int n = 2; n <= 13; ++n) {
        text += "line " + std::to_string(n) + "\n";
    }
    const tool::PanelView view = tool::panel_view(text);
    ASSERT_GE(view.marks.size(), 5u);
    EXPECT_EQ(view.marks[0], 0);
    EXPECT_EQ(view.marks[1], 1); // a look-alike: '-'
    EXPECT_EQ(view.marks[2], 0);
    EXPECT_EQ(view.marks[3], 2); // no glyph: '?'
    EXPECT_EQ(view.marks[4], 0); // the line end
    EXPECT_EQ(view.first_cut_line, 12);
    EXPECT_FALSE(view.lookalikes.empty());
    EXPECT_EQ(view.image.width, 74 * 8);
    EXPECT_EQ(view.image.height, 11 * 16);
    // The panel's text colour (6) on its grey (0).
    int ink = 0;
    for (std::size_t i = 0; i < view.image.rgb.size(); i += 3) {
        ink +=
            view.image.rgb[i] == 190 && view.image.rgb[i + 1] == 190 && view.image.rgb[i + 2] == 85;
    }
    EXPECT_GT(ink, 100);
    EXPECT_TRUE(tool::panel_view("short\n").problems.empty());
}

TEST(EditRenders, AStripTooLongSaysSo) {
    EXPECT_TRUE(tool::strip_view(false, {"MERROW"}).problem.empty());
    EXPECT_FALSE(tool::strip_view(false, {std::string(40, 'W')}).problem.empty());
    EXPECT_EQ(tool::strip_view(true, {"Left", "Right"}).image.width, 600);
}

} // namespace
