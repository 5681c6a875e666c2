// The outline of a feature control frame of one row band, and the all-around circle
// on its first leader.

#include <cmath>

#include "stroking/Arrowheads.h"
#include "stroking/FeatureControlFrame.h"
#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;

int PMITessFcfFrame::AdjustFrameGeometry(float* pen, float h, float w, float bottom, Array<int>* breaks,
                                         Array<float>* points, float height)
{
    if (!noFrameGeometry) {
        // The display's outline stays when the cells fit in it.
        if (static_cast<double>(*pen) <= mainRowRight) *pen += 0.5f;
        else DropFrameGeometry();
    }
    if (noFrameGeometry) {
        const float top = bottom + height;
        AddSeparatorLine(pen, h, w, height, bottom, 2, breaks, points);
        float left = 0.0f;
        AddSeparatorLine(&left, h, w, height, bottom, 1, breaks, points);
        AppendStroke({{0.0f, bottom}, {*pen, bottom}}, h, w, breaks, points);
        AppendStroke({{0.0f, top}, {*pen, top}}, h, w, breaks, points);
    }
    frameRight = *pen;
    frameTop = bottom + height;
    frameBottom = bottom;
    StrokeSideTexts(*pen, h, w, height, breaks, points, bottom + 0.5f);
    return 1;
}

void PMITessFcfFrame::StrokeAllAround(float height)
{
    const float r = height * 0.5f;
    if (!display || display->NumberOfLeaders() < 1) return;
    norix60::Ann3DLeader* leader = display->GetLeader(0);
    auto* line = leader ? dynamic_cast<norix60::PolyLine*>(leader->GetCurve()) : nullptr;
    if (!line) return;
    // Points of three values, or of two for a flat polyline (in the plane z = 0).
    const std::size_t stride = line->GetDimension() == 2 ? 2 : 3;
    const Array<double> values = line->GetPoints();
    const std::size_t n = values.Count() / stride;
    if (n < 3) return;
    auto at = [&](std::size_t i, std::size_t c) { return c < stride ? values[i * stride + c] : 0.0; };
    const std::size_t bend = n - 2;
    const double phi = std::atan2(at(bend, 1) - at(bend - 1, 1), at(bend, 0) - at(bend - 1, 0));
    // The circle turned with the segment that reaches the bend, centred on the bend.
    const double ux = r * std::cos(phi), uy = r * std::sin(phi);
    const double vx = -r * std::sin(phi), vy = r * std::cos(phi);

    Array<double> out;
    out.Reserve((n + 25) * stride);
    for (std::size_t k = 0; k < bend * stride; ++k) out.Append(values[k]);
    auto append = [&](double x, double y) {
        out.Append(x);
        out.Append(y);
        if (stride == 3) out.Append(at(bend, 2));
    };
    // From 180 degrees once round.
    for (int k = 0; k < 25; ++k) {
        const double c = kUnitCircle[(k + 12) % 24][0];
        const double s = kUnitCircle[(k + 12) % 24][1];
        append(at(bend, 0) + c * ux + s * vx, at(bend, 1) + c * uy + s * vy);
    }
    for (std::size_t p : {bend, bend + 1})
        for (std::size_t c = 0; c < stride; ++c) out.Append(values[p * stride + c]);
    line->SetPoints(out);
}

}  // namespace morvane
