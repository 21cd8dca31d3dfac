/*
 * Refuses package names and versions outside Debian's character sets by throwing ToolError, and
 * returns silently otherwise. Both checks rest on one character test, to which each passes the
 * punctuation it allows. The version check cuts off the epoch, then the revision, and judges what
 * remains as the upstream part.
 */
#include "deploy/debian_names.h"

#include <cctype>

#include "support/tool_error.h"

namespace tool {

namespace {

bool all_of(const std::string& text, const std::string& others) {
    for (const unsigned char c : text) {
        // isalpha follows the locale, so the bound keeps out letters above ASCII.
        if (!std::isdigit(c) && !(std::isalpha(c) && c < 0x80) &&
            others.find(static_cast<char>(c)) == std::string::npos) {
            return false;
        }
    }
    return true;
}

} // namespace

void check_package_name(const std::string& name) {
    // Capitals need their own test, as all_of lets them through for versions.
    bool lower = true;
    for (const unsigned char c : name) {
        lower = lower && !std::isupper(c);
    }
    // The size test comes first, so front() never meets an empty name.
    if (name.size() < 2 || !lower || !all_of(name, "+-.") || !std::isalnum(name.front())) {
        throw ToolError("'" + name +
                        "' is not a Debian package name: two or more of a-z, 0-9, '+', '-' "
                        "and '.', starting with a letter or a digit");
    }
}

void check_package_version(const std::string& version) {
    const auto refuse = [&version](const std::string& why) {
        throw ToolError("'" + version + "' is not a Debian version: " + why);
    };
    std::string upstream = version;
    const std::size_t colon = upstream.find(':');
    if (colon != std::string::npos) {
        const std::string epoch = upstream.substr(0, colon);
        if (epoch.empty() || !all_of(epoch, "") ||
            epoch.find_first_not_of("0123456789") != std::string::npos) {
            refuse("the epoch before ':' is a number");
        }
        upstream = upstream.substr(colon + 1);
    }
    // The last dash splits, so 1:2.0-rc1-3 gives epoch 1, upstream 2.0-rc1 and revision 3.
    const std::size_t dash = upstream.rfind('-');
    if (dash != std::string::npos) {
        const std::string revision = upstream.substr(dash + 1);
        if (revision.empty() || !all_of(revision, "+.~")) {
            refuse("the revision after the last '-' is letters, digits and + . ~");
        }
        upstream = upstream.substr(0, dash);
    }
    if (upstream.empty() || !std::isdigit(static_cast<unsigned char>(upstream.front()))) {
        refuse("it starts with a digit");
    }
    // Without a revision no dash can be left here.
    if (!all_of(upstream, dash != std::string::npos ? ".+~-" : ".+~")) {
        refuse("it holds only letters, digits and . + ~ (and - before a revision)");
    }
}

} // namespace tool
