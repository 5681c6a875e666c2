// The built-in stroke fonts: which slots hold a glyph, the glyphs the fonts must hold
// point for point, the Latin-1 codes drawn from other slots, and the pen's advance.

#include <cmath>
#include <set>

#include "Strokes.h"

namespace {

using namespace strokes;
using morvane::StrokeBuiltinGlyph;
using morvane::TextMetrics;

// Both ends are included, so Range(1, 94) has 94 members; a first greater than last gives the
// empty set.
std::set<int> Range(int first, int last)
{
    std::set<int> out;
    for (int i = first; i <= last; ++i) out.insert(i);
    return out;
}

// The set comes by value, so the caller's copy keeps its slots. Erasing a number the set does not
// hold changes nothing.
std::set<int> Without(std::set<int> s, std::initializer_list<int> gone)
{
    for (int g : gone) s.erase(g);
    return s;
}

std::set<int> Joined(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// A slot is a character code less 32, so 'A' (65) is slot 33 and 0xA1 is slot 129. The text faces
// are expected to fill slots 1 to 94 and 129 to 222 apart from the few taken out per style. Slot
// 0, the space, and the gap from 95 to 128 must come back empty.
TEST(BuiltinFonts, EachFontHoldsItsRepertoire)
{
    const std::set<int> text = Joined(Range(1, 94), Range(129, 222));
    // Beyond the printable ASCII slots the symbol faces hold just codes 0xB0, 0xB1 and 0xB4, which
    // are slots 144, 145 and 148.
    const std::set<int> symbol = Joined(Range(1, 94), {144, 145, 148});
    struct Case {
        int style;
        std::set<int> slots;
    };
    const Case cases[] = {
        {1, Without(text, {139})},           {3, Without(text, {133, 139, 143})},
        {4, Without(text, {133, 139, 143})}, {5, Without(text, {133, 139, 143})},
        {6, symbol},                         {7, Without(text, {133, 139, 143})},
        {2, symbol},                         {8, symbol},
        {9, symbol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("font style " + std::to_string(c.style));
        std::set<int> present;
        // The scan must stop at 222. A slot past the end is answered with the number sign, so slot
        // 223 would look like a filled one. Comparing whole sets catches a glyph too many as well
        // as one missing.
        for (int slot = 0; slot <= 222; ++slot)
            if (!BuiltinGlyph(c.style, slot).empty()) present.insert(slot);
        EXPECT_EQ(present, c.slots);
    }
}

TEST(BuiltinFonts, StylesChooseTheirFonts)
{
    // Styles 0, 10 and -4 draw from the first font, 2 and 8 from one font.
    for (int style : {0, 10, -4})
        ExpectSameGlyph(BuiltinGlyph(style, 33), BuiltinGlyph(1, 33));
    ExpectSameGlyph(BuiltinGlyph(2, 66), BuiltinGlyph(8, 66));
    // Describe turns a glyph into something that can be compared as a whole, so these two lines
    // prove that the styles have fonts of their own and do not fall back to a common one.
    EXPECT_NE(Describe(BuiltinGlyph(3, 33)), Describe(BuiltinGlyph(1, 33)));
    EXPECT_NE(Describe(BuiltinGlyph(9, 33)), Describe(BuiltinGlyph(6, 33)));
}

TEST(BuiltinFonts, SlotsOutsideTheFontDrawTheNumberSign)
{
    // The numbers are the nearest ones outside on either side, -1 and 223, and one far away.
    for (int asked : {-1, 223, 1000}) {
        int slot = asked;
        // This overload takes the slot by pointer and writes back the one really used. Slot 3 is
        // code 35, the number sign, so the caller can tell that its request was replaced.
        Glyph glyph = BuiltinGlyph(1, &slot);
        EXPECT_EQ(slot, 3) << asked;
        ExpectSameGlyph(glyph, BuiltinGlyph(1, 3));
    }
}

// Each string lists a glyph in grid units: "[x, y]" is a point and "|" starts a new stroke.
// GridGlyph brings it to cell units, where 22 steps make 1, so the top of the A at [10, 22] is
// (10/22, 1). The order of strokes and points counts, since these become the stroke list as they
// stand. Values below 0 or above 22 are legal: the parentheses of slots 8 and 9 reach from -6 to
// 26.
TEST(BuiltinFonts, HoldTheGlyphsGivenPointForPoint)
{
    struct Case {
        int style;
        int slot;
        const char* strokes;
    };
    const Case cases[] = {
        {1, 33, "[10, 22] [2, 1] | [10, 22] [18, 1] | [5, 8] [15, 8]"},
        {1, 3, "[11, 26] [4, -6] | [17, 26] [10, -6] | [4, 13] [18, 13] | [3, 7] [17, 7]"},
        {1, 14, "[9, 0] [9, 2] [11, 2] [11, 0] [9, 0]"},
        {1, 15, "[2, 0] [18, 20]"},
        {1, 28, "[15, 16] [5, 10] [15, 4]"},
        {1, 30, "[5, 16] [15, 10] [5, 4]"},
        {1, 60, "[3, 13] [17, 13] | [10, 6] [10, 20] | [3, 3] [17, 3]"},
        {1, 64, "[9, 14] [11, 14] [13, 16] [13, 18] [11, 20] [9, 20] [7, 18] [7, 16] [9, 14]"},
        {1, 92, "[12, 18] [8, 18] [4, 16] [2, 12] [2, 8] [4, 4] [8, 2] [12, 2] [16, 4] [18, 8] [18, 12] [16, 16] "
                "[12, 18] | [17, 24] [3, -4]"},
        {1, 8, "[14, 26] [12, 24] [10, 21] [8, 17] [7, 12] [7, 8] [8, 3] [10, -1] [12, -4] [14, -6]"},
        {1, 9, "[6, 26] [8, 24] [10, 21] [12, 17] [13, 12] [13, 8] [12, 3] [10, -1] [8, -4] [6, -6]"},
        {1, 17, "[6, 18] [8, 19] [11, 22] [11, 1]"},
        {1, 20, "[13, 22] [3, 8] [18, 8] | [13, 22] [13, 1]"},
        {1, 35, "[18, 17] [17, 19] [15, 21] [13, 22] [9, 22] [7, 21] [5, 19] [4, 17] [3, 14] [3, 9] [4, 6] [5, 4] "
                "[7, 2] [9, 1] [13, 1] [15, 2] [17, 4] [18, 6]"},
        {1, 45, "[2, 22] [2, 1] | [2, 22] [10, 1] | [18, 22] [10, 1] | [18, 22] [18, 1]"},
        {1, 50, "[3, 22] [3, 1] | [3, 22] [12, 22] [15, 21] [16, 20] [17, 18] [17, 16] [16, 14] [15, 13] [12, 12] "
                "[3, 12] | [10, 12] [17, 1]"},
        {1, 67, "[16, 12] [14, 14] [12, 15] [9, 15] [7, 14] [5, 12] [4, 9] [4, 7] [5, 4] [7, 2] [9, 1] [12, 1] "
                "[14, 2] [16, 4]"},
        {6, 92, "[10, 26] [10, -6]"},
        {8, 66, "[3, 12] [17, 12] | [10, 18] [9, 17] [10, 16] [11, 17] [10, 18] [10, 16] | [10, 8] [9, 7] [10, 6] "
                "[11, 7] [10, 8] [10, 6]"},
        {8, 69, "[10, 16] [4, 6] [16, 6] [10, 16]"},
        {8, 82, "[-2, 11] [22, 11] [10, 14] [10, 8] [22, 11]"},
        {8, 83, "[22, 11] [-2, 11] [10, 14] [10, 8] [-2, 11]"},
        {8, 88, "[1, 16] [1, 7] [2, 4] [3, 2] [5, 1] [7, 1] [9, 2] [10, 4] [10, 13] | [10, 4] [11, 2] [13, 1] "
                "[15, 1] [17, 2] [18, 4] [19, 7] [19, 13] [18, 18]"},
        {9, 33, "[3, 0] [10, 21] [17, 0] | [6, 9] [14, 9]"},
        {9, 38, "[17, 21] [3, 21] [3, 0] | [3, 11] [12, 11]"},
        {9, 50, "[3, 0] [3, 21] [12, 21] [14, 20] [15, 18] [15, 14] [14, 12] [12, 11] [3, 11] | [12, 11] [17, 0]"},
        {9, 51, "[16, 16] [16, 18] [14, 20] [12, 21] [8, 21] [6, 20] [4, 17] [4, 15] [6, 12] [8, 11] [13, 11] "
                "[15, 10] [16, 9] [17, 7] [17, 4] [16, 2] [15, 1] [13, 0] [7, 0] [4, 2] [3, 4]"},
        {9, 52, "[3, 21] [17, 21] | [10, 21] [10, 0]"},
        {9, 65, "[18, 15] [2, 6] [18, 6]"},
        {9, 66, "[2, 2] [18, 2] | [10, 2] [10, 19]"},
        {9, 67, "[1, 4] [6, 14] [19, 14] [14, 4] [1, 4]"},
        {9, 70, "[10, 18] [2, 2] | [17, 18] [9, 2]"},
        {9, 72, "[1, 1] [19, 19] [7, 12] [12, 7] [19, 19]"},
        {9, 73, "[4, 16] [16, 16] | [19, 10] [1, 10] | [4, 4] [16, 4]"},
        {9, 74, "[9, 15] [11, 15] [13, 14] [14, 13] [15, 11] [15, 9] [14, 7] [13, 6] [11, 5] [9, 5] [7, 6] [6, 7] "
                "[5, 9] [5, 11] [6, 13] [7, 14] [9, 15] | [10, 18] [10, 2] | [2, 10] [18, 10]"},
        {9, 75, "[1, 7] [1, 8] [2, 12] [3, 14] [4, 15] [8, 17] [12, 17] [16, 15] [17, 14] [18, 12] [19, 8] [19, 7]"},
        {9, 79, "[2, 17] [18, 17] [18, 4] [2, 4] [2, 17]"},
        {9, 81, "[7, 21] [7, 0] [17, 0] | [11, 7] [10, 5] [9, 4] [5, 4] [4, 5] [3, 7] [3, 13] [4, 15] [5, 16] "
                "[9, 16] [10, 15] [11, 13]"},
        {9, 84, "[1, 3] [11, 18] [5, 12] [8, 10] [11, 18] | [1, 3] [9, 3] [19, 18] [13, 12] [16, 10] [19, 18]"},
        {9, 85, "[2, 10] [18, 10]"},
        {9, 86, "[6, 6] [6, 2] [14, 2] [14, 6]"},
        {9, 87, "[6, 8] [10, 2] [14, 8]"},
        {9, 88, "[2, 17] [18, 17] | [10, 17] [10, 4] [7, 7] | [10, 4] [13, 7]"},
        {9, 89, "[1, 10] [19, 10] [3, 15] [3, 5] [19, 10]"},
        {9, 90, "[1, 2] [1, 12] [19, 2] [1, 2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("font style " + std::to_string(c.style) + ", slot " + std::to_string(c.slot));
        ExpectSameGlyph(BuiltinGlyph(c.style, c.slot), GridGlyph(c.strokes));
    }
}

// Slot 167 is code 0xC7. The count is asserted and not just expected, because c[1] would be read
// out of bounds if the glyph had a single stroke.
TEST(BuiltinFonts, CedillaOfTheCapitalCIsTheSecondStroke)
{
    Glyph c = BuiltinGlyph(1, 167);
    ASSERT_EQ(c.size(), 2u);
    ExpectSameGlyph({c[1]}, GridGlyph("[13, 1] [10, -3] [9, -3] [8, -3]"));
}

// Code 0xB0 must look like slot 64 and 0xB1 like slot 60 within the same face.
// LatinOneCodesDrawnFromOtherSlots leans on this when it compares code 0xB0 in style 6 with slot
// 64.
TEST(BuiltinFonts, SymbolFacesRepeatTheirAccentSlots)
{
    for (int style : {6, 8, 9}) {
        SCOPED_TRACE(style);
        ExpectSameGlyph(BuiltinGlyph(style, 144), BuiltinGlyph(style, 64));
        ExpectSameGlyph(BuiltinGlyph(style, 145), BuiltinGlyph(style, 60));
        EXPECT_EQ(BuiltinGlyph(style, 148).size(), 1u);
    }
}

TEST(BuiltinFonts, GridAndBaselines)
{
    // Every value lies on the 1/22 grid; the capitals of the text faces stand on
    // b = 1 and reach b = 22, those of font style 9 one step lower.
    for (int style = 1; style <= 9; ++style) {
        for (int slot = 0; slot <= 222; ++slot)
            for (const Points& s : BuiltinGlyph(style, slot))
                for (auto [x, y] : s) {
                    // The comparison is exact on purpose. Rounding x * 22 to the nearest whole
                    // step and converting back must give the very same float, which fails for a
                    // coordinate that is merely close to the grid.
                    ASSERT_EQ(x, G(static_cast<int>(std::lround(x * 22)))) << style << "/" << slot;
                    ASSERT_EQ(y, G(static_cast<int>(std::lround(y * 22)))) << style << "/" << slot;
                }
    }
    for (int style : {1, 3, 4, 5, 7, 9}) {
        const int shift = style == 9 ? 1 : 0;
        // The start values lie far outside the cell, so the first point replaces both. For the H
        // this leaves 1 and 22 in the text faces, and 0 and 21 in style 9, where shift is 1.
        float low = 10, high = -10;
        for (const Points& s : BuiltinGlyph(style, 'H' - 32))
            for (auto [x, y] : s) low = std::min(low, y), high = std::max(high, y);
        EXPECT_EQ(low, G(1 - shift)) << style;
        EXPECT_EQ(high, G(22 - shift)) << style;
    }
}

// One glyph drawn at pen 0 into fresh lists with a unit cell and the origin at 0.
struct Drawn {
    int result;
    Lists lists;
};
// The break list is seeded with 0 because a stroke begins where the last break ends; without the
// seed the first stroke would have no start. The pen is passed by address and holds the advanced
// position afterwards, which the tests read from lists.pen.
Drawn Draw(int glyphIndex, int style, const TextMetrics& metrics, float glyphScale = 1.0f, float penY = 0.0f)
{
    Drawn d{0, {}};
    d.lists.breaks.Append(0);
    d.result = StrokeBuiltinGlyph(&metrics, glyphIndex, style, &d.lists.pen, 1.0f, 1.0f, &d.lists.breaks,
                                  &d.lists.points, penY, glyphScale, 0.0f, 0.0f);
    return d;
}

// In proportional text the pen moves by the glyph's width plus the spacing of 0.2. The width runs
// from x = 0 to the rightmost point: the period spans 9 to 11 and still counts 11/22, so the pen
// ends at 0.7. The space moves one cell with no spacing added. In fixed pitch each of these slots,
// the space included, ends at 1.109091.
TEST(BuiltinGlyphs, AdvanceByWidthSpaceOrFixedPitch)
{
    TextMetrics proportional;
    TextMetrics fixed;
    fixed.fixedPitch = 1;
    const float s = 0.2f;
    struct Case {
        int slot;
        int style;
        float proportional;
    };
    const Case cases[] = {
        {33, 1, G(18) + s},  // A
        {14, 1, G(11) + s},  // the period
        {0, 1, 1.0f},        // the space: one cell
        {0, 9, 1.0f},
        {65, 9, G(18) + s},  // angularity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_FLOAT_EQ(Draw(c.slot, c.style, proportional).lists.pen, c.proportional);
        EXPECT_FLOAT_EQ(Draw(c.slot, c.style, fixed).lists.pen, s + 0.909091f);
    }
    // The same advance as a plain number, 18/22 + 0.2, so that a mistake in G could not hide in
    // both the expected and the drawn value.
    EXPECT_NEAR(Draw(33, 1, proportional).lists.pen, 1.018182f, 1e-6);
}

// Breaks count points while the point list holds two floats per point. The lists start with 7
// points already there, 14 floats. The A has three strokes of two points, so the new ends are 9,
// 11 and 13, and 12 floats are added. Ends counted from 0 instead would cut the strokes out of the
// earlier text.
TEST(BuiltinGlyphs, AppendStrokeEndsAfterTheLastBreak)
{
    TextMetrics metrics;
    Lists lists;
    lists.breaks = {0, 7};
    lists.points.Resize(14);
    EXPECT_EQ(StrokeBuiltinGlyph(&metrics, 33, 1, &lists.pen, 1, 1, &lists.breaks, &lists.points, 0, 1, 0, 0), 1);
    EXPECT_EQ(lists.breaks, (norix_api::Array<int>{0, 7, 9, 11, 13}));
    EXPECT_EQ(lists.points.Count(), 14u + 12u);
}

// Result 1 means the character is dealt with, even if it has no strokes; 0 means the font has
// nothing for it. On 0 the pen and both lists must be untouched, so that a caller can go on to
// another font with the same lists.
TEST(BuiltinGlyphs, SpaceDrawsNothingAndEmptySlotsRefuse)
{
    TextMetrics metrics;
    Drawn space = Draw(0, 1, metrics);
    EXPECT_EQ(space.result, 1);
    EXPECT_EQ(space.lists.breaks, (norix_api::Array<int>{0}));
    EXPECT_TRUE(space.lists.points.IsEmpty());

    // Code 0x81, and a Latin-1 letter in the symbol faces: 0, nothing changes.
    for (auto [slot, style] : {std::pair{0x81 - 32, 1}, {0xE9 - 32, 6}, {0xE9 - 32, 8}, {0xE9 - 32, 9}}) {
        Drawn d = Draw(slot, style, metrics);
        EXPECT_EQ(d.result, 0) << slot << "/" << style;
        EXPECT_EQ(d.lists.pen, 0.0f);
        EXPECT_EQ(d.lists.breaks.Count(), 1u);
        EXPECT_TRUE(d.lists.points.IsEmpty());
    }
}

// The caller asks by code, and the strokes come from another slot, sometimes of another style:
// 0xF7 asked for in style 1 is drawn from slot 66 of style 8. Code 0x82 is slot 98, inside the
// empty gap of the text faces, so it would be refused if it were not sent to slot 12 of style 1.
TEST(BuiltinGlyphs, LatinOneCodesDrawnFromOtherSlots)
{
    TextMetrics metrics;
    struct Case {
        int code;
        int askedStyle;
        int slot;
        int drawnStyle;
    };
    const Case cases[] = {
        {0xB0, 3, 64, 3}, {0xB1, 1, 60, 1}, {0xD7, 4, 88, 4}, {0xF7, 1, 66, 8}, {0x82, 7, 12, 1},
        {0xB0, 6, 64, 6},  // the symbol faces draw whatever their slot holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Drawn d = Draw(c.code - 32, c.askedStyle, metrics);
        EXPECT_EQ(d.result, 1);
        ExpectSameGlyph(d.lists.Strokes(), BuiltinGlyph(c.drawnStyle, c.slot));
    }
    // These are slots 96 and 111, which hold no glyph either. Unlike code 0x81 they count as
    // blanks: result 1 and an advance of one cell, as for the space.
    for (int code : {0x80, 0x8F}) {
        Drawn blank = Draw(code - 32, 1, metrics);
        EXPECT_EQ(blank.result, 1);
        EXPECT_TRUE(blank.lists.points.IsEmpty());
        EXPECT_FLOAT_EQ(blank.lists.pen, 1.0f);
    }
}

TEST(BuiltinGlyphs, RaisedAndShrunkCodes)
{
    TextMetrics metrics;
    // The macron is the low line one cell up; the middle dot the period half a cell up.
    Glyph lowLine = BuiltinGlyph(1, 63);
    Glyph macron = Draw(0xAF - 32, 1, metrics).lists.Strokes();
    ASSERT_EQ(macron.size(), lowLine.size());
    EXPECT_FLOAT_EQ(macron[0][0].second, lowLine[0][0].second + 1.0f);
    // Just the first point is compared, with slot 14's first point (9, 0). The tolerance is needed
    // because taking 0.5 off again can round the last digit.
    Glyph middleDot = Draw(0xB7 - 32, 1, metrics).lists.Strokes();
    ExpectSameGlyph({{{middleDot[0][0].first, middleDot[0][0].second - 0.5f}}}, {{{G(9), G(0)}}}, 1e-6f);

    // The soft hyphen: the hyphen at 0.75 with the origin moved a quarter cell.
    Glyph hyphen = BuiltinGlyph(1, 13);
    Glyph soft = Draw(0xAD - 32, 1, metrics).lists.Strokes();
    ASSERT_EQ(soft.size(), hyphen.size());
    const float x = hyphen[0][0].first, y = hyphen[0][0].second;
    // The sum is 0.75 * x + 0.125, which keeps the shrunk glyph in the middle of its cell: 0 goes
    // to 0.125 and 1 goes to 0.875.
    EXPECT_FLOAT_EQ(soft[0][0].first, 0.75f * x - 0.125f + 0.25f);
    EXPECT_FLOAT_EQ(soft[0][0].second, 0.75f * y - 0.125f + 0.25f);
}

// The pen test runs in fixed pitch because that is where the rule differs: an ordinary glyph would
// advance by 1.109091 whatever its width, but these codes keep an advance of their own. Code 0xAA
// also changes the face, taking its letter from style 5.
TEST(BuiltinGlyphs, SuperscriptsSitSmallInTheUpperHalf)
{
    TextMetrics fixed;
    fixed.fixedPitch = 1;
    struct Case {
        int code;
        int slot;
        int style;
    };
    for (const Case& c : {Case{0xB2, 18, 1}, {0xB3, 19, 1}, {0xB9, 17, 1}, {0xBA, 79, 1}, {0xAA, 65, 5}}) {
        SCOPED_TRACE(c.code);
        Drawn d = Draw(c.code - 32, 1, fixed);
        Glyph source = BuiltinGlyph(c.style, c.slot);
        Glyph expected = source;
        // The glyph shrinks to a quarter and moves to the upper part of the cell. The top of the
        // digit one, (11/22, 1), lands at (0.25, 0.875), and a point on y = 0 lands at 0.625.
        for (Points& s : expected)
            for (auto& [px, py] : s) px = 0.125f + px / 4, py = 0.625f + py / 4;
        ExpectSameGlyph(d.lists.Strokes(), expected, 1e-6f);
        // Half the glyph's width plus the spacing, also in fixed-pitch text.
        EXPECT_FLOAT_EQ(d.lists.pen, 0.5f * Width(source) + 0.2f);
    }
}

}  // namespace
