// The program's heap. Every allocation names its site, so that a host can make the
// Nth allocation at one site fail (fault injection) and tests can count what lives.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pc {

enum class AllocSite { picture_buffer, scratch_row, palette, halved_row, block, catalogue };

// The sites' names as a host option gives them, in the order of AllocSite.
constexpr std::string_view ALLOC_SITE_NAMES[] = {"picture-buffer", "scratch-row", "palette",
                                                 "halved-row",     "block",       "catalogue"};

// Uninitialised memory, or nullptr when the allocation fails.
void* mem_alloc(AllocSite site, std::size_t bytes);
void mem_free(void* block);

// From then on the nth allocation (counted from 1) at site fails; the others succeed.
void fail_allocation(AllocSite site, unsigned nth);
void clear_allocation_faults();

// Allocations made through mem_alloc and not yet freed.
std::size_t live_allocations();

// The site of a host option's name, one of ALLOC_SITE_NAMES.
std::optional<AllocSite> alloc_site_named(std::string_view name);

} // namespace pc
