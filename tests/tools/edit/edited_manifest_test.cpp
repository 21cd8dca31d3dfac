// Saving the editor's content into kiosk.toml: only what changed is written, where it
// stands, and the author's comments and formatting stay.
#include <gtest/gtest.h>

#include <string>

#include "authoring/manifest.h"
#include "edit/edited_manifest.h"
#include "support/tool_error.h"

namespace {

// Takes an edit along its full path: a manifest's text is read into an EditedManifest, the test
// changes that model, and rewrite_manifest gets both the text and the model and returns new text.
// The result is compared as text or parsed again with parse_manifest. The shared AUTHORED has
// uneven spaces, trailing comments and an outline over several lines, so that any reformatting
// shows. A model must be saved against the text it was read from, since its places refer back to
// that text.
const std::string AUTHORED = R"(# The island's kiosk.
title = "Merrow Isle"   # shown in the page's title
title_strip = { text = ["MERROW ISLE"] }
map = "map.png"

# The harbour first: the show starts there.
[[place]]
name = "Port Merrow"
outline = [139,  145, 157, 159]   # the quay
[[place.picture]]
photo = "photos/port1.png"
text_file = "texts/port1.txt"

[[place]]
name = "Lighthouse Point"
outline = [
  196, 88,
  210, 104,
]
[[place.picture]]
photo = "photos/light1.png"
text = "The light."
[[place.picture]]
photo = "photos/light2.png"
text = "The keeper's house."
)";

tool::EditedManifest read_authored() {
    return tool::read_edited_manifest(AUTHORED, "kiosk.toml");
}

// The lines of a that b does not have in the same place, and b's in their place.
std::vector<std::string> changed_lines(const std::string& a, const std::string& b) {
    // The loop runs one past the last character so that the end of the text closes a line too:
    // "a\n" gives "a" and "", and a lost final newline changes the count.
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\n') {
                out.push_back(text.substr(start, i - start));
                start = i + 1;
            }
        }
        return out;
    };
    const auto la = lines(a), lb = lines(b);
    std::vector<std::string> out;
    // Lines are paired by position, so one line added or removed would shift all after it; this
    // single message stands for that and matches no expected list below.
    if (la.size() != lb.size()) {
        return {"line counts differ"};
    }
    for (std::size_t i = 0; i < la.size(); ++i) {
        if (la[i] != lb[i]) {
            out.push_back(lb[i]);
        }
    }
    return out;
}

TEST(EditedManifest, UnchangedContentWritesTheFileAsItWas) {
    EXPECT_EQ(tool::rewrite_manifest(AUTHORED, read_authored()), AUTHORED);
}

TEST(EditedManifest, EachChangeRewritesOnlyItsOwnLine) {
    struct Case {
        const char* what;
        void (*change)(tool::EditedManifest&);
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"an outline moved one pixel right",
         [](tool::EditedManifest& m) {
             // x1 and x2 are the first and third numbers of the outline: 139 and 157 become 140
             // and 158, while 145 keeps the two spaces before it.
             m.places[0].x1 += 1;
             m.places[0].x2 += 1;
         },
         {"outline = [140,  145, 158, 159]   # the quay"}},
        {"a corner of an outline written over lines",
         [](tool::EditedManifest& m) { m.places[1].y2 = 105; },
         {"  210, 105,"}},
        {"a name",
         [](tool::EditedManifest& m) { m.places[1].name = "Cap \"Nord\""; },
         {"name = \"Cap \\\"Nord\\\"\""}},
        {"the title",
         [](tool::EditedManifest& m) { m.title = "Merrow"; },
         {"title = \"Merrow\"   # shown in the page's title"}},
        {"a strip",
         [](tool::EditedManifest& m) { m.title_strip.text = {"MERROW"}; },
         {"title_strip = { text = [\"MERROW\"] }"}},
        {"a text of two lines",
         [](tool::EditedManifest& m) { m.places[1].pictures[1].picture.text = "A\nB"; },
         {"text = \"A\\nB\""}},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, or the edits of earlier cases would show up as further
        // changed lines.
        tool::EditedManifest m = read_authored();
        c.change(m);
        const std::string saved = tool::rewrite_manifest(AUTHORED, m);
        EXPECT_EQ(changed_lines(AUTHORED, saved), c.lines) << c.what;
        EXPECT_NO_THROW(tool::parse_manifest(saved, "kiosk.toml")) << c.what;
    }
}

TEST(EditedManifest, ANewPlaceIsAppendedAsTheManifestWritesOne) {
    tool::EditedManifest m = read_authored();
    // With origin left at its default the place stands for none in the text, so it is written at
    // the end and not over an existing table.
    tool::EditedPlace place;
    place.name = "Mount Cendre";
    place.x1 = 133, place.y1 = 56, place.x2 = 149, place.y2 = 68;
    tool::EditedPicture picture;
    picture.picture.photo = "photos/cendre.jpg";
    picture.picture.text = "The crater.";
    place.pictures.push_back(picture);
    m.places.push_back(place);
    const std::string saved = tool::rewrite_manifest(AUTHORED, m);
    EXPECT_EQ(saved, AUTHORED + "\n[[place]]\nname = \"Mount Cendre\"\noutline = [133, 56, 149, "
                                "68]\n[[place.picture]]\nphoto = \"photos/cendre.jpg\"\ntext = "
                                "\"The crater.\"\n");
    EXPECT_EQ(tool::parse_manifest(saved, "kiosk.toml").places.size(), 3u);
}

TEST(EditedManifest, PlacesReorderedAndDeletedKeepTheirOwnLinesAndComments) {
    tool::EditedManifest m = read_authored();
    // The whole EditedPlace moves, origin included, so the rewrite can still tell which lines
    // belong to which place and carry them over unaltered.
    std::swap(m.places[0], m.places[1]);
    const std::string swapped = tool::rewrite_manifest(AUTHORED, m);
    const tool::Manifest read = tool::parse_manifest(swapped, "kiosk.toml");
    ASSERT_EQ(read.places.size(), 2u);
    EXPECT_EQ(read.places[0].name, "Lighthouse Point");
    EXPECT_EQ(read.places[1].name, "Port Merrow");
    EXPECT_NE(swapped.find("outline = [139,  145, 157, 159]   # the quay"), std::string::npos);
    EXPECT_NE(swapped.find("# The harbour first"), std::string::npos);
    EXPECT_LE(swapped.size(), AUTHORED.size() + 1); // a blank line before a place moved

    m = read_authored();
    // The picture goes first: once places[0] is erased, Lighthouse Point moves down to index 0 and
    // places[1] no longer exists.
    m.places[1].pictures.erase(m.places[1].pictures.begin());
    m.places.erase(m.places.begin());
    const tool::Manifest left = tool::parse_manifest(tool::rewrite_manifest(AUTHORED, m), "k");
    ASSERT_EQ(left.places.size(), 1u);
    ASSERT_EQ(left.places[0].pictures.size(), 1u);
    EXPECT_EQ(left.places[0].pictures[0].photo, "photos/light2.png");
}

// TOML attaches [[place.picture]] to the last [[place]] above it. At the end of the file the new
// picture would land in Lighthouse Point, so it must go in before that place's header.
TEST(EditedManifest, APictureAddedToAPlaceGoesAfterItsLastPicture) {
    tool::EditedManifest m = read_authored();
    tool::EditedPicture picture;
    picture.picture.photo = "photos/quay.jpg";
    picture.picture.text = "The quay.";
    m.places[0].pictures.push_back(picture);
    const std::string saved = tool::rewrite_manifest(AUTHORED, m);
    const tool::Manifest read = tool::parse_manifest(saved, "kiosk.toml");
    ASSERT_EQ(read.places[0].pictures.size(), 2u);
    EXPECT_EQ(read.places[0].pictures[1].photo, "photos/quay.jpg");
    EXPECT_NE(saved.find("text = \"The quay.\"\n\n[[place]]\nname = \"Lighthouse"),
              std::string::npos)
        << saved;
}

TEST(EditedManifest, ATextTurnedIntoATextFileLosesItsTextLine) {
    tool::EditedManifest m = read_authored();
    // The model still holds the text "The light." here; text_file wins over it, and the old text
    // line must go from the saved file.
    m.places[1].pictures[0].picture.text_file = "texts/light1.txt";
    const std::string saved = tool::rewrite_manifest(AUTHORED, m);
    const tool::Manifest read = tool::parse_manifest(saved, "kiosk.toml");
    EXPECT_EQ(read.places[1].pictures[0].text_file, "texts/light1.txt");
    EXPECT_FALSE(read.places[1].pictures[0].text.has_value());
}

TEST(EditedManifest, ANewFolderStartsWithoutPlacesAndGetsItsFirst) {
    const std::string empty = "title = \"New\"\nmap = \"map.png\"\n";
    tool::EditedManifest m = tool::read_edited_manifest(empty, "kiosk.toml");
    EXPECT_TRUE(m.places.empty());
    tool::EditedPlace place;
    place.name = "A";
    // x1 and y1 stay at their default 0, and a place without pictures gets no [[place.picture]]
    // table.
    place.x2 = place.y2 = 10;
    m.places.push_back(place);
    EXPECT_EQ(tool::rewrite_manifest(empty, m),
              empty + "\n[[place]]\nname = \"A\"\noutline = [0, 0, 10, 10]\n");
}

TEST(EditedManifest, AStripUnderItsOwnHeaderIsChangedInItsTable) {
    const std::string authored = "title = \"T\"\nmap = \"map.png\"\n\n[bottom_strip]\n"
                                 "text = [\"Left\", \"Right\"]   # two sides\n\n[[place]]\n"
                                 "name = \"A\"\noutline = [1, 2, 3, 4]\n";
    tool::EditedManifest m = tool::read_edited_manifest(authored, "kiosk.toml");
    m.bottom_strip.text = {"Left", "Middle"};
    // The text has no title_strip yet. It must be added above [bottom_strip], since a key below a
    // header belongs to that header's table.
    m.title_strip.text = {"TITLE"};
    const std::string saved = tool::rewrite_manifest(authored, m);
    EXPECT_EQ(saved, "title = \"T\"\nmap = \"map.png\"\ntitle_strip = { text = [\"TITLE\"] }\n\n"
                     "[bottom_strip]\ntext = [\"Left\", \"Middle\"]   # two sides\n\n[[place]]\n"
                     "name = \"A\"\noutline = [1, 2, 3, 4]\n");
    // A strip without text is taken out whole, header included. The rewrite starts from authored
    // again, not from saved, because m was read from authored.
    m.bottom_strip.text.clear();
    const std::string removed = tool::rewrite_manifest(authored, m);
    EXPECT_EQ(removed.find("bottom_strip"), std::string::npos) << removed;
    EXPECT_EQ(tool::read_edited_manifest(removed, "k").places.size(), 1u);
}

TEST(EditedManifest, ContentThatIsNotTheFilesIsRefused) {
    tool::EditedManifest twice = read_authored();
    // The copy brings along what ties the original to its lines, so two pictures claim the same
    // table.
    twice.places[0].pictures.push_back(twice.places[0].pictures[0]);
    EXPECT_THROW(tool::rewrite_manifest(AUTHORED, twice), tool::ToolError);
    tool::EditedManifest unknown = read_authored();
    // AUTHORED holds only two places, so 7 refers to none of them.
    unknown.places[0].origin = 7;
    EXPECT_THROW(tool::rewrite_manifest(AUTHORED, unknown), tool::ToolError);
}

// The inputs fail in different ways: a number where a string belongs, two numbers where an outline
// needs four, and a key without a value, which is not even TOML. Each must surface as a ToolError.
TEST(EditedManifest, ValuesOfTheWrongTypeAreRefusedWithTheirPlace) {
    EXPECT_THROW(tool::read_edited_manifest("title = 3\n", "kiosk.toml"), tool::ToolError);
    EXPECT_THROW(tool::read_edited_manifest("[[place]]\noutline = [1, 2]\n", "kiosk.toml"),
                 tool::ToolError);
    EXPECT_THROW(tool::read_edited_manifest("title = \n", "kiosk.toml"), tool::ToolError);
}

} // namespace
