// Whatever an operator leaves in the kiosk's directory, the program ends with its
// clear message and status or runs on; it never crashes or hangs. One table of broken
// kiosks, each the sample kiosk with one thing wrong, run through the real binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "blackbox/harness.h"
#include "blackbox/messages.h"
#include "blackbox/sample_kiosk.h"
#include "blackbox/timed_script.h"

namespace blackbox {
namespace {

constexpr std::size_t TEN_MB = 10 * 1024 * 1024;

// One row of the table. break_it is applied to a freshly written sample kiosk just before the
// program starts, so a row states only its own damage and no row can disturb another.
struct Broken {
    // gtest uses this as the last part of the test's name, so it must be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    std::function<void(const KioskDir&)> break_it;
    int status;          // 0: it runs until the script ends
    // Compared as a whole when status is not 0. With status 0 the test expects PROGRAM_TERMINATED
    // instead and this field plays no part.
    std::string message; // on standard output
    std::string said;    // a part of its one line on standard error (DIR: the kiosk's
                         // directory), which is empty when this is
};

// A visit that reads every entry's picture and text: the attract show through all four
// pictures, then the browser, each place, a step, and a picture view.
std::string visit_reading_every_entry() {
    auto click = [](Point p) { return "click " + std::to_string(p.x) + " " + std::to_string(p.y); };
    TimedScript script;
    // The first click only ends the attract show, so its position does not matter; the later ones
    // act on the browser. The click at 50 has no position because it just closes the picture
    // opened at 48, and the last click then finds the browser back.
    script.at(40, click(place_centre(3)))
        .at(42, click(place_centre(2)))
        .at(44, click(place_centre(0)))
        .at(46, click(NEXT_IMAGE))
        .at(48, click(SHOW_IMAGE))
        .at(50, "click")
        .at(52, click(place_centre(3)));
    return script.text(60);
}

std::string catalogue_with(int entry, const std::string& rectangle, const std::string& picture) {
    // The first line holds the number of the last entry, not the count: 3 for the four sample
    // entries.
    std::string text = std::to_string(SAMPLE_ENTRIES - 1) + "\n";
    for (int n = 0; n < SAMPLE_ENTRIES; ++n) {
        const bool changed = n == entry;
        text += (changed && !rectangle.empty() ? rectangle : sample_rectangles()[n]) + "\n";
        // A changed picture line brings its own line end, unlike a rectangle line. An empty name
        // can therefore be asked for as "\n", since an empty string already means no change.
        text += (changed && !picture.empty() ? picture : "p" + std::to_string(n) + ".vga\n");
    }
    return text;
}

std::function<void(const KioskDir&)> catalogue(const std::string& text) {
    // The text is captured by value, because the function is called long after the strings it was
    // built from are gone.
    return [text](const KioskDir& dir) { dir.write_text(SAMPLE_CATALOGUE, text); };
}

std::function<void(const KioskDir&)> picture_line(int entry, const std::string& line) {
    return catalogue(catalogue_with(entry, "", line));
}

std::function<void(const KioskDir&)> rectangle_line(int entry, const std::string& line) {
    return catalogue(catalogue_with(entry, line, ""));
}

std::function<void(const KioskDir&)> file_of(const std::string& name,
                                             std::vector<std::uint8_t> bytes) {
    // The bytes are copied into the function while the table is being built, so this suits small
    // contents; large ones go through made_file.
    return [name, bytes](const KioskDir& dir) { dir.write_bytes(name, bytes); };
}

std::function<void(const KioskDir&)> text_of(const std::string& name, const std::string& text) {
    return [name, text](const KioskDir& dir) { dir.write_text(name, text); };
}

// Every start of the test program builds this table, also to run one case or to list
// them: large files are made only when their case runs.
std::function<void(const KioskDir&)> made_file(const std::string& name,
                                               std::function<std::vector<std::uint8_t>()> make) {
    return [name, make](const KioskDir& dir) { dir.write_bytes(name, make()); };
}

std::function<void(const KioskDir&)> made_text(const std::string& name,
                                               std::function<std::string()> make) {
    return [name, make](const KioskDir& dir) { dir.write_text(name, make()); };
}

std::function<void(const KioskDir&)> removed(const std::string& name) {
    // A name that does not exist makes remove return false without an error. A wrong name would
    // leave the kiosk whole, and the case would then fail on its expected status.
    return [name](const KioskDir& dir) { std::filesystem::remove(dir.file(name)); };
}

std::function<void(const KioskDir&)> directory_for(const std::string& name) {
    return [name](const KioskDir& dir) {
        // The file has to go first, because create_directory does not replace a file of the same
        // name.
        std::filesystem::remove(dir.file(name));
        std::filesystem::create_directory(dir.file(name));
    };
}

std::function<std::vector<std::uint8_t>()> noise(std::size_t bytes, unsigned seed) {
    return [bytes, seed] {
        // The standard fixes the sequence that mt19937 gives for a seed, so a failing case can be
        // repeated with the same bytes. Each row that uses noise has a seed of its own.
        std::mt19937 random(seed);
        std::vector<std::uint8_t> data(bytes);
        for (std::uint8_t& b : data) {
            b = static_cast<std::uint8_t>(random());
        }
        return data;
    };
}

std::string lines_of(std::size_t bytes) {
    std::string text;
    // Only whole lines are added, so the text may be longer than asked by a part of a line, and
    // its last line is complete.
    while (text.size() < bytes) {
        text += "A long text, line after line, far beyond the eleven the panel shows.\r\n";
    }
    return text;
}

// A 78-character picture name, the longest a line may hold, with its text beside it.
void longest_name(const KioskDir& dir) {
    // 74 letters and ".vga" make 78 characters. With the line feed that is 79, as many as the
    // program reads at a time, so nothing is left over to be taken for the next line.
    const std::string stem(74, 'n');
    dir.write_bytes(stem + ".vga", sample_picture(7));
    dir.write_text(stem + ".txt", "The longest name.\r\n");
    // Entry 0 is used because its text is read at set-up and its picture in the attract show, so
    // both long names are opened.
    dir.write_text(SAMPLE_CATALOGUE, catalogue_with(0, "", stem + ".vga\n"));
}

class BadContent : public testing::TestWithParam<Broken> {};

TEST_P(BadContent, EndsWithItsMessageOrRuns) {
    const Broken& b = GetParam();
    KioskDir dir;
    write_sample_kiosk(dir);
    b.break_it(dir);
    // The time limit turns a hang into timed_out in the result; without it one hanging case would
    // hold up the whole test program.
    const RunResult run = run_headless(dir, visit_reading_every_entry(), sample_arguments(1),
                                       std::chrono::seconds(60));
    // A hang and a crash are checked apart from the exit status, so that a failure tells which of
    // the three went wrong.
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, b.status);
    EXPECT_EQ(run.out, b.status == 0 ? PROGRAM_TERMINATED : b.message);
    // A row without an expected error demands silence: a kiosk that runs on must not write a
    // warning either.
    if (b.said.empty()) {
        EXPECT_EQ(run.err, "");
    } else {
        std::string said = b.said;
        // canonical resolves symbolic links, so the expected text holds the directory's real path
        // even where the temporary directory is reached through a link.
        const std::string directory = std::filesystem::canonical(dir.path()).string();
        // DIR may be followed by more of a path: "in DIR/no/such" becomes the real directory with
        // /no/such behind it.
        for (std::size_t at = said.find("DIR"); at != std::string::npos; at = said.find("DIR")) {
            said.replace(at, 3, directory);
        }
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.err.starts_with("vgakiosk: ")) << run.err;
    }
}

const std::string CATALOGUE_ERROR = "Image.txt file error...";
const std::string PICTURE_ERROR = "Image name error";
const std::string CHECK_HINT = "'vgakiosk-tool check " + std::string(SAMPLE_MAP) + " " +
                               std::string(SAMPLE_CATALOGUE) + "' finds every such problem";

INSTANTIATE_TEST_SUITE_P(
    Kiosks, BadContent,
    testing::Values(
        // The catalogue.
        Broken{"catalogue_missing", removed(SAMPLE_CATALOGUE), 248, CATALOGUE_ERROR,
               "'image.txt' in DIR: not found; " + CHECK_HINT},
        Broken{"catalogue_a_directory", directory_for(SAMPLE_CATALOGUE), 248, CATALOGUE_ERROR,
               "'image.txt' in DIR: a directory; " + CHECK_HINT},
        Broken{"catalogue_empty", catalogue(""), 248, CATALOGUE_ERROR, "image.txt: line 1:"},
        Broken{"catalogue_ends_before_an_entry",
               catalogue(sample_catalogue().substr(0, sample_catalogue().find("100,"))), 248,
               CATALOGUE_ERROR, "image.txt: line 6:"},
        Broken{"catalogue_ends_before_a_picture_line",
               catalogue(sample_catalogue().substr(0, sample_catalogue().find("p3.vga"))), 248,
               CATALOGUE_ERROR, "image.txt: line 9:"},
        Broken{"catalogue_ends_inside_a_rectangle_line",
               catalogue(sample_catalogue().substr(0, sample_catalogue().find(",220"))), 248,
               CATALOGUE_ERROR, "image.txt: line 8:"},
        // The last picture line without its line end loses its own last letter.
        Broken{"catalogue_ends_without_a_line_end",
               catalogue(sample_catalogue().substr(0, sample_catalogue().size() - 1)), 245,
               PICTURE_ERROR, "'p3.vg' in DIR: not found; " + CHECK_HINT},
        Broken{"first_line_minus_1", catalogue("-1\n" + catalogue_with(-1, "", "").substr(2)), 248,
               CATALOGUE_ERROR, "image.txt: line 1:"},
        Broken{"first_line_32767", catalogue("32767\n" + catalogue_with(-1, "", "").substr(2)), 248,
               CATALOGUE_ERROR, "image.txt: line 10:"},
        // Text reads as 0: a kiosk of entry 0 alone.
        Broken{"first_line_text", catalogue("four\n" + catalogue_with(-1, "", "").substr(2)), 0, "",
               ""},
        Broken{"rectangle_line_of_garbage", rectangle_line(2, "garbage; nothing here"), 248,
               CATALOGUE_ERROR, "image.txt: line 6:"},
        Broken{"rectangle_line_with_two_commas", rectangle_line(0, "40,20,80"), 248,
               CATALOGUE_ERROR, "image.txt: line 2:"},
        Broken{"rectangle_line_of_non_numbers", rectangle_line(2, "x,y;z,@,!"), 0, "", ""},
        Broken{"rectangle_line_of_huge_numbers", rectangle_line(2, "99999,-99999,123456789,-40000"),
               0, "", ""},
        // Read 79 characters at a time, the rest of the line becomes the picture line and
        // the next rectangle line: blanks have no commas; digits and commas give a
        // picture name that no file has.
        Broken{"rectangle_line_of_200_characters",
               rectangle_line(1, "40,20,80,60" + std::string(189, ' ')), 248, CATALOGUE_ERROR,
               "image.txt: line 4:"},
        Broken{"rectangle_line_of_200_digits_and_commas",
               rectangle_line(2,
                              [] {
                                  // Fifty times "123," is exactly 200 characters, read as 79, 79
                                  // and 42. The first piece has commas enough for a rectangle, and
                                  // the second becomes the picture name.
                                  std::string line;
                                  while (line.size() < 200) {
                                      line += "123,";
                                  }
                                  return line.substr(0, 200);
                              }()),
               245, PICTURE_ERROR, "' in DIR: not found; " + CHECK_HINT},
        // Picture names.
        Broken{"picture_name_empty", picture_line(1, "\n"), 245, PICTURE_ERROR,
               "'' in DIR: not found"},
        Broken{"picture_name_a_line_end_only", picture_line(1, "\r\n"), 245, PICTURE_ERROR,
               "'' in DIR: not found"},
        // A carriage return inside the name is named, not sent to the terminal.
        Broken{"picture_name_with_a_carriage_return", picture_line(1, "p\r1.vga\n"), 245,
               PICTURE_ERROR, "'p\\x0D1.vga' in DIR: not found"},
        Broken{"picture_name_of_80_characters_last_entry",
               picture_line(3, std::string(80, 'a') + "\n"), 245, PICTURE_ERROR,
               "aaa' in DIR: not found"},
        Broken{"picture_name_of_80_characters_shifts_the_lines",
               picture_line(1, std::string(80, 'a') + "\n"), 248, CATALOGUE_ERROR,
               "image.txt: line 5:"},
        Broken{"picture_name_of_78_characters", longest_name, 0, "", ""},
        Broken{"picture_name_a_directory", directory_for("p1.vga"), 245, PICTURE_ERROR,
               "'p1.vga' in DIR: a directory"},
        Broken{"picture_name_a_path_that_does_not_exist", picture_line(1, "no/such/p1.vga\n"), 245,
               PICTURE_ERROR, "'no/such/p1.vga' in DIR/no/such: not found"},
        Broken{"picture_missing", removed("p2.vga"), 245, PICTURE_ERROR,
               "'p2.vga' in DIR: not found; " + CHECK_HINT},
        Broken{"picture_of_0_bytes", file_of("p2.vga", {}), 0, "", ""},
        Broken{"picture_of_10_mb", made_file("p2.vga", noise(TEN_MB, 1)), 0, "", ""},
        // Text files: entry 0's is read at set-up, the others when they become current.
        Broken{"text_missing", removed("p0.txt"), 249, "Text file error...",
               "'p0.txt' in DIR: not found; " + CHECK_HINT},
        Broken{"text_a_directory", directory_for("p3.txt"), 249, "Text file error...",
               "'p3.txt' in DIR: a directory"},
        Broken{"text_empty", text_of("p0.txt", ""), 0, "", ""},
        Broken{"text_binary", made_file("p0.txt", noise(4096, 2)), 0, "", ""},
        Broken{"text_binary_of_another_entry", made_file("p2.txt", noise(4096, 3)), 0, "", ""},
        Broken{"text_of_10_mb", made_text("p0.txt", [] { return lines_of(TEN_MB); }), 0, "", ""},
        Broken{"text_of_one_10_mb_line",
               made_text("p0.txt", [] { return std::string(TEN_MB, 'x'); }), 0, "", ""},
        Broken{"text_without_a_final_line_end", text_of("p3.txt", "One line\r\nand no end"), 0, "",
               ""},
        // The raw files.
        Broken{"splash_missing", removed("first.vga"), 251, "Text error...",
               "'first.vga' in DIR: not found; run the kiosk in its directory"},
        Broken{"splash_of_0_bytes", file_of("first.vga", {}), 0, "", ""},
        Broken{"splash_of_10_mb", made_file("first.vga", noise(TEN_MB, 4)), 0, "", ""},
        Broken{"title_strip_of_0_bytes", file_of("text1.vga", {}), 0, "", ""},
        Broken{"bottom_strip_missing", removed("text2.vga"), 251, "Text error...",
               "'text2.vga' in DIR: not found; run the kiosk in its directory"},
        Broken{"bottom_strip_of_10_mb", made_file("text2.vga", noise(TEN_MB, 5)), 0, "", ""},
        Broken{"map_missing", removed(SAMPLE_MAP), 251, "Map name error...",
               "'" + std::string(SAMPLE_MAP) + "' in DIR: not found; " + CHECK_HINT},
        Broken{"map_a_directory", directory_for(SAMPLE_MAP), 251, "Map name error...",
               "'" + std::string(SAMPLE_MAP) + "' in DIR: a directory"},
        Broken{"map_of_0_bytes", file_of(SAMPLE_MAP, {}), 0, "", ""},
        Broken{"map_of_10_mb", made_file(SAMPLE_MAP, noise(TEN_MB, 6)), 0, "", ""}),
    [](const testing::TestParamInfo<Broken>& info) { return info.param.name; });

} // namespace
} // namespace blackbox
