/*
 * Splits a file's bytes into limited line reads and takes a number apart from the text after it.
 * Each read pulls characters through next_char, which alone moves the position, folds line ends
 * and notices Ctrl-Z, so reads must be made in file order.
 */
#include "content/kiosk_text.h"

#include <cctype>

#include "kiosk_format/catalogue_format.h"

namespace tool {

namespace {

constexpr int CTRL_Z = 0x1A;
// Bytes come out as 0 to 255, so -1 cannot be mistaken for one.
constexpr int END = -1;

bool is_blank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

int KioskTextReader::next_char() {
    if (ended_ || at_ >= bytes_.size()) {
        return END;
    }
    const int c = static_cast<unsigned char>(bytes_[at_++]);
    // The pair counts as one character towards the limit and is never split between reads; a lone
    // carriage return passes through.
    if (c == '\r' && at_ < bytes_.size() && bytes_[at_] == '\n') {
        ++at_;
        return '\n';
    }
    if (c == CTRL_Z) {
        ended_ = true;
        ctrl_z_at_ = at_ - 1;
        return END;
    }
    return c;
}

std::optional<TextPiece> KioskTextReader::read(int limit) {
    TextPiece piece{"", line_, false};
    while (static_cast<int>(piece.text.size()) < limit) {
        const int c = next_char();
        if (c == END) {
            break;
        }
        piece.text.push_back(static_cast<char>(c));
        if (c == '\n') {
            piece.line_end = true;
            // Only a newline advances the line: with limit 4, "abcdef" and its newline give "abcd"
            // and then "ef" plus newline, both on the same line.
            ++line_;
            break;
        }
    }
    if (piece.text.empty()) {
        return std::nullopt;
    }
    return piece;
}

std::size_t KioskTextReader::bytes_after_ctrl_z() const {
    return ctrl_z_at_ == std::string::npos ? 0 : bytes_.size() - ctrl_z_at_ - 1;
}

KioskNumber read_kiosk_number(const std::string& text) {
    const CatalogueNumber read = read_catalogue_number(text);
    KioskNumber number{read.value, read.digits, read.fits, ""};
    const std::size_t i = read.end;
    std::size_t end = text.size();
    // Only the tail is trimmed: after "12 ab " the rest is " ab", with its leading blank.
    while (end > i && is_blank(text[end - 1])) {
        --end;
    }
    number.rest = text.substr(i, end - i);
    return number;
}

} // namespace tool
