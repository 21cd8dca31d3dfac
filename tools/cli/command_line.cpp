/*
 * Wraps CLI11 so that a command declares its options once and gets both parsing and help from
 * them. The declarations come first, then parse, which fills the command's own variables, and only
 * then does given have an answer. CLI11's parse errors leave as UsageError, while a request for
 * help becomes a false return or a flag in ToolLine. parse_tool_line takes the tool's own options
 * and leaves the command with its arguments untouched.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>

namespace tool {

namespace {

// "-kind" where "--kind" is meant: CLI11 would read it as -k with the value "ind".
void refuse_one_dash_options(const CLI::App& app, const Args& args) {
    for (const std::string& argument : args) {
        if (argument == "--") {
            return;
        }
        if (argument.size() > 2 && argument[0] == '-' && argument[1] != '-') {
            // One more dash in front and the value cut off: "-kind=map" is looked up as "--kind".
            // Two-character words such as "-h" never get here.
            const std::string long_name = "-" + argument.substr(0, argument.find('='));
            if (app.get_option_no_throw(long_name) != nullptr) {
                throw UsageError("option " + argument + " has one dash; write " + long_name);
            }
        }
    }
}

// The usage line first, then what the command does.
class CommandFormatter : public CLI::Formatter {
  public:
    // Left empty because make_usage already puts the description below the usage line; otherwise
    // it would appear twice.
    std::string make_description(const CLI::App*) const override { return ""; }
    std::string make_usage(const CLI::App* app, std::string name) const override {
        return CLI::Formatter::make_usage(app, name) + "\n" + app->get_description() + "\n";
    }
};

// The tool's usage line, with the command where CLI11 would not know to put it.
class ToolFormatter : public CLI::Formatter {
  public:
    explicit ToolFormatter(std::string usage) : usage_(std::move(usage)) {}
    std::string make_usage(const CLI::App*, std::string) const override { return usage_; }

  private:
    std::string usage_;
};

} // namespace

// The CLI::App owns option_, so a Declared is usable only while its CommandLine lives.
Declared& Declared::required() {
    option_->required();
    return *this;
}

Declared& Declared::type_name(const std::string& name) {
    option_->type_name(name);
    return *this;
}

Declared& Declared::range(int lowest, int highest) {
    option_->check(CLI::Range(lowest, highest));
    return *this;
}

CommandLine::CommandLine(const std::string& name, const std::string& description)
    : app_(std::make_unique<CLI::App>(description, "vgakiosk-tool " + name)) {
    CLI::App& app = *app_;
    app.allow_extras(); // refused in parse, with a message that names them
    app.formatter(std::make_shared<CommandFormatter>());
    app.set_help_flag("-h,--help", "print this help and end");
    // These defaults reach only options added later, so they are set before any declaration. Of
    // "--dir a --dir b" the last counts, and "--force=false" is refused.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.option_defaults()->disable_flag_override();
    app.get_formatter()->column_width(24);
    app.get_formatter()->label("Positionals", "Arguments");
    app.get_formatter()->label("REQUIRED", "(required)");
}

// Defined here because deleting a CLI::App needs its full type, which the header only
// forward-declares.
CommandLine::~CommandLine() = default;

Declared CommandLine::add_option(const std::string& name, std::string& value,
                                 const std::string& help) {
    return Declared(app_->add_option(name, value, help));
}

Declared CommandLine::add_option(const std::string& name, std::size_t& value,
                                 const std::string& help) {
    return Declared(app_->add_option(name, value, help));
}

void CommandLine::add_flag(const std::string& name, bool& value, const std::string& help) {
    app_->add_flag(name, value, help);
}

bool CommandLine::given(const std::string& name) const {
    return app_->count(name) > 0;
}

bool CommandLine::parse(const Args& args) {
    CLI::App& app = *app_;
    // Clears the type CLI11 would print after each argument in the help. It waits until parse
    // because only then is everything declared.
    for (CLI::Option* argument :
         app.get_options([](CLI::Option* o) { return o->get_positional(); })) {
        argument->type_name("");
    }
    refuse_one_dash_options(app, args);
    try {
        // This overload of CLI11's parse takes its words from the back, hence the reversed copy.
        app.parse(Args(args.rbegin(), args.rend()));
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so it must be caught first, or --help would end as a
        // usage error.
        std::fputs(app.help().c_str(), stdout);
        return false;
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    // The first leftover word decides the message. A lone "-" counts as an argument, not an
    // option.
    for (const std::string& extra : app.remaining()) {
        if (extra == "--") {
            continue;
        }
        if (extra.size() > 1 && extra[0] == '-') {
            throw UsageError("unknown option " + extra);
        }
        throw UsageError("one argument too many: " + extra);
    }
    return true;
}

ToolLine parse_tool_line(int argc, char** argv, const ToolHelp& help) {
    CLI::App app(help.description, "vgakiosk-tool");
    app.footer(help.footer);
    app.formatter(std::make_shared<ToolFormatter>(help.usage));
    app.set_help_flag("-h,--help", "print this help and end");
    app.prefix_command(); // the command and what follows it are the command's
    ToolLine line;
    app.add_flag("--version", line.version, "print the name and version and end");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // Only noted here: the help text is fetched after the try block, and printing it is the
        // caller's decision.
        line.help = true;
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    line.command = app.remaining();
    line.help_text = app.help();
    return line;
}

} // namespace tool
