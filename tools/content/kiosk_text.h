// Reading text as the kiosk does: the DOS C library's text mode, where a carriage
// return before a newline belongs to the line end and a Ctrl-Z ends the file, and
// line reads with a limit, where the rest of a longer line becomes the next read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tool {

struct TextPiece {
    std::string text; // as read, with its newline when the read reached one
    int line;         // the file's line (from 1) on which the piece starts
    bool line_end;    // the piece ends with a newline
};

class KioskTextReader {
  public:
    explicit KioskTextReader(std::string bytes) : bytes_(std::move(bytes)) {}

    // The next read of at most limit characters, newline included; nothing at the end.
    std::optional<TextPiece> read(int limit);

    // Where a Ctrl-Z ended the file, the bytes that follow it, else 0.
    std::size_t bytes_after_ctrl_z() const;
    bool ended_by_ctrl_z() const { return ctrl_z_at_ != std::string::npos; }
    // The line on which the next read starts.
    int line() const { return line_; }

  private:
    int next_char();

    std::string bytes_;
    std::size_t at_ = 0;
    int line_ = 1;
    bool ended_ = false;
    std::size_t ctrl_z_at_ = std::string::npos;
};

// A number as the kiosk reads one: blanks, an optional sign, decimal digits; it
// stops at the first other character. No digits read as 0. 16 bits, wrapping.
struct KioskNumber {
    std::int16_t value = 0;
    bool digits = false; // there were digits
    bool fits = true;    // the digits' value fits 16 bits
    std::string rest;    // what follows the digits, blanks and line end removed
};

KioskNumber read_kiosk_number(const std::string& text);

} // namespace tool
