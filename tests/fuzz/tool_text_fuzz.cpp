// The content tools' text readers on any bytes: the UTF-8 to code page 437 converter,
// and the check of what the information panel makes of a text file, on the bytes as
// given and on the converter's output. The converter's output is a kiosk text file:
// CR LF line ends, a final line end, no tab, no NUL and no Ctrl-Z; plain ASCII lines
// come through unchanged.
#include <string>

#include "content/text_file_check.h"
#include "fuzz_support.h"
#include "text/text_cp437.h"

namespace {

bool plain_ascii(const std::string& text) {
    for (const char c : text) {
        if (c != '\n' && (c < 0x20 || c > 0x7E)) {
            return false;
        }
    }
    return true;
}

std::string with_crlf(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    if (!out.empty() && out.back() != '\n') {
        out += "\r\n";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const tool::TextConversion converted = tool::utf8_to_cp437(bytes);
    const std::string& out = converted.cp437;

    fuzz::check(out.empty() || out.ends_with("\r\n"), "the text ends with a line end");
    for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        fuzz::check(c != '\t' && c != '\0' && c != '\x1A', "no tab, NUL or Ctrl-Z");
        fuzz::check(c != '\r' || (i + 1 < out.size() && out[i + 1] == '\n'), "CR only before LF");
        fuzz::check(c != '\n' || (i > 0 && out[i - 1] == '\r'), "LF only after CR");
    }
    if (plain_ascii(bytes)) {
        fuzz::check(out == with_crlf(bytes), "plain ASCII comes through unchanged");
        fuzz::check(converted.problems.empty(), "plain ASCII has no problems");
    }

    tool::check_text_file("text.txt", bytes);
    tool::check_text_file("text.txt", out);
    return 0;
}
