// Full-screen presentation of a 640x400 picture: halved on plain VGA, through 64 KB
// banks of video memory on the Paradise and ATI Super VGA adapters.
#include <algorithm>

#include "display/video.h"
#include "kiosk_format/exits.h"
#include "platform/fatal_exit.h"
#include "platform/memory.h"
#include "platform/video_bios.h"

namespace {

constexpr int SCREEN_ROW_BYTES = 640;

// The bank that holds the first byte of a destination row.
std::uint8_t start_bank(std::int16_t dest_row) {
    // A bank holds 65536 bytes. Row 102 begins at 102 * 640 = 65280, still in bank 0, and row 103
    // at 65920, in bank 1; rows 204 and 307 are likewise the last to begin in banks 1 and 2.
    if (dest_row <= 102) {
        return 0;
    }
    if (dest_row <= 204) {
        return 1;
    }
    return dest_row <= 307 ? 2 : 3;
}

// The running offsets at which a 640-byte row crosses into the next bank.
bool straddles(std::uint16_t offset) {
    // These are rows 204, 102 and 307 modulo 65536, with 512, 256 and 128 bytes left in their
    // bank.
    return offset == 65280 || offset == 65024 || offset == 65408;
}

std::int16_t show_picture_halved(RowImage image, std::int16_t first_row, std::int16_t end_row) {
    if (image == nullptr) {
        return -1;
    }
    auto* buffer = static_cast<std::uint8_t*>(pc::mem_alloc(pc::AllocSite::halved_row, 320));
    if (buffer == nullptr) {
        pc::fatal_exit(EXIT_HALVED_ROW_MEMORY.message, EXIT_HALVED_ROW_MEMORY.code);
    }
    for (auto r = static_cast<std::uint16_t>(first_row); r < static_cast<std::uint16_t>(end_row);
         r = static_cast<std::uint16_t>(r + 2)) {
        for (int k = 0; k < 320; ++k) {
            buffer[k] = image[r][2 * k];
        }
        // Screen line r / 2 begins at r / 2 * 320, which is r * 160 for an even r: picture row 398
        // goes to 63680, the last of 200 lines.
        pc::window_copy(static_cast<std::uint16_t>(r * 160), buffer, 320);
    }
    pc::mem_free(buffer);
    return 0;
}

} // namespace

std::int16_t select_bank(std::uint8_t bank, std::int16_t adapter) {
    if (adapter == ADAPTER_PARADISE) {
        // The call counts in 4 KB steps, 16 to a 64 KB bank, so bank 3 is passed as 48.
        pc::paradise_bank_call(0x09, static_cast<std::uint8_t>(bank * 16));
    } else if (adapter == ADAPTER_ATI) {
        // The register is reached through an index port and a data port. An interrupt handler that
        // moved the index between these steps would send the read or the write to another
        // register.
        pc::interrupts_off();
        const std::uint16_t port = pc::ati_extended_port();
        pc::port_write_byte(port, 0xB2);
        auto value = pc::port_read_byte(static_cast<std::uint16_t>(port + 1));
        // The bank goes in from bit 1 upwards; mask 0xE1 clears bits 1 to 4 and keeps the others
        // as read.
        value = static_cast<std::uint8_t>((value & 0xE1) | (bank << 1));
        // A word write puts the low byte, the index, in port and the high byte, the value, in port
        // + 1.
        pc::port_write_word(port, static_cast<std::uint16_t>(0xB2 | value << 8));
        pc::interrupts_on();
    }
    return 0;
}

std::int16_t show_picture(RowImage image, std::int16_t dest_row, std::int16_t dest_col,
                          std::int16_t first_row, std::int16_t first_col, std::int16_t end_row,
                          std::int16_t end_col) {
    if (image == nullptr) {
        return -1;
    }
    // The end row and column are exclusive, so an empty region passes. They are checked for order
    // only; the caller must keep them within the image.
    if (first_row < 0 || first_col < 0 || end_row < first_row || end_col < first_col ||
        dest_row < 0 || dest_col < 0 || dest_row > 399 || dest_col > 639) {
        return -21;
    }
    // Plain VGA uses just the row range: destination and columns are ignored. The palette follows
    // the mode set, which may load default colours.
    if (AdapterType == ADAPTER_VGA) {
        set_video_mode(pc::MODE_VGA256);
        load_palette(CUBE_PALETTE);
        return show_picture_halved(image, first_row, end_row);
    }
    set_mode_keep_palette(AdapterType == ADAPTER_PARADISE ? pc::MODE_PARADISE : pc::MODE_ATI);

    const auto width = static_cast<std::int16_t>(end_col - first_col);
    std::uint8_t bank = start_bank(dest_row);
    select_bank(bank, AdapterType);
    // Cut to 16 bits, this is the offset within the bank: row 103 gives 65920 - 65536 = 384.
    auto offset = static_cast<std::uint16_t>(dest_row * SCREEN_ROW_BYTES);

    for (auto r = static_cast<std::uint16_t>(first_row); r < static_cast<std::uint16_t>(end_row);
         ++r) {
        const std::uint8_t* source = image[r] + first_col;
        if (straddles(offset)) {
            const int left_in_bank = 65536 - offset;
            // A full-width row 102 puts 256 bytes here and 384 in the next bank. With dest_col 300
            // nothing belongs here, and the row goes to 300 - 256 = 44 in the next bank.
            if (dest_col < left_in_bank) {
                pc::window_copy(
                    static_cast<std::uint16_t>(offset + dest_col), source,
                    static_cast<std::uint16_t>(std::min<int>(width, left_in_bank - dest_col)));
            }
            offset = static_cast<std::uint16_t>(offset + SCREEN_ROW_BYTES);
            ++bank;
            // The switch has to come between the two copies, since both address the same 64 KB
            // window.
            select_bank(bank, AdapterType);
            if (dest_col + width > left_in_bank) {
                if (dest_col < left_in_bank) {
                    const int done = left_in_bank - dest_col;
                    pc::window_copy(0, source + done, static_cast<std::uint16_t>(width - done));
                } else {
                    pc::window_copy(static_cast<std::uint16_t>(dest_col - left_in_bank), source,
                                    static_cast<std::uint16_t>(width));
                }
            }
        } else {
            pc::window_copy(static_cast<std::uint16_t>(offset + dest_col), source,
                            static_cast<std::uint16_t>(width));
            offset = static_cast<std::uint16_t>(offset + SCREEN_ROW_BYTES);
        }
    }

    if (AdapterType == ADAPTER_PARADISE) {
        pc::paradise_bank_call(0x09, 0);
        pc::paradise_bank_call(0x0A, 0);
    }
    return 0;
}
