/*
 * Words the messages that tell the operator why the kiosk stopped. The other note functions build
 * their text and pass it to note_for_operator, which adds the program's name and the newline. The
 * check hint quotes the two remembered arguments, so remember_kiosk_arguments has to run before
 * any note that should show the real names.
 */
#include "picture/file_notes.h"

#include "kiosk_format/files.h"
#include "platform/console.h"
#include "platform/file_problem.h"

namespace {

// These stand in the hint until remember_kiosk_arguments replaces them.
std::string map_argument = "MAP";
std::string catalogue_argument = "CATALOGUE";

// A file name in quotes, its control characters (a stray carriage return) as \xHH,
// so that the line reads as one line on any terminal.
std::string quoted(const char* name) {
    std::string text = "'";
    for (const char* c = name; *c != '\0'; ++c) {
        // As an unsigned value a byte above 0x7F is not below 0x20, so accented letters pass
        // through unchanged where char is signed.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F) {
            const char* digits = "0123456789ABCDEF";
            // The high four bits come first: a carriage return, 0x0D, is written as \x0D.
            text += std::string("\\x") + digits[byte >> 4] + digits[byte & 0x0F];
        } else {
            text += *c;
        }
    }
    return text + "'";
}

} // namespace

void note_for_operator(const std::string& line) {
    pc::console_print_error("vgakiosk: " + line + "\n");
}

void note_missing_arguments(int given) {
    note_for_operator("the kiosk needs three arguments, MAP CATALOGUE ADAPTER, and was given " +
                      std::to_string(given) + "; see --help");
}

void remember_kiosk_arguments(const char* map, const char* catalogue) {
    map_argument = map;
    catalogue_argument = catalogue;
}

std::string check_hint() {
    return "'vgakiosk-tool check " + map_argument + " " + catalogue_argument +
           "' finds every such problem of a kiosk";
}

void note_open_failure(const char* name, KioskFile kind) {
    const pc::FileProblem problem = pc::file_problem(name);
    const std::string hint = kind == KioskFile::fixed
                                 ? std::string("run the kiosk in its directory: ") + SPLASH_FILE +
                                       ", " + TITLE_STRIP_FILE + " and " + BOTTOM_STRIP_FILE +
                                       " are read from the current directory"
                                 : check_hint();
    note_for_operator(quoted(name) + " in " + problem.directory + ": " + problem.reason + "; " +
                      hint);
}

void note_raw_file_failure(const char* name, std::int16_t result, KioskFile kind) {
    // Other results, such as the -21 that load_raw_rows gives for a negative size, print nothing
    // here.
    if (result == RAW_OPEN_FAILED) {
        note_open_failure(name, kind);
    } else if (result == RAW_NO_SCRATCH) {
        note_for_operator(quoted(name) + ": no memory to read it");
    }
}
