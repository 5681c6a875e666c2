// Placement of a frame's strokes in the display plane, by the display's text origin
// and text direction.

#include <algorithm>
#include <cmath>

#include "norix60/Model.h"
#include "stroking/PMITessFrame.h"

namespace morvane {

using norix_api::Array;
using norix_api::Vector;

namespace {

// The display plane: its origin and unit axes; model space without a plane.
struct PlaneFrame {
    Vector origin;
    Vector x{1, 0, 0};
    Vector y{0, 1, 0};
    Vector z{0, 0, 1};
};

// False when the plane's origin or axes cannot be read.
bool ReadPlaneFrame(const norix60::Ann3DDisplay* display, PlaneFrame& frame)
{
    const norix60::Plane* plane = display ? display->GetDisplayPlane() : nullptr;
    if (!plane) return true;
    norix_api::Result result;
    if (!result.Merge(plane->GetOrigin(frame.origin)).Ok()) return false;
    if (!result.Merge(plane->GetXAxis(frame.x)).Ok()) return false;
    if (!result.Merge(plane->GetZAxis(frame.z)).Ok()) return false;
    frame.x.Normalise();
    frame.z.Normalise();
    frame.y = frame.z.Cross(frame.x);
    return true;
}

// A point (x along the text, y up the text, z off the plane) in plane coordinates.
Vector ToPlane(const PlaneFrame& plane, const Vector& textOrigin, const Vector& textXAxis, bool hasOrigin,
               bool hasDirection, const Vector& p)
{
    const Vector& origin = hasOrigin ? textOrigin : plane.origin;
    const Vector& along = hasDirection ? textXAxis : plane.x;
    const Vector up = plane.z.Cross(along);
    const Vector d = origin + along * p.x + up * p.y + plane.z * p.z - plane.origin;
    return {plane.x.Dot(d), plane.y.Dot(d), plane.z.Dot(d)};
}

// v turned by angle about the unit axis k, counter-clockwise seen from its tip.
Vector Turned(const Vector& v, const Vector& k, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1.0 - c));
}

// The text's x axis: the plane's x axis turned about the plane's normal by the angle
// of the direction from (1, 0, 0), a direction below the x axis turning the other
// way. A direction of no length turns nothing.
Vector TextXAxis(const Vector& planeX, Vector normal, Vector direction)
{
    if (!direction.Normalise() || direction == Vector(1, 0, 0)) return planeX;
    double angle = std::acos(std::clamp(direction.Dot(Vector(1, 0, 0)), -1.0, 1.0));
    if (direction.y < 0) angle = -angle;
    normal.Normalise();
    return Turned(planeX, normal, angle);
}

// The display's text origin and text x axis, as placement uses them.
struct TextPlacement {
    bool hasOrigin = false;
    bool hasDirection = false;
    Vector origin;
    Vector xAxis{1, 0, 0};
};

TextPlacement ReadTextPlacement(const norix60::Ann3DDisplay& display)
{
    TextPlacement t;
    t.hasOrigin = display.HasTextOrigin();
    t.hasDirection = display.HasTextDirection();
    if (t.hasOrigin) t.origin = display.GetTextOrigin();
    Vector planeZ(0, 0, 1);
    if (const norix60::Plane* plane = display.GetDisplayPlane()) {
        t.xAxis = plane->GetXAxis();
        planeZ = plane->GetZAxis();
    }
    if (t.hasDirection) t.xAxis = TextXAxis(t.xAxis, planeZ, display.GetTextDirection());
    return t;
}

}  // namespace

int PMITessFrame::Place(Array<int>*, Array<float>* points, Array<float>* zList)
{
    PlaceInDisplayPlane(points, zList);
    return 1;
}

int PMITessFrame::PlaceInDisplayPlane(Array<float>* points, Array<float>* zList)
{
    if (!display) return 1;
    const TextPlacement text = ReadTextPlacement(*display);
    const bool hasOrigin = text.hasOrigin;
    const bool hasDirection = text.hasDirection;
    if (!hasOrigin && !hasDirection) return 1;
    const Vector& textOrigin = text.origin;
    const Vector& textXAxis = text.xAxis;

    // The plane is the same for every point: read once.
    PlaneFrame plane;
    const bool readable = ReadPlaneFrame(display, plane);
    const std::size_t count = points->Count() / 2;
    zList->Reserve(zList->Count() + count);
    bool flat = true;
    for (std::size_t i = 0; i < count; ++i) {
        Vector p((*points)[2 * i], (*points)[2 * i + 1], 0.0);
        if (readable) p = ToPlane(plane, textOrigin, textXAxis, hasOrigin, hasDirection, p);
        (*points)[2 * i] = static_cast<float>(p.x);
        (*points)[2 * i + 1] = static_cast<float>(p.y);
        zList->Append(static_cast<float>(p.z));
        if (p.z != 0.0) flat = false;
    }
    if (flat) zList->Clear();
    return 1;
}

bool PMITessFrame::TextToPlane(Vector* point)
{
    if (!display) return false;
    const TextPlacement text = ReadTextPlacement(*display);
    return BuildPlacementTransform(point, text.origin, text.xAxis, text.hasOrigin, text.hasDirection) == 1;
}

PMITessFrame::TextFrame PMITessFrame::ReadTextFrame()
{
    TextFrame frame;
    frame.axes[0] = {1, 0, 0};
    frame.axes[1] = {0, 1, 0};
    frame.axes[2] = {0, 0, 1};
    if (!TextToPlane(&frame.origin)) return frame;
    for (Vector& axis : frame.axes) {
        if (!TextToPlane(&axis)) return frame;
        axis = axis - frame.origin;
    }
    frame.placed = true;
    return frame;
}

bool PMITessFrame::PlaneToText(const TextFrame& frame, Vector* point)
{
    if (!frame.placed) return false;
    const Vector d = *point - frame.origin;
    double c[3];
    for (int k = 0; k < 3; ++k) {
        const double squared = frame.axes[k].Dot(frame.axes[k]);
        if (squared == 0.0) return false;
        c[k] = d.Dot(frame.axes[k]) / squared;
    }
    *point = Vector(c[0], c[1], c[2]);
    return true;
}

int PMITessFrame::BuildPlacementTransform(Vector* point, const Vector& textOrigin, const Vector& textXAxis,
                                          int hasOrigin, int hasDirection)
{
    if (!hasOrigin && !hasDirection) return 0;
    PlaneFrame plane;
    if (!ReadPlaneFrame(display, plane)) return 0;
    *point = ToPlane(plane, textOrigin, textXAxis, hasOrigin, hasDirection, *point);
    return 1;
}

}  // namespace morvane
