/*
 * Examines the raw bytes of a text to tell whether they are UTF-8, guesses the encoding when they
 * are not, and rewrites line ends. The guess rests on counts of control bytes and of high bytes
 * beside letters. The functions share no state and leave their input unchanged.
 */
#include "text/encoding.h"

#include <cctype>

#include "platform/code_page_437.h"

namespace tool {

namespace {

constexpr char CTRL_Z = '\x1A';

bool letter(const std::string& bytes, std::size_t at) {
    return at < bytes.size() && std::isalpha(static_cast<unsigned char>(bytes[at]));
}

} // namespace

std::optional<NotUtf8> first_non_utf8(const std::string& bytes) {
    int line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b == '\n') {
            ++line;
        } else if (b >= 0x80) {
            const int length = pc::utf8_sequence_length(bytes, i, nullptr);
            if (length == 0) {
                return NotUtf8{line, b};
            }
            // The loop's own ++i takes the last byte of the sequence.
            i += static_cast<std::size_t>(length) - 1;
        }
    }
    return std::nullopt;
}

bool has_utf8_beyond_ascii(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<std::uint8_t>(bytes[i]) >= 0x80 &&
            pc::utf8_sequence_length(bytes, i, nullptr)) {
            return true;
        }
    }
    return false;
}

std::string likely_encoding(const std::string& bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return "UTF-16";
    }
    std::size_t controls = 0;
    std::size_t nuls = 0;
    // Accented letters stand inside words. In code page 437 they are bytes 80-A5 (é 82,
    // ü 81, ß E1); in Latin-1 and Windows-1252 they are C0-FF, where code page 437 has
    // box drawing and Greek, which stand apart.
    std::size_t cp437 = 0;
    std::size_t latin = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b == 0) {
            ++nuls;
        } else if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != CTRL_Z) {
            ++controls;
        }
        if (b < 0x80) {
            continue;
        }
        const bool in_word = letter(bytes, i + 1) || (i > 0 && letter(bytes, i - 1));
        // E1 also lies in the C0-FF range below, so it must be tested first to count for code page
        // 437.
        if ((b <= 0xA5 || b == 0xE1) && in_word) {
            ++cp437;
        } else if (b >= 0xC0 && in_word) {
            ++latin;
        } else if (b >= 0xB0 && b <= 0xDF) {
            ++cp437; // a box-drawing character on its own
        }
    }
    // ASCII text in UTF-16 is half zero bytes. This test comes before the one for binary data,
    // which those zeros would also meet.
    if (nuls * 4 > bytes.size()) {
        return "UTF-16";
    }
    // Integer division: below 100 bytes the limit is 0 and one control byte is enough, while 250
    // bytes allow two.
    if (nuls + controls > bytes.size() / 100) {
        return "binary data, not a text";
    }
    // A tie, 0 to 0 included, goes to code page 437.
    return cp437 >= latin ? "code page 437 already" : "Latin-1 or Windows-1252";
}

std::string with_dos_line_ends(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 32 + 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            // The LF of a CR LF pair is taken along here, or it would yield a second line end.
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    // A final Ctrl-Z marks the end of a DOS text, so nothing is put after it. Empty input stays
    // empty.
    if (!out.empty() && out.back() != '\n' && out.back() != CTRL_Z) {
        out += "\r\n";
    }
    return out;
}

} // namespace tool
