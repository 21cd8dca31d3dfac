// The catalogue reader on any file: it reads the catalogue or ends the program with
// "Image.txt file error..." (248), and nothing is left open. The program never frees
// the catalogue; this target does after each run, and checks that nothing else of
// the program's memory is left.
#include <cstring>

#include "fuzz_support.h"
#include "picture/catalogue.h"
#include "picture/row_image.h"
#include "platform/files.h"
#include "platform/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::power_on();
    const std::string path = fuzz::write_file("image.txt", data, size);
    catalogue = Catalogue{};
    const std::size_t live_before = pc::live_allocations();

    const int status = fuzz::until_program_ends([&] { load_catalogue(path.c_str()); });
    fuzz::check(status == -1 || status == 248, "the catalogue reader ends only with 248");
    fuzz::check(pc::open_files() == 0, "the catalogue file is closed");

    const auto count = static_cast<std::uint16_t>(catalogue.last_entry + 1);
    if (status == -1) {
        fuzz::check(catalogue.last_entry >= 0, "a read catalogue has entries");
        for (int n = 0; n <= catalogue.last_entry; ++n) {
            fuzz::check(catalogue.entries[n]->index == n, "each entry knows its number");
            fuzz::check(std::memchr(catalogue.picture_names[n], '\0', NAME_SLOT_BYTES) != nullptr,
                        "each name slot is terminated");
        }
    }
    if (catalogue.picture_names != nullptr) {
        free_rows(reinterpret_cast<RowImage>(catalogue.picture_names), count);
    }
    if (catalogue.entries != nullptr) {
        free_records(reinterpret_cast<RecordTable>(catalogue.entries), count);
    }
    catalogue = Catalogue{};
    fuzz::check(pc::live_allocations() == live_before, "the catalogue is all that was allocated");
    return 0;
}
