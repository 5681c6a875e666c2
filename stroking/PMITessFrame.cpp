/*
 * Turns an annotation's display into polylines: metrics are read at construction, then one pass
 * lays out strokes, places them, trims and tips the leaders, and stores the text strokes under the
 * display. Strokes travel as breaks, x, y pairs and optional z values. With a null display the
 * metrics stay as they were and no text geometry is written.
 */
#include "stroking/PMITessFrame.h"

#include "norix60/Model.h"
#include "stroking/TextStroking.h"

namespace morvane {

using norix_api::Array;

namespace {

// Height, width and spacing of a display; the line spacing is the caller's.
void ReadHeightWidthSpacing(const norix60::Ann3DDisplay& display, TextMetrics& metrics)
{
    metrics.textHeight = display.GetTextHeight();
    // The aspect is height over width: height 3 with aspect 1.5 gives width 2; without one the
    // cell is square.
    metrics.textWidth = display.HasTextAspect() ? metrics.textHeight / display.GetTextAspect() : metrics.textHeight;
    metrics.spaceFactor = display.HasSpaceFactor() ? display.GetSpaceFactor() : 0.2;
}

}  // namespace

PMITessFrame::PMITessFrame(norix_api::Object* annotation_, norix60::Ann3DDisplay* display_)
    : annotation(annotation_), display(display_)
{
    ReadDisplayMetrics(display_);
}

PMITessFrame::~PMITessFrame() = default;

void PMITessFrame::ReadDisplayMetrics(const norix60::Ann3DDisplay* from)
{
    if (!from) return;
    ReadHeightWidthSpacing(*from, *this);
    // Added to the spacing already held, so a second call would count the factor again.
    if (from->HasLineFactor()) lineSpacing += from->GetLineFactor();
}

int PMITessFrame::AddLeaderStubs() { return 1; }

int PMITessFrame::Tessellate()
{
    Array<int> breaks;
    Array<float> points;
    Array<float> zList;
    BuildContent(&breaks, &points);
    Place(&breaks, &points, &zList);
    // Must precede StrokeLeaders, which replaces the tip that the cut starts from with arrowhead
    // points.
    const int result = AddLeaderStubs();
    StrokeLeaders();
    WriteTextStroking(&breaks, &points, &zList);
    return result;
}

void PMITessFrame::WriteTextStroking(const Array<int>* breaks, const Array<float>* points, const Array<float>* zList)
{
    if (!display) return;
    auto* geometry = new norix60::ConstructionGeometry(display);
    if (!geometry) return;
    geometry->SetName("Text_Stroking");
    const bool flat = zList->IsEmpty();
    std::size_t pointCount = points->Count() / 2;
    // A short z list limits the points: 10 points with 8 z values leave 8.
    if (!flat && zList->Count() < pointCount) pointCount = zList->Count();
    ForEachStroke(*breaks, pointCount, [&](std::size_t first, std::size_t end) {
        Array<double> values;
        values.Reserve((end - first) * (flat ? 2 : 3));
        for (std::size_t p = first; p < end; ++p) {
            values.Append((*points)[2 * p]);
            values.Append((*points)[2 * p + 1]);
            if (!flat) values.Append((*zList)[p]);
        }
        auto* line = new norix60::PolyLine(geometry);
        if (!line) return;
        line->SetPoints(values);
        line->SetDimension(flat ? 2 : 3);
    });
}

}  // namespace morvane
