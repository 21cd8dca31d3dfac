// Start-up when the picture buffer cannot be had: wherever among its 401 allocations
// the failure comes, the program ends with "Memory problem..." (252) and nothing of the
// buffer is left allocated.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "picture/row_image.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "support/test_host.h"

namespace {

TEST(StartupFaults, APictureBufferThatCannotBeHadLeavesNothingAllocated) {
    // At the site: 1 is the table of rows, 2 row 0, 201 the 200th row, 401 the last.
    for (const unsigned failing : {1u, 2u, 201u, 401u}) {
        testing_support::fresh_machine();
        const std::size_t live_before = pc::live_allocations();
        pc::fail_allocation(pc::AllocSite::picture_buffer, failing);
        char program[] = "vgakiosk", map[] = "map.vga", catalogue[] = "image.txt", adapter[] = "1";
        char* argv[] = {program, map, catalogue, adapter, nullptr};
        int status = -1;
        try {
            vgakiosk_main(4, argv);
        } catch (const testing_support::ProgramEnded& ended) {
            status = ended.status;
        }
        EXPECT_EQ(status, 252) << "allocation " << failing;
        EXPECT_EQ(picture_buffer, nullptr) << "allocation " << failing;
        EXPECT_EQ(pc::live_allocations(), live_before) << "allocation " << failing;
        EXPECT_EQ(pc::open_files(), 0u) << "allocation " << failing;
    }
}

} // namespace
