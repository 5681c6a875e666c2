// A feature control frame and its display: the display's own outline (kept, or taken
// off and replaced by one that agrees with the cells), the texts beside the frame,
// the all-around circle, the first leader cut back to the frame, and the entry the
// JT PMI reader calls, for single frames and for the members of a composite frame.

#include <cmath>
#include <functional>
#include <memory>

#include "FcfDocument.h"

namespace {

using namespace fcf;
using morvane::FcfTessRequest;
using morvane::PMITessFcfFrame;
using morvane::TessellateFeatureControlFrame;
using norix_api::Vector;

Array<double> PointsOf(const norix60::Ann3DLeader& leader)
{
    auto* line = dynamic_cast<const norix60::PolyLine*>(leader.GetCurve());
    return line ? line->GetPoints() : Array<double>();
}

// The frame's strokes from BuildContent, and the frame after it.
struct Built {
    std::unique_ptr<PMITessFcfFrame> frame;
    strokes::Lists lists;
};

Built Build(Document& doc)
{
    Built b{std::make_unique<PMITessFcfFrame>(&doc.frame, &doc.display), {}};
    EXPECT_EQ(b.frame->BuildContent(&b.lists.breaks, &b.lists.points), 1);
    return b;
}

TEST(DisplayOutline, FoundAndMeasured)
{
    struct Case {
        const char* name;
        std::function<void(Document&)> setup;
        int used;  // 0: none; k: the k-th geometry of the display
        double mainBottom, mainTop, secondBottom, left, mainRight, secondRight;
        int needMiddleLine;
    };
    const Case cases[] = {
        {"no geometry", [](Document&) {}, 0, -1, 1, -2, 0.3, 0, 0, 1},
        {"a name in another letter case", [](Document& d) { d.Outline("frame_geometry", {}); }, 0, -1, 1, -2, 0.3, 0,
         0, 1},
        {"purpose outline, whatever the name",
         [](Document& d) {
             d.Outline("Text", {});
             d.Outline("anything", {{"main", {1, -2, 9, -2, 9, 2, 1, 2}}}, "outline");
         },
         2, -1, 1, -2, 0.5, 4.5, 0, 0},
        {"the first of two",
         [](Document& d) {
             d.Outline("Frame_Geometry", {{"main", {0, -2, 6, 4}}});
             d.Outline("Frame_Geometry", {{"main", {0, 0, 1, 1}}});
         },
         1, -1, 2, -2, 0, 3, 0, 0},
        {"no polylines on one compartment: the default row is split",
         [](Document& d) {
             d.Outline("Frame_Geometry", {});
             d.Compartment("1");
         },
         1, 0, 1, -1, 0.3, 0, 0, 1},
        {"MAIN in capitals, and the other row",
         [](Document& d) {
             d.Outline("Frame_Geometry", {{"MAIN", {2, 0, 10, 4}}, {"lower", {-2, -4, 8, 0}}});
             d.Compartment("1");
             d.Compartment("2");
         },
         1, 0, 2, -2, -1, 5, 4, 0},
        {"one polyline for two compartments: split at mid-height",
         [](Document& d) {
             d.Outline("Frame_Geometry", {{"Main", {0, -2, 10, 2}}});
             d.Compartment("1");
             d.Compartment("2");
         },
         1, 0, 1, -1, 0, 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(2.0);  // layout units: model units / 2
        c.setup(doc);
        PMITessFcfFrame frame(&doc.frame, &doc.display);
        if (!c.used) {
            EXPECT_EQ(frame.noFrameGeometry, 1);
            EXPECT_EQ(frame.frameGeometry, nullptr);
        } else {
            EXPECT_EQ(frame.noFrameGeometry, 0);
            EXPECT_EQ(frame.frameGeometry, doc.display.GetGeometry(static_cast<std::size_t>(c.used - 1)));
        }
        EXPECT_DOUBLE_EQ(frame.mainRowBottom, c.mainBottom);
        EXPECT_DOUBLE_EQ(frame.mainRowTop, c.mainTop);
        EXPECT_DOUBLE_EQ(frame.secondRowBottom, c.secondBottom);
        EXPECT_DOUBLE_EQ(frame.geometryLeft, c.left);
        EXPECT_DOUBLE_EQ(frame.mainRowRight, c.mainRight);
        EXPECT_DOUBLE_EQ(frame.secondRowRight, c.secondRight);
        EXPECT_EQ(frame.needMiddleLine, c.needMiddleLine);
    }
}

TEST(DisplayOutline, KeptWhenTheCellsFitElseTakenOffAndDeleted)
{
    // No outline in use: the rectangle from 0 to 0.5 past the pen.
    {
        Document doc;
        PMITessFcfFrame frame(&doc.frame, &doc.display);
        strokes::Lists l;
        l.pen = 5.3f;
        EXPECT_EQ(frame.AdjustFrameGeometry(&l.pen, 1, 1, -1, &l.breaks, &l.points, 2), 1);
        EXPECT_FLOAT_EQ(l.pen, 5.8f);
        // From an empty list: no leading 0, two points per stroke.
        EXPECT_EQ(l.breaks, (Array<int>{2, 4, 6, 8}));
        l.breaks.Insert(0, 0);
        Script expected;
        expected.Line(5.8f, -1, 5.8f, 1).Line(0, -1, 0, 1).Line(0, -1, 5.8f, -1).Line(0, 1, 5.8f, 1);
        strokes::ExpectSameGlyph(l.Strokes(), expected.Strokes(), 1e-6f);
        EXPECT_FLOAT_EQ(frame.frameRight, 5.8f);
        EXPECT_EQ(frame.frameTop, 1.0f);
        EXPECT_EQ(frame.frameBottom, -1.0f);
    }
    struct Case {
        float pen;
        bool kept;
    };
    for (const Case c : {Case{6.0f, true}, Case{6.01f, false}}) {
        SCOPED_TRACE(c.pen);
        Document doc;
        doc.Outline("Frame_Geometry", {{"main", {0, -3, 6, 3}}});
        norix_api::WeakObject outline(doc.display.GetGeometry(0));
        PMITessFcfFrame frame(&doc.frame, &doc.display);
        strokes::Lists l;
        l.breaks.Append(0);
        l.pen = c.pen;
        frame.AdjustFrameGeometry(&l.pen, 1, 1, -1, &l.breaks, &l.points, 2);
        if (c.kept) {
            EXPECT_EQ(frame.frameGeometry, outline.Get());
            EXPECT_EQ(frame.noFrameGeometry, 0);
            EXPECT_EQ(l.breaks.Count(), 1u);  // nothing stroked
            EXPECT_FLOAT_EQ(l.pen, 6.5f);
        } else {
            // Taken off the display and deleted, not left without an owner.
            EXPECT_EQ(outline.Get(), nullptr);
            EXPECT_EQ(doc.display.NumberOfGeometries(), 0u);
            EXPECT_EQ(frame.frameGeometry, nullptr);
            EXPECT_EQ(frame.noFrameGeometry, 1);
            // The band the caller gave, not the removed outline's.
            EXPECT_EQ(VerticalLines(l.Strokes(), -1, 1).size(), 2u);
            EXPECT_FLOAT_EQ(l.pen, 6.51f);
        }
        EXPECT_FLOAT_EQ(frame.frameRight, l.pen);
    }
}

// A whole frame laid out in the band of the display's outline: the cells, the
// separators and the outline that replaces a too narrow one all use that band.
TEST(DisplayOutline, TheFrameAndItsCellsAgree)
{
    const float symbol = Advance(74, 9, 1.2f);
    {
        SCOPED_TRACE("one row, outline too narrow");
        Document doc;
        doc.Outline("Frame_Geometry", {{"main", {0, -2, 1, 2}}});
        Document::Fill(doc.Compartment("0.1")->AddPrimary(), {"A"});
        Built b = Build(doc);
        const strokes::Glyph all = b.lists.Strokes();
        // The cell separators, the right and the left edge: all from -2 to 2.
        const std::vector<float> xs = VerticalLines(all, -2, 2);
        ASSERT_EQ(xs.size(), 4u);
        EXPECT_FLOAT_EQ(xs[0], 0.3f + symbol + 0.5f);
        EXPECT_FLOAT_EQ(xs[2], b.frame->frameRight);
        EXPECT_EQ(xs[3], 0.0f);
        EXPECT_EQ(HorizontalLines(all, -2).size(), 1u);
        EXPECT_EQ(HorizontalLines(all, 2).size(), 1u);
        EXPECT_EQ(b.frame->frameTop, 2.0f);
        EXPECT_EQ(b.frame->frameBottom, -2.0f);
        EXPECT_EQ(doc.display.NumberOfGeometries(), 0u);
        // The compartment stands on the band's bottom + 0.5, right after the symbol's cell.
        Script value;
        value.At(0.3f).Glyph(74, 9, -1.6f, 1.2f).Separator(-2, 4).Text(u"0.1", -1.5f);
        const strokes::Glyph cells = value.Strokes();
        strokes::ExpectSameGlyph(strokes::Glyph(all.begin(), all.begin() + cells.size()), cells, 1e-6f);
    }
    {
        SCOPED_TRACE("one row, outline kept");
        Document doc;
        doc.Outline("Frame_Geometry", {{"main", {-1, -1.5, 30, 1.5}}});
        doc.Compartment("0.1");
        Built b = Build(doc);
        const strokes::Glyph all = b.lists.Strokes();
        // The cells begin 0.3 into the outline; only the separator is stroked.
        Script expected;
        expected.At(-0.7f).Glyph(74, 9, -1.1f, 1.2f);
        EXPECT_EQ(all[0], expected.Strokes()[0]);
        EXPECT_EQ(VerticalLines(all, -1.5f, 1.5f), std::vector<float>{-0.7f + symbol + 0.5f});
        EXPECT_NE(b.frame->frameGeometry, nullptr);
        EXPECT_EQ(b.frame->frameBottom, -1.5f);
        EXPECT_EQ(b.frame->frameTop, 1.5f);
    }
    {
        SCOPED_TRACE("two rows in one outline of two polylines kept, split for three compartments");
        Document doc;
        doc.Outline("Frame_Geometry", {{"main", {0, -1, 30, 3}}, {"second", {0, -3, 30, -1}}});
        for (const char* v : {"1", "2", "3"}) doc.Compartment(v);
        Built b = Build(doc);
        const strokes::Glyph all = b.lists.Strokes();
        // Box -1 .. 3: the rows meet at 1, where the divider is drawn.
        EXPECT_EQ(VerticalLines(all, -1, 3), std::vector<float>{0.3f + symbol + 0.5f});
        EXPECT_EQ(HorizontalLines(all, 1), (std::vector<std::pair<float, float>>{{0.3f + symbol + 0.5f, 30.0f}}));
        EXPECT_TRUE(HorizontalLines(all, 0).empty());
        EXPECT_EQ(b.frame->frameBottom, -1.0f);
        EXPECT_EQ(b.frame->frameTop, 3.0f);
        EXPECT_NE(b.frame->frameGeometry, nullptr);
    }
    {
        SCOPED_TRACE("two rows, outline too narrow: stepped over its band");
        Document doc;
        doc.Outline("Frame_Geometry", {{"main", {0, 0, 1, 4}}, {"second", {0, -4, 1, 0}}});
        doc.Compartment("1");
        doc.Compartment("22");
        Built b = Build(doc);
        const strokes::Glyph all = b.lists.Strokes();
        const PMITessFcfFrame& f = *b.frame;
        EXPECT_EQ(VerticalLines(all, -4, 4), (std::vector<float>{0.3f + symbol + 0.5f, 0.0f}));
        EXPECT_EQ(VerticalLines(all, -4, 0), std::vector<float>{f.row1End});
        EXPECT_EQ(VerticalLines(all, 0, 4), std::vector<float>{f.row0End});
        EXPECT_EQ(HorizontalLines(all, 0), (std::vector<std::pair<float, float>>{{0.3f + symbol + 0.5f, f.row1End}}));
        EXPECT_EQ(HorizontalLines(all, 4), (std::vector<std::pair<float, float>>{{0.0f, f.row0End}}));
        EXPECT_EQ(HorizontalLines(all, -4), (std::vector<std::pair<float, float>>{{0.0f, f.row1End}}));
        EXPECT_GT(f.row1End, f.row0End);
        EXPECT_EQ(f.frameBottom, -4.0f);
        EXPECT_EQ(f.frameTop, 4.0f);
        EXPECT_EQ(doc.display.NumberOfGeometries(), 0u);
    }
}

TEST(SideTexts, AroundTheFrame)
{
    using norix60::eAnn3DDimensionTextPositionAfter;
    // The frame alone: the characteristic cell from 0 to right, -1 to 1.
    Document bare;
    const Built alone = Build(bare);
    const float right = alone.frame->frameRight;
    const strokes::Glyph frameStrokes = alone.lists.Strokes();
    EXPECT_EQ(alone.frame->beforeLeft, 0.0f);
    EXPECT_EQ(alone.frame->afterRight, 0.0f);
    EXPECT_EQ(alone.frame->afterLines, 0);
    EXPECT_EQ(alone.frame->beforeLines, 0);

    Document doc;
    doc.SideItem(u"not a side", "Above");  // letter case counts
    Array<norix60::Ann3DTextItem*> above{doc.SideItem(u"A1\nA2", "above")};
    above.Append(doc.frame.GetText()->AddItem());  // a symbol: no line feed
    above.Last()->SetAttributeValue("justification", "above");
    above.Last()->SetAttributeValue("symbol", "diameter");
    above.Append(doc.SideText(norix60::eAnn3DDimensionTextPositionAbove, u"A3\nA4")->GetItems());
    Array<norix60::Ann3DTextItem*> after =
        doc.SideText(eAnn3DDimensionTextPositionAfter, u"short\nmuch longer", norix60::eTextJustificationTypeLeft)
            ->GetItems();
    after.Append(
        doc.SideText(eAnn3DDimensionTextPositionAfter, u"x", norix60::eTextJustificationTypeRight)->GetItems());
    const Array<norix60::Ann3DTextItem*> below =
        doc.SideText(norix60::eAnn3DDimensionTextPositionBelow, u"under", norix60::eTextJustificationTypeCentre)
            ->GetItems();
    const Array<norix60::Ann3DTextItem*> before =
        doc.SideText(norix60::eAnn3DDimensionTextPositionBefore, u"4X", norix60::eTextJustificationTypeBottomRight)
            ->GetItems();
    doc.SideText(norix60::eAnn3DDimensionTextPosition(), u"nowhere");

    const Built b = Build(doc);
    const PMITessFcfFrame& f = *b.frame;
    EXPECT_EQ(f.aboveItems, above);
    EXPECT_EQ(f.afterItems, after);
    EXPECT_EQ(f.aboveJustification, norix60::eTextJustificationTypeUnset);
    EXPECT_EQ(f.afterJustification, norix60::eTextJustificationTypeRight);  // the last after text's

    // After: from 0.5 past the frame, as wide as its widest line; above: three lines, the
    // last on the frame's top + 0.5; below: one line pitch under the frame; before:
    // ending 0.5 before the frame.
    const float a = right + 0.5f;
    EXPECT_NEAR(f.afterRight, a + Advance(u"much longerx"), 1e-5f);
    EXPECT_EQ(f.afterLines, 2);
    const float w = Advance(u"4X");
    EXPECT_FLOAT_EQ(f.beforeLeft, -w - 0.5f);
    EXPECT_EQ(f.beforeLines, 1);

    Script expected;
    auto block = [&](const Array<norix60::Ann3DTextItem*>& items, float left, float rightEnd, int justification,
                     float y) {
        morvane::TextBlockBounds bounds{left, rightEnd, justification};
        float pen = 0;
        int lines = 0;
        float width = 0;
        morvane::StrokeTextBlock(&expected.metrics, &bounds, &items, &pen, 1, 1, &lines, &width, &expected.breaks,
                                 &expected.points, y);
    };
    block(after, a, f.afterRight, 2, -0.5f);
    block(above, 0, right, 0, 2 - 0.5f + 1.5f * 2);
    block(below, 0, right, 1, -1 - 1.5f);
    block(before, -w - 0.5f, -0.5f, 0, -0.5f);
    strokes::Glyph all = b.lists.Strokes();
    ASSERT_EQ(all.size(), frameStrokes.size() + expected.Strokes().size());
    EXPECT_EQ(strokes::Glyph(all.begin(), all.begin() + frameStrokes.size()), frameStrokes);
    strokes::ExpectSameGlyph(strokes::Glyph(all.begin() + frameStrokes.size(), all.end()), expected.Strokes(), 1e-5f);
}

TEST(SideTexts, LinedUpInTheirBand)
{
    Document doc;
    PMITessFcfFrame frame(&doc.frame, &doc.display);
    norix60::Ann3DText text;
    text.AddItem()->SetContent(String("ab\nabcd"));
    const Array<norix60::Ann3DTextItem*> items = text.GetItems();
    const float shortLine = Advance(u"ab"), longLine = Advance(u"abcd");
    struct Case {
        norix60::eTextJustificationType justification;
        float firstLineStart;
    };
    // A band narrower than the text widens; every value but centre and right is left.
    const Case cases[] = {
        {norix60::eTextJustificationTypeCentre, (10 - shortLine) / 2},
        {norix60::eTextJustificationTypeRight, 10 - shortLine},
        {norix60::eTextJustificationTypeLeft, 0},
        {norix60::eTextJustificationTypeTopCentre, 0},
        {norix60::eTextJustificationType(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.justification.ToString().ToUtf8());
        strokes::Lists drawn;
        frame.StrokeJustifiedText(c.justification, items, 0, 10, 1, 1, &drawn.breaks, &drawn.points, 3);
        Script expected;
        expected.At(c.firstLineStart).Text(u"ab", 3);
        const strokes::Glyph first = expected.Strokes();
        const strokes::Glyph all = drawn.Strokes();
        strokes::ExpectSameGlyph(strokes::Glyph(all.begin(), all.begin() + first.size()), first, 1e-5f);
    }
    // Lines wider than the band stick out of it (here to the left): no wrapping.
    strokes::Lists wide;
    frame.StrokeJustifiedText(norix60::eTextJustificationTypeRight, items, 0, 1, 1, 1, &wide.breaks, &wide.points, 0);
    Script expected;
    expected.At(1 - shortLine).Text(u"ab", 0).At(1 - longLine).Text(u"abcd", -1.5f);
    strokes::ExpectSameGlyph(wide.Strokes(), expected.Strokes(), 1e-5f);
}

TEST(AllAround, ACircleAboutTheLastBend)
{
    // A leader P0, P1, P2 becomes P0, the 25 circle points about P1, P1, P2.
    struct Case {
        const char* name;
        std::vector<double> leader;
        int dimension;
        float textHeight;
        double phi;  // the direction of P0 -> P1
    };
    const Case cases[] = {
        {"along x", {0, 0, 5, 2, 0, 5, 2, 3, 5}, 3, 4, 0},
        {"along y, four points", {9, 9, 1, 0, 0, 1, 0, 1, 1, 5, 1, 1}, 3, 1, M_PI / 2},
        {"flat", {0, 0, -1, -1, -1, 3}, 2, 2, -3 * M_PI / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        norix60::Ann3DLeader* leader = doc.Leader(c.leader, c.dimension);
        PMITessFcfFrame frame(&doc.frame, &doc.display);
        frame.StrokeAllAround(c.textHeight);

        const std::size_t d = static_cast<std::size_t>(c.dimension);
        const std::size_t n = c.leader.size() / d;
        const Array<double> out = PointsOf(*leader);
        ASSERT_EQ(out.Count(), (n + 25) * d);
        for (std::size_t i = 0; i < (n - 2) * d; ++i) EXPECT_EQ(out[i], c.leader[i]);  // kept up to the bend
        const double* bend = &c.leader[(n - 2) * d];
        const double r = c.textHeight / 2.0;
        for (int k = 0; k < 25; ++k) {
            const double theta = M_PI + k * M_PI / 12;
            const double* p = &out[(n - 2 + static_cast<std::size_t>(k)) * d];
            EXPECT_NEAR(p[0], bend[0] + r * std::cos(theta + c.phi), 1e-8) << k;
            EXPECT_NEAR(p[1], bend[1] + r * std::sin(theta + c.phi), 1e-8) << k;
            if (d == 3) {
                EXPECT_EQ(p[2], bend[2]);
            }
        }
        // Then the bend and the last point.
        for (std::size_t i = 0; i < 2 * d; ++i) EXPECT_EQ(out[(n + 23) * d + i], c.leader[(n - 2) * d + i]);
    }
    // Too short, no curve, or no polyline: left as it is.
    Document doc;
    norix60::Ann3DLeader* two = doc.Leader({0, 0, 0, 1, 0, 0});
    PMITessFcfFrame frame(&doc.frame, &doc.display);
    frame.StrokeAllAround(1);
    EXPECT_EQ(PointsOf(*two), (Array<double>{0, 0, 0, 1, 0, 0}));
    two->SetCurve(new norix60::Line());
    frame.StrokeAllAround(1);
    Document none;
    PMITessFcfFrame bare(&none.frame, &none.display);
    bare.StrokeAllAround(1);
    EXPECT_EQ(none.display.NumberOfLeaders(), 0u);
}

TEST(AllAround, OnlyWhenTheFrameSaysSo)
{
    for (bool allAround : {false, true}) {
        Document doc;
        norix60::Ann3DLeader* leader = doc.Leader({-30, 0, 0, -20, 0, 0, -10, 0, 0});
        doc.frame.SetAllAround(allAround);
        Build(doc);
        EXPECT_EQ(PointsOf(*leader).Count(), (allAround ? 28u : 3u) * 3);
    }
}

TEST(LeaderStubs, CutBackToTheFrameAndItsTexts)
{
    using norix60::eAnn3DDimensionStubDirection;
    struct Case {
        const char* name;
        std::function<void(Document&)> setup;
        std::vector<double> leader;  // its tip first, towards the frame
        const char* direction;
        // Where the leader ends, from the frame: x and y of its new last point.
        std::function<std::pair<double, double>(const PMITessFcfFrame&)> end;
    };
    const Case cases[] = {
        {"onto the frame's left edge", [](Document&) {}, {-20, 0, 0, -10, 0, 0}, "unset",
         [](const PMITessFcfFrame&) { return std::pair{0.0, 0.0}; }},
        {"onto the frame's right edge, from the right", [](Document&) {}, {20, 0.5, 0, 10, 0.5, 0}, "left",
         [](const PMITessFcfFrame& f) { return std::pair{double(f.frameRight), 0.5}; }},
        {"to the text before the frame",
         [](Document& d) { d.SideText(norix60::eAnn3DDimensionTextPositionBefore, u"4X"); },
         {-20, 0, 0, -10, 0, 0}, "left", [](const PMITessFcfFrame& f) { return std::pair{double(f.beforeLeft), 0.0}; }},
        {"to the text after the frame",
         [](Document& d) { d.SideText(norix60::eAnn3DDimensionTextPositionAfter, u"CZ"); },
         {30, 0, 0, 20, 0, 0}, "right", [](const PMITessFcfFrame& f) { return std::pair{double(f.afterRight), 0.0}; }},
        {"a text on the other side is not its side",
         [](Document& d) { d.SideText(norix60::eAnn3DDimensionTextPositionAfter, u"CZ"); },
         {30, 0, 0, 20, 0, 0}, "left", [](const PMITessFcfFrame& f) { return std::pair{double(f.frameRight), 0.0}; }},
        {"another direction: both texts",
         [](Document& d) {
             d.SideText(norix60::eAnn3DDimensionTextPositionBefore, u"4X");
             d.SideText(norix60::eAnn3DDimensionTextPositionAfter, u"CZ");
         },
         {30, 0, 0, 20, 0, 0}, "inferred",
         [](const PMITessFcfFrame& f) { return std::pair{double(f.afterRight), 0.0}; }},
        {"two rows: the longer lower row",
         [](Document& d) {
             d.Compartment("1");
             d.Compartment("123456");
         },
         {30, -1, 0, 20, -1, 0}, "unset", [](const PMITessFcfFrame& f) { return std::pair{double(f.row1End), -1.0}; }},
        {"two rows: the shorter upper row",
         [](Document& d) {
             d.Compartment("1");
             d.Compartment("123456");
         },
         {30, 1, 0, 20, 1, 0}, "unset", [](const PMITessFcfFrame& f) { return std::pair{double(f.row0End), 1.0}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        c.setup(doc);
        norix60::Ann3DLeader* leader = doc.Leader(c.leader);
        leader->SetStubDirection(eAnn3DDimensionStubDirection(String(c.direction)));
        Built b = Build(doc);
        EXPECT_EQ(b.frame->AddLeaderStubs(), 1);
        const Array<double> out = PointsOf(*leader);
        ASSERT_EQ(out.Count(), 6u);
        const auto [x, y] = c.end(*b.frame);
        EXPECT_NEAR(out[3], x, 1e-6);
        EXPECT_NEAR(out[4], y, 1e-6);
    }
    // The display's own outline in use: no stub.
    Document doc;
    doc.Outline("Frame_Geometry", {{"main", {0, -1, 40, 1}}});
    norix60::Ann3DLeader* leader = doc.Leader({-20, 0, 0, -10, 0, 0});
    Built b = Build(doc);
    b.frame->AddLeaderStubs();
    EXPECT_EQ(PointsOf(*leader), (Array<double>{-20, 0, 0, -10, 0, 0}));
}

// The polylines of the display's "Text_Stroking", as their values.
std::vector<std::vector<double>> Stroking(const Document& doc)
{
    std::vector<std::vector<double>> out;
    const auto geometries = doc.Geometries("Text_Stroking");
    EXPECT_EQ(geometries.size(), 1u);
    if (geometries.size() != 1) return out;
    for (norix60::Curve* curve : geometries[0]->GetCurves()) {
        auto* line = dynamic_cast<norix60::PolyLine*>(curve);
        EXPECT_NE(line, nullptr);
        if (line) out.push_back(line->GetPoints().Items());
    }
    return out;
}

TEST(TessellateFeatureControlFrame, DrawsTheFrameIntoItsDisplay)
{
    // Not a feature control frame, or no display: nothing.
    {
        norix60::Note note;
        norix60::FeatureControlFrameDisplay display;
        display.SetTextHeight(1);
        TessellateFeatureControlFrame(FcfTessRequest{&note, &display});
        EXPECT_EQ(display.NumberOfGeometries(), 0u);
        norix60::FeatureControlFrame frame;
        TessellateFeatureControlFrame(FcfTessRequest{&frame, nullptr});
        TessellateFeatureControlFrame(FcfTessRequest{});
    }
    // The strokes of BuildContent, placed at the text origin, one polyline each; the
    // leader gets the all-around circle, is cut back to the frame and gets its arrowhead.
    Document laidOut;
    const strokes::Glyph content = Build(laidOut).lists.Strokes();

    Document doc;
    doc.display.SetTextOrigin(Vector(10, 20, 0));
    doc.frame.SetAllAround(true);
    // The leader in the display plane: it ends inside the frame that placement puts there.
    norix60::Ann3DLeader* leader = doc.Leader({-10, 10, 0, 0, 20, 0, 12, 20, 0});
    leader->SetArrowType(norix60::eAnn3DArrow(String("open")));
    TessellateFeatureControlFrame(FcfTessRequest{&doc.frame, &doc.display});
    const auto lines = Stroking(doc);
    ASSERT_EQ(lines.size(), content.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].size(), content[i].size() * 2);
        for (std::size_t p = 0; p < content[i].size(); ++p) {
            EXPECT_FLOAT_EQ(lines[i][2 * p], content[i][p].first + 10);
            EXPECT_FLOAT_EQ(lines[i][2 * p + 1], content[i][p].second + 20);
        }
    }
    // The open arrowhead (4 points) in place of the tip, the circle about the bend, the
    // bend, and the last segment cut where it enters the frame.
    const Array<double> out = PointsOf(*leader);
    ASSERT_EQ(out.Count(), 3u * (4 + 25 + 2));
    EXPECT_NEAR(out[3 * 4], 0 - 0.5 * std::cos(M_PI / 4), 1e-9);
    EXPECT_NEAR(out[3 * 4 + 1], 20 - 0.5 * std::sin(M_PI / 4), 1e-9);
    EXPECT_EQ(out[3 * 29], 0);
    EXPECT_EQ(out[3 * 29 + 1], 20);
    EXPECT_NEAR(out[3 * 30], 10, 1e-12);  // the frame's left edge, where placement puts it
    EXPECT_NEAR(out[3 * 30 + 1], 20, 1e-12);
}

// A composite frame's members as the JT PMI reader hands them over one by one: each
// member a frame of its own, in separate mode with a display each (geometries gone,
// the first keeping its leaders without curves, the others without leaders, every
// display moved by two text heights along the plane's up), in grouped mode a display
// for the first member only, which keeps what the display conversion put on it.
TEST(TessellateFeatureControlFrame, TheMembersOfACompositeFrame)
{
    for (double h : {0.0035, 1.0}) {  // a millimetre part in metres, and a metre part
        SCOPED_TRACE(h);
        const int n = 3;
        std::vector<std::unique_ptr<Document>> members;
        for (int k = 0; k < n; ++k) {
            auto doc = std::make_unique<Document>(h);
            doc->frame.SetCharacteristic(norix60::eAnn3DFCFPosition);
            auto* c = doc->Compartment(k == 0 ? "0.5" : "0.1");
            c->SetZoneShape(norix60::eAnn3DFCFZoneShapeDiameter);
            c->SetModifier(norix60::eAnn3DFCFModifierMMC);
            Document::Fill(c->AddPrimary(), {"A"});
            if (k == 0) Document::Fill(c->AddSecondary(), {"B", "C"});
            norix60::Plane* plane = doc->display.AddDisplayPlane();
            const Vector up(0, 0, 1);  // Z x X of a plane with normal -y and x along x
            const Vector origin = Vector(1, 2, 3) + up * (h * (n - 2 * k - 1));
            plane->SetOrigin(origin);
            plane->SetXAxis(Vector(1, 0, 0));
            plane->SetZAxis(Vector(0, -1, 0));
            doc->display.SetTextOrigin(origin);
            if (k == 0) doc->display.AddLeader();  // its curve deleted by the reader
            TessellateFeatureControlFrame(FcfTessRequest{&doc->frame, &doc->display});
            members.push_back(std::move(doc));
        }
        // Each member drawn in its own plane, at its own text origin: the same strokes
        // for the same content, whatever the member's place.
        const auto first = Stroking(*members[0]);
        const auto second = Stroking(*members[1]);
        EXPECT_EQ(second, Stroking(*members[2]));
        EXPECT_NE(first, second);
        ASSERT_FALSE(second.empty());
        for (const auto& line : second) EXPECT_EQ(line.size() % 2, 0u);  // in the plane: flat
        EXPECT_FALSE(members[0]->display.GetLeader(0)->HasCurve());
        // The frame scales with the text height: the outline's right edge lies at the
        // same layout x in both parts.
        const auto& outline = second[second.size() - 4];
        EXPECT_NEAR(outline[0] / h, Advance(74, 9, 1.2f) + 0.3f + 1.0f + Advance(92, 1) + Advance(u"0.1") + 0.5f +
                                        0.5f + 0.2f + Advance(45, 9, 0.7f) + 1.0f + Advance(u"A") + 0.5f,
                    1e-4);
    }
    // Grouped: the first member's display keeps its outline and leaders; no stub is cut
    // while its own outline is in use, but the leaders get their arrowheads.
    Document grouped;
    grouped.Compartment("0.1");
    grouped.Outline("Frame_Geometry", {{"main", {0, -1, 40, 1}}});
    norix60::Ann3DLeader* leader = grouped.Leader({-20, 0, 0, -10, 0, 0});
    leader->SetArrowType(norix60::eAnn3DArrow(String("dot")));
    TessellateFeatureControlFrame(FcfTessRequest{&grouped.frame, &grouped.display});
    EXPECT_EQ(grouped.Geometries("Frame_Geometry").size(), 1u);
    EXPECT_EQ(Stroking(grouped).size(), Build(grouped).lists.Strokes().size());
    const Array<double> out = PointsOf(*leader);
    EXPECT_EQ(out.Count(), 3u * (26 + 1));
    EXPECT_EQ(out[out.Count() - 3], -10);
}

}  // namespace
