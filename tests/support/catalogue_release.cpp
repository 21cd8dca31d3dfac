/*
 * Releases both tables of the global catalogue with the row count they share, then overwrites the
 * catalogue so that no freed pointer stays in it.
 */
#include "support/catalogue_release.h"

#include "picture/catalogue.h"
#include "picture/row_image.h"

namespace testing_support {

void release_catalogue() {
    // last_entry is an index, so a catalogue ending at 2 has 3 rows.
    const auto count = static_cast<std::uint16_t>(catalogue.last_entry + 1);
    if (catalogue.picture_names != nullptr) {
        free_rows(reinterpret_cast<RowImage>(catalogue.picture_names), count);
    }
    if (catalogue.entries != nullptr) {
        free_records(reinterpret_cast<RecordTable>(catalogue.entries), count);
    }
    catalogue = Catalogue{};
}

} // namespace testing_support
