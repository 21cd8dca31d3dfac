#include "platform/memory.h"

#include <array>
#include <cstdlib>
#include <iterator>

namespace pc {

namespace {

constexpr std::size_t SITE_COUNT = std::size(ALLOC_SITE_NAMES);

struct SiteCounts {
    unsigned made = 0;    // allocations asked for at this site
    unsigned failing = 0; // the one that fails, counted from 1; 0 for none
};

std::array<SiteCounts, SITE_COUNT> sites;
std::size_t live = 0;

} // namespace

void* mem_alloc(AllocSite site, std::size_t bytes) {
    SiteCounts& counts = sites[static_cast<std::size_t>(site)];
    ++counts.made;
    if (counts.made == counts.failing) {
        return nullptr;
    }
    // Zero-byte requests still get a block of their own, as the DOS heap gave one.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block != nullptr) {
        ++live;
    }
    return block;
}

void mem_free(void* block) {
    if (block != nullptr) {
        --live;
        std::free(block);
    }
}

void fail_allocation(AllocSite site, unsigned nth) {
    sites[static_cast<std::size_t>(site)].failing = nth;
}

void clear_allocation_faults() {
    for (SiteCounts& counts : sites) {
        counts = SiteCounts{};
    }
}

std::size_t live_allocations() {
    return live;
}

std::optional<AllocSite> alloc_site_named(std::string_view name) {
    for (std::size_t i = 0; i < SITE_COUNT; ++i) {
        if (ALLOC_SITE_NAMES[i] == name) {
            return static_cast<AllocSite>(i);
        }
    }
    return std::nullopt;
}

} // namespace pc
