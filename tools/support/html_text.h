// Text made safe inside an HTML page, in its elements and its quoted attributes.
#pragma once

#include <string>

namespace tool {

std::string html_escaped(const std::string& text);

} // namespace tool
