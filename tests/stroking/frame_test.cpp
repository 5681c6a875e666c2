// The stroking frame: text metrics read from a display, and the "Text_Stroking"
// polylines written under it from a stroke list.

#include <memory>
#include <optional>

#include "Strokes.h"
#include "norix60/Model.h"
#include "stroking/PMITessFrame.h"
#include "stroking/TextStroking.h"

namespace {

using morvane::PMITessFrame;
using morvane::PMITessTextFrame;
using norix_api::Array;

// A field left empty means that the setter is not called at all, which is how the tests tell an
// absent value from one that equals the default.
struct Metrics {
    std::optional<double> height, aspect, space, line;
};

// The caller must keep the returned pointer for as long as a frame uses the display, since the
// frames get it as a raw pointer.
std::unique_ptr<norix60::Ann3DDisplay> Display(const Metrics& m)
{
    auto display = std::make_unique<norix60::Ann3DDisplay>();
    if (m.height) display->SetTextHeight(*m.height);
    if (m.aspect) display->SetTextAspect(*m.aspect);
    if (m.space) display->SetSpaceFactor(*m.space);
    if (m.line) display->SetLineFactor(*m.line);
    return display;
}

TEST(StrokingFrame, MetricsComeFromTheDisplay)
{
    struct Case {
        const char* name;
        Metrics display;
        double height, width, space, line;
    };
    // The width is the height divided by the aspect: 2.0 / 0.5 = 4.0, and the height itself when
    // no aspect is set. A space factor replaces the default 0.2, while a line factor is added to
    // the default 1.5, so 0.5 gives 2.0.
    const Case cases[] = {
        {"height and aspect", {2.0, 0.5, {}, {}}, 2.0, 4.0, 0.2, 1.5},
        {"height alone", {3.0, {}, {}, {}}, 3.0, 3.0, 0.2, 1.5},
        {"spacing and line factor", {1.0, {}, 0.4, 0.5}, 1.0, 1.0, 0.4, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto display = Display(c.display);
        PMITessTextFrame frame(nullptr, display.get());
        EXPECT_DOUBLE_EQ(frame.textHeight, c.height);
        EXPECT_DOUBLE_EQ(frame.textWidth, c.width);
        EXPECT_DOUBLE_EQ(frame.spaceFactor, c.space);
        EXPECT_DOUBLE_EQ(frame.lineSpacing, c.line);
        EXPECT_EQ(frame.fixedPitch, 0);
    }
    PMITessTextFrame bare;
    EXPECT_EQ(bare.textHeight, 1.0);
    EXPECT_EQ(bare.textWidth, 1.0);
    EXPECT_EQ(bare.spaceFactor, 0.2);
    EXPECT_EQ(bare.lineSpacing, 1.5);
}

// The line spacing accumulates: 1.5 becomes 2.0 in the constructor and 2.5 on the second read. A
// null display leaves it as it is. Reading a display twice into one frame therefore changes the
// layout.
TEST(StrokingFrame, ReadingMetricsAgainAddsTheLineFactorAgain)
{
    auto display = Display({1.0, {}, {}, 0.5});
    PMITessTextFrame frame(nullptr, display.get());
    EXPECT_DOUBLE_EQ(frame.lineSpacing, 2.0);
    frame.ReadDisplayMetrics(display.get());
    EXPECT_DOUBLE_EQ(frame.lineSpacing, 2.5);
    frame.ReadDisplayMetrics(nullptr);
    EXPECT_DOUBLE_EQ(frame.lineSpacing, 2.5);

    // The reader's way: a text frame without display, then the metrics of a display
    // of aspect 1 and the text's height.
    PMITessTextFrame text;
    // Set beforehand to show that reading overwrites it: a display without a space factor puts 0.2
    // back. The line spacing stays at 1.5, as there is no factor to add.
    text.spaceFactor = 0.7;
    auto box = Display({0.004, 1.0, {}, {}});
    text.ReadDisplayMetrics(box.get());
    EXPECT_DOUBLE_EQ(text.textHeight, 0.004);
    EXPECT_DOUBLE_EQ(text.textWidth, 0.004);
    EXPECT_DOUBLE_EQ(text.spaceFactor, 0.2);
    EXPECT_DOUBLE_EQ(text.lineSpacing, 1.5);
}

// A frame that lays out a fixed stroke list.
class FixedFrame : public PMITessFrame {
public:
    FixedFrame(norix60::Ann3DDisplay* display, Array<int> breaks, Array<float> points, Array<float> z = {})
        : PMITessFrame(nullptr, display), breaks_(std::move(breaks)), points_(std::move(points)), z_(std::move(z))
    {
    }
    int BuildContent(Array<int>* breaks, Array<float>* points) override
    {
        *breaks = breaks_;
        *points = points_;
        return 0;
    }
    // The breaks and points stay as BuildContent left them. The z list decides the dimension of
    // the polylines: empty gives 2, and one z per point gives 3.
    int Place(Array<int>*, Array<float>*, Array<float>* zList) override
    {
        *zList = z_;
        return 1;
    }
    // The value 7 differs from what the other two steps return, so seeing it come out of
    // Tessellate shows which step's result is passed on.
    int AddLeaderStubs() override { return 7; }

private:
    Array<int> breaks_;
    Array<float> points_;
    Array<float> z_;
};

// The polylines of the display's "Text_Stroking" geometries: one text per polyline,
// "dimension: values".
std::vector<std::string> Written(norix60::Ann3DDisplay& display, int* geometries)
{
    std::vector<std::string> out;
    *geometries = 0;
    for (norix60::ConstructionGeometry* g : display.GetGeometries()) {
        if (g->GetName() != "Text_Stroking") continue;
        ++*geometries;
        for (norix60::Curve* c : g->GetCurves()) {
            auto* line = dynamic_cast<norix60::PolyLine*>(c);
            if (!line) continue;
            // A polyline without points yields just "2:", so an empty stroke still shows up in the
            // expected lists.
            std::string text = std::to_string(line->GetDimension()) + ":";
            for (double v : line->GetPoints()) text += " " + testing::PrintToString(v);
            out.push_back(text);
        }
    }
    return out;
}

TEST(StrokingFrame, WritesOnePolylinePerStroke)
{
    const Array<float> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* name;
        Array<int> breaks;
        Array<float> z;
        std::vector<std::string> lines;
    };
    // The ten values are five points, and breaks count points. An empty stroke still makes a
    // polyline. An end before the current start is dropped: after 4 the 2 is skipped, and the next
    // stroke runs from point 4 to 5. An end beyond the data is cut to it, so 9 acts as 5. With a z
    // list each point is written as x, y, z.
    const Case cases[] = {
        {"no stroke", {0}, {}, {}},
        {"an empty stroke", {0, 3, 3, 5}, {}, {"2: 0 1 2 3 4 5", "2:", "2: 6 7 8 9"}},
        {"a decreasing end", {0, 4, 2, 5}, {}, {"2: 0 1 2 3 4 5 6 7", "2: 8 9"}},
        {"ends past the points", {0, 2, 9}, {}, {"2: 0 1 2 3", "2: 4 5 6 7 8 9"}},
        {"placed in space", {0, 2, 5}, {0.5f, 1, 2, 3, 4}, {"3: 0 1 0.5 2 3 1", "3: 4 5 2 6 7 3 8 9 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh display per case, since the count of geometries below would otherwise include
        // those of earlier cases.
        norix60::Ann3DDisplay display;
        FixedFrame frame(&display, c.breaks, ten, c.z);
        EXPECT_EQ(frame.Tessellate(), 7);  // the leader stubs' result
        int geometries = 0;
        EXPECT_EQ(Written(display, &geometries), c.lines);
        EXPECT_EQ(geometries, 1);  // made also when no stroke follows
    }
}

TEST(StrokingFrame, NoDisplayNoGeometry)
{
    FixedFrame frame(nullptr, {0, 2}, {0, 1, 2, 3});
    EXPECT_EQ(frame.Tessellate(), 7);
}

TEST(StrokingFrame, StrokeListsAsPointRanges)
{
    // The reader cuts the strokes of a text frame into polylines by the same rule.
    std::vector<std::pair<size_t, size_t>> ranges;
    // Here six points exist. The end 1 lies before the start 5 and is skipped, and the end 7 is
    // cut to 6, so the last range is 5 to 6.
    morvane::ForEachStroke(Array<int>{0, 3, 3, 5, 1, 7}, 6,
                           [&](size_t first, size_t end) { ranges.emplace_back(first, end); });
    EXPECT_EQ(ranges, (std::vector<std::pair<size_t, size_t>>{{0, 3}, {3, 3}, {3, 5}, {5, 6}}));
}

}  // namespace
