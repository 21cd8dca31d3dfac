#include "picture/catalogue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kiosk_format/catalogue_format.h"
#include "kiosk_format/exits.h"
#include "picture/file_notes.h"
#include "picture/line_buffer.h"
#include "picture/row_image.h"
#include "platform/console.h"
#include "platform/fatal_exit.h"
#include "platform/files.h"

Catalogue catalogue;

static_assert(LINE_BUFFER_BYTES >= CATALOGUE_READ_BYTES, "the line buffer holds a whole read");

namespace {

struct CatalogueFile {
    const char* name;
    pc::File* file;
    int line = 0;           // the file line that the last read began in, from 1
    bool line_ended = true; // the last read reached its line end
};

// A catalogue that cannot be shown sensibly: say where it is wrong, then end.
[[noreturn]] __attribute__((format(printf, 2, 3))) void reject(const CatalogueFile& catalogue_file,
                                                               const char* reason, ...) {
    char explained[160];
    va_list arguments;
    va_start(arguments, reason);
    std::vsnprintf(explained, sizeof explained, reason, arguments);
    va_end(arguments);
    note_for_operator(std::string(catalogue_file.name) + ": line " +
                      std::to_string(catalogue_file.line) + ": " + explained + "; " + check_hint());
    pc::fatal_exit(EXIT_CATALOGUE_ERROR.message, EXIT_CATALOGUE_ERROR.code);
}

// The next line into the line buffer; false when the file has ended.
bool read_line(CatalogueFile& catalogue_file) {
    if (catalogue_file.line_ended) {
        ++catalogue_file.line;
    }
    if (pc::file_gets(line_buffer, CATALOGUE_READ_BYTES, catalogue_file.file) == nullptr) {
        return false;
    }
    catalogue_file.line_ended = std::strchr(line_buffer, '\n') != nullptr;
    return true;
}

// top,left,bottom,right, split from the right: the last three fields give right, bottom
// and left, the number at the start gives top, and any fields between are ignored.
void read_rectangle(CatalogueFile& catalogue_file, PlaceEntry& entry) {
    std::int16_t from_right[3];
    for (std::int16_t& field : from_right) {
        char* comma = std::strrchr(line_buffer, ',');
        if (comma == nullptr) {
            reject(catalogue_file, "rectangle line needs four numbers separated by commas");
        }
        field = read_catalogue_number(comma + 1).value;
        *comma = '\0';
    }
    entry.right = from_right[0];
    entry.bottom = from_right[1];
    entry.left = from_right[2];
    entry.top = read_catalogue_number(line_buffer).value;
}

} // namespace

void load_catalogue(const char* name) {
    pc::File* file = pc::file_open(name, true);
    if (file == nullptr) {
        note_open_failure(name, KioskFile::content);
        pc::fatal_exit(EXIT_CATALOGUE_ERROR.message, EXIT_CATALOGUE_ERROR.code);
    }
    CatalogueFile catalogue_file{name, file};

    if (!read_line(catalogue_file)) {
        reject(catalogue_file,
               "the file is empty; it must start with the number of the last entry");
    }
    const std::int16_t last_entry = read_catalogue_number(line_buffer).value;
    if (last_entry < 0) {
        reject(catalogue_file, "the number of the last entry is negative (%d)", last_entry);
    }
    catalogue.last_entry = last_entry;

    const auto count = static_cast<std::uint16_t>(catalogue.last_entry + 1);
    catalogue.picture_names =
        reinterpret_cast<char**>(alloc_rows(count, NAME_SLOT_BYTES, pc::AllocSite::catalogue));
    catalogue.entries = reinterpret_cast<PlaceEntry**>(
        alloc_records(count, sizeof(PlaceEntry) / sizeof(std::int16_t), pc::AllocSite::catalogue));
    if (catalogue.picture_names == nullptr || catalogue.entries == nullptr) {
        pc::fatal_exit(EXIT_CATALOGUE_MEMORY.message, EXIT_CATALOGUE_MEMORY.code);
    }

    for (int n = 0; n <= catalogue.last_entry; ++n) {
        PlaceEntry& entry = *catalogue.entries[n];
        if (!read_line(catalogue_file)) {
            reject(catalogue_file, "the file ends before the rectangle line of entry %d", n);
        }
        read_rectangle(catalogue_file, entry);
        entry.index = static_cast<std::int16_t>(n);
        if (!read_line(catalogue_file)) {
            reject(catalogue_file, "the file ends before the picture line of entry %d", n);
        }
        // The slot keeps the line end: the picture and text names are cut from it.
        std::strncpy(catalogue.picture_names[n], line_buffer, NAME_SLOT_BYTES);
    }
    pc::file_close(file);
}
