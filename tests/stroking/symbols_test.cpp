// Symbols: the symbol characters of plain text, the symbol names of rich text, and the
// symbols drawn from outlines (modifier lines, between, ohm, statistical, circled
// letters), with their advances.

#include <cmath>
#include <numbers>

#include "Strokes.h"
#include "norix_api/String.h"
#include "stroking/TextStroking.h"

namespace {

using namespace strokes;
using morvane::StrokeBuiltinGlyph;
using morvane::StrokeModifierSymbol;
using morvane::TextMetrics;
using norix_api::String;

// A text stroked from pen 0 in a unit cell at origin 0, as plain annotation text is.
Lists Text(const String& text, int fontStyle = 1, const TextMetrics& metrics = TextMetrics(), float glyphScale = 1.0f)
{
    Lists lists;
    lists.breaks.Append(0);
    morvane::StrokeString(&metrics, fontStyle, &lists.pen, 1.0f, 1.0f, text, &lists.breaks, &lists.points, 0.0f,
                          glyphScale, 0.0f, 0.0f);
    return lists;
}

// A built-in glyph appended at the pen.
void AddGlyph(Lists& lists, int fontStyle, int slot, float glyphScale = 1.0f, float penY = 0.0f,
              const TextMetrics& metrics = TextMetrics())
{
    if (lists.breaks.IsEmpty()) lists.breaks.Append(0);
    StrokeBuiltinGlyph(&metrics, slot, fontStyle, &lists.pen, 1.0f, 1.0f, &lists.breaks, &lists.points, penY,
                       glyphScale, 0.0f, 0.0f);
}

Lists Modifier(const char* name, float pen = 0.0f, const TextMetrics& metrics = TextMetrics())
{
    Lists lists;
    lists.breaks.Append(0);
    lists.pen = pen;
    StrokeModifierSymbol(&metrics, String(name), &lists.pen, 1.0f, 1.0f, &lists.breaks, &lists.points, 0.0f, 1.0f,
                         0.0f, 0.0f);
    return lists;
}

void ExpectSameStrokes(const Lists& actual, const Lists& expected)
{
    EXPECT_EQ(actual.breaks, expected.breaks);
    ExpectSameGlyph(actual.Strokes(), expected.Strokes(), 1e-6f);
    EXPECT_FLOAT_EQ(actual.pen, expected.pen);
}

// The circle of a circled letter drawn at the pen x: centre (x + 0.4, 0.55), radius
// 0.5, 21 points from the top, clockwise.
Points CircleAt(float x)
{
    Points out;
    for (int i = 0; i <= 20; ++i) {
        const double a = 18.0 * i * std::numbers::pi / 180.0;
        out.emplace_back(x + 0.4 + 0.5 * std::sin(a), 0.55 + 0.5 * std::cos(a));
    }
    return out;
}

// A circle at x, then the letter of style 9 at slot (none when below 0) at 70 % with
// its pen 0.2 further on.
Lists Circled(float x, int slot, const TextMetrics& metrics = TextMetrics())
{
    Lists lists;
    lists.breaks = {0, 21};
    for (auto [px, py] : CircleAt(x)) {
        lists.points.Append(px);
        lists.points.Append(py);
    }
    lists.pen = x + 0.2f;
    if (slot >= 0) AddGlyph(lists, 9, slot, 0.7f, 0.35f, metrics);
    return lists;
}

using SymbolCharacters = StrokingTest;

TEST_F(SymbolCharacters, TolerancingCharactersDrawTheirSymbolGlyphs)
{
    struct Case {
        char16_t code;
        int fontStyle;
        int slot;
    };
    const Case cases[] = {
        {0x03A6, 1, 92}, {0x2300, 1, 92}, {0x2104, 9, 81}, {0x2197, 9, 72}, {0x21A7, 9, 88}, {0x2225, 9, 70},
        {0x22A5, 9, 66}, {0x2312, 9, 75}, {0x2313, 9, 68}, {0x2316, 9, 74}, {0x232D, 9, 71}, {0x232F, 9, 73},
        {0x2330, 9, 84}, {0x2332, 9, 89}, {0x2333, 9, 90}, {0x2334, 9, 86}, {0x2335, 9, 87}, {0x233E, 9, 82},
        {0x2500, 9, 85}, {0x25A1, 9, 79}, {0x25B1, 9, 67}, {0x25B3, 8, 69}, {0x25EF, 9, 69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.code));
        Lists expected;
        AddGlyph(expected, c.fontStyle, c.slot);
        ASSERT_GT(expected.PointCount(), 0u);
        // Drawn with their own font whatever the text asks for, and at full size.
        for (int asked : {1, 3, 7}) ExpectSameStrokes(Text(String(std::u16string(1, c.code)), asked), expected);
        ExpectSameStrokes(Text(String(std::u16string(1, c.code)), 1, TextMetrics(), 0.25f), expected);
    }
}

TEST_F(SymbolCharacters, OhmAndBetweenAreDrawnSymbols)
{
    ExpectSameStrokes(Text(u"\u2126"), Modifier("ohm"));
    ExpectSameStrokes(Text(u"\u2194"), Modifier("between"));
    Lists ohm = Text(u"\u2126");
    ASSERT_EQ(ohm.breaks, (norix_api::Array<int>{0, 15}));
    EXPECT_FLOAT_EQ(ohm.points[0], 0.3f);
    EXPECT_FLOAT_EQ(ohm.points[1], 0.15f);
}

TEST_F(SymbolCharacters, OtherCharactersGoOnToTheFonts)
{
    // The angle sign is no symbol character, though rich text knows "angularity".
    for (char16_t code : {u'\u2220', u'A', u'|', u'\u24B5', u'\u24D0', u'\u2263', u'\u2266', u'\u00D8'}) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(code));
        TextMetrics metrics;
        Lists lists;
        EXPECT_EQ(morvane::StrokeSymbolCharacter(&metrics, code, &lists.pen, 1, 1, &lists.breaks, &lists.points, 0, 1,
                                                 0, 0),
                  0);
        EXPECT_TRUE(lists.breaks.IsEmpty());
        EXPECT_EQ(lists.pen, 0.0f);
    }
    Lists diameterSlot;
    AddGlyph(diameterSlot, 1, 92);
    ExpectSameStrokes(Text(u"|"), diameterSlot);  // the slot of '|' in font 1 is the diameter sign
}

TEST_F(SymbolCharacters, CircledCapitalsAdvanceTwoTenthsMoreThanTheirLetter)
{
    for (char16_t code : {u'\u24B6', u'\u24C2', u'\u24CF'}) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(code));
        const int slot = code - 0x24B6 + 33;  // the capital's own slot: A is 33
        Lists drawn = Text(String(std::u16string(1, code)));
        ExpectSameStrokes(drawn, Circled(0.0f, slot));
        Lists plain;
        AddGlyph(plain, 9, slot, 0.7f, 0.35f);
        EXPECT_FLOAT_EQ(drawn.pen, plain.pen + 0.2f);
    }
}

TEST_F(SymbolCharacters, OrEqualSignsStandOnARule)
{
    struct Case {
        char16_t code;
        int slot;
    };
    for (const Case& c : {Case{0x2264, 28}, Case{0x2265, 30}}) {
        Lists drawn = Text(String(std::u16string(1, c.code)));
        Lists sign;
        AddGlyph(sign, 1, c.slot);
        Glyph strokes = drawn.Strokes();
        ASSERT_EQ(strokes.size(), 2u);
        ExpectSameGlyph({strokes[0]}, sign.Strokes());
        // The rule spans the sign on the glyph baseline, below its lowest point.
        ExpectSameGlyph({strokes[1]}, {{{G(5), 0.0f}, {G(15), 0.0f}}}, 1e-6f);
        EXPECT_NEAR(G(5), 0.227273f, 1e-6f);
        EXPECT_NEAR(G(15), 0.681818f, 1e-6f);
        EXPECT_FLOAT_EQ(drawn.pen, sign.pen);  // the sign's advance alone
    }
    // At another glyph scale the sign stays full size and the rule moves with the scale.
    Lists half = Text(u"\u2264", 1, TextMetrics(), 0.5f);
    EXPECT_FLOAT_EQ(half.points[half.points.Count() - 1], -0.25f);
}

TEST_F(SymbolCharacters, EuroSignIsAPressedCWithTwoBars)
{
    Lists drawn = Text(u"\u20AC");
    Lists c;
    AddGlyph(c, 1, 35);
    Glyph strokes = drawn.Strokes();
    ASSERT_EQ(strokes.size(), 3u);
    Points pressed = c.Strokes()[0];
    for (auto& [x, y] : pressed) y = (y - 0.5f) * 0.8f + 0.5f;
    ExpectSameGlyph({strokes[0]}, {pressed}, 1e-6f);
    const float left = G(3) - 0.09f;
    ExpectSameGlyph({strokes[1], strokes[2]}, {{{left, 0.55f}, {G(3) + 0.55f, 0.55f}}, {{left, 0.45f}, {G(3) + 0.5f, 0.45f}}},
                    1e-6f);
    EXPECT_FLOAT_EQ(drawn.pen, c.pen);
}

TEST_F(SymbolCharacters, BackslashAndGraveAreMirroredSlashes)
{
    // Font 1 keeps the plus-minus sign and the degree sign at their slots; these are drawn instead.
    TextMetrics metrics;
    metrics.spaceFactor = 0.5;
    Lists slash;
    AddGlyph(slash, 1, 15, 1.0f, 0.0f, metrics);
    const Points s = slash.Strokes()[0];
    ASSERT_EQ(s.size(), 2u);

    Lists backslash = Text(u"\\", 1, metrics);
    ExpectSameGlyph(backslash.Strokes(), {{{s[1].first, s[0].second}, {s[0].first, s[1].second}}});
    EXPECT_FLOAT_EQ(backslash.pen, slash.pen);

    Lists grave = Text(u"`", 1, metrics);
    auto mark = [](float gx, float gy) { return std::pair{0.33f * gx - 0.005f, 0.33f * gy + 0.665f}; };
    ExpectSameGlyph(grave.Strokes(), {{mark(s[1].first, s[0].second), mark(s[0].first, s[1].second)}}, 1e-6f);
    // A third of the slash's share of the advance, and the whole spacing.
    EXPECT_NEAR(grave.pen, (slash.pen - 0.5f) * 0.33f + 0.5f, 1e-6f);
}

TEST_F(SymbolCharacters, FollowTheTextOriginAndCell)
{
    // The reader's stroked text has an origin and a cell of its own: symbol
    // characters are placed with them as any other character is.
    for (const char16_t* text : {u"\u2300", u"\u24C2", u"\u2264", u"\u20AC", u"\\", u"`", u"\u2126", u"\u2194"}) {
        SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(text[0]));
        TextMetrics metrics;
        Lists at0 = Text(text);
        Lists moved;
        moved.breaks.Append(0);
        moved.pen = 1.0f;
        morvane::StrokeString(&metrics, 1, &moved.pen, 3.0f, 2.0f, text, &moved.breaks, &moved.points, 0.5f, 1.0f,
                              10.0f, 20.0f);
        ASSERT_EQ(moved.breaks, at0.breaks);
        for (size_t i = 0; i < at0.points.Count(); i += 2) {
            EXPECT_NEAR(moved.points[i], 10.0f + (at0.points[i] + 1.0f) * 2.0f, 1e-4f);
            EXPECT_NEAR(moved.points[i + 1], 20.0f + (at0.points[i + 1] + 0.5f) * 3.0f, 1e-4f);
        }
        EXPECT_NEAR(moved.pen - 1.0f, at0.pen, 1e-6f);
    }
}

TEST(SymbolNames, MapToGlyphsExactly)
{
    struct Case {
        const char* name;
        int fontStyle;
        int glyphIndex;
        const char* rewritten;  // the name afterwards
    };
    const Case cases[] = {
        {"phi", 1, 92, "phi"},
        {"diameter", 1, 92, "diameter"},
        {"conicalTaper", 9, 89, "conicalTaper"},
        {"centerline", 9, 81, "centerline"},
        {"centreline", 9, 81, "centreline"},
        {"counterbore", 9, 86, "counterbore"},
        {"countersink", 9, 87, "countersink"},
        {"slope", 9, 90, "slope"},
        {"leftParenthesis", 1, 8, "leftParenthesis"},
        {"rightParenthesis", 1, 9, "rightParenthesis"},
        {"plus-minus", 1, 60, "plus-minus"},
        {"square", 9, 79, "square"},
        {"degrees", 1, 64, "degrees"},
        {"depth", 9, 88, "depth"},
        {"profileOfALine", 9, 75, "profileOfALine"},
        {"circularRunout", 9, 72, "circularRunout"},
        {"perpendicularity", 9, 66, "perpendicularity"},
        {"position", 9, 74, "position"},
        {"totalRunout", 9, 84, "totalRunout"},
        {"profileOfASurface", 9, 68, "profileOfASurface"},
        {"cylindricity", 9, 71, "cylindricity"},
        {"symmetry", 9, 73, "symmetry"},
        {"angularity", 9, 65, "angularity"},
        {"parallelism", 9, 70, "parallelism"},
        {"concentricity", 9, 82, "concentricity"},
        {"flatness", 9, 67, "flatness"},
        {"circularity", 9, 69, "circularity"},
        {"straightness", 9, 85, "straightness"},
        {"radial", 9, 50, "radial"},
        {"omega", 8, 88, "omega"},
        {"threadPrefix", 1, 45, "threadPrefix"},
        {"upTriangle", 8, 69, "upTriangle"},
        // Letters in a circle: renamed, the font left as it was.
        {"envelope", 1, -1, "circledE"},
        {"RFS", 1, -1, "circledS"},
        {"LMC", 1, -1, "circledL"},
        {"MMC", 1, -1, "circledM"},
        {"projectedZone", 1, -1, "circledP"},
        // Drawn from outlines.
        {"ohm", -1, -1, "ohm"},
        {"statistical", -1, -1, "statistical"},
        {"tangent", -1, -1, "tangent"},
        {"freeState", -1, -1, "freeState"},
        {"between", -1, -1, "between"},
        {"circledQ", -1, -1, "circledQ"},
        {"circled", -1, -1, "circled"},
        // Letter case counts; misspelt and unknown names are left alone.
        {"Diameter", 1, 0, "Diameter"},
        {"mmc", 1, 0, "mmc"},
        {"Ohm", 1, 0, "Ohm"},
        {"Circledm", 1, 0, "Circledm"},
        {"diametre", 1, 0, "diametre"},
        {"centrelines", 1, 0, "centrelines"},
        {"", 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        String name(c.name);
        int fontStyle = 1;
        int glyphIndex = 0;
        morvane::SymbolNameToGlyph(name, &fontStyle, &glyphIndex);
        EXPECT_EQ(fontStyle, c.fontStyle);
        EXPECT_EQ(glyphIndex, c.glyphIndex);
        EXPECT_EQ(name, String(c.rewritten));
    }
}

using ModifierSymbols = StrokingTest;

TEST_F(ModifierSymbols, LinesUnderAndOverLeaveThePen)
{
    struct Case {
        const char* name;
        float y;
    };
    for (const Case& c : {Case{"under", -0.25f}, Case{"over", 1.2f}}) {
        Lists lists = Modifier(c.name, 2.0f);
        ExpectSameGlyph(lists.Strokes(), {{{1.85f, c.y}, {3.2f, c.y}}}, 1e-6f);
        EXPECT_EQ(lists.pen, 2.0f);
    }
}

TEST_F(ModifierSymbols, DrawnSymbolsAndTheirAdvances)
{
    TextMetrics fixed;
    fixed.fixedPitch = 1;
    fixed.spaceFactor = 0.3;
    const float arrow = G(22) + 0.2f;     // the advance of an arrow of font 8
    const float capital = G(17) + 0.2f;   // of the S and the T of style 9
    struct Case {
        const char* name;
        TextMetrics metrics;
        float advance;
        size_t strokes;
    };
    const Case cases[] = {
        {"ohm", TextMetrics(), 1.3f, 1},
        {"ohm", fixed, 1.3f, 1},  // neither spacing nor pitch
        {"between", TextMetrics(), 2 * arrow - 0.8f, 2},
        {"between", fixed, 2 * (0.3f + 0.909091f) - 0.8f, 2},
        {"statistical", TextMetrics(), 0.3f + 2 * capital, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lists lists = Modifier(c.name, 0.0f, c.metrics);
        EXPECT_NEAR(lists.pen, c.advance, 1e-6f);
        EXPECT_EQ(lists.breaks.Count() - 1, c.strokes);
    }

    // Between: the left arrow from 0.3, the right one 0.6 back from where it ended.
    Lists between;
    between.pen = 0.3f;
    AddGlyph(between, 8, 83, 0.7f, 0.25f);
    between.pen -= 0.6f;
    AddGlyph(between, 8, 82, 0.7f, 0.25f);
    between.pen -= 0.5f;
    ExpectSameStrokes(Modifier("between"), between);

    // Statistical: a hexagon from 0.15, then S and T at 70 %.
    Lists statistical;
    statistical.breaks = {0, 7};
    for (float v : {0.15f, 0.525f, 0.55f, 0.07f, 1.75f, 0.07f, 2.15f, 0.525f, 1.75f, 0.975f, 0.55f, 0.975f, 0.15f,
                    0.525f})
        statistical.points.Append(v);
    statistical.pen = 0.65f;
    AddGlyph(statistical, 9, 51, 0.7f, 0.35f);
    statistical.pen -= 0.35f;
    AddGlyph(statistical, 9, 52, 0.7f, 0.35f);
    ExpectSameStrokes(Modifier("statistical"), statistical);
}

TEST_F(ModifierSymbols, LettersInACircle)
{
    struct Case {
        const char* name;
        float circleAt;
        int slot;  // of style 9; -1: none
    };
    const Case cases[] = {
        {"circledM", 0.2f, 45},
        {"circledL", 0.2f, 44},
        {"circledS", 0.2f, 51},
        {"circledP", 0.2f, 48},
        {"circledE", 0.2f, 37},
        {"circledm", 0.2f, 77},  // a lower-case letter: the tolerance sign style 9 keeps there
        {"freeState", 0.2f, 38},
        {"tangent", 0.2f, 52},
        {"circled", 0.2f, -1},
        {"circled ", 0.2f, 0},            // the blank
        {"circled\u00E9", 0.2f, -1},      // no letter outside Basic Latin
        {"circled\u014D", 0.2f, -1},      // nor from the low byte of a wider character
        {"circled\u4E2D", 0.2f, -1},
        {"circled\x1F", 0.2f, -1},
        {"misspelt", 0.0f, 0},            // outside the vocabulary: no step before the circle, the blank
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameStrokes(Modifier(c.name), Circled(c.circleAt, c.slot));
    }
    EXPECT_FLOAT_EQ(Modifier("circled").pen, 0.4f);
    EXPECT_FLOAT_EQ(Modifier("misspelt").pen, 1.2f);  // 0.2 and the blank's advance
    ExpectSameStrokes(Modifier("freeState"), Modifier("circledF"));
    ExpectSameStrokes(Modifier("tangent"), Modifier("circledT"));
}

}  // namespace
