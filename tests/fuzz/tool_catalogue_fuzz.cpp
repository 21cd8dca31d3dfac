// The content tools' catalogue reader, which tells an operator what the kiosk will do
// with a catalogue, against the kiosk's own reader on the same file: they must agree
// on whether the kiosk refuses it, on the last entry, and on every entry's rectangle
// and stored picture line.
#include <string>

#include "content/catalogue_reader.h"
#include "fuzz_support.h"
#include "picture/catalogue.h"
#include "program_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_file("image.txt", data, size);
    const int status = fuzz::read_program_catalogue(path);
    const tool::CatalogueReading reading =
        tool::read_catalogue(std::string(reinterpret_cast<const char*>(data), size), "image.txt");

    fuzz::check(reading.refused == (status == 248), "both readers refuse the same catalogues");
    if (status == -1) {
        fuzz::check(reading.last_entry == catalogue.last_entry, "the same last entry");
        fuzz::check(reading.entries.size() == static_cast<std::size_t>(catalogue.last_entry + 1),
                    "the tool reads every entry");
        for (const tool::CatalogueEntry& entry : reading.entries) {
            const PlaceEntry& place = *catalogue.entries[entry.number];
            fuzz::check(entry.rectangle ==
                            tool::Rectangle{place.top, place.left, place.bottom, place.right},
                        "the same rectangle");
            fuzz::check(entry.slot == catalogue.picture_names[entry.number],
                        "the same stored picture line");
        }
    }
    fuzz::release_program_catalogue();
    return 0;
}
