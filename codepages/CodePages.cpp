/*
 * Finds the code of a UTF-16 unit in constant tables of sorted ranges. The named maps differ only
 * in the table they pass to one shared path, where units up to 0x7F stand for themselves and the
 * rest are searched for. MapToCodePage chooses among those maps by font id.
 */
#include "codepages/CodePages.h"

#include <algorithm>

#include "codepages/CodePageTable.h"

namespace morvane {
namespace {

using codepages::CodePageTable;
using codepages::CodeRange;

int LookUp(const CodePageTable& table, char16_t unit)
{
    // Unit 0x4E05 has page 0x4E, so the search covers the ranges starting in 0x4E00 to 0x4EFF;
    // page 0xFF needs the index's last entry, 256.
    const unsigned page = unit >> 8;
    const CodeRange* after = std::upper_bound(table.ranges + (*table.pages)[page],
        table.ranges + (*table.pages)[page + 1], unit,
        [](char16_t u, const CodeRange& range) { return u < range.first; });
    // The range before this one may start in an earlier page and still reach the unit.
    if (after == table.ranges) return -1;
    const CodeRange& range = after[-1];
    const unsigned index = static_cast<unsigned>(unit - range.first);
    if (index >= range.count) return -1;
    const std::uint16_t code = table.codes[range.offset + index];
    return code == 0 ? -1 : code;
}

bool MapWith(const CodePageTable& table, char16_t unit, int* code)
{
    *code = unit <= 0x7F ? static_cast<int>(unit) : LookUp(table, unit);
    return *code >= 0;
}

}  // namespace

bool MapToShiftJis(char16_t unit, int* code) { return MapWith(codepages::kShiftJisTable, unit, code); }
bool MapToEucJp(char16_t unit, int* code) { return MapWith(codepages::kEucJpTable, unit, code); }
bool MapToBig5(char16_t unit, int* code) { return MapWith(codepages::kBig5Table, unit, code); }
bool MapToKsx1001(char16_t unit, int* code) { return MapWith(codepages::kKsx1001Table, unit, code); }
bool MapToGb2312(char16_t unit, int* code) { return MapWith(codepages::kGb2312Table, unit, code); }

bool MapToCodePage(int fontId, char16_t unit, int* code)
{
    *code = -1;
    if (unit < 128) {
        *code = unit;
        return true;
    }
    switch (fontId) {
    case 101: MapToShiftJis(unit, code); break;
    case 102: MapToEucJp(unit, code); break;
    case 103: MapToBig5(unit, code); break;
    case 104: MapToKsx1001(unit, code); break;
    case 105: MapToGb2312(unit, code); break;
    default: break;
    }
    return *code >= 0;
}

}  // namespace morvane
