#include "authoring/manifest_guard.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/code_page_437.h"
#include "support/tool_error.h"
#include "text/text_cp437.h"

namespace tool {

namespace {

class Guard {
  public:
    Guard(const std::string& text, const std::string& name) : text_(text), name_(name) {}

    void run() {
        if (starts("\xEF\xBB\xBF")) {
            at_ = 3; // a byte order mark
        }
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '#') {
                skip_comment();
            } else if ((starts("\"\"\"") || starts("'''")) && string_may_begin()) {
                multi_line_string();
            } else if ((c == '"' || c == '\'') && string_may_begin()) {
                one_line_string();
            } else if (c == '[' && !in_value_ && open_.empty()) {
                table_header();
            } else {
                track_word(c);
                if (!in_word_) {
                    track_value(c);
                }
                previous_ = c;
                const char32_t character = next();
                if (character >= 0x80) {
                    fail(line_, column_ - 1,
                         "'" + utf8_of(character) +
                             "' outside quotes: a key or value with characters beyond ASCII "
                             "is written in quotes, as in \"Café\" = ... or title = \"Café\"");
                }
            }
        }
        if (in_word_) {
            end_word();
        }
    }

  private:
    [[noreturn]] void fail(int line, int column, const std::string& what) const {
        throw ToolError(name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
                        what);
    }

    bool starts(const char* s) const { return text_.compare(at_, std::strlen(s), s) == 0; }

    // The character at at_, checked, and moves past it.
    char32_t next() {
        const unsigned char b = static_cast<unsigned char>(text_[at_]);
        char32_t c = b;
        int length = 1;
        if (b >= 0x80) {
            length = pc::utf8_sequence_length(text_, at_, &c);
            if (length == 0) {
                char what[96];
                std::snprintf(what, sizeof what,
                              "byte %02X is not UTF-8: save the manifest as UTF-8 text", b);
                fail(line_, column_, what);
            }
        } else if (b == 0) {
            fail(line_, column_, "a NUL byte: the manifest is text and holds none");
        } else if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) {
            char what[96];
            std::snprintf(what, sizeof what, "control character %02X: the manifest holds none", b);
            fail(line_, column_, what);
        }
        at_ += static_cast<std::size_t>(length);
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        return c;
    }

    // A quote begins a string only where a key or value begins; the parser takes one
    // that follows other characters as part of their word.
    bool string_may_begin() const {
        return !in_word_ &&
               (previous_ == '\n' || previous_ == ' ' || previous_ == '\t' || previous_ == '\r' ||
                previous_ == '=' || previous_ == '[' || previous_ == '{' || previous_ == ',' ||
                (previous_ == '.' && !in_value_position()));
    }

    // Whether a value comes here rather than a key: after a key's '=', or within an
    // array, or within braces after their key's '='.
    bool in_value_position() const {
        return open_.empty() ? in_value_ : open_.back().bracket == '[' || !open_.back().key;
    }

    static bool bare_key_character(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    }

    // A value that is not a string, array or table (a number, a date, true) runs to
    // the next blank, comma, bracket or brace: the parser takes quotes and brackets
    // within it as part of it.
    void track_word(char c) {
        const bool value = in_value_position();
        const bool ends_word =
            c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ']' || c == '}';
        if (in_word_ && ends_word) {
            end_word();
        } else if (!in_word_) {
            in_word_ = value && !ends_word && c != '[' && c != '{';
            word_.clear();
            word_line_ = line_;
            word_column_ = column_;
        }
        if (in_word_ && c != '_') {
            word_ += c;
        }
    }

    // The parser's reading of dates, times and decimal numbers is not safe on every
    // input, and no key of the manifest takes one: a value that is not text, a list
    // or a table is a whole number (decimal, or 0x, 0o, 0b), true or false.
    void end_word() {
        in_word_ = false;
        const std::string& w = word_;
        const std::size_t digits_from = !w.empty() && (w[0] == '+' || w[0] == '-') ? 1 : 0;
        const auto all_of = [&](std::size_t from, const char* allowed) {
            return from < w.size() && w.find_first_not_of(allowed, from) == std::string::npos;
        };
        const bool whole = w == "true" || w == "false" || all_of(digits_from, "0123456789") ||
                           (w.starts_with("0x") && all_of(2, "0123456789abcdefABCDEF")) ||
                           (w.starts_with("0o") && all_of(2, "01234567")) ||
                           (w.starts_with("0b") && all_of(2, "01"));
        if (!whole) {
            fail(word_line_, word_column_,
                 "'" + w +
                     "' is neither text in quotes nor a whole number: the manifest's values are "
                     "text in quotes (\"...\"), whole numbers, or lists [...] and tables {...} "
                     "of them");
        }
    }

    // Whether a '[' opens a table's header or an array: values run from '=' to the
    // end of their line, or further within brackets and braces.
    void track_value(char c) {
        if (c == '=') {
            in_value_ = true;
            if (!open_.empty()) {
                open_.back().key = false;
            }
        } else if (c == ',' && !open_.empty()) {
            open_.back().key = open_.back().bracket == '{';
        } else if (c == '[' || c == '{') {
            open_.push_back({c, line_, c == '{'});
        } else if ((c == ']' || c == '}') && !open_.empty()) {
            const Open opened = open_.back();
            if ((opened.bracket == '[') != (c == ']')) {
                fail(line_, column_,
                     std::string("'") + c + "' does not close the '" + opened.bracket +
                         "' of line " + std::to_string(opened.line) + ": that needs '" +
                         (opened.bracket == '[' ? ']' : '}') + "'");
            }
            open_.pop_back();
        } else if (c == '\n' && open_.empty()) {
            in_value_ = false;
        }
    }

    // "[name]" or "[[name]]": the name starts with a letter, digit, '_', '-' or quote.
    void table_header() {
        next();
        if (at_ < text_.size() && text_[at_] == '[') {
            next();
        }
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) {
            next();
        }
        if (at_ < text_.size() && (text_[at_] == '\n' || text_[at_] == '\r')) {
            fail(line_, column_, "a table's name follows its '[' on the same line");
        }
        if (at_ < text_.size() && !bare_key_character(text_[at_]) && text_[at_] != '"' &&
            text_[at_] != '\'' && text_[at_] != ']') {
            const int line = line_, column = column_;
            const char32_t c = next();
            fail(line, column,
                 "'" + utf8_of(c) +
                     "' cannot begin the name of a table: a name in [...] is made of letters, "
                     "digits, '_' and '-', or is written in quotes");
        }
        previous_ = '[';
    }

    void skip_comment() {
        while (at_ < text_.size() && text_[at_] != '\n') {
            next();
        }
    }

    // "..." with backslash escapes or '...' without, ending on its line.
    void one_line_string() {
        const int line = line_, column = column_;
        const char quote = text_[at_];
        next();
        while (true) {
            if (at_ >= text_.size() || text_[at_] == '\n' || starts("\r\n")) {
                fail(line, column,
                     std::string("the string that begins here has no closing ") + quote +
                         " on its line: end it with " + quote +
                         (quote == '"' ? " (a \" inside it is written \\\")"
                                       : " (a ' cannot stand inside a '...' string)") +
                         ", or use " + quote + quote + quote + " for text of several lines");
            }
            const char c = text_[at_];
            next();
            if (c == quote) {
                previous_ = '"';
                return;
            }
            if (quote == '"' && c == '\\' && at_ < text_.size() && text_[at_] != '\n') {
                escape(false);
            }
        }
    }

    // What follows a backslash in a "..." string. The parser cannot take a character
    // beyond ASCII there, nor at the start of the text that a backslash at the end of a
    // line of """...""" joins on.
    void escape(bool multi_line) {
        const auto beyond_ascii = [&] {
            return at_ < text_.size() && static_cast<unsigned char>(text_[at_]) >= 0x80;
        };
        if (beyond_ascii()) {
            const int line = line_, column = column_;
            const char32_t c = next();
            fail(line, column - 1,
                 "'\\" + utf8_of(c) +
                     "' is not an escape: a backslash in a \"...\" string begins \\n, \\t, "
                     "\\\", \\\\ or \\u and 4 hex digits; write \\\\ for a backslash itself");
        }
        const auto blank = [&] {
            return at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                          text_[at_] == '\r' || text_[at_] == '\n');
        };
        if (!multi_line || !blank()) {
            next();
            return;
        }
        while (blank()) {
            next();
        }
        if (beyond_ascii()) {
            const int line = line_, column = column_;
            fail(line, column,
                 "'" + utf8_of(next()) +
                     "' right after a backslash that ends a line: the TOML reader cannot take "
                     "it there; end the line above without the backslash, or begin this one "
                     "with a plain character");
        }
    }

    // """...""" or '''...''', over any number of lines; up to two more quotes before
    // the closing three belong to the text.
    void multi_line_string() {
        const int line = line_, column = column_;
        const char quote = text_[at_];
        const std::string closing(3, quote);
        at_ += 3;
        column_ += 3;
        while (true) {
            if (at_ >= text_.size()) {
                fail(line, column,
                     "the text that begins here with " + closing + " has no closing " + closing);
            }
            if (starts(closing.c_str())) {
                at_ += 3;
                column_ += 3;
                for (int extra = 0; extra < 2 && at_ < text_.size() && text_[at_] == quote;
                     ++extra) {
                    next();
                }
                previous_ = '"';
                return;
            }
            const char c = text_[at_];
            next();
            if (quote == '"' && c == '\\' && at_ < text_.size()) {
                escape(true);
            }
        }
    }

    const std::string& text_;
    const std::string& name_;
    std::size_t at_ = 0;
    int line_ = 1;
    int column_ = 1;
    bool in_value_ = false; // after a key's '=' on the same line
    struct Open {
        char bracket;
        int line;
        bool key; // a key comes next within braces
    };
    std::vector<Open> open_; // brackets and braces open in a value
    int word_line_ = 0, word_column_ = 0;
    bool in_word_ = false; // within a value such as a number
    std::string word_;     // its characters so far, without '_'
    char previous_ = '\n'; // the last character outside strings ('"' after one)
};

} // namespace

void guard_manifest_text(const std::string& text, const std::string& name) {
    Guard(text, name).run();
}

} // namespace tool
