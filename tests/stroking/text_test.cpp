// Text through the glyph routes: the order of the routes, the characters swapped or
// skipped on the way, the glyph transform and the pen.

#include "Strokes.h"
#include "norix_api/String.h"
#include "stroking/TextStroking.h"

namespace {

using namespace strokes;
using morvane::StrokeString;
using morvane::TextMetrics;
using norix_api::String;

// A text stroked as the reader strokes visual text: pen at 0, unit cell, origin 0.
Lists Stroke(const String& text, int fontStyle = 1, const TextMetrics& metrics = TextMetrics(),
             float glyphScale = 1.0f)
{
    Lists lists;
    lists.breaks.Append(0);
    EXPECT_EQ(StrokeString(&metrics, fontStyle, &lists.pen, 1.0f, 1.0f, text, &lists.breaks, &lists.points, 0.0f,
                           glyphScale, 0.0f, 0.0f),
              1);
    return lists;
}

Lists Alone(int glyphIndex, int fontStyle = 1, float glyphScale = 1.0f)
{
    Lists lists;
    lists.breaks.Append(0);
    TextMetrics metrics;
    morvane::StrokeBuiltinGlyph(&metrics, glyphIndex, fontStyle, &lists.pen, 1.0f, 1.0f, &lists.breaks,
                                &lists.points, 0.0f, glyphScale, 0.0f, 0.0f);
    return lists;
}

using TextStroking = StrokingTest;

TEST_F(TextStroking, EmptyTextChangesNothing)
{
    TextMetrics metrics;
    Lists lists;
    EXPECT_EQ(StrokeString(&metrics, 1, &lists.pen, 1, 1, String(), &lists.breaks, &lists.points, 0, 1, 0, 0), 1);
    EXPECT_TRUE(lists.breaks.IsEmpty());
    EXPECT_TRUE(lists.points.IsEmpty());
    EXPECT_EQ(lists.pen, 0.0f);
}

TEST_F(TextStroking, ControlCharactersNeitherDrawNorMove)
{
    Lists ab = Stroke(u"AB");
    Lists broken = Stroke(u"A\nB");
    EXPECT_EQ(broken.breaks, ab.breaks);
    EXPECT_EQ(broken.points, ab.points);
    EXPECT_EQ(broken.pen, ab.pen);
    Lists controls = Stroke(u"\t\r\x01");
    EXPECT_EQ(controls.breaks.Count(), 1u);
    EXPECT_EQ(controls.pen, 0.0f);
}

TEST_F(TextStroking, CharactersThatStandForOthers)
{
    struct Case {
        const char16_t* text;
        const char16_t* drawnAs;
    };
    // The bullet is the middle dot; the no-break space a space, so that the words
    // it joins stay apart.
    for (const Case& c : {Case{u"\u2022", u"\u00B7"}, {u"a\u00A0b", u"a b"}}) {
        Lists swapped = Stroke(c.text);
        Lists plain = Stroke(c.drawnAs);
        EXPECT_EQ(swapped.points, plain.points);
        EXPECT_EQ(swapped.breaks, plain.breaks);
        EXPECT_EQ(swapped.pen, plain.pen);
    }
    EXPECT_GT(Stroke(u"\u00A0").pen, 0.0f);
}

TEST_F(TextStroking, CyrillicCapitalAIsTheLatinAAtFullSize)
{
    Lists latin = Alone(33, 1, 1.0f);
    for (int style : {1, 3}) {
        for (float scale : {1.0f, 0.25f}) {
            Lists cyrillic = Stroke(u"\u0410", style, TextMetrics(), scale);
            EXPECT_EQ(cyrillic.points, latin.points) << style << " " << scale;
            EXPECT_EQ(cyrillic.pen, latin.pen);
        }
    }
}

TEST_F(TextStroking, OtherCyrillicNeedsTheDataFile)
{
    // Without a data file nothing draws it, and no other font is tried.
    UsePmiLocale("101");
    morvane::SetGlyphPMIFontsPath(String("/nonexistent-folder"));
    Lists lists = Stroke(u"\u0430\u0411");
    EXPECT_EQ(lists.breaks.Count(), 1u);
    EXPECT_EQ(lists.pen, 0.0f);
}

TEST_F(TextStroking, SpecialGlyphsComeBeforeTheFonts)
{
    // Font 1 holds a glyph at the slot of U+00BD, but the hand-made one is drawn.
    Lists half = Stroke(u"\u00BD");
    Lists slot = Alone(0xBD - 32);
    EXPECT_NE(half.points, slot.points);
    EXPECT_EQ(half.breaks.Count(), 4u);
}

TEST_F(TextStroking, GlyphsFollowOneAnotherAlongThePen)
{
    TextMetrics metrics;
    metrics.spaceFactor = 0.5;
    Lists text = Stroke(u"AA", 1, metrics);
    ASSERT_EQ(text.PointCount(), 12u);
    EXPECT_FLOAT_EQ(text.points[12], text.points[0] + G(18) + 0.5f);  // the second A starts one advance on
    EXPECT_FLOAT_EQ(text.pen, 2 * (G(18) + 0.5f));
    EXPECT_EQ(text.breaks, (norix_api::Array<int>{0, 2, 4, 6, 8, 10, 12}));
}

TEST(GlyphTransform, MapsCellUnitsWithScaleCellAndOrigin)
{
    TextMetrics metrics;
    const float point[] = {0.5f, 0.5f, -0.25f, 0.0f};
    struct Case {
        float scale, penX, penY, cellW, cellH, ox, oy;
        float x, y;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f},
        {1.0f, 2.0f, 1.0f, 3.0f, 4.0f, 10.0f, 20.0f, 10.0f + 2.5f * 3.0f, 20.0f + 1.5f * 4.0f},
        {0.5f, 2.0f, 1.0f, 3.0f, 4.0f, 10.0f, 20.0f, 10.0f + 2.0f * 3.0f, 20.0f + 1.0f * 4.0f},
    };
    for (const Case& c : cases) {
        norix_api::Array<float> out;
        float maxX = 0.0f;
        morvane::TransformGlyphPoints(&metrics, point, 4, c.cellH, c.cellW, c.penX, c.penY, c.scale, c.ox, c.oy,
                                      &out, &maxX);
        ASSERT_EQ(out.Count(), 4u);
        EXPECT_FLOAT_EQ(out[0], c.x);
        EXPECT_FLOAT_EQ(out[1], c.y);
        EXPECT_EQ(maxX, 0.5f);  // the raw greatest x, not scaled
    }
    norix_api::Array<float> out;
    float maxX = 0.0f;
    const float left[] = {-0.5f, 1.0f, 0.0f, 0.0f};
    morvane::TransformGlyphPoints(&metrics, left, 4, 1, 1, 0, 0, 1, 0, 0, &out, &maxX);
    EXPECT_EQ(maxX, 0.0f);
    morvane::TransformGlyphPoints(&metrics, left, 0, 1, 1, 0, 0, 1, 0, 0, &out, &maxX);
    morvane::TransformGlyphPoints(&metrics, left, 1, 1, 1, 0, 0, 1, 0, 0, &out, &maxX);
    EXPECT_EQ(out.Count(), 4u);  // no count, and no half point, appends anything
}

}  // namespace
