/*
 * Makes a package name from a kiosk's name, and a version from the clock.
 */
#include "package/package_names.h"

#include <cctype>

#include "deploy/debian_names.h"
#include "support/tool_error.h"

namespace tool {

std::string package_name_for(const std::string& kiosk_name) {
    std::string slug;
    for (const unsigned char c : kiosk_name) {
        // The bytes of an accented UTF-8 letter are all above 0x7F and count as other characters,
        // so 'Café 2' becomes caf-2. A '-' is added only after a letter or digit, so none comes
        // first.
        if (c < 0x80 && std::isalnum(c)) {
            slug += static_cast<char>(std::tolower(c));
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    if (slug.empty()) {
        throw ToolError("the kiosk's name '" + kiosk_name +
                        "' has no letter or digit to make a package name of; give --name");
    }
    const std::string name = PACKAGE_PREFIX + slug;
    check_package_name(name);
    return name;
}

std::string automatic_version(std::time_t now) {
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d.%H%M%S", &parts);
    return text;
}

} // namespace tool
