/*
 * Reads host options from the left until "--", a word without two leading dashes, or the end; what
 * remains goes to the program untouched. A bad option ends the parse at once with a line of text
 * in place of the Options. The program arguments are argv's own pointers, not copies, so argv must
 * outlive the result.
 */
#include "host/options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace host {

namespace {

// "SITE" or "SITE:N", N a positive whole number; nullopt when it is neither.
std::optional<std::pair<pc::AllocSite, unsigned>> failing_allocation(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Without a colon, find gives npos and substr returns the whole text as the site.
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
    // from_chars stops at the first character that is no digit, so "3x" is caught by the end
    // check; a number too large for unsigned sets error, and 0 is refused by itself.
    if (count.empty() || error != std::errc{} || end != count.data() + count.size() || nth == 0) {
        return std::nullopt;
    }
    return std::pair{*site, nth};
}

} // namespace

std::variant<Options, std::string> parse_options(int argc, char** argv) {
    Options options;
    // Static, since the pointer to it leaves this function inside the options.
    static char default_name[] = "vgakiosk";
    options.program_arguments.push_back(argc > 0 ? argv[0] : default_name);

    int i = 1;
    for (; i < argc; ++i) {
        const std::string_view option = argv[i];
        // The "--" itself is skipped, so "--no-vga -- --x" passes only "--x" on after the
        // program's name.
        if (option == "--") {
            ++i;
            break;
        }
        if (!option.starts_with("--")) {
            break;
        }
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--fullscreen") {
            options.fullscreen = true;
        } else if (option == "--no-mouse") {
            options.no_mouse = true;
        } else if (option == "--no-vga") {
            options.no_vga = true;
        } else if (option == "--input" || option == "--trace" || option == "--fail-alloc") {
            if (i + 1 == argc) {
                return "host option " + std::string(option) + " needs a value";
            }
            // The next word is taken whatever it looks like: "--trace --headless" names a trace
            // file "--headless".
            const char* value = argv[++i];
            if (option == "--input") {
                options.input = value;
            } else if (option == "--trace") {
                options.trace = value;
            } else if (const auto failing = failing_allocation(value)) {
                options.failing_allocations.push_back(*failing);
            } else {
                return "bad --fail-alloc '" + std::string(value) +
                       "': want SITE or SITE:N with N from 1 and SITE one of picture-buffer, "
                       "scratch-row, palette, halved-row, block, catalogue";
            }
        } else {
            return "unknown host option " + std::string(option);
        }
    }
    for (; i < argc; ++i) {
        options.program_arguments.push_back(argv[i]);
    }
    return options;
}

} // namespace host
