#include "picture/raw_file.h"

#include <cstring>

#include "platform/files.h"
#include "platform/memory.h"

std::int16_t load_raw_rows(const char *name, RowImage image, std::int16_t first_row,
                           std::int16_t first_column, std::int16_t end_row, std::int16_t width) {
    if (image == nullptr) {
        return -1;
    }
    if (end_row < 0 || width < 0) {
        return -21;
    }
    if (first_row < 0 || first_column < 0) {
        return -22;
    }
    pc::File *file = pc::file_open(name, false);
    if (file == nullptr) {
        return -300;
    }
    auto *scratch = static_cast<std::uint8_t *>(pc::mem_alloc(pc::AllocSite::scratch_row, width));
    if (scratch == nullptr) {
        pc::file_close(file);
        return -10;
    }
    const auto bytes = static_cast<std::size_t>(width);
    for (int r = first_row; r < end_row; ++r) {
        // A file that ends early leaves zeros, not the previous row, where it has no data.
        const std::size_t got = pc::file_read(file, scratch, bytes);
        std::memset(scratch + got, 0, bytes - got);
        std::memcpy(image[r] + first_column, scratch, bytes);
    }
    pc::mem_free(scratch);
    pc::file_close(file);
    return 0;
}
