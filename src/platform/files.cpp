/*
 * Opens files for reading and owns every open stream in one list, so a File pointer is valid only
 * until file_close or file_close_all removes its entry. Opening, reading and line reading each
 * start with an interrupt point, where the program's handler may run. Text rules apply only in
 * file_gets; file_read passes bytes through unchanged.
 */
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "platform/c_file.h"
#include "platform/dos_names.h"
#include "platform/interrupt.h"
#include "platform/trace.h"

namespace pc {

struct File {
    CFile stream;
    bool text = false;
    bool ended = false; // a Ctrl-Z ended a text stream
};

namespace {

constexpr int CTRL_Z = 0x1A;
std::vector<std::unique_ptr<File>> streams;

// On POSIX systems fopen can open a directory for reading and only the reads fail, so the open
// stream itself is checked.
bool stream_is_directory(std::FILE* stream) {
    struct stat status = {};
    return fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode);
}

// One character of a text stream: CR LF reads as LF, Ctrl-Z ends the stream.
int text_getc(File& file) {
    if (file.ended) {
        return EOF;
    }
    int c = std::getc(file.stream.get());
    if (c == '\r') {
        const int next = std::getc(file.stream.get());
        if (next == '\n') {
            return '\n';
        }
        // A lone carriage return is kept as a character and the one after it is put back: A, CR, B
        // reads as those three. A Ctrl-Z after the CR is thus still seen by the next call.
        if (next != EOF) {
            std::ungetc(next, file.stream.get());
        }
    } else if (c == CTRL_Z) {
        file.ended = true;
        return EOF;
    }
    return c;
}

// The name as given costs one open, as it always did; only a name that is not there
// is looked up as DOS finds it.
std::FILE* open_for_reading(const char* name) {
    std::FILE* stream = std::fopen(name, "rb");
    // Other errors, such as a refused permission, mean the name was there, so no differently
    // spelled file is tried in its place.
    if (stream != nullptr || (errno != ENOENT && errno != ENOTDIR)) {
        return stream;
    }
    const DosLookup found = look_up_as_dos(name);
    return found ? std::fopen(found.path.c_str(), "rb") : nullptr;
}

} // namespace

File* file_open(const char* name, bool text) {
    interrupt_point();
    auto file = std::make_unique<File>();
    file->stream.reset(open_for_reading(name));
    if (file->stream && stream_is_directory(file->stream.get())) {
        file->stream.reset();
    }
    trace("file-open %s %s", name, file->stream ? "ok" : "failed");
    if (!file->stream) {
        return nullptr;
    }
    file->text = text;
    // The File is a separate heap object, so the pointer handed out stays good when the vector
    // grows.
    streams.push_back(std::move(file));
    return streams.back().get();
}

std::size_t file_read(File* file, void* buffer, std::size_t bytes) {
    interrupt_point();
    return std::fread(buffer, 1, bytes, file->stream.get());
}

char* file_gets(char* buffer, int size, File* file) {
    interrupt_point();
    if (size <= 0) {
        return nullptr;
    }
    int length = 0;
    // One byte is kept for the terminating zero. With size 1 nothing is read and the result is
    // nullptr, though the buffer then holds an empty string.
    while (length < size - 1) {
        const int c = file->text ? text_getc(*file) : std::getc(file->stream.get());
        if (c == EOF) {
            break;
        }
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') {
            break;
        }
    }
    buffer[length] = '\0';
    return length == 0 ? nullptr : buffer;
}

void file_close(File* file) {
    // Removing the entry destroys the File, whose CFile closes the stream. A pointer not in the
    // list matches nothing, so closing twice does no harm unless the address has been reused.
    std::erase_if(streams,
                  [file](const std::unique_ptr<File>& open) { return open.get() == file; });
}

void file_close_all() {
    streams.clear();
}

std::size_t open_files() {
    return streams.size();
}

} // namespace pc
