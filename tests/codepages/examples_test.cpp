// The documented examples and edge cases of each map, and the facts particular to
// one map: which units share a code, which codes are never produced, which blocks
// are mapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Survey.h"
#include "codepages/CodePages.h"

namespace {

using namespace codepagetest;
using morvane::MapToBig5;
using morvane::MapToEucJp;
using morvane::MapToGb2312;
using morvane::MapToKsx1001;
using morvane::MapToShiftJis;

// Stored for a unit without a code; the map's result is then false.
constexpr int kNone = -1;

struct Example {
    char16_t unit;
    int code;  // packed, or kNone
};

// Checks the stored code and the result together, so a map that returns true with -1, or false
// with a code, fails. Codes may be given as plain numbers or through Packed: 0x82A0 is 130 + 128 *
// 160 = 20610.
void ExpectCodes(MapFn map, const std::vector<Example>& examples)
{
    for (const Example& e : examples) {
        // 999 is none of the expected codes, so a map that stores nothing is caught.
        int code = 999;
        const bool found = map(e.unit, &code);
        EXPECT_EQ(code, e.code) << "U+" << std::hex << int(e.unit);
        EXPECT_EQ(found, e.code >= 0) << "U+" << std::hex << int(e.unit);
    }
}

// Takes the list form that Units reads, with single units and ranges mixed, and demands both a
// false result and a stored -1.
void ExpectNone(MapFn map, const std::string& units)
{
    for (char16_t u : Units(units)) {
        int code = 999;
        EXPECT_FALSE(map(u, &code)) << "U+" << std::hex << int(u);
        EXPECT_EQ(code, kNone) << "U+" << std::hex << int(u);
    }
}

// The mapped units from U+0080 up inside [first, last].
std::vector<char16_t> MappedIn(MapFn map, char16_t first, char16_t last)
{
    // Filled in rising order, which lets callers compare it directly with a list from Units. The
    // lower bound is up to the caller: units below 128 would be included if first were lower.
    std::vector<char16_t> out;
    // The counter is wider than char16_t. With last at U+FFFF a 16-bit counter would wrap to 0 and
    // the loop would never finish.
    for (unsigned u = first; u <= last; ++u) {
        int code;
        if (map(static_cast<char16_t>(u), &code)) out.push_back(static_cast<char16_t>(u));
    }
    return out;
}

// A code that no unit reaches gives an empty list. The units come in rising order because SurveyOf
// visits them that way, so expected lists must be sorted too.
std::vector<char16_t> UnitsOf(const Survey& s, int code)
{
    auto it = s.unitsOf.find(code);
    return it == s.unitsOf.end() ? std::vector<char16_t>{} : it->second;
}

// How many codes are reached by exactly n units, for n from 0 up.
std::vector<int> Sharing(const Survey& s)
{
    // Index 0 stays 0, as unitsOf holds no code without a unit. Index 7 gathers codes with seven
    // units or more, which keeps the index in bounds.
    std::vector<int> out(8);
    for (const auto& entry : s.unitsOf) ++out[std::min<size_t>(entry.second.size(), 7)];
    return out;
}

TEST(ShiftJisMap, Examples)
{
    // Some units appear twice, as a plain number and as bytes, so that the two notations check
    // each other: U+FF5E is 12417 and also 0x8160, which packs to 129 + 128 * 96.
    ExpectCodes(MapToShiftJis, {
        {0x0041, 65}, {0x0000, 0}, {0x3042, 20610}, {0x4E00, 30088}, {0x30A2, 8451},
        {0x00D7, 16257}, {0x00F7, 16513}, {0x00BB, 29057}, {0x226B, 29057}, {0x3094, 19075}, {0x30F4, 19075},
        {0xFF71, 177}, {0xFF61, 161}, {0xFF9F, 223}, {0xFF5E, 12417}, {0x2225, 12545},
        // Where code page 932 differs from other Shift-JIS mappings.
        {0x2015, Packed(0x815C)}, {0xFF3C, Packed(0x815F)}, {0xFF5E, Packed(0x8160)}, {0x2225, Packed(0x8161)},
        {0xFF0D, Packed(0x817C)}, {0xFFE5, Packed(0x818F)}, {0xFFE0, Packed(0x8191)}, {0xFFE1, Packed(0x8192)},
        {0xFFE2, Packed(0x81CA)}, {0xFFE3, Packed(0x8150)},
        // The one-way entries.
        {0x00A2, 18689}, {0x00A3, 18817}, {0x00AB, 28929}, {0x00AC, 25985}, {0x00AF, 10369},
        {0x00B5, 25987}, {0x00B7, 8961}, {0x00B8, 8705}, {0x00BB, 29057}, {0x3094, 19075},
        // Their codes' own units.
        {0x226A, 28929}, {0x03BC, 25987}, {0x30FB, 8961}, {0xFF0C, 8705},
    });
    // U+301C, U+2016 and U+2212 are refused because their positions belong to U+FF5E, U+2225 and
    // U+FF0D in this map. EUC-JP assigns them the other way round.
    ExpectNone(MapToShiftJis, "301C 2016 2212 00A5 203E 3000 2460 2160 51DC 7199 0080 E000 D800");
}

TEST(ShiftJisMap, OnlyTheJisCharactersOfLatin1)
{
    // Nine of these seventeen are one-way: A2, A3, AB, AC, AF, B5, B7, B8 and BB take the code of
    // another unit.
    EXPECT_EQ(MappedIn(MapToShiftJis, 0x80, 0xFF),
              Units("00A2 00A3 00A7 00A8 00AB 00AC 00AF 00B0 00B1 00B4 00B5 00B6 00B7 00B8 00BB 00D7 00F7"));
}

TEST(ShiftJisMap, NoExtensionRowsAndNoUserDefinedArea)
{
    const Survey s = SurveyOf(MapToShiftJis);
    for (const auto& [code, units] : s.unitsOf) {
        // For a single-byte code Unpack puts the byte itself in lead, and the katakana bytes A1 to
        // DF pass the conditions below.
        const int lead = Unpack(code).lead;
        EXPECT_TRUE(lead != 0x87 && lead != 0xED && lead != 0xEE && lead < 0xF0) << code;
    }
    // Asked from the side of the units as well: circled digits, Roman numerals and these
    // private-use units must have no code, not just none in the excluded rows.
    ExpectNone(MapToShiftJis, "2460-2473 2160-2169 2170-2179 E000-E757");
}

TEST(EucJpMap, Examples)
{
    // Half-width katakana are double-byte here: U+FF71 is 8E B1, packed 142 + 128 * 177 = 22798,
    // where Shift-JIS has the single byte 177.
    ExpectCodes(MapToEucJp, {
        {0x0041, 65}, {0x007F, 127}, {0x3042, 20900}, {0x30A2, 20901}, {0x4E00, 30384},
        {0x00D7, 28705}, {0x00F7, 28833}, {0xFF61, 20750}, {0xFF71, 22798}, {0xFF9F, 28686},
        {0x301C, 24865}, {0x2212, 28449}, {0x00A2, 31009}, {0xFFE3, 22817},
        // The assignment of the converters.
        {0xFFE3, Packed(0xA1B1)}, {0x2015, Packed(0xA1BD)}, {0xFF3C, Packed(0xA1C0)}, {0x301C, Packed(0xA1C1)},
        {0x2016, Packed(0xA1C2)}, {0x2212, Packed(0xA1DD)}, {0xFFE5, Packed(0xA1EF)}, {0x00A2, Packed(0xA1F1)},
        {0x00A3, Packed(0xA1F2)}, {0x00AC, Packed(0xA2CC)},
    });
    // U+FF5E, FF0D, FFE0, 2225, FFE1 and FFE2 are the Shift-JIS halves of the six pairs on which
    // the two maps differ. The second literal is joined to the first, so its leading space keeps
    // two units apart.
    ExpectNone(MapToEucJp, "FF5E FF0D FFE0 00AF 4E02 3000 51DC 7199 00A5 00BB 3094 2460 E000 D800"
                           " 203E 2225 FFE1 FFE2");
}

TEST(EucJpMap, OnlyTheJisCharactersOfLatin1)
{
    // Six fewer than in the Shift-JIS map: AB, AF, B5, B7, B8 and BB have no code here.
    EXPECT_EQ(MappedIn(MapToEucJp, 0x80, 0xFF), Units("00A2 00A3 00A7 00A8 00AC 00B0 00B1 00B4 00B6 00D7 00F7"));
}

// The two Japanese maps hold the same JIS X 0208 characters: each two-way Shift-JIS
// code, turned into row and cell, is the EUC-JP code of the same unit, except six
// codes that the two assign to different units.
TEST(EucJpMap, HoldsTheCharactersOfTheShiftJisMapInEucForm)
{
    // Keyed by the Shift-JIS unit, with the EUC-JP unit of the same position as the value.
    const std::map<char16_t, char16_t> differs = {{0xFF5E, 0x301C}, {0x2225, 0x2016}, {0xFF0D, 0x2212},
                                                  {0xFFE0, 0x00A2}, {0xFFE1, 0x00A3}, {0xFFE2, 0x00AC}};
    // Skipped below, since their Shift-JIS code belongs to another unit that is compared on its
    // own turn. The EUC-JP code of U+00A2 is still checked, by way of U+FFE0.
    const std::set<char16_t> oneWay = {0x00A2, 0x00A3, 0x00AB, 0x00AC, 0x00AF,
                                       0x00B5, 0x00B7, 0x00B8, 0x00BB, 0x3094};
    const Survey sjis = SurveyOf(MapToShiftJis);
    int compared = 0;
    for (unsigned u = 128; u < 0x10000; ++u) {
        const int code = sjis.codeOf[u];
        if (code < 0 || oneWay.count(static_cast<char16_t>(u))) continue;
        const Bytes b = Unpack(code);
        int lead, trail;
        if (b.trail < 0) {
            // A half-width katakana keeps its byte and gains the prefix 8E.
            lead = 0x8E, trail = b.lead;
        } else {
            // A Shift-JIS lead covers two rows, and the leads jump from 9F to E0, hence the two
            // offsets: in hexadecimal, 9F covers rows 5D and 5E, and E0 goes on with 5F and 60.
            // The doubled value is the upper row of the pair. For 82 A0 it is (82 - 70) * 2 = 24.
            int row = (b.lead <= 0x9F ? b.lead - 0x70 : b.lead - 0xB0) * 2;
            // Trails below 9F belong to the lower row of the pair. For 83 41 the row drops from 26
            // to 25 and the trail becomes 41 - 1F = 22, which ends as A5 A2, the code 20901 of
            // U+30A2.
            if (b.trail < 0x9F) {
                --row;
                // 7F is not a trail byte, so from 80 on one more is subtracted: 7E becomes 5F and
                // 80 becomes 60, with no hole between them.
                trail = b.trail - (b.trail < 0x7F ? 0x1F : 0x20);
            } else {
                // 9F to FC become 21 to 7E. A0 gives 22, so 82 A0 ends as A4 A2, packed 20900.
                trail = b.trail - 0x7E;
            }
            // EUC-JP bytes are the row and cell with the high bit set in both.
            lead = row | 0x80, trail |= 0x80;
        }
        auto other = differs.find(static_cast<char16_t>(u));
        const char16_t eucUnit = other == differs.end() ? static_cast<char16_t>(u) : other->second;
        int euc;
        MapToEucJp(eucUnit, &euc);
        EXPECT_EQ(euc, lead + 128 * trail) << "U+" << std::hex << u;
        if (other != differs.end()) {
            // The Shift-JIS unit of a differing pair must have no EUC-JP code at all; one at some
            // other position would fail too.
            MapToEucJp(static_cast<char16_t>(u), &euc);
            EXPECT_EQ(euc, kNone) << "U+" << std::hex << u;
        }
        ++compared;
    }
    // Shows that the loop did not skip too much: 6949 mapped units less the ten one-way ones.
    EXPECT_EQ(compared, 6939);
}

TEST(Big5Map, Examples)
{
    // The decimal figures are packed codes too: 8356 is 164 + 128 * 64, bytes A4 40. U+3192,
    // U+3220 and U+3280 share it with U+4E00, because an annotation mark or enclosed ideograph
    // takes the code of the plain ideograph.
    ExpectCodes(MapToBig5, {
        {0x0000, 0}, {0x007F, 127}, {0x00A7, 22817}, {0x00A2, 9122}, {0xFFE5, 8866},
        {0x301C, 29217}, {0xFF5E, 29217}, {0x00AF, Packed(0xA1C2)}, {0xFFE3, Packed(0xA1C3)},
        {0x203E, Packed(0xA1C3)}, {0x0305, Packed(0xA1C2)}, {0x5341, 10532}, {0x5345, 26020},
        {0x256D, Packed(0xA27E)}, {0x256E, Packed(0xA2A1)}, {0x2570, Packed(0xA2A2)}, {0x256F, Packed(0xA2A3)},
        {0x4E00, 8356}, {0x3192, 8356}, {0x3220, 8356}, {0x3280, 8356}, {0x3298, Packed(0xB3D2)},
        {0xF92B, Packed(0xAF54)}, {0xF92D, Packed(0xA8D3)},
        {0xF907, Packed(0xC074)}, {0xF908, Packed(0xC074)}, {0x9F9C, Packed(0xC074)},
        {0xFF64, 10145}, {0x9FA4, 20857}, {0x5D24, 11953},
        // Where Big5 tables disagree, code page 950 holds.
        {0x2027, Packed(0xA145)}, {0xFE51, Packed(0xA14E)}, {0x00AF, Packed(0xA1C2)}, {0xFF5E, Packed(0xA1E3)},
        {0x2295, Packed(0xA1F2)}, {0x2299, Packed(0xA1F3)}, {0x2215, Packed(0xA241)}, {0xFE68, Packed(0xA242)},
        {0xFFE5, Packed(0xA244)}, {0xFFE0, Packed(0xA246)}, {0xFFE1, Packed(0xA247)},
        {0xFF0F, Packed(0xA1FE)}, {0xFF3C, Packed(0xA240)},
        // Bopomofo tone marks, the seven hanzi at the end of row F9, hanzi in the symbol rows.
        {0x02C7, Packed(0xA3BE)}, {0x02CA, Packed(0xA3BD)}, {0x02CB, Packed(0xA3BF)}, {0x02D9, Packed(0xA3BB)},
        {0x7881, Packed(0xF9D6)}, {0x92B9, Packed(0xF9D7)}, {0x88CF, Packed(0xF9D8)}, {0x58BB, Packed(0xF9D9)},
        {0x6052, Packed(0xF9DA)}, {0x7CA7, Packed(0xF9DB)}, {0x5AFA, Packed(0xF9DC)},
        {0x5159, Packed(0xA259)}, {0x515B, Packed(0xA25A)}, {0x515E, Packed(0xA25B)}, {0x515D, Packed(0xA25C)},
        {0x5161, Packed(0xA25D)}, {0x5163, Packed(0xA25E)}, {0x55E7, Packed(0xA25F)}, {0x74E9, Packed(0xA260)},
        {0x7CCE, Packed(0xA261)}, {0x5344, Packed(0xA2CD)},
        // Compatibility ideographs with codes of their own, and the single rule.
        {0xFA0C, Packed(0xC94A)}, {0xFA0D, Packed(0xDDFC)}, {0xFA16, Packed(0xBDDE)}, {0x00B5, Packed(0xA367)},
        // Enclosed ideographs whose ideograph has no code.
        {0x3238, Packed(0xB3D2)}, {0x32A2, Packed(0xBC67)}, {0x32A9, Packed(0xC2E5)},
        {0x323B, Packed(0xBEC7)}, {0x32AB, Packed(0xBEC7)},
        // Symbol substitutes.
        {0x00A2, Packed(0xA246)}, {0x00A3, Packed(0xA247)}, {0x00A5, Packed(0xA244)}, {0x00A8, Packed(0xA14C)},
        {0x00B4, Packed(0xA1A6)}, {0x00B8, Packed(0xA14D)}, {0x0305, Packed(0xA1C2)}, {0x2015, Packed(0xA277)},
        {0x2016, Packed(0xA1FC)}, {0x2022, Packed(0xA145)}, {0x2024, Packed(0xA3BB)}, {0x2033, Packed(0xA1B2)},
        {0x203E, Packed(0xA1C3)}, {0x2216, Packed(0xA242)}, {0x2218, Packed(0xA258)}, {0x2263, Packed(0xA1DD)},
        {0x2307, Packed(0xA15B)}, {0x2609, Packed(0xA1F3)}, {0x2641, Packed(0xA1F2)}, {0x301C, Packed(0xA1E3)},
        {0x3030, Packed(0xA1CA)}, {0xFF02, Packed(0xA1A8)}, {0xFF07, Packed(0xA1A6)}, {0xFF3B, Packed(0xA165)},
        {0xFF3D, Packed(0xA166)}, {0xFF3E, Packed(0xA173)}, {0xFF40, Packed(0xA1A5)}, {0xFF64, Packed(0xA14E)},
    });
    // The literals are joined into one list, so each continuation starts with a space; without it
    // the last unit of one line would merge with the first of the next. U+9FA5 lies just past the
    // last mapped ideograph, U+9FA4.
    ExpectNone(MapToBig5, "0080-00A1 D800-DFFF E000-F8FF FEFF FFFD-FFFF 3000 02C9 20AC 223C 2550-256C 2593"
                          " F92C F9E7 3042 30A2 0410 2460 9FA5 3190 3191 3400-4DFF 0400-04FF 2460-24FF 3005"
                          " 3040-30FF 3200-321F 3244-327F 32B1-32FF"
                          // Compatibility forms outside the ranges of the rule are not used.
                          " 0387 03D0 2126 2F00 2FD5 FA30 FAD8 FF61-FF63 FFE8-FFEE");
}

TEST(Big5Map, CodesSharedByFourUnits)
{
    const Survey s = SurveyOf(MapToBig5);
    // The figures agree with the Big5 row of kMaps: 318 + 33 + 8 = 359 shared codes, reached by
    // 636 + 99 + 32 = 767 units. A change to one table calls for a change to the other.
    EXPECT_EQ(Sharing(s), (std::vector<int>{0, 13101, 318, 33, 8, 0, 0, 0}));
    // The eight codes counted at index 4 above, keyed by their bytes as written and packed just
    // before the lookup.
    const std::map<int, std::string> four = {
        {0xA440, "3192 3220 3280 4E00"}, {0xA447, "3193 3221 3281 4E8C"}, {0xA454, "3194 3222 3282 4E09"},
        {0xA57C, "3195 3223 3283 56DB"}, {0xA4BB, "3225 3285 516D F9D1"}, {0xAAF7, "322E 328E 91D1 F90A"},
        {0xB3D2, "3238 3298 52DE F92F"}, {0xBCD6, "6A02 F914 F95C F9BF"}};
    for (const auto& [code, units] : four) EXPECT_EQ(UnitsOf(s, Packed(code)), Units(units)) << std::hex << code;
}

TEST(Big5Map, CodesNeverProduced)
{
    const Survey s = SurveyOf(MapToBig5);
    // A2CC and A2CE lie on either side of A2CD, the code of U+5344. U+5341 and U+5345 go to A451
    // and A4CA instead, packed 10532 and 26020.
    std::vector<int> never = {0xA140, 0xA3BC, 0xA3E1, 0xA2CC, 0xA2CE, 0xA2A4, 0xA2A5, 0xA2A6, 0xA2A7};
    // Row F9 ends after its seven extra hanzi, F9D6 to F9DC.
    for (int c = 0xF9DD; c <= 0xF9FE; ++c) never.push_back(c);
    for (int code : never) EXPECT_TRUE(UnitsOf(s, Packed(code)).empty()) << std::hex << code;
    for (const auto& entry : s.unitsOf) {
        // The conditions below describe one hole, C6A1 to C8FE: the tail of row C6 and the whole
        // of rows C7 and C8. The lower trails of row C6 stay allowed.
        const Bytes b = Unpack(entry.first);
        EXPECT_FALSE(b.lead >= 0xC7 && b.lead <= 0xC8) << entry.first;
        EXPECT_FALSE(b.lead == 0xC6 && b.trail >= 0xA1) << entry.first;
    }
}

TEST(Big5Map, MappedBlocks)
{
    // The three ranges queried here cover all units from U+0080 up, so 13068 ideographs and 800
    // others make up the 13868 mapped units of Big5.
    std::vector<char16_t> ideographs = MappedIn(MapToBig5, 0x4E00, 0x9FFF);
    EXPECT_EQ(ideographs.size(), 13068u);
    EXPECT_EQ(ideographs.back(), 0x9FA4);
    std::vector<char16_t> others = MappedIn(MapToBig5, 0x80, 0x4DFF);
    const std::vector<char16_t> above = MappedIn(MapToBig5, 0xA000, 0xFFFF);
    // Appending the upper part last keeps the list in rising order, which the comparison with
    // Units needs.
    others.insert(others.end(), above.begin(), above.end());
    EXPECT_EQ(others, Units(
        "00A2-00A3 00A5 00A7-00A8 00AF-00B1 00B4-00B5 00B7-00B8 00D7 00F7 02C7 02CA-02CB 02CD 02D9 0305"
        " 0391-03A1 03A3-03A9 03B1-03C1 03C3-03C9 2013-2016 2018-2019 201C-201D 2022 2024-2027 2032-2033"
        " 2035 203B 203E 2103 2105 2109 2160-2169 2190-2193 2196-2199 2215-2216 2218 221A 221E-2220 2223"
        " 2225 2229-222B 222E 2234-2235 2252 2260-2261 2263 2266-2267 2295 2299 22A5 22BF 2307 2500 2502"
        " 250C 2510 2514 2518 251C 2524 252C 2534 253C 256D-2574 2581-258F 2594-2595 25A0-25A1 25B2-25B3"
        " 25BC-25BD 25C6-25C7 25CB 25CE-25CF 25E2-25E5 2605-2606 2609 2640-2642 3001-3003 3008-3012"
        " 3014-3015 301C-301E 3021-3029 3030 3105-3129 3192-319F 3220-3243 3280-32B0 338E-338F 339C-339E"
        " 33A1 33C4 33CE 33D1-33D2 33D5 F900-F92B F92D-F978 F97A-F994 F996-F9E6 F9E8-F9F0 F9F2-FA0D FA10"
        " FA12 FA15-FA17 FA19-FA1E FA22 FA25-FA26 FA2A-FA2D FE30-FE31 FE33-FE44 FE49-FE4F FE50-FE52"
        " FE54-FE57 FE59-FE66 FE68-FE6B FF01-FF5E FF64 FFE0-FFE1 FFE3 FFE5"));
    EXPECT_EQ(others.size(), 800u);
}

TEST(Ksx1001Map, Examples)
{
    // Both packed extremes of the map are among these: U+FF01 is A3 A1, 163 + 128 * 161 = 20771,
    // and U+5D27 is E2 FE, 226 + 128 * 254 = 32738.
    ExpectCodes(MapToKsx1001, {
        {0x0041, 65}, {0xAC00, 20784}, {0xFF01, 20771}, {0x5D27, 32738}, {0x3164, Packed(0xA4D4)},
        {0x2260, Packed(0xA1C1)}, {0xF95C, Packed(0xD5A5)}, {0x8C48, Packed(0xD1C2)},
        // Conjoining jamo: the exceptions and the letters read without their prefix.
        {0x111A, Packed(0xA4DD)}, {0x114C, Packed(0xA4B7)}, {0x11F0, Packed(0xA4B7)}, {0x1145, Packed(0xA4F2)},
        {0x1146, Packed(0xA4F3)}, {0x115F, Packed(0xA4D4)}, {0x113C, Packed(0xA4B5)}, {0x113E, Packed(0xA4B5)},
        {0x113D, Packed(0xA4B6)}, {0x113F, Packed(0xA4B6)}, {0x114E, Packed(0xA4B8)}, {0x1150, Packed(0xA4B8)},
        {0x114F, Packed(0xA4B9)}, {0x1151, Packed(0xA4B9)}, {0x1154, Packed(0xA4BA)}, {0x1155, Packed(0xA4BA)},
        // Half-width jamo, circled capitals, enclosed and compatibility ideographs, single mappings.
        {0xFFA0, Packed(0xA4D4)}, {0x24B6, Packed(0xA8CD)}, {0x24D0, Packed(0xA8CD)},
        {0x3238, Packed(0xD6CC)}, {0x3298, Packed(0xD6CC)}, {0x52DE, Packed(0xD6CC)},
        {0xFA10, Packed(0xF5C0)}, {0xFA1A, Packed(0xDFD4)}, {0xFA1B, Packed(0xDCD8)}, {0xFA26, Packed(0xD4B4)},
        {0x00A9, Packed(0xA8CF)}, {0x00B5, Packed(0xA5EC)}, {0x0110, Packed(0xA9A2)},
        {0xE032, Packed(0xC9D3)}, {0xE07D, Packed(0xFEC0)},
    });
    // Several units sit right beside a mapped one: U+E031 and U+E033 around U+E032, U+E07C and
    // U+E07E around U+E07D. A map that took in more of those user-defined rows would fail here.
    ExpectNone(MapToKsx1001, "3000 00D7 00B0 ACA8 AD82 B4E6 C0F9 C77E C7AC D711 6A02 F900 115B 115C 11E2 11FF"
                             " 1161 FFA6 FFC2 FFC3 FFDA FFDC 24BA 24BC 3244-3247 52B4 FA2E FA30 E000 E031 E033"
                             " E07C E07E D800 DFFF FFFF");
}

TEST(Ksx1001Map, TheSixUnitsOfA4B5)
{
    const Survey s = SurveyOf(MapToKsx1001);
    // Six is the largest share on one code in the Ksx1001 row of kMaps. Five of these units are
    // one-way, since bytes A4 B5 decode to U+3145.
    EXPECT_EQ(UnitsOf(s, Packed(0xA4B5)), Units("1109 113C 113E 11BA 3145 FFB5"));
}

// The mapped units of each group of extra mappings, as listed.
TEST(Ksx1001Map, ExtraMappingGroups)
{
    // Equality of whole lists fails on an extra unit as well as on a missing one, so the gaps
    // between the ranges are part of the expectation.
    EXPECT_EQ(MappedIn(MapToKsx1001, 0x1100, 0x11FF), Units(
        "1100-1112 1114-1115 111A 111C-111E 1120-1123 1127 1129 112B-112F 1132 1136 113C-1140 1145-1147"
        " 114C 114E-1151 1154-1155 1157-1159 115F 1163-1172 1174 1184-1185 1188 1191 11A8-11AC 11AE-11C2"
        " 11C6-11C8 11CC 11CE 11D3 11D7 11D9 11DC-11DD 11DF 11E6-11E8 11EA-11EB 11EE 11F0-11F2 11F4 11F9"));
    // U+FFB5 has code A4B5, and in the same sequence U+FFA6 would take A4A6. It is missing because
    // trail A6 is empty in rows A4 to AC.
    EXPECT_EQ(MappedIn(MapToKsx1001, 0xFFA0, 0xFFDC), Units("FFA0-FFA5 FFA7-FFBE FFC4-FFC7 FFCA-FFCF FFD2-FFD7 FFDB"));
    // The two gaps follow from empty trail bytes. U+24B6 is A8 CD, so U+24BA would be A8 D1 and
    // U+24BC would be A8 D3, and the map has neither code.
    EXPECT_EQ(MappedIn(MapToKsx1001, 0x24B6, 0x24CF), Units("24B6-24B9 24BB 24BD-24CF"));
    std::vector<char16_t> enclosed;
    // The ranges are visited in rising order, so that the joined parts match one sorted list.
    for (auto [first, last] : {std::pair{0x3190, 0x319F}, {0x3220, 0x3243}, {0x3280, 0x32B0}}) {
        const std::vector<char16_t> part = MappedIn(MapToKsx1001, static_cast<char16_t>(first), static_cast<char16_t>(last));
        enclosed.insert(enclosed.end(), part.begin(), part.end());
    }
    EXPECT_EQ(enclosed, Units("3194-3196 319B 3222-3223 3225 3228 322D-322E 3234 3238-3239 323C-323E"
                              " 3282-3283 3285 3288 328D-328E 3294 3298 329A-329B 32A4 32AC-32AE"));
    EXPECT_EQ(MappedIn(MapToKsx1001, 0xFA0C, 0xFAFF), Units("FA10 FA1A FA1B FA26"));
    // One unit is mapped from each of the two user-defined rows: U+E032 at C9 D3 and U+E07D at FE
    // C0.
    EXPECT_EQ(MappedIn(MapToKsx1001, 0xE000, 0xF8FF), Units("E032 E07D"));
}

TEST(Ksx1001Map, PresentCodesByRow)
{
    // unitsOf has one entry per distinct code, so perRow counts codes, not units. The figures
    // checked below add up to the 4710 codes of kMaps: 1 in row A1, 91 in A3, 674 in A4 to AC,
    // 2343 hangul, 1572 hanja, 1 in C9 and 28 in E3 to FE.
    const Survey s = SurveyOf(MapToKsx1001);
    std::map<int, int> perRow;
    std::map<int, std::set<int>> trails;
    for (const auto& entry : s.unitsOf) {
        const Bytes b = Unpack(entry.first);
        ++perRow[b.lead];
        trails[b.lead].insert(b.trail);
    }
    EXPECT_EQ(trails[0xA1], (std::set<int>{0xC1}));
    // count leaves the map alone, while perRow[0xA2] would insert a zero entry and make a later
    // count return 1. The same holds for rows AD to AF below.
    EXPECT_EQ(perRow.count(0xA2), 0u);
    // The 94 positions of the row less the three named in the next check.
    EXPECT_EQ(perRow[0xA3], 91);
    EXPECT_FALSE(trails[0xA3].count(0xFC) || trails[0xA3].count(0xFD) || trails[0xA3].count(0xFE));
    // Indexed by lead - A4, so the nine numbers must stay in row order.
    const int symbolRows[] = {85, 65, 63, 74, 82, 85, 78, 81, 61};
    for (int lead = 0xA4; lead <= 0xAC; ++lead) {
        EXPECT_EQ(perRow[lead], symbolRows[lead - 0xA4]) << std::hex << lead;
        for (int column : {0xA6, 0xBF, 0xC0, 0xD1, 0xD3}) EXPECT_FALSE(trails[lead].count(column)) << std::hex << lead;
    }
    for (int lead = 0xAD; lead <= 0xAF; ++lead) EXPECT_EQ(perRow.count(lead), 0u);
    int hangul = 0, hanja = 0;
    // Rows B0 to C8 have 25 * 94 = 2350 positions, so seven of them are empty.
    for (int lead = 0xB0; lead <= 0xC8; ++lead) hangul += perRow[lead];
    for (int lead = 0xCA; lead <= 0xE2; ++lead) hanja += perRow[lead];
    EXPECT_EQ(hangul, 2343);
    EXPECT_EQ(hanja, 1572);
    EXPECT_EQ(perRow[0xCA], 65);
    EXPECT_EQ(perRow[0xE2], 56);
    EXPECT_EQ(trails[0xC9], (std::set<int>{0xD3}));
    // Row FE is among these 28 rows; its single code FE C0 is the private-use unit U+E07D.
    for (int lead = 0xE3; lead <= 0xFE; ++lead) EXPECT_EQ(trails[lead], (std::set<int>{0xC0})) << std::hex << lead;
    // Row CA begins with the mask digit E: A1, A2 and A3 present, A4 not.
    EXPECT_TRUE(trails[0xCA].count(0xA1) && trails[0xCA].count(0xA2) && trails[0xCA].count(0xA3));
    EXPECT_FALSE(trails[0xCA].count(0xA4));
}

TEST(Gb2312Map, Examples)
{
    // An enclosed ideograph takes the code of the simplified form: U+3236 and U+3296 share 25522
    // with U+8D22, while the traditional U+8CA1 is among the refused units below.
    ExpectCodes(MapToGb2312, {
        {0x0041, 65}, {0x007F, 127}, {0x00B7, 21153}, {0x2014, 21921}, {0x3001, 20897}, {0x4E2D, 26838},
        {0x4E00, 24146}, {0x3280, 24146}, {0x3192, 24146}, {0x91D1, 30909}, {0x322E, 30909}, {0x328E, 30909},
        {0xF90A, 30909}, {0x00C0, 21160}, {0x00E0, 21160}, {0x00B5, 26278}, {0x03BC, 26278},
        {0x8D22, 25522}, {0x3236, 25522}, {0x3296, 25522}, {0x3291, 30166},
        {0xF961, 26050}, {0xF9DB, 26050}, {0x7387, 26050}, {0x0251, 24104}, {0x2171, 20898}, {0xFE31, 31142},
        {0x4F4C, 27393}, {0xE000, 20778}, {0xE233, 32687}, {0xE267, 27384}, {0xE76C, 29218},
        {0xFF01, 20771}, {0x9F44, 32759}, {0xFFE5, 21155}, {0x00A5, 21155}, {0x3002, 21025},
        {0x3196, 26697}, {0x4E0A, 26697}, {0xE00D, 22442}, {0xE812, 32471},
        // The private-use codes of rows F8 to FE lie at trail byte D4.
        {0xE2C5, Packed(0xF9D4)}, {0xE323, Packed(0xFAD4)}, {0xE381, Packed(0xFBD4)}, {0xE3DF, Packed(0xFCD4)},
        {0xE43D, Packed(0xFDD4)}, {0xE49B, Packed(0xFED4)}, {0xE268, kNone}, {0xE4C5, kNone},
        // Best fits onto group-one codes.
        {0x00A2, Packed(0xA1E9)}, {0x00A3, Packed(0xA1EA)}, {0x00AF, Packed(0xA1A5)}, {0x00B4, Packed(0xA1E4)},
        {0x01C1, Packed(0xA1CE)}, {0x203E, Packed(0xA3FE)}, {0x2218, Packed(0xA1E3)}, {0x223C, Packed(0xA1AB)},
        {0x00CA, Packed(0xA8BA)}, {0x0100, Packed(0xA8A1)}, {0x01DB, Packed(0xA8B8)},
        {0x3238, Packed(0xC0CD)}, {0x323C, Packed(0xBCE0)}, {0x323E, Packed(0xD7CA)}, {0x323F, Packed(0xD0AD)},
        {0x329C, Packed(0xCACA)}, {0x329D, Packed(0xD3C5)}, {0x32A0, Packed(0xCFEE)},
        // Small Roman numerals and vertical forms of code page 936.
        {0x2172, Packed(0xA2A3)}, {0x2174, Packed(0xA2A5)}, {0x2175, Packed(0xA2A6)}, {0x2178, Packed(0xA2A9)},
        {0x2179, Packed(0xA2AA)}, {0xFE35, Packed(0xA6E0)}, {0xFE44, Packed(0xA6EB)}, {0x729D, Packed(0xA0D5)},
    });
    // U+E00C and U+E00E surround the mapped U+E00D. Their trail bytes would be AD and AF, which
    // are empty in the user-defined rows, while AE is not.
    ExpectNone(MapToGb2312, "0080-00A1 30FB 2015 3000 2170 2173 2176 2177 FE30 4F4B 4F52 E00C E00E"
                            " E234 E4C6 E765 E813 F8FF 20AC 3231 329E 32A3-32A8 3244-3247 32A4 8CA1 52B4 76E3"
                            " 8CC7 5354 9069 512A 9805 F92C F979 FA0C FA16 FA18 F900 FA2E FF61 0143 0144 0148"
                            " 0261 D800 DFFF FEFF FFFD FFFE FFFF");
}

TEST(Gb2312Map, SharedCodes)
{
    const Survey s = SurveyOf(MapToGb2312);
    // In agreement with kMaps, 207 + 26 + 1 = 234 codes are shared, and 7873 + 414 + 78 + 4 = 8369
    // units are mapped.
    EXPECT_EQ(Sharing(s), (std::vector<int>{0, 7873, 207, 26, 1, 0, 0, 0}));
    // The one code with four units.
    EXPECT_EQ(UnitsOf(s, Packed(0xBDF0)), Units("322E 328E 91D1 F90A"));
}

TEST(Gb2312Map, FurtherCodePage936Codes)
{
    ExpectCodes(MapToGb2312, {{0x5089, Packed(0x82D5)}, {0x6113, Packed(0x90D5)}, {0x71A3, Packed(0x9FD5)}});
    EXPECT_EQ(MappedIn(MapToGb2312, 0x2170, 0x217F), Units("2171 2172 2174 2175 2178 2179"));
    EXPECT_EQ(MappedIn(MapToGb2312, 0xFE30, 0xFE44), Units("FE31 FE33-FE44"));
    const Survey s = SurveyOf(MapToGb2312);
    int upperRows = 0;
    for (const auto& entry : s.unitsOf) {
        const Bytes b = Unpack(entry.first);
        // Rows 81 to A0 are filled at a single trail byte. As the codes are distinct, a total of
        // 32 means one code in each of these 32 rows.
        if (b.lead < 0xA1) {
            EXPECT_EQ(b.trail, 0xD5) << entry.first;
            ++upperRows;
        }
    }
    EXPECT_EQ(upperRows, 32);
}

TEST(Gb2312Map, PrivateUseRuns)
{
    // Six rows of 94 with eleven gaps each: 564 - 66 = 498.
    EXPECT_EQ(MappedIn(MapToGb2312, 0xE000, 0xE233).size(), 498u);
    // One unit for each of rows F8 to FE, at the same trail byte D4, so neighbours are 94 apart:
    // E267 + 5E = E2C5.
    EXPECT_EQ(MappedIn(MapToGb2312, 0xE234, 0xE4C5), Units("E267 E2C5 E323 E381 E3DF E43D E49B"));
    // These units belong to positions with trails 40 to A0, and the map yields no trail below A1.
    EXPECT_TRUE(MappedIn(MapToGb2312, 0xE4C6, 0xE765).empty());
    // Past the three user-defined areas the units stand for positions left unassigned; 100 of them
    // have a code.
    EXPECT_EQ(MappedIn(MapToGb2312, 0xE766, 0xF8FF).size(), 100u);
    // In each user-defined row the same eleven trail bytes are empty.
    const std::set<int> gaps = {0xAD, 0xAF, 0xC7, 0xCF, 0xD7, 0xDF, 0xEB, 0xEE, 0xF1, 0xFB, 0xFD};
    for (unsigned u = 0xE000; u <= 0xE233; ++u) {
        // Units run through rows of 94 trail bytes starting at A1: U+E00D is offset 13, trail AE,
        // and U+E05E, offset 94, starts the next row at A1 again.
        const int trail = 0xA1 + (u - 0xE000) % 94;
        int code;
        // Compared as equal truth values, so a gap that is mapped fails just as a missing unit
        // does.
        EXPECT_EQ(MapToGb2312(static_cast<char16_t>(u), &code), !gaps.count(trail)) << std::hex << u;
    }
}

TEST(Gb2312Map, CompatibilityIdeographs)
{
    // Gaps count here too: U+F92C and U+F979 fall between the listed ranges and must stay
    // unmapped.
    EXPECT_EQ(MappedIn(MapToGb2312, 0xF900, 0xFAFF), Units(
        "F901 F904-F906 F909-F90C F911-F912 F915-F919 F91C F925 F928-F92B F92E F934 F937-F938 F93B F940 F943"
        " F946-F947 F949 F94E-F94F F951-F953 F955 F958-F959 F95E F960-F961 F963 F965 F967-F968 F96A"
        " F96C-F96D F971-F977 F97A F97C F97E F981 F983 F989-F98A F98E F99C-F9A0 F9A2-F9A4 F9A8-F9A9"
        " F9AC-F9AD F9AF-F9B0 F9B2 F9B5 F9B7 F9BA-F9BE F9C0 F9C2 F9C6 F9C9-F9CE F9D1-F9D2 F9D8 F9DA-F9E6"
        " F9E9 F9EB-F9ED F9F3-F9F5 F9F7-F9F9 F9FB F9FD-FA06 FA08-FA09 FA0B FA12 FA17 FA19-FA1E FA25-FA26"));
}

TEST(Gb2312Map, HighestMappedUnit)
{
    const std::vector<char16_t> top = MappedIn(MapToGb2312, 0xFF00, 0xFFFF);
    // back() needs a non-empty list, so an empty one has to end the test here.
    ASSERT_FALSE(top.empty());
    // MappedIn returns units in rising order, so the last element is the highest mapped one.
    EXPECT_EQ(top.back(), 0xFFE5);
}

}  // namespace
