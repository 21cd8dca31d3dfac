// The catalogue reader on any file: it reads the catalogue or ends the program with
// "Image.txt file error..." (248); nothing is left open, every entry knows its number,
// every name slot is terminated, and the catalogue is all it allocated.
#include <cstring>

#include "fuzz_support.h"
#include "picture/catalogue.h"
#include "program_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_file("image.txt", data, size);
    const int status = fuzz::read_program_catalogue(path);
    fuzz::check(status == -1 || status == 248, "the catalogue reader ends only with 248");
    if (status == -1) {
        fuzz::check(catalogue.last_entry >= 0, "a read catalogue has entries");
        for (int n = 0; n <= catalogue.last_entry; ++n) {
            fuzz::check(catalogue.entries[n]->index == n, "each entry knows its number");
            fuzz::check(std::memchr(catalogue.picture_names[n], '\0', NAME_SLOT_BYTES) != nullptr,
                        "each name slot is terminated");
        }
    }
    fuzz::release_program_catalogue();
    return 0;
}
