// Whole feature control frames: the characteristic cell, rows of one to three
// compartments with their datums, the outline or the display's own outline, the
// texts beside the frame, the all-around circle and the leader cut back to the frame;
// through the entry the JT PMI reader calls, also for the members of a composite
// frame as the reader leaves their displays, and under a decimal-comma locale.

#include <functional>
#include <memory>
#include <string>

#include "FcfDocument.h"

namespace {

using namespace fcf;
using morvane::PMITessFcfFrame;
using norix60::eAnn3DFCF;

// The frame's strokes from BuildContent, and the frame after it.
struct Built {
    std::unique_ptr<PMITessFcfFrame> frame;
    strokes::Lists lists;
    strokes::Glyph Strokes() const { return lists.Strokes(); }
};

// BuildContent fills the two lists, breaks and points, from which Strokes() puts the glyph
// together, and reports success as 1. The frame is kept beside them because its edges and row ends
// are checked after the build.
Built Build(Document& doc)
{
    Built b{std::make_unique<PMITessFcfFrame>(&doc.frame, &doc.display), {}};
    EXPECT_EQ(b.frame->BuildContent(&b.lists.breaks, &b.lists.points), 1);
    return b;
}

// The outline a frame of one band strokes when it closes at the pen.
void ClosedOutline(Script& s, float bottom, float height)
{
    // The right edge stands 0.5 after the pen. With bottom -1 and height 2 the verticals run from
    // y -1 to 1, right one first, then come the bottom and top lines. The pen is left on the right
    // edge, which CheckFrames takes as the expected frameRight.
    const float right = s.pen + 0.5f;
    s.Line(right, bottom, right, bottom + height).Line(0, bottom, 0, bottom + height);
    s.Line(0, bottom, right, bottom).Line(0, bottom + height, right, bottom + height);
    s.At(right);
}

// Each call attaches a separate user data, so calling it twice gives a frame with two lists.
// Passing another type keeps the list but labels the value differently, which lets a case check
// that such a list is ignored.
void AddCharacteristics(norix60::FeatureControlFrame& frame, std::initializer_list<const char*> names,
                        const char* type = "list")
{
    auto* data = new norix60::UserData();
    data->SetName("characteristics");
    frame.AddAttribute(data);
    norix60::UserValue* value = data->AddUserValue();
    value->SetType(norix60::eUserValueDataType(String(type)));
    norix60::UserList* list = value->AddUserList();
    for (const char* name : names) list->AddItem()->SetValue(name);
}

// Two rows from the pen, the upper one first, closed by the stepped outline of the
// default box with the divider from dividerStart.
void SteppedRows(Script& s, const std::function<void(Script&)>& upperRow, const std::function<void(Script&)>& lowerRow,
                 float dividerStart)
{
    // Both rows start at this x, so the pen is put back here before the lower row is drawn.
    const float rows = s.pen;
    upperRow(s);
    float upper = s.pen;
    lowerRow(s.At(rows));
    float lower = s.pen;
    // If the upper row ends at 5 and the lower at 3, the right edges stand at 5.5 for y 0 to 2 and
    // at 3.5 for y -2 to 0. The bottom line then ends at 3.5, the top line at 5.5, and the divider
    // at the longer 5.5.
    s.Line(lower + 0.5f, -2, lower + 0.5f, 0).Line(upper + 0.5f, 0, upper + 0.5f, 2).Line(0, -2, 0, 2);
    upper += 0.5f;
    lower += 0.5f;
    s.Line(0, -2, lower, -2).Line(dividerStart, 0, std::max(upper, lower), 0).Line(0, 2, upper, 2);
    s.At(std::max(upper, lower));
}

struct FrameCase {
    const char* name;
    std::function<void(Document&)> setup;
    std::function<void(Script&)> expected;
    // The sign of row0End picks the check: below zero both row ends must be -1, as in a frame with
    // one closed outline; otherwise both must be positive and the longer must equal the right
    // edge.
    float row0End, row1End, frameRight, frameTop, frameBottom;  // frameRight < 0: the pen of the script
};

// Frames of one to three compartments, each stroke where it should be.
std::vector<FrameCase> FrameCases()
{
    // Lambdas capture this by value because they run after the function has returned. The cell's
    // separator stands at 0.3 + symbol + 0.5, where the divider between two rows starts.
    const float symbol = Advance(74, 9, 1.2f);  // the position symbol's cell
    return {
        {"no compartment: the characteristic cell alone",
         [](Document&) {},
         [](Script& s) {
             // The symbol is 1.2 high and starts at y -0.6, half of that below the frame's middle
             // line at 0.
             s.At(0.3f).Glyph(74, 9, -0.6f, 1.2f);
             ClosedOutline(s, -1, 2);
         },
         -1, -1, -1, 1, -1},
        {"one compartment with datums",
         [](Document& d) {
             d.frame.SetCharacteristic(norix60::eAnn3DFCFFlatness);
             auto* c = d.Compartment("0.1");
             // With precision 2 and trailing zeros on, "0.1" is stroked as 0.10.
             c->SetPrecision(2);
             d.display.SetLeadingZero(1);
             d.display.SetTrailingZero(1);
             c->SetZoneShape(norix60::eAnn3DFCFZoneShapeDiameter);
             c->SetModifier(norix60::eAnn3DFCFModifierMMC);
             Document::Fill(c->AddPrimary(), {"A"});
             Document::Fill(c->AddSecondary(), {"B(M)"});
         },
         [](Script& s) {
             s.At(0.3f).Glyph(67, 9, -0.6f, 1.2f).Separator(-1, 2);
             s.Glyph(92, 1, -0.5f).Text(u"0.10", -0.5f).Gap(0.5f).Circled(45, -0.5f);
             s.Separator(-1, 2).Text(u"A", -0.5f).Separator(-1, 2).Text(u"B", -0.5f).Gap(0.5f).Circled(45, -0.5f);
             ClosedOutline(s, -1, 2);
         },
         -1, -1, -1, 1, -1},
        {"two compartments: a stepped outline",
         [](Document& d) {
             // Only the upper row gets a datum cell, so the rows end at different places. Their
             // middles are y 1 and -1, which puts text of height 1 at 0.5 and -1.5.
             Document::Fill(d.Compartment("0.2")->AddPrimary(), {"A"});
             d.Compartment("0.05");
         },
         [symbol](Script& s) {
             s.At(0.3f).Glyph(74, 9, -0.6f, 1.2f).Separator(-2, 4);
             SteppedRows(s, [](Script& row) { row.Text(u"0.2", 0.5f).Separator(0, 2).Text(u"A", 0.5f); },
                         [](Script& row) { row.Text(u"0.05", -1.5f); }, 0.3f + symbol + 0.5f);
         },
         0, 0, -1, 2, -2},
        {"two compartments sharing the frame's datums",
         [](Document& d) {
             // Datums on the frame itself, not on a compartment, get cells as high as both rows,
             // so the outline closes as one box and no row has an end of its own.
             d.Compartment("0.2")->SetModifier(norix60::eAnn3DFCFModifierMMC);
             d.Compartment("0.1");
             Document::Fill(d.frame.AddPrimary(), {"A"});
             Document::Fill(d.frame.AddTertiary(), {"C", "D"});
         },
         [symbol](Script& s) {
             s.At(0.3f).Glyph(74, 9, -0.6f, 1.2f).Separator(-2, 4);
             const float rows = s.pen;
             s.Text(u"0.2", 0.5f).Gap(0.5f).Circled(45, 0.5f);
             const float upper = s.pen;
             s.At(rows).Text(u"0.1", -1.5f);
             // The shared cells begin after the longer row, whichever that is.
             s.At(std::max(upper, s.pen));
             // Drawn before the separator, the divider already ends where that separator will
             // stand, 0.5 after the pen.
             s.Line(0.3f + symbol + 0.5f, 0, s.pen + 0.5f, 0);
             // The absent secondary datum leaves no empty cell: A is followed directly by the
             // tertiary cell, where C and D stand together with a glyph between them.
             s.Separator(-2, 4).Text(u"A", -0.6f).Separator(-2, 4).Text(u"C", -0.6f).Gap(0.2f);
             s.Glyph(13, 1, -0.6f).Text(u"D", -0.6f);
             ClosedOutline(s, -2, 4);
         },
         -1, -1, -1, 2, -2},
        {"three compartments: the third is not drawn",
         [](Document& d) {
             Document::Fill(d.Compartment("0.2")->AddPrimary(), {"A"});
             d.Compartment("0.05");
             // This value appears nowhere in the expected strokes, which are those of the
             // two-compartment case above.
             d.Compartment("9.99");
         },
         [symbol](Script& s) {
             s.At(0.3f).Glyph(74, 9, -0.6f, 1.2f).Separator(-2, 4);
             SteppedRows(s, [](Script& row) { row.Text(u"0.2", 0.5f).Separator(0, 2).Text(u"A", 0.5f); },
                         [](Script& row) { row.Text(u"0.05", -1.5f); }, 0.3f + symbol + 0.5f);
         },
         0, 0, -1, 2, -2},
        {"two characteristics, one per row, the divider from the left edge",
         [](Document& d) {
             AddCharacteristics(d.frame, {"position", "straightness"});
             d.Compartment("1");
             d.Compartment("2");
         },
         [](Script& s) {
             // The last name in the list is drawn first, in the lower row. The two y values are
             // the single-row -0.6 moved by -1 and by +1 to the middles of the rows.
             s.At(0.3f).Glyph(85, 9, -1.6f, 1.2f);
             const float second = s.pen;
             // The cell is as wide as the wider of the two symbols.
             s.At(0.3f).Glyph(74, 9, 0.4f, 1.2f).At(std::max(second, s.pen)).Separator(-2, 4);
             SteppedRows(s, [](Script& row) { row.Text(u"1", 0.5f); }, [](Script& row) { row.Text(u"2", -1.5f); }, 0);
         },
         0, 0, -1, 2, -2},
    };
}

void CheckFrames()
{
    for (const FrameCase& c : FrameCases()) {
        SCOPED_TRACE(c.name);
        Document doc;
        c.setup(doc);
        Script expected;
        c.expected(expected);
        Built b = Build(doc);
        // Strokes are matched within a small tolerance, whereas the frame's top, bottom and left
        // below must be exact.
        strokes::ExpectSameGlyph(b.Strokes(), expected.Strokes(), 1e-6f);
        const PMITessFcfFrame& f = *b.frame;
        EXPECT_FLOAT_EQ(f.frameRight, expected.pen);
        EXPECT_EQ(f.frameTop, c.frameTop);
        EXPECT_EQ(f.frameBottom, c.frameBottom);
        EXPECT_EQ(f.frameLeft, 0.0f);
        if (c.row0End < 0) {
            EXPECT_EQ(f.row0End, -1.0f);
            EXPECT_EQ(f.row1End, -1.0f);
        } else {
            // Each row ends at its own right edge; the frame at the longer one.
            EXPECT_GT(f.row0End, 0.0f);
            EXPECT_GT(f.row1End, 0.0f);
            EXPECT_FLOAT_EQ(std::max(f.row0End, f.row1End), f.frameRight);
            // The top edge lies at y 2 and the bottom edge at -2, so the last line found at each
            // height ends where that row ends. Equality is exact: the field and the stroke must
            // hold the same float.
            EXPECT_EQ(HorizontalLines(b.Strokes(), 2).back().second, f.row0End);
            EXPECT_EQ(HorizontalLines(b.Strokes(), -2).back().second, f.row1End);
        }
        EXPECT_EQ(f.beforeLeft, 0.0f);  // no text before: the frame's left edge
        EXPECT_EQ(doc.Geometries("Text_Stroking").size(), 0u);  // written by the driver, not here
    }
}

TEST(FeatureControlFrames, RowsAndTheirOutlines) { CheckFrames(); }

TEST(FeatureControlFrames, RowsAndTheirOutlinesUnderADecimalCommaLocale)
{
    // Under this locale the C library reads and prints numbers with a comma, so strtod would stop
    // at the point in "0.05". The same expected strokes must still come out.
    strokes::ProcessLocale german("de_DE.ISO-8859-1");
    // Without the locale the checks would only repeat the test above, so the test is skipped, not
    // passed.
    if (!german.Ok()) GTEST_SKIP() << "locale de_DE.ISO-8859-1 is not installed (scripts/setup.sh)";
    CheckFrames();
}

TEST(FeatureControlFrames, CharacteristicSymbols)
{
    // Each characteristic by its symbol, which is the symbol of its name in rich text.
    const std::pair<const char*, int> symbols[] = {
        {"profileOfALine", 75}, {"circularRunout", 72}, {"perpendicularity", 66}, {"position", 74},
        {"totalRunout", 84},    {"profileOfASurface", 68}, {"cylindricity", 71}, {"symmetry", 73},
        {"angularity", 65},     {"parallelism", 70},    {"concentricity", 82},   {"flatness", 67},
        {"circularity", 69},    {"straightness", 85},   {"axisIntersection", 74}, {"unset", 74},
    };
    for (auto [name, slot] : symbols) {
        SCOPED_TRACE(name);
        // The names axisIntersection and unset also draw slot 74, the symbol of position, so the
        // lookup by name is left out for them.
        if (slot != 74 || std::string(name) == "position") {
            String text(name);
            int style = 0, glyph = 0;
            morvane::SymbolNameToGlyph(text, &style, &glyph);
            EXPECT_EQ(style, 9);
            EXPECT_EQ(glyph, slot);
        }
        Document doc;
        doc.frame.SetCharacteristic(eAnn3DFCF(String(name)));
        Script expected;
        expected.At(0.3f).Glyph(slot, 9, -0.6f, 1.2f);
        const strokes::Glyph all = Build(doc).Strokes();
        // The outline follows the symbol in the stroke list, so only as many strokes as the symbol
        // has are compared.
        strokes::ExpectSameGlyph(strokes::Glyph(all.begin(), all.begin() + expected.Strokes().size()),
                                 expected.Strokes());
    }

    struct Case {
        const char* name;
        std::function<void(Document&)> setup;
        // Drawing runs from the end of the list to its start, so the last name comes first here.
        std::vector<std::pair<int, float>> drawn;  // slot and pen y, in the order drawn
        float cellEnd;                             // < 0: 0.3 plus the widest
    };
    const Case cases[] = {
        {"a list that is no list is not read",
         [](Document& d) {
             // Flatness is set so that a fallback to the frame's own characteristic shows as slot
             // 67, while reading the list would give 74.
             d.frame.SetCharacteristic(norix60::eAnn3DFCFFlatness);
             AddCharacteristics(d.frame, {"position"}, "string");
         },
         {{67, -0.6f}}, -1},
        {"an empty list is not read",
         [](Document& d) {
             d.frame.SetCharacteristic(norix60::eAnn3DFCFFlatness);
             AddCharacteristics(d.frame, {});
         },
         {{67, -0.6f}}, -1},
        {"several in one row share a line, the widest sets the cell",
         [](Document& d) { AddCharacteristics(d.frame, {"flatness", "cylindricity", "position"}); },
         {{74, -0.6f}, {71, -0.6f}, {67, -0.6f}}, -1},
        {"two user data both count",
         [](Document& d) {
             AddCharacteristics(d.frame, {"flatness"});
             AddCharacteristics(d.frame, {"symmetry"});
         },
         {{73, -0.6f}, {67, -0.6f}}, -1},
        {"three in two rows: the last below, the one before above, the first higher up",
         [](Document& d) {
             // Counting back from the last name, each symbol stands 2 higher, one row height:
             // -1.6, 0.4, then 2.4, which is above the frame's top at 2.
             AddCharacteristics(d.frame, {"flatness", "symmetry", "position"});
             d.Compartment("1");
             d.Compartment("2");
         },
         {{74, -1.6f}, {73, 0.4f}, {67, 2.4f}}, -1},
        {"one in two rows stands in the middle",
         [](Document& d) {
             // With no list there is one symbol for both rows, at the same -0.6 as in a frame of
             // one row.
             d.Compartment("1");
             d.Compartment("2");
         },
         {{74, -0.6f}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document doc;
        c.setup(doc);
        Script expected;
        float widest = 0.3f;
        for (auto [slot, y] : c.drawn) {
            // The pen returns to 0.3 for each symbol, so symbols in one row lie over each other
            // and the cell needs only the widest.
            expected.At(0.3f).Glyph(slot, 9, y, 1.2f);
            widest = std::max(widest, expected.pen);
        }
        Built b = Build(doc);
        const strokes::Glyph all = b.Strokes();
        const strokes::Glyph symbolsDrawn(all.begin(), all.begin() + expected.Strokes().size());
        strokes::ExpectSameGlyph(symbolsDrawn, expected.Strokes());
        // The cell's separator (or the right edge of a frame of the cell alone) stands
        // 0.5 after the widest symbol.
        const bool twoRows = doc.frame.NumberOfToleranceCompartments() >= 2;
        // Asking for the full height leaves out shorter verticals: -2 to 2 for two rows, -1 to 1
        // for one.
        const std::vector<float> lines = twoRows ? VerticalLines(all, -2, 2) : VerticalLines(all, -1, 1);
        ASSERT_FALSE(lines.empty());
        // The first line found is the wanted one because the separator, or the right edge of a
        // lone cell, is stroked before the left edge at 0.
        EXPECT_FLOAT_EQ(lines[0], widest + 0.5f);
    }
}

}  // namespace
