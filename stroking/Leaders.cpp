// The leaders of a display: cut back to the laid-out content, and given the arrowhead
// of their arrow type at their tip.

#include <cmath>

#include "norix60/Model.h"
#include "stroking/Arrowheads.h"
#include "stroking/PMITessFrame.h"

namespace morvane {

using norix_api::Array;
using norix_api::Vector;

namespace {

// A leader's polyline and the number of values per point: 2 for a flat polyline,
// else 3.
norix60::PolyLine* LeaderLine(const norix60::Ann3DLeader& leader, std::size_t* stride)
{
    auto* line = dynamic_cast<norix60::PolyLine*>(leader.GetCurve());
    if (line) *stride = line->GetDimension() == 2 ? 2 : 3;
    return line;
}

struct Point2 {
    double x;
    double y;
};

// The open box xMin < x < xMax, yMin < y < yMax.
struct Box {
    float xMin, xMax, yMax, yMin;

    bool Holds(const Point2& p) const { return xMin < p.x && p.x < xMax && yMin < p.y && p.y < yMax; }
    // Whether the segment from p to q meets one of the box's edges, ends included;
    // parallel segments never meet.
    bool Crossed(const Point2& p, const Point2& q) const
    {
        const Point2 corners[5] = {{xMin, yMin}, {xMax, yMin}, {xMax, yMax}, {xMin, yMax}, {xMin, yMin}};
        for (int e = 0; e < 4; ++e) {
            const Point2 a = corners[e];
            const Point2 b = corners[e + 1];
            const double dx = q.x - p.x, dy = q.y - p.y;
            const double ex = b.x - a.x, ey = b.y - a.y;
            const double cross = dx * ey - dy * ex;
            if (cross == 0.0) continue;
            const double t = ((a.x - p.x) * ey - (a.y - p.y) * ex) / cross;
            const double s = ((a.x - p.x) * dy - (a.y - p.y) * dx) / cross;
            if (t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0) return true;
        }
        return false;
    }
    bool Reached(const Point2& p, const Point2& q) const { return (Holds(p) && Holds(q)) || Crossed(p, q); }
};

// Where the segment from q back towards p reaches the box: on the vertical edge it
// points at, or on the top or bottom edge.
Point2 StubPoint(const Point2& p, const Point2& q, const Box& box)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    const double a = std::atan2(dy, dx);
    const double yEdge = a < 0 ? box.yMin : box.yMax;
    const double yEnd = p.y > q.y ? box.yMax : box.yMin;
    if (dx == 0.0) return {p.x, yEnd};
    const double m = dy / dx;
    if (p.x > q.x) {
        if (std::fabs(a) < 1e-6)
            return {std::fabs(box.xMin - p.x) > std::fabs(box.xMax - p.x) ? box.xMax : box.xMin, q.y};
        const double c = std::atan2(yEdge - q.y, box.xMax - q.x);
        if (std::fabs(c) >= std::fabs(a)) return {box.xMax, m * (box.xMax - q.x) + q.y};
        return {(yEnd - q.y) / m + q.x, yEnd};
    }
    const double c = std::atan2(yEdge - q.y, box.xMin - q.x);
    if (std::fabs(a) >= std::fabs(c)) return {box.xMin, m * (box.xMin - q.x) + q.y};
    return {(yEnd - q.y) / m + q.x, yEnd};
}

}  // namespace

void PMITessFrame::AddLeaderStub(float xMin, float xMax, float yMax, float yMin)
{
    if (!display || display->NumberOfLeaders() == 0) return;
    norix60::Ann3DLeader* leader = display->GetLeader(0);
    std::size_t stride = 3;
    norix60::PolyLine* line = leader ? LeaderLine(*leader, &stride) : nullptr;
    if (!line) return;
    auto get = [stride](const Array<double>& values, std::size_t i) {
        return Vector(values[i * stride], values[i * stride + 1], stride == 3 ? values[i * stride + 2] : 0.0);
    };
    auto put = [stride](Array<double>& values, std::size_t i, const Vector& p) {
        values[i * stride] = p.x;
        values[i * stride + 1] = p.y;
        if (stride == 3) values[i * stride + 2] = p.z;
    };
    // The box is in text coordinates and the leader in the display plane's: the leader
    // is cut in text coordinates, and what the cut moved goes back into the plane. Where
    // placement leaves the strokes as laid out, the two agree already.
    const Array<double> inPlane = line->GetPoints();
    const std::size_t n = inPlane.Count() / stride;
    Array<double> inText = inPlane;
    const TextFrame frame = ReadTextFrame();
    for (std::size_t i = 0; i < n; ++i) {
        Vector p = get(inPlane, i);
        if (!PlaneToText(frame, &p)) break;
        put(inText, i, p);
    }
    line->SetPoints(inText);
    BuildLeaderStub(leader, xMin, xMax, yMax, yMin);
    if (leader->GetCurve() != line) return;  // it began inside the box and lost its curve
    Array<double> cut = line->GetPoints();
    for (std::size_t i = 0; i < cut.Count() / stride; ++i) {
        Vector p = get(cut, i);
        if (i < n && p == get(inText, i)) p = get(inPlane, i);
        else TextToPlane(&p);
        put(cut, i, p);
    }
    line->SetPoints(cut);
}

void PMITessFrame::BuildLeaderStub(norix60::Ann3DLeader* leader, float xMin, float xMax, float yMax, float yMin)
{
    std::size_t stride = 3;
    norix60::PolyLine* line = leader ? LeaderLine(*leader, &stride) : nullptr;
    if (!line) return;
    Array<double> values = line->GetPoints();
    const std::size_t n = values.Count() / stride;
    if (n < 2) return;
    auto at = [&](std::size_t i) {
        return Point2{static_cast<float>(values[i * stride]), static_cast<float>(values[i * stride + 1])};
    };
    const Box box{xMin, xMax, yMax, yMin};
    if (box.Holds(at(0))) {
        leader->SetCurve(nullptr);
        return;
    }
    std::size_t found = 0;
    while (found + 1 < n && !box.Reached(at(found), at(found + 1))) ++found;
    const bool reached = found + 1 < n;
    const std::size_t i = reached ? found : n - 2;
    const Point2 p = at(i);
    const Point2 stub = StubPoint(p, at(i + 1), box);
    const double z = stride == 3 ? values[(i + 1) * 3 + 2] : 0.0;
    if (reached) {
        // Cut after the segment, ending on the box unless the cut falls on its start.
        values.Resize((i + 1) * stride);
        const double tolerance = 1e-7f;
        if (!(std::fabs(stub.x - p.x) < tolerance && std::fabs(stub.y - p.y) < tolerance)) {
            values.Append(stub.x);
            values.Append(stub.y);
            if (stride == 3) values.Append(z);
        }
    } else {
        // Stretched (or shortened) onto the box when its last segment points at it.
        if (!box.Reached(p, stub)) return;
        values[(n - 1) * stride] = stub.x;
        values[(n - 1) * stride + 1] = stub.y;
    }
    line->SetPoints(values);
}

void PMITessFrame::StrokeLeaders()
{
    if (!display) return;
    for (norix60::Ann3DLeader* leader : display->GetLeaders()) {
        std::size_t stride = 3;
        norix60::PolyLine* line = leader ? LeaderLine(*leader, &stride) : nullptr;
        if (!line) continue;
        const norix60::eAnn3DArrow type = leader->GetArrowType();
        if (type == norix60::eAnn3DArrowUnset || type == norix60::eAnn3DArrowNone) continue;
        const Array<double> values = line->GetPoints();
        // The tip and the point after it give the arrowhead's place and direction.
        if (values.Count() < 2 * stride) continue;
        const double halfAngle = leader->HasArrowAngle() ? leader->GetArrowAngle() / 2 : 0.26179938779914164;
        double size;
        if (type == norix60::eAnn3DArrowDot || type == norix60::eAnn3DArrowFilledDot)
            size = leader->HasDotDiameter() ? leader->GetDotDiameter() / 2 : 0.001;
        else
            size = leader->HasArrowLength() ? leader->GetArrowLength() : 0.002;
        const int sign = leader->GetArrowPlacement() == norix60::eAnn3DDimensionArrowPlacementOut ? -1 : 1;
        const double tip[3] = {values[0], values[1], stride == 3 ? values[2] : 0.0};
        const double next[3] = {values[stride], values[stride + 1], stride == 3 ? values[stride + 2] : 0.0};
        Array<double> head;
        StrokeArrowhead(type, size, halfAngle, sign, tip, next, head);

        // The arrowhead in place of the tip, then the rest of the leader.
        Array<double> stroked;
        stroked.Reserve(head.Count() / 3 * stride + values.Count() - stride);
        for (std::size_t k = 0; k + 2 < head.Count(); k += 3)
            for (std::size_t c = 0; c < stride; ++c) stroked.Append(head[k + c]);
        for (std::size_t k = stride; k < values.Count(); ++k) stroked.Append(values[k]);
        line->SetPoints(stroked);
    }
}

void PMITessFrame::StrokeArrowhead(norix60::eAnn3DArrow type, double size, double halfAngle, int sign,
                                   const double tip[3], const double next[3], Array<double>& out)
{
    // Along the leader and across it, in the plane z = 0; the direction is that of
    // the leader seen from above.
    const double a = std::atan2(next[1] - tip[1], next[0] - tip[0]);
    const Vector u(sign * size * std::cos(a), sign * size * std::sin(a), 0);
    const Vector v(-size * std::sin(a), size * std::cos(a), 0);
    const norix_api::String text = type.ToString().LowerCase();
    using namespace norix60;
    if (text.Find("box") >= 0) StrokeArrowheadBox(type, tip, u, v, out);
    else if (text.Find("origin") >= 0 || text.Find("dot") >= 0) StrokeArrowheadOriginOrDot(type, tip, u, v, out);
    else if (type == eAnn3DArrowPlus) StrokeArrowheadPlus(tip, u, v, out);
    else if (type == eAnn3DArrowCross) StrokeArrowheadCross(tip, u, v, out);
    else if (type == eAnn3DArrowX) StrokeArrowheadX(tip, u, v, out);
    else if (type == eAnn3DArrowIntegral) StrokeArrowheadIntegral(tip, u, v, out);
    else if (text.Find("datum") >= 0) StrokeArrowheadDatum(type, halfAngle, tip, u, v, out);
    else StrokeArrowheadArrow(type, halfAngle, tip, u, v, out);
}

}  // namespace morvane
