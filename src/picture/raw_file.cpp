#include "picture/raw_file.h"

#include <algorithm>
#include <cstring>

#include "kiosk_format/files.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

// The scratch area takes as many whole rows as fit in this many bytes (at least one),
// so that a 400 x 640 picture costs two large reads rather than one small read a row.
constexpr int SCRATCH_BYTES = 128 * 1024;

} // namespace

std::int16_t load_raw_rows(const char* name, RowImage image, std::int16_t first_row,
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
    pc::File* file = pc::file_open(name, false);
    if (file == nullptr) {
        return RAW_OPEN_FAILED;
    }
    const int rows_asked = std::max(end_row - first_row, 1);
    const int rows_a_read = std::clamp(SCRATCH_BYTES / std::max<int>(width, 1), 1, rows_asked);
    const std::size_t row_bytes = static_cast<std::size_t>(width);
    auto* scratch = static_cast<std::uint8_t*>(
        pc::mem_alloc(pc::AllocSite::scratch_row, rows_a_read * row_bytes));
    if (scratch == nullptr) {
        pc::file_close(file);
        return RAW_NO_SCRATCH;
    }
    for (int r = first_row; r < end_row; r += rows_a_read) {
        const int rows_now = std::min(rows_a_read, end_row - r);
        const std::size_t bytes = rows_now * row_bytes;
        // A file that ends early gives zeros where it has no data.
        const std::size_t got = pc::file_read(file, scratch, bytes);
        std::memset(scratch + got, 0, bytes - got);
        for (int i = 0; i < rows_now; ++i) {
            std::memcpy(image[r + i] + first_column, scratch + i * row_bytes, row_bytes);
        }
    }
    pc::mem_free(scratch);
    pc::file_close(file);
    return 0;
}
