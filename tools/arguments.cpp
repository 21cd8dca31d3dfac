/*
 * Sorts a command's arguments in one pass from left to right into an option map and a list of
 * plain arguments, throwing at the first option it cannot accept. value() then answers from that
 * map.
 */
#include "arguments.h"

#include "tool_error.h"

namespace tool {

Arguments::Arguments(const std::vector<std::string>& args, const std::set<std::string>& flags,
                     const std::set<std::string>& valued) {
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" or a single-dash argument such as "-x" counts as plain, as does everything
        // after "--".
        if (options_end || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            plain_.push_back(a);
            continue;
        }
        if (a == "--") {
            options_end = true;
            continue;
        }
        std::string name = a;
        std::optional<std::string> inline_value;
        if (const auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            inline_value = a.substr(eq + 1);
        }
        // A flag is stored with an empty value, so value() returns "" for it and nullopt for an
        // absent option. A flag written "--name=x" does not match here.
        if (flags.count(name) != 0 && !inline_value) {
            options_[name] = "";
        } else if (valued.count(name) != 0) {
            if (inline_value) {
                options_[name] = *inline_value;
            } else if (i + 1 < args.size()) {
                // Advancing i consumes the value, so it is not read again as an argument, even if
                // it begins with "--".
                options_[name] = args[++i];
            } else {
                throw ToolError("option " + name + " needs a value");
            }
        } else {
            throw ToolError("unknown option " + a);
        }
    }
}

std::optional<std::string> Arguments::value(const std::string& option) const {
    const auto it = options_.find(option);
    if (it == options_.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace tool
