// The hand-made glyphs: their strokes and widths, the glyphs given point by point or
// by rule, and their advance, which ignores fixed pitch and the glyph scale.

#include <cmath>
#include <numbers>

#include "Strokes.h"

namespace {

using namespace strokes;
using morvane::StrokeSpecialGlyph;
using morvane::TextMetrics;

Lists Draw(char16_t code, const TextMetrics& metrics = TextMetrics(), float glyphScale = 1.0f)
{
    Lists lists;
    EXPECT_EQ(StrokeSpecialGlyph(&metrics, code, &lists.pen, 1.0f, 1.0f, &lists.breaks, &lists.points, 0.0f,
                                 glyphScale, 0.0f, 0.0f),
              1)
        << std::hex << static_cast<int>(code);
    return lists;
}

TEST(SpecialGlyphs, StrokesAndWidths)
{
    struct Case {
        char16_t code;
        // Points in each stroke, in drawing order, so comparing the vectors checks the number of
        // strokes as well as their lengths.
        std::vector<size_t> strokePoints;
        // Measured from the pen in cell widths, without the spacing that follows the glyph.
        float width;
    };
    const Case cases[] = {
        {0x0087, {2, 2, 2}, 0.6f},           {0x2021, {2, 2, 2}, 0.6f},
        {0x00A2, {14, 2}, 0.727273f},        {0x00A8, {2, 2}, 0.4f},
        {0x00A9, {21, 14}, 0.86f},           {0x00AB, {3, 3}, 0.432727f},
        {0x00AC, {3}, 0.5f},                 {0x00AE, {21, 2, 10, 2}, 0.725f},
        {0x00B6, {2, 2, 22}, 0.65f},         {0x00B8, {4}, 0.590909f},
        {0x00BB, {3, 3}, 0.432727f},         {0x00BC, {4, 3, 2, 2}, 0.818182f},
        {0x00BD, {4, 14, 2}, 0.818182f},     {0x00BE, {15, 3, 2, 2}, 0.818182f},
        {0x00C2, {2, 2, 2, 3}, 0.818254f},   {0x00CA, {2, 2, 2, 2, 3}, 0.772656f},
        {0x00CE, {2, 3}, 0.681799f},         {0x00DD, {3, 2, 5}, 0.590895f},
        {0x00DE, {15}, 0.772857f},           {0x00F0, {22, 2}, 0.772857f},
        {0x00F8, {17, 2}, 0.772857f},        {0x00FD, {2, 6, 5}, 0.727226f},
        {0x00FE, {17}, 0.727143f},           {0x00FF, {2, 6, 2, 2}, 0.727311f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code));
        Lists lists = Draw(c.code);
        std::vector<size_t> counts;
        for (const Points& s : lists.Strokes()) counts.push_back(s.size());
        EXPECT_EQ(counts, c.strokePoints);
        // The pen began at 0, so it now holds the width plus the default spacing of 0.2: for
        // 0x2021 that is 0.6 + 0.2 = 0.8.
        EXPECT_NEAR(lists.pen - 0.2f, c.width, 2e-6);
    }
}

TEST(SpecialGlyphs, OthersAreLeftToTheNextRoute)
{
    TextMetrics metrics;
    // For a code that is not its own the call returns 0 and must leave pen and points untouched,
    // so that the next route can draw the character from the same place.
    for (char16_t code : {u'A', u'\u00B7', u'\u00A0', u'\u3042'}) {
        Lists lists;
        EXPECT_EQ(StrokeSpecialGlyph(&metrics, code, &lists.pen, 1, 1, &lists.breaks, &lists.points, 0, 1, 0, 0), 0);
        EXPECT_EQ(lists.breaks, (norix_api::Array<int>{0}));  // an empty list still gets its first 0
        EXPECT_TRUE(lists.points.IsEmpty());
        EXPECT_EQ(lists.pen, 0.0f);
    }
}

TEST(SpecialGlyphs, BreaksFollowTheLastEntry)
{
    Lists dagger = Draw(0x2021);
    EXPECT_EQ(dagger.breaks, (norix_api::Array<int>{0, 2, 4, 6}));
    // Breaks count points, while the point list holds x and y separately: 6 points make 12 floats.
    EXPECT_EQ(dagger.points.Count(), 12u);
    EXPECT_EQ(dagger.points, Draw(0x0087).points);

    TextMetrics metrics;
    Lists cent;
    // Five points are already there, as 10 floats. The new breaks go on from the last entry
    // without another 0: strokes of 14 and 2 points give 5 + 14 = 19 and 19 + 2 = 21, and add 32
    // floats.
    cent.breaks = {0, 5};
    cent.points.Resize(10);
    StrokeSpecialGlyph(&metrics, 0xA2, &cent.pen, 1, 1, &cent.breaks, &cent.points, 0, 1, 0, 0);
    EXPECT_EQ(cent.breaks, (norix_api::Array<int>{0, 5, 19, 21}));
    EXPECT_EQ(cent.points.Count(), 10u + 32u);
}

TEST(SpecialGlyphs, AdvanceByOwnWidthWhateverPitchOrScale)
{
    TextMetrics fixed;
    fixed.fixedPitch = 1;
    EXPECT_NEAR(Draw(0x2021).pen, 0.8f, 1e-6);
    EXPECT_NEAR(Draw(0xA9).pen, 1.06f, 1e-6);
    EXPECT_NEAR(Draw(0xAE).pen, 0.925f, 1e-6);  // its ring starts left of the pen
    EXPECT_NEAR(Draw(0xDD).pen, 0.2f + 0.590895f, 1e-6);
    // Compared exactly, not within a tolerance, since neither pitch nor scale may enter the
    // advance at all.
    EXPECT_EQ(Draw(0xAE, fixed).pen, Draw(0xAE).pen);
    EXPECT_EQ(Draw(0xAE, TextMetrics(), 0.5f).pen, Draw(0xAE).pen);
}

TEST(SpecialGlyphs, GivenPointByPoint)
{
    ExpectSameGlyph(Draw(0x2021).Strokes(), {{{0.35f, 0.95f}, {0.35f, 0.05f}},
                                             {{0.1f, 0.25f}, {0.6f, 0.25f}},
                                             {{0.1f, 0.75f}, {0.6f, 0.75f}}});
    ExpectSameGlyph(Draw(0xAC).Strokes(), {{{0.1f, 0.7f}, {0.5f, 0.7f}, {0.5f, 0.55f}}});
    // The last stroke is a closed outline, so its fifth point repeats its first.
    ExpectSameGlyph(Draw(0xDD).Strokes(),
                    {{{-0.136248f, 1.0f}, {0.22718f, 0.545429f}, {0.22718f, 0.0454286f}},
                     {{0.590895f, 1.0f}, {0.22718f, 0.545429f}},
                     {{0.181752f, 1.03629f}, {0.272609f, 1.30914f}, {0.318323f, 1.30914f}, {0.22718f, 1.03629f},
                      {0.181752f, 1.03629f}}});
    // Only the last two of the four strokes are compared: two short upright marks, 0.3 apart.
    Glyph y = Draw(0xFF).Strokes();
    ExpectSameGlyph({y[2], y[3]}, {{{0.300168f, 0.8f}, {0.300168f, 0.9f}}, {{0.600168f, 0.8f}, {0.600168f, 0.9f}}});
}

TEST(SpecialGlyphs, GivenByRule)
{
    const double rad = std::numbers::pi / 180.0;
    // The circled C: a circle of 20 segments from the top, clockwise, and the c at 0.7.
    Glyph c = Draw(0xA9).Strokes();
    // Point i lies at 18 * i degrees from the top, hence the sine for x. Point 5 is the rightmost,
    // at 0.485 + 0.375 = 0.86, which is also the glyph's width; point 20 closes the circle on
    // point 0.
    for (int i : {0, 5, 10, 20})
        EXPECT_NEAR(c[0][i].first, 0.485 + 0.375 * std::sin(18 * i * rad), 1e-6) << i;
    EXPECT_NEAR(c[0][5].second, 0.45, 1e-6);
    // A letter point is its grid position over 22, scaled and then shifted: column 16 gives 0.7 *
    // 16 / 22 + 0.135, about 0.644.
    EXPECT_NEAR(c[1][0].first, 0.7 * 16 / 22.0 + 0.135, 1e-6);
    EXPECT_NEAR(c[1][0].second, 0.7 * 12 / 22.0 + 0.2, 1e-6);
    // The circled R reaches left of the pen.
    EXPECT_NEAR(Draw(0xAE).Strokes()[0][15].first, -0.025, 1e-6);
    // One half: the 1 up small, the 2 down small, the slash.
    Glyph half = Draw(0xBD).Strokes();
    // Both digits are scaled by 0.25 and differ in their shift: the 1 starts at about (0.193,
    // 0.830), the 2 ends at about (0.718, 0.036).
    EXPECT_NEAR(half[0][0].first, 0.25 * 6 / 22.0 + 0.125, 1e-6);
    EXPECT_NEAR(half[0][0].second, 0.25 * 18 / 22.0 + 0.625, 1e-6);
    EXPECT_NEAR(half[1][13].first, 0.25 * 17 / 22.0 + 0.525, 1e-6);
    EXPECT_NEAR(half[1][13].second, 0.25 * 1 / 22.0 + 0.025, 1e-6);
    // The slash ends at column 18, and 18 / 22 = 0.818182 is the width expected of this glyph
    // above.
    ExpectSameGlyph({half[2]}, GridGlyph("[2, 0] [18, 20]"), 1e-6f);
    // The pilcrow's bowl: a zigzag over the half disc, then its outline, then the top.
    Glyph pilcrow = Draw(0xB6).Strokes();
    EXPECT_NEAR(pilcrow[1][0].first, 10 / 22.0 + 0.15, 1e-6);
    // Here angles run counter-clockwise from the right, unlike the circled C's, so x takes the
    // cosine. The arc has its centre at (0.45, 0.75) and radius 0.25; point 10, at 270 degrees, is
    // its lowest, at y 0.5.
    EXPECT_NEAR(pilcrow[2][1].first, 0.45 + 0.25 * std::cos(162 * rad), 1e-6);
    EXPECT_NEAR(pilcrow[2][10].second, 0.75 + 0.25 * std::sin(270 * rad), 1e-6);
    // The last of the stroke's 22 points reaches the glyph's full width.
    EXPECT_NEAR(pilcrow[2][21].first, 0.65, 1e-6);
    // The guillemets: the second chevron 0.16 to the right.
    Glyph left = Draw(0xAB).Strokes();
    EXPECT_NEAR(left[1][0].first - left[0][0].first, 0.16, 1e-6);
}

}  // namespace
