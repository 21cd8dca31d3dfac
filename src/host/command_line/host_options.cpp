/*
 * Turns the command line into Options in two passes. A scan first finds where the host options
 * stop, asking the CLI11 declarations which names exist and which take a value. CLI11 then parses
 * that front part alone, and the remaining arguments are passed on to the program unparsed. The
 * help text and the note about single-dash options are built from the same declarations, so an
 * option added there is known to all of them. A refusal comes back as one line of text.
 */
#include "host/command_line/host_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <optional>
#include <string_view>

#include "kiosk_format/files.h"

namespace host {

namespace {

// "SITE" or "SITE:N", N a positive whole number; nullopt when it is neither.
std::optional<std::pair<pc::AllocSite, unsigned>> failing_allocation(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Without a colon, find gives npos and substr takes the whole text as the name.
    const auto site = pc::alloc_site_named(text.substr(0, colon));
    if (!site) {
        return std::nullopt;
    }
    if (colon == std::string_view::npos) {
        return std::pair{*site, 1u};
    }
    const std::string_view count = text.substr(colon + 1);
    unsigned nth = 0;
    const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), nth);
    // The end check refuses trailing characters, as in "SITE:3x"; the error check refuses signs
    // and numbers too large for unsigned. "SITE:" and "SITE:0" fail as well, because counting
    // starts at 1.
    if (count.empty() || error != std::errc{} || end != count.data() + count.size() || nth == 0) {
        return std::nullopt;
    }
    return std::pair{*site, nth};
}

// "picture-buffer, scratch-row, ..., catalogue"
std::string site_names() {
    std::string names;
    for (const std::string_view name : pc::ALLOC_SITE_NAMES) {
        names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names;
}

// text broken into lines of at most width characters at its blanks.
std::string wrapped(const std::string& text, std::size_t width) {
    std::string lines, line;
    for (std::size_t at = 0; at < text.size();) {
        // The last word has no blank after it, so npos is cut to the text's size; at then moves
        // past the end and the loop stops.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        // The 1 is the joining blank: at width 75, a line of 70 takes a word of 4 but not of 5. A
        // word longer than width is never split and gets a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return lines + line;
}

// The program's three arguments, shown in the usage only: the host never fills them,
// because it hands the parser nothing but the host options.
struct ProgramArguments {
    std::string map, catalogue, adapter;
};

// CLI11's usage line, with the program's arguments as the program requires them.
class Formatter : public CLI::Formatter {
  public:
    std::string make_usage(const CLI::App*, std::string) const override {
        return "Usage: vgakiosk [HOST OPTIONS] MAP CATALOGUE ADAPTER\n\n"
               "Runs the vgakiosk picture browser: in a window (the default), full\n"
               "screen, on the console of a machine with no desktop, or headless with a\n"
               "virtual clock and an input script.\n";
    }
};

// Every host option, declared once: parsing and --help both come from here.
void declare(CLI::App& app, Options& options, ProgramArguments& shown) {
    app.footer(wrapped("Allocation sites: " + site_names() + ".", 75) + "\n\n" +
               "Run it in the kiosk's directory: " + SPLASH_FILE + ", " + TITLE_STRIP_FILE +
               " and " + BOTTOM_STRIP_FILE +
               " are\n"
               "read from there. Host options come first; the first other argument, or --,\n"
               "ends them. The README describes the input script, the snapshots, the\n"
               "trace, the messages and the exit statuses.");
    // Installed before the label and column width are set, because those belong to the formatter
    // object and would be lost with the old one.
    app.formatter(std::make_shared<Formatter>());
    app.get_formatter()->label("Positionals", "Arguments");
    app.get_formatter()->column_width(26);
    // Defaults reach only options added after them, so these three lines must precede the
    // declarations. TakeLast lets a repeated option override its earlier value instead of being an
    // error.
    app.option_defaults()->group("Host options");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.option_defaults()->disable_flag_override();
    // This also frees the names: CLI11 starts with its own -h,--help, and adding them a second
    // time would throw. As a plain flag, --help merely sets options.help, and acting on it is left
    // to the caller.
    app.set_help_flag(); // --help is an option like the others, so that it is found only
                         // where host options are
    app.add_flag("-h,--help", options.help, "print this help and end");
    app.add_flag("--version", options.version, "print the name and version and end");
    app.add_flag("--headless", options.headless,
                 "no window; virtual clock; input only from --input");
    app.add_option("--input", options.input, "the input script (headless host)")->type_name("FILE");
    app.add_flag("--fullscreen", options.fullscreen, "window host: desktop full screen");
    app.add_flag("--console", options.console,
                 "full screen on the console's monitor (KMS), with no desktop");
    app.add_flag("--no-mouse", options.no_mouse, "run as if no mouse driver were installed");
    app.add_flag("--no-vga", options.no_vga, "the display adapter cannot set mode 13h");
    // trigger_on_parse runs the callback at each occurrence, so repeated --fail-alloc options add
    // up in failing_allocations despite the TakeLast default.
    app.add_option_function<std::string>(
           "--fail-alloc",
           [&options](const std::string& value) {
               const auto failing = failing_allocation(value);
               if (!failing) {
                   throw CLI::ValidationError(
                       "bad --fail-alloc '" + value +
                       "': want SITE or SITE:N with N from 1 and SITE one of " + site_names());
               }
               options.failing_allocations.push_back(*failing);
           },
           "fault injection: the Nth allocation (default 1) at SITE fails")
        ->type_name("SITE[:N]")
        ->trigger_on_parse();
    app.add_option("--trace", options.trace, "one line per platform event into FILE")
        ->type_name("FILE");
    app.add_option("--exit-snapshot", options.exit_snapshot,
                   "headless: a snapshot of the screen as the program ends")
        ->type_name("FILE");
    app.add_option("MAP", shown.map, "the map's raw file (256 x 256)")->type_name("");
    app.add_option("CATALOGUE", shown.catalogue, "the catalogue file")->type_name("");
    app.add_option("ADAPTER", shown.adapter, "0 plain VGA, 1 Paradise, 2 ATI")->type_name("");
}

// Where the host options end: they begin with "--" (or are -h), an option that takes
// a value takes the next argument as it stands, and the first other argument or a
// "--" (dropped) ends them. An unknown "--" option, or a value given to a flag, is
// the reason to refuse them.
struct Split {
    // Both are argv indexes, starting at 1 to step over the program's name. options_end is
    // exclusive; the two differ only when a "--" lies between them. An empty refused means the
    // split succeeded.
    int options_end = 1;
    int program_start = 1;
    std::string refused;
};

// For "--input a.txt --headless map", i goes 1, 3, 4 and stops at the map, so both indexes are 4.
// With "--" before the map they are 4 and 5.
Split split_host_options(const CLI::App& app, int argc, char** argv) {
    Split split;
    int i = 1;
    while (i < argc) {
        const std::string_view argument = argv[i];
        // Tested before the prefix check below, which "--" would pass, only to be refused as an
        // unknown option.
        if (argument == "--") {
            split.options_end = i;
            split.program_start = i + 1;
            return split;
        }
        if (!argument.starts_with("--") && argument != "-h") {
            break;
        }
        const std::string name(argument.substr(0, argument.find('=')));
        const CLI::Option* option = app.get_option_no_throw(name);
        if (option == nullptr) {
            split.refused = "unknown host option " + std::string(argument);
            return split;
        }
        // An expected maximum of 0 marks a flag, and differing sizes mean that the argument had an
        // "=" part.
        if (option->get_items_expected_max() == 0 && name.size() != argument.size()) {
            split.refused =
                "host option " + name + " takes no value (" + std::string(argument) + ")";
            return split;
        }
        ++i;
        if (option->get_items_expected_min() > 0 && name.size() == argument.size()) {
            ++i; // its value, whatever it looks like
        }
    }
    // If the last option lacks its value, i is argc + 1. The cut to argc keeps the slice inside
    // argv and leaves it to CLI11 to report the missing value.
    split.options_end = split.program_start = std::min(i, argc);
    return split;
}

std::string with_hint(const std::string& reason) {
    return reason + "; see --help";
}

} // namespace

std::variant<Options, std::string> parse_options(int argc, char** argv) {
    // Options and shown are declared before app because its options hold references to them.
    Options options;
    ProgramArguments shown;
    CLI::App app("", "vgakiosk");
    declare(app, options, shown);

    const Split split = split_host_options(app, argc, argv);
    if (!split.refused.empty()) {
        return with_hint(split.refused);
    }
    // Element 0, the program's name, stays in the slice because CLI11's parse skips it.
    std::vector<const char*> host_argv(argv, argv + split.options_end);
    try {
        app.parse(static_cast<int>(host_argv.size()), host_argv.data());
    } catch (const CLI::ParseError& error) {
        std::string reason = error.what();
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
            reason.find("missing") != std::string::npos) {
            // Keeps the option name that stands before the colon in CLI11's message. This relies
            // on the library's wording; a message without "missing" is passed on as it is.
            reason = "host option " + reason.substr(0, reason.find(':')) + " needs a value";
        }
        return with_hint(reason);
    }

    // Slot 0 is filled even when argc is 0, so the program's own arguments start at index 1, where
    // one_dash_note looks. Being static, the name outlives this call.
    static char default_name[] = "vgakiosk";
    options.program_arguments.push_back(argc > 0 ? argv[0] : default_name);
    for (int i = split.program_start; i < argc; ++i) {
        options.program_arguments.push_back(argv[i]);
    }
    return options;
}

std::string usage_text() {
    // Nothing is parsed here; both objects merely give the declarations something to bind to.
    Options options;
    ProgramArguments shown;
    CLI::App app("", "vgakiosk");
    declare(app, options, shown);
    return app.help();
}

std::string one_dash_note(const Options& options) {
    if (options.program_arguments.size() < 2) {
        return "";
    }
    const std::string_view first = options.program_arguments[1];
    // At least two characters must follow the dash, so "-" and "-x" bring no note. Two dashes can
    // occur here after a "--" and are left alone.
    if (first.size() < 3 || first[0] != '-' || first[1] == '-') {
        return "";
    }
    Options unused;
    ProgramArguments shown;
    CLI::App app("", "vgakiosk");
    declare(app, unused, shown);
    // One more dash and no value part: "-input=a.txt" is looked up as "--input". A name that is no
    // host option, such as "-mymap", gets no note.
    const std::string long_name = "-" + std::string(first.substr(0, first.find('=')));
    if (app.get_option_no_throw(long_name) == nullptr) {
        return "";
    }
    return std::string(first) +
           " has one dash, so it is no host option: it is passed on as "
           "the map's name (host options begin with --, as " +
           long_name + ")";
}

} // namespace host
