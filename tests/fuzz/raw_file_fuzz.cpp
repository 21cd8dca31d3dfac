// The raw file reader with any file and any size arguments. The input is eight bytes
// of arguments (first_row, first_column, end_row, width: little-endian signed 16-bit),
// one byte whose bit 0 asks for no image at all, then the file. The image is allocated
// just large enough for the arguments, each row its own allocation, so that a write
// beyond them is an AddressSanitizer report; what the reader must leave is checked
// byte for byte: the file's rows where asked (zeros past its end), the rest untouched.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "picture/raw_file.h"
#include "picture/row_image.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace {

constexpr std::size_t HEADER_BYTES = 9;
constexpr std::size_t LARGEST_IMAGE_BYTES = 1024 * 1024;
constexpr std::uint8_t UNTOUCHED = 0xA5;

std::int16_t argument(const std::uint8_t* data, int i) {
    return static_cast<std::int16_t>(data[2 * i] | data[2 * i + 1] << 8);
}

// The code that the reader must give for these arguments, the file being there.
std::int16_t expected_code(bool image, std::int16_t first_row, std::int16_t first_column,
                           std::int16_t end_row, std::int16_t width) {
    if (!image) {
        return -1;
    }
    if (end_row < 0 || width < 0) {
        return -21;
    }
    if (first_row < 0 || first_column < 0) {
        return -22;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < HEADER_BYTES) {
        return 0;
    }
    const std::int16_t first_row = argument(data, 0), first_column = argument(data, 1),
                       end_row = argument(data, 2), width = argument(data, 3);
    const bool no_image = (data[8] & 1) != 0;
    const std::uint8_t* file = data + HEADER_BYTES;
    const std::size_t file_size = size - HEADER_BYTES;
    const std::string path = fuzz::write_file("picture.vga", file, file_size);

    // Rows 0 .. end_row - 1 of first_column + width bytes, at least one of one byte.
    const int rows = std::max<int>(end_row, 1);
    const int row_bytes =
        std::max<int>(std::max<int>(first_column, 0) + std::max<int>(width, 0), 1);
    if (static_cast<std::size_t>(rows) * row_bytes > LARGEST_IMAGE_BYTES) {
        return 0;
    }
    const std::size_t live_before = pc::live_allocations();
    RowImage image =
        alloc_rows(static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(row_bytes),
                   pc::AllocSite::picture_buffer);
    fuzz::check(image != nullptr, "the test image is allocated");
    for (int r = 0; r < rows; ++r) {
        std::fill_n(image[r], row_bytes, UNTOUCHED);
    }

    const std::int16_t code = load_raw_rows(path.c_str(), no_image ? nullptr : image, first_row,
                                            first_column, end_row, width);
    fuzz::check(code == expected_code(!no_image, first_row, first_column, end_row, width),
                "the reader's code follows its order of tests");
    fuzz::check(pc::open_files() == 0, "the file is closed");
    fuzz::check(pc::live_allocations() == live_before + 1 + rows, "the scratch row is released");

    // Row by row, what each must hold (a byte-by-byte loop here would cost the fuzzer
    // most of its time in coverage callbacks).
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(row_bytes));
    for (int r = 0; r < rows; ++r) {
        std::fill(expected.begin(), expected.end(), UNTOUCHED);
        if (code == 0 && r >= first_row && r < end_row && width > 0) {
            const std::size_t from = static_cast<std::size_t>(r - first_row) * width;
            const std::size_t there =
                from < file_size ? std::min<std::size_t>(width, file_size - from) : 0;
            if (there > 0) {
                std::copy_n(file + from, there, expected.begin() + first_column);
            }
            std::fill_n(expected.begin() + first_column + there, width - there, 0);
        }
        fuzz::check(std::memcmp(image[r], expected.data(), expected.size()) == 0,
                    "rows hold the file's bytes where asked, zeros past its end, else nothing new");
    }
    free_rows(image, static_cast<std::uint16_t>(rows));
    return 0;
}
