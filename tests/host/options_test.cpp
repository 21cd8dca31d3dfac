/*
 * Checks how host::parse_options divides a command line between the host and the program it runs.
 * Parsed builds an argv as main() would get it, parses it once in its constructor and then offers
 * either the options or the reason for a refusal. The tables go through where the host's options
 * end, what values they take and which spellings are refused. The program's arguments keep the
 * program's name in front, so the expected lists get "vgakiosk" put before them.
 */
#include "host/command_line/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs parse_options on "vgakiosk" followed by arguments.
struct Parsed {
    // Holds the options when the line was accepted, otherwise the one-line reason.
    std::variant<host::Options, std::string> result;
    std::vector<std::string> program; // program_arguments as texts

    // The name goes into storage before any pointer is taken, because inserting moves the strings
    // and would leave earlier pointers stale.
    explicit Parsed(std::vector<std::string> arguments) : storage(std::move(arguments)) {
        storage.insert(storage.begin(), "vgakiosk");
        std::vector<char*> argv;
        for (std::string& argument : storage) {
            argv.push_back(argument.data());
        }
        // argv ends with a null pointer as in C, and that null is not part of the count passed.
        argv.push_back(nullptr);
        result = host::parse_options(static_cast<int>(storage.size()), argv.data());
        if (const auto* options = std::get_if<host::Options>(&result)) {
            for (const char* argument : options->program_arguments) {
                program.emplace_back(argument);
            }
        }
    }
    // std::get throws when the line was refused, so the tests first assert that error() is null.
    const host::Options& options() const { return std::get<host::Options>(result); }
    const std::string* error() const { return std::get_if<std::string>(&result); }

  private:
    // Owns the characters that argv points to, so pointers the options keep into them last as long
    // as this object.
    std::vector<std::string> storage;
};

using Strings = std::vector<std::string>;

// The first argument that is neither a host option nor the value of one ends the options, and the
// rest goes to the program untouched: after "-x" even "--no-vga" is the program's. A "--" ends
// them too and is dropped, but only the first, so "-- --" leaves one. An option that needs a value
// takes the next argument whatever it looks like, so in "--input -- map" the "--" is a value.
TEST(ParseOptions, WhereTheOptionsEnd) {
    struct Case {
        Strings arguments;
        Strings program; // after the program's name
    } cases[] = {
        {{}, {}},
        {{"map", "cat", "1"}, {"map", "cat", "1"}},
        {{"--headless", "map", "cat", "1"}, {"map", "cat", "1"}},
        {{"--", "--headless", "map"}, {"--headless", "map"}},
        {{"--headless", "--"}, {}},
        {{"map", "--headless"}, {"map", "--headless"}},
        {{"--headless", "-x", "--no-vga"}, {"-x", "--no-vga"}},
        {{"--headless", "--", "--"}, {"--"}},
        {{"--input", "--", "map"}, {"map"}},
        {{"--trace", "map", "cat"}, {"cat"}},
    };
    for (const Case& c : cases) {
        const Parsed parsed(c.arguments);
        ASSERT_EQ(parsed.error(), nullptr) << *parsed.error();
        Strings expected = c.program;
        expected.insert(expected.begin(), "vgakiosk");
        EXPECT_EQ(parsed.program, expected) << testing::PrintToString(c.arguments);
    }
}

TEST(ParseOptions, FlagsAndValues) {
    const Parsed parsed({"--no-mouse", "--input", "--headless", "--fullscreen", "--trace", "t.log",
                         "--no-vga", "--fail-alloc", "block", "--fail-alloc", "picture-buffer:3",
                         "map"});
    ASSERT_EQ(parsed.error(), nullptr) << *parsed.error();
    const host::Options& options = parsed.options();
    EXPECT_FALSE(options.headless); // "--headless" was the value of --input
    EXPECT_EQ(options.input, "--headless");
    EXPECT_TRUE(options.fullscreen);
    EXPECT_TRUE(options.no_mouse);
    EXPECT_TRUE(options.no_vga);
    EXPECT_EQ(options.trace, "t.log");
    using Failing = std::pair<pc::AllocSite, unsigned>;
    // Repeated --fail-alloc options add up in the order given, and a site without a number counts
    // as 1.
    EXPECT_EQ(
        options.failing_allocations,
        (std::vector<Failing>{{pc::AllocSite::block, 1}, {pc::AllocSite::picture_buffer, 3}}));
    EXPECT_EQ(parsed.program, (Strings{"vgakiosk", "map"}));
}

TEST(ParseOptions, AllocationSitesByName) {
    const std::pair<const char*, pc::AllocSite> sites[] = {
        {"picture-buffer", pc::AllocSite::picture_buffer},
        {"scratch-row", pc::AllocSite::scratch_row},
        {"palette", pc::AllocSite::palette},
        {"halved-row", pc::AllocSite::halved_row},
        {"block", pc::AllocSite::block},
        {"catalogue", pc::AllocSite::catalogue}};
    for (const auto& [name, site] : sites) {
        // Two digits show that the number is read whole and not just its first digit.
        const Parsed parsed({"--fail-alloc", std::string(name) + ":12"});
        ASSERT_EQ(parsed.error(), nullptr) << name;
        EXPECT_EQ(parsed.options().failing_allocations.at(0), std::pair(site, 12u)) << name;
    }
}

// A flag accepts no "=value", and an option that needs a value may not come last. The number after
// a site must be plain digits and at least 1, with no sign and nothing behind it; 99999999999 is
// beyond a 32-bit unsigned, whose largest value is 4294967295.
TEST(ParseOptions, Refusals) {
    struct Case {
        Strings arguments;
        std::string named; // what the one-line reason must mention
    } cases[] = {
        {{"--bogus", "map"}, "--bogus"},
        {{"--headless=yes"}, "--headless=yes"},
        {{"--input"}, "--input"},
        {{"--headless", "--trace"}, "--trace"},
        {{"--fail-alloc"}, "--fail-alloc"},
        {{"--fail-alloc", "heap"}, "heap"},
        {{"--fail-alloc", "block:0"}, "block:0"},
        {{"--fail-alloc", "block:"}, "block:"},
        {{"--fail-alloc", "block:-1"}, "block:-1"},
        {{"--fail-alloc", "block:+2"}, "block:+2"},
        {{"--fail-alloc", "block:2x"}, "block:2x"},
        {{"--fail-alloc", "block:99999999999"}, "block:99999999999"},
        {{"--fail-alloc", ":3"}, ":3"},
    };
    for (const Case& c : cases) {
        const Parsed parsed(c.arguments);
        ASSERT_NE(parsed.error(), nullptr) << testing::PrintToString(c.arguments);
        EXPECT_NE(parsed.error()->find(c.named), std::string::npos) << *parsed.error();
        // The reason must stay on one line.
        EXPECT_EQ(parsed.error()->find('\n'), std::string::npos) << *parsed.error();
    }
}

} // namespace

namespace {

// Asking for help does not stop the parsing: "-h map" still hands on "map". Short options do not
// combine, so "-hx" is simply the program's first argument. As the value of --input, "--help" asks
// for nothing.
TEST(ParseOptions, HelpVersionAndValuesAfterAnEqualsSign) {
    struct Case {
        Strings arguments;
        bool help, version;
        std::string input;
        Strings program;
    } const cases[] = {
        {{"--help"}, true, false, "", {}},
        {{"-h", "map"}, true, false, "", {"map"}},
        {{"--version"}, false, true, "", {}},
        {{"--input=s.txt", "map"}, false, false, "s.txt", {"map"}},
        {{"--input=", "map"}, false, false, "", {"map"}}, // refused below: no value
        {{"--input", "--help", "map"}, false, false, "--help", {"map"}},
        {{"map", "--help"}, false, false, "", {"map", "--help"}},
        {{"--", "-h"}, false, false, "", {"-h"}},
        {{"-hx"}, false, false, "", {"-hx"}},
    };
    for (const Case& c : cases) {
        const Parsed parsed(c.arguments);
        // The one refused row has no options to compare, so it leaves before options() would
        // throw.
        if (c.arguments[0] == "--input=") {
            EXPECT_NE(parsed.error(), nullptr);
            continue;
        }
        ASSERT_EQ(parsed.error(), nullptr) << *parsed.error();
        EXPECT_EQ(parsed.options().help, c.help) << testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.options().version, c.version) << testing::PrintToString(c.arguments);
        EXPECT_EQ(parsed.options().input, c.input) << testing::PrintToString(c.arguments);
        Strings expected = c.program;
        expected.insert(expected.begin(), "vgakiosk");
        EXPECT_EQ(parsed.program, expected) << testing::PrintToString(c.arguments);
    }
}

TEST(ParseOptions, TheHelpListsEveryHostOption) {
    const std::string help = host::usage_text();
    // This list is written out by hand; an option added to the parser is checked here only once it
    // is added to the list too.
    for (const char* option : {"--headless", "--input", "--fullscreen", "--no-mouse", "--no-vga",
                               "--fail-alloc", "--trace", "--help", "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

} // namespace
