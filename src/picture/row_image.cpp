/*
 * Builds and frees row tables in which each row is its own block, so rows need not be adjacent in
 * memory. Two templates do the work for both element types, and the public functions only fix the
 * type and turn a width into bytes. No count is stored, so a free must be given the count used to
 * allocate.
 */
#include "picture/row_image.h"

RowImage picture_buffer = nullptr;

namespace {

// Rows 0 .. count - 1 in ascending order, then the table.
template <typename Element> void free_table(Element** table, std::uint16_t count) {
    for (int i = 0; i < count; ++i) {
        pc::mem_free(table[i]);
    }
    pc::mem_free(table);
}

// The table first, then each row; a failure releases everything made so far.
template <typename Element>
Element** alloc_table(std::uint16_t count, std::size_t row_bytes, pc::AllocSite site) {
    auto** table = static_cast<Element**>(pc::mem_alloc(site, count * sizeof(Element*)));
    if (table == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        table[i] = static_cast<Element*>(pc::mem_alloc(site, row_bytes));
        if (table[i] == nullptr) {
            // Row i is the one that failed, so its index is the number of rows made: with i = 2,
            // rows 0 and 1 are freed, then the table.
            free_table(table, static_cast<std::uint16_t>(i));
            return nullptr;
        }
    }
    return table;
}

} // namespace

RowImage alloc_rows(std::uint16_t count, std::uint16_t width, pc::AllocSite site) {
    return alloc_table<std::uint8_t>(count, width, site);
}

void free_rows(RowImage image, std::uint16_t count) {
    free_table(image, count);
}

RecordTable alloc_records(std::uint16_t count, std::uint16_t words, pc::AllocSite site) {
    return alloc_table<std::int16_t>(count, std::size_t{words} * sizeof(std::int16_t), site);
}

void free_records(RecordTable table, std::uint16_t count) {
    free_table(table, count);
}
