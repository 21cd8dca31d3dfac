/*
 * Loads the catalogue from a reset state and later releases it, comparing allocation counts across
 * the pair, so the calls must alternate, load first.
 */
#include "program_catalogue.h"

#include "fuzz_support.h"
#include "picture/catalogue.h"
#include "picture/row_image.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "support/catalogue_release.h"

namespace fuzz {

namespace {

std::size_t live_before = 0;

} // namespace

int read_program_catalogue(const std::string& path) {
    power_on();
    catalogue = Catalogue{};
    // Taken after the reset, so the release is measured against an empty catalogue.
    live_before = pc::live_allocations();
    const int status = until_program_ends([&] { load_catalogue(path.c_str()); });
    check(pc::open_files() == 0, "the catalogue file is closed");
    return status;
}

void release_program_catalogue() {
    testing_support::release_catalogue();
    check(pc::live_allocations() == live_before, "the catalogue is all that was allocated");
}

} // namespace fuzz
