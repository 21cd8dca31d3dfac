#include "cli/command_line.h"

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
            const std::string long_name = "-" + argument.substr(0, argument.find('='));
            if (app.get_option_no_throw(long_name) != nullptr) {
                throw UsageError("option " + argument + " has one dash; write " + long_name);
            }
        }
    }
}

// The usage line first, then what the command does.
class Formatter : public CLI::Formatter {
  public:
    std::string make_description(const CLI::App*) const override { return ""; }
    std::string make_usage(const CLI::App* app, std::string name) const override {
        return CLI::Formatter::make_usage(app, name) + "\n" + app->get_description() + "\n";
    }
};

} // namespace

CommandLine::CommandLine(const std::string& name, const std::string& description)
    : app(description, "vgakiosk-tool " + name) {
    app.allow_extras(); // refused in parse, with a message that names them
    app.formatter(std::make_shared<Formatter>());
    app.set_help_flag("-h,--help", "print this help and end");
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.option_defaults()->disable_flag_override();
    app.get_formatter()->column_width(24);
    app.get_formatter()->label("Positionals", "Arguments");
    app.get_formatter()->label("REQUIRED", "(required)");
}

bool CommandLine::parse(const Args& args) {
    for (CLI::Option* argument :
         app.get_options([](CLI::Option* o) { return o->get_positional(); })) {
        argument->type_name("");
    }
    refuse_one_dash_options(app, args);
    try {
        app.parse(Args(args.rbegin(), args.rend()));
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return false;
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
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

} // namespace tool
