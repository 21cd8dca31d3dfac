#include "content/kiosk_text.h"

#include <cctype>

namespace tool {

namespace {

constexpr int CTRL_Z = 0x1A;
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
    KioskNumber number;
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long magnitude = 0;
    std::uint16_t wrapped = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
        const int digit = text[i] - '0';
        number.digits = true;
        wrapped = static_cast<std::uint16_t>(wrapped * 10 + digit);
        if (magnitude <= 100000) {
            magnitude = magnitude * 10 + digit;
        }
        ++i;
    }
    if (negative) {
        wrapped = static_cast<std::uint16_t>(-wrapped);
        magnitude = -magnitude;
    }
    number.value = static_cast<std::int16_t>(wrapped);
    number.fits = magnitude >= -32768 && magnitude <= 32767;
    std::size_t end = text.size();
    while (end > i && is_blank(text[end - 1])) {
        --end;
    }
    number.rest = text.substr(i, end - i);
    return number;
}

} // namespace tool
