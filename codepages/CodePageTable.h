#pragma once

// The form of the generated code-page tables (codepages/generate.py writes them).

#include <array>
#include <cstddef>
#include <cstdint>

namespace morvane::codepages {

// Units first .. first + count - 1 have their codes at codes[offset ...].
struct CodeRange {
    std::uint16_t first;
    std::uint16_t count;
    std::uint16_t offset;
};

// pages[p] is the number of ranges that start below unit 256 * p, so a lookup
// searches only the ranges that start in the unit's own page.
using PageIndex = std::array<std::uint16_t, 257>;

template <std::size_t N>
constexpr PageIndex IndexPages(const CodeRange (&ranges)[N])
{
    PageIndex pages{};
    std::size_t r = 0;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        while (r < N && ranges[r].first < 256 * p) ++r;
        pages[p] = static_cast<std::uint16_t>(r);
    }
    return pages;
}

// Ranges sorted by their first unit, none overlapping; a code of 0 inside a range
// marks an unmapped unit (no packed code is 0).
struct CodePageTable {
    const CodeRange* ranges;
    const PageIndex* pages;
    const std::uint16_t* codes;
};

extern const CodePageTable kShiftJisTable;
extern const CodePageTable kEucJpTable;
extern const CodePageTable kBig5Table;
extern const CodePageTable kKsx1001Table;
extern const CodePageTable kGb2312Table;

}  // namespace morvane::codepages
