// What holds for each of the five maps over all 65,536 code units: the counts, the
// range and bytes of the codes, that every code decodes (by the C library's own
// tables) to a unit that maps back to it, and the dispatch by font id.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "Survey.h"
#include "codepages/CodePages.h"

namespace {

using namespace codepagetest;

// The private-use units that a code page lays on its user-defined positions, which
// the C library does not decode.
using UserDefined = std::function<std::optional<char16_t>(Bytes)>;

// Rows C9 and FE hold 94 private-use units each, laid out one after the other: bytes C9 D3 give
// E000 + 32 = U+E032, and bytes FE C0 give E05E + 1F = U+E07D.
std::optional<char16_t> KoreanUserDefined(Bytes b)
{
    // A single byte arrives with trail -1 and drops out here too.
    if (b.trail < 0xA1 || b.trail > 0xFE) return std::nullopt;
    if (b.lead == 0xC9) return static_cast<char16_t>(0xE000 + b.trail - 0xA1);
    if (b.lead == 0xFE) return static_cast<char16_t>(0xE05E + b.trail - 0xA1);
    return std::nullopt;
}

// The simplified-Chinese private-use units fill, in order, the first, second and
// third user-defined areas and then every position code page 936 leaves unassigned.
std::optional<char16_t> ChineseUserDefined(Bytes b)
{
    // Built once, on the first call. A position's place in order decides its unit, so the loops
    // below must keep their sequence: moving or dropping one pair shifts the unit of all that
    // follow.
    static const std::map<std::pair<int, int>, char16_t> positions = [] {
        std::vector<std::pair<int, int>> order;
        std::set<std::pair<int, int>> taken;
        auto add = [&](int lead, int trail) {
            order.emplace_back(lead, trail);
            taken.emplace(lead, trail);
        };
        // Six rows of 94 positions take U+E000-E233.
        for (int lead = 0xAA; lead <= 0xAF; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail) add(lead, trail);
        // Seven rows of 94 follow as U+E234-E4C5. Bytes F9 D4 have index 564 + 94 + 51 = 709,
        // which is U+E2C5.
        for (int lead = 0xF8; lead <= 0xFE; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail) add(lead, trail);
        // Seven rows of 96 trail bytes take U+E4C6-E765, so the scan after them starts at U+E766.
        for (int lead = 0xA1; lead <= 0xA7; ++lead)
            for (int trail = 0x40; trail <= 0xA0; ++trail)
                if (trail != 0x7F) add(lead, trail);
        // Which positions count as unassigned depends on this decoder, so it has to open. The
        // decoding test skips before it gets here when the same charset is not available.
        const Decoder gbk("GBK");
        // The taken check keeps a user-defined position from being listed again, which would give
        // it a later unit.
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F && !taken.count({lead, trail}) && !gbk.Decode({lead, trail}))
                    order.emplace_back(lead, trail);
        std::map<std::pair<int, int>, char16_t> out;
        for (size_t i = 0; i < order.size(); ++i) out[order[i]] = static_cast<char16_t>(0xE000 + i);
        return out;
    }();
    auto it = positions.find({b.lead, b.trail});
    if (it == positions.end()) return std::nullopt;
    return it->second;
}

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

// One row of expectations per map. The counts hang together: as each code has one owner among its
// units, units is codes plus oneWay, and unitsOnShared less sharedCodes is oneWay again. For Big5,
// 13460 + 408 = 13868 and 767 - 359 = 408.
struct MapFacts {
    const char* name;
    MapFn map;
    int fontId;
    const char* charset;
    UserDefined userDefined;
    int units;          // mapped units from U+0080 up
    int codes;          // distinct codes
    int oneWay;         // units whose code decodes to another unit
    int sharedCodes;    // codes reached by more than one unit
    int unitsOnShared;  // the units that reach them
    int most;           // most units on one code
    // Packed numbers grow by trail byte before lead byte, so the highest need not lie in the last
    // row: for Ksx1001 it is 32738, bytes E2 FE, while FE C0 packs to 24830.
    int lowest;         // lowest and highest packed double-byte code
    int highest;
    bool (*bytesValid)(Bytes);
    // A permitted set, not an exact one: a range such as 1100-11FF also covers unmapped units. The
    // exact number is held by oneWay.
    const char* oneWayUnits;  // where the one-way units may lie
};

const MapFacts kMaps[] = {
    {"ShiftJis", morvane::MapToShiftJis, 101, "CP932", nullptr, 6949, 6939, 10, 10, 20, 2, 8323, 32489,
     [](Bytes b) {
         if (b.trail < 0) return In(b.lead, 0xA1, 0xDF);
         return (In(b.lead, 0x81, 0x84) || In(b.lead, 0x88, 0x9F) || In(b.lead, 0xE0, 0xEA)) &&
                (In(b.trail, 0x40, 0x7E) || In(b.trail, 0x80, 0xFC));
     },
     "00A2 00A3 00AB 00AC 00AF 00B5 00B7 00B8 00BB 3094"},
    {"EucJp", morvane::MapToEucJp, 102, "EUC-JP", nullptr, 6939, 6939, 0, 0, 0, 1, 20750, 32755,
     [](Bytes b) {
         // Lead 8E announces one half-width katakana byte, so its trails stop at DF instead of FE.
         // U+FF61 is 8E A1, packed 20750, the lowest code of this map.
         if (b.lead == 0x8E) return In(b.trail, 0xA1, 0xDF);
         return (In(b.lead, 0xA1, 0xA8) || In(b.lead, 0xB0, 0xF4)) && In(b.trail, 0xA1, 0xFE);
     },
     ""},
    {"Big5", morvane::MapToBig5, 103, "CP950", nullptr, 13868, 13460, 408, 359, 767, 4, 8354, 32760,
     [](Bytes b) {
         // The pair is joined as written, not packed, so that the excluded block C6A1-C8FE is one
         // plain interval.
         const int code = b.lead << 8 | b.trail;
         return In(b.lead, 0xA1, 0xF9) && (In(b.trail, 0x40, 0x7E) || In(b.trail, 0xA1, 0xFE)) &&
                !In(code, 0xC6A1, 0xC8FE);
     },
     "00A2 00A3 00A5 00A8 00B4 00B5 00B8 0305 2015 2016 2022 2024 2033 203E 2216 2218 2263 2307 2609"
     " 2641 301C 3030 3192-319F 3220-3243 3280-32B0 F900-FA2D FF02 FF07 FF3B FF3D FF3E FF40 FF64"},
    {"Ksx1001", morvane::MapToKsx1001, 104, "CP949", KoreanUserDefined, 4944, 4710, 234, 130, 364, 6, 20771,
     32738, [](Bytes b) { return In(b.lead, 0xA1, 0xFE) && In(b.trail, 0xA1, 0xFE); },
     "00A9 00B5 0110 1100-11FF 24B6-24CF 3192-319F 3220-3243 3280-32B0 FA0C-FA2D FFA0-FFDC"},
    {"Gb2312", morvane::MapToGb2312, 105, "GBK", ChineseUserDefined, 8369, 8107, 262, 234, 496, 4, 20771,
     32759, [](Bytes b) { return In(b.lead, 0x81, 0xFE) && In(b.trail, 0xA1, 0xFE); },
     "00A2 00A3 00A5 00AF 00B4 00B5 00C0 00C1 00C8-00CA 00CC 00CD 00D2 00D3 00D9 00DA 00DC 0100 0112 011A"
     " 012A 014C 016A 01C1 01CD 01CF 01D1 01D3 01D5 01D7 01D9 01DB 203E 2218 223C 3192-319F 3220-3243"
     " 3280-32B0 F900-FA2D"},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const MapFacts& m, std::ostream* os) { *os << m.name; }

class CodePageMap : public ::testing::TestWithParam<MapFacts> {
protected:
    // The library's answer wins. The user-defined table is asked when there is none, and an empty
    // result means that neither knows the code.
    static std::optional<char16_t> DecodeCode(const MapFacts& m, const Decoder& decoder, int code)
    {
        const Bytes b = Unpack(code);
        if (auto unit = decoder.Decode(b)) return unit;
        return m.userDefined ? m.userDefined(b) : std::nullopt;
    }
};

TEST_P(CodePageMap, CountsAndRangeOfCodes)
{
    const MapFacts& m = GetParam();
    const Survey s = SurveyOf(m.map);
    // SurveyOf starts each code at 12345, so a map that returns false without storing -1 is
    // counted here.
    EXPECT_EQ(s.wrongResults, 0) << "the result must be whether the stored code is not negative";
    // Units below 128 are left out of unitsOf, hence this separate check.
    for (int u = 0; u < 128; ++u) EXPECT_EQ(s.codeOf[u], u);
    for (int u = 128; u < 0x10000; ++u) EXPECT_GE(s.codeOf[u], -1) << std::hex << u;

    EXPECT_EQ(s.mapped, m.units);
    EXPECT_EQ(static_cast<int>(s.unitsOf.size()), m.codes);
    int shared = 0, onShared = 0, most = 0, lowest = 1 << 30, highest = 0;
    for (const auto& [code, units] : s.unitsOf) {
        const int n = static_cast<int>(units.size());
        // Both updates belong to the condition: a code with three units adds one to shared and
        // three to onShared.
        if (n > 1) ++shared, onShared += n;
        most = std::max(most, n);
        // Single-byte codes, such as the Shift-JIS katakana from 161 up, would otherwise become
        // the minimum.
        if (code >= 256) lowest = std::min(lowest, code);
        highest = std::max(highest, code);
        EXPECT_GE(code, 128) << "a unit of 128 or above must never yield an ASCII code";
        EXPECT_TRUE(m.bytesValid(Unpack(code))) << "code " << code << " from U+" << std::hex << int(units[0]);
    }
    EXPECT_EQ(shared, m.sharedCodes);
    EXPECT_EQ(onShared, m.unitsOnShared);
    EXPECT_EQ(most, m.most);
    EXPECT_EQ(lowest, m.lowest);
    EXPECT_EQ(highest, m.highest);

    // Every surrogate is unmapped: the maps never join a pair.
    for (int u = 0xD800; u <= 0xDFFF; ++u) EXPECT_EQ(s.codeOf[u], -1);
}

TEST_P(CodePageMap, EveryCodeDecodesToAUnitThatMapsBack)
{
    const MapFacts& m = GetParam();
    const Decoder decoder(m.charset);
    if (!decoder.Ok()) GTEST_SKIP() << "the C library cannot decode " << m.charset;
    const Survey s = SurveyOf(m.map);
    const std::vector<char16_t> domain = Units(m.oneWayUnits);
    const std::set<char16_t> mayBeOneWay(domain.begin(), domain.end());

    int oneWay = 0;
    for (const auto& [code, units] : s.unitsOf) {
        const std::optional<char16_t> owner = DecodeCode(m, decoder, code);
        // Fatal, because the lines below dereference owner.
        ASSERT_TRUE(owner.has_value()) << "code " << code << " from U+" << std::hex << int(units[0]) << " decodes to nothing";
        EXPECT_EQ(s.codeOf[*owner], code) << "U+" << std::hex << int(*owner) << " does not map back to its code";
        // Units other than the owner are one-way. Shift-JIS code 29057 has U+00BB and U+226B and
        // decodes to U+226B, so U+00BB is counted.
        for (char16_t u : units) {
            if (u == *owner) continue;
            ++oneWay;
            EXPECT_TRUE(mayBeOneWay.count(u)) << "U+" << std::hex << int(u) << " takes the code of U+" << int(*owner);
        }
    }
    EXPECT_EQ(oneWay, m.oneWay);
}

TEST_P(CodePageMap, DispatchByFontIdGivesTheMap)
{
    const MapFacts& m = GetParam();
    const Survey s = SurveyOf(m.map);
    for (unsigned u = 0; u < 0x10000; ++u) {
        int code = 4242;
        const bool found = morvane::MapToCodePage(m.fontId, static_cast<char16_t>(u), &code);
        // Fatal, so a wrong dispatch reports one unit rather than thousands.
        ASSERT_EQ(code, s.codeOf[u]) << "U+" << std::hex << u;
        ASSERT_EQ(found, code >= 0);
    }
}

// The name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Maps, CodePageMap, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<MapFacts>& info) { return std::string(info.param.name); });

TEST(CodePageDispatch, UnitsBelow128AreTheirOwnCodeForAnyFont)
{
    for (int font : {-1, 0, 100, 101, 102, 103, 104, 105, 106, 999}) {
        for (char16_t u : {u'\0', u'\x1F', u'A', u'\x7F'}) {
            int code = -7;
            EXPECT_TRUE(morvane::MapToCodePage(font, u, &code)) << font;
            EXPECT_EQ(code, static_cast<int>(u)) << font;
        }
    }
}

TEST(CodePageDispatch, OtherFontIdsHaveNoCodes)
{
    // 100 and 106 lie just outside the known ids 101 to 105.
    for (int font : {-1, 0, 100, 106, 107}) {
        // Starts as the Shift-JIS code of U+3042, so a value left untouched cannot pass for -1.
        int code = 20610;
        EXPECT_FALSE(morvane::MapToCodePage(font, u'\u3042', &code)) << font;
        EXPECT_EQ(code, -1) << font;
    }
}

TEST(CodePageDispatch, IdeographicSpaceHasNoCodeInAnyFont)
{
    for (int font = 101; font <= 105; ++font) {
        // Zero is a valid code, so finding -1 below proves that the result was stored.
        int code = 0;
        EXPECT_FALSE(morvane::MapToCodePage(font, u'\u3000', &code)) << font;
        EXPECT_EQ(code, -1) << font;
    }
}

}  // namespace
