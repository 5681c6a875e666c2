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

// What the display says of its text's place: origin and direction, each when given,
// and the text's x axis. False when it gives neither: the text is not placed.
struct TextPlace {
    bool hasOrigin = false;
    bool hasDirection = false;
    Vector origin;
    Vector xAxis{1, 0, 0};
};

bool ReadTextPlace(const norix60::Ann3DDisplay& display, TextPlace& text)
{
    text.hasOrigin = display.HasTextOrigin();
    text.hasDirection = display.HasTextDirection();
    if (!text.hasOrigin && !text.hasDirection) return false;
    if (text.hasOrigin) text.origin = display.GetTextOrigin();
    Vector planeZ(0, 0, 1);
    if (const norix60::Plane* plane = display.GetDisplayPlane()) {
        text.xAxis = plane->GetXAxis();
        planeZ = plane->GetZAxis();
    }
    if (text.hasDirection) text.xAxis = TextXAxis(text.xAxis, planeZ, display.GetTextDirection());
    return true;
}

}  // namespace

int PMITessFrame::Place(Array<int>*, Array<float>* points, Array<float>* zList)
{
    PlaceInDisplayPlane(points, zList);
    return 1;
}

int PMITessFrame::PlaceInDisplayPlane(Array<float>* points, Array<float>* zList)
{
    TextPlace text;
    if (!display || !ReadTextPlace(*display, text)) return 1;

    // The plane is the same for every point: read once.
    PlaneFrame plane;
    const bool readable = ReadPlaneFrame(display, plane);
    const std::size_t count = points->Count() / 2;
    zList->Reserve(zList->Count() + count);
    bool flat = true;
    for (std::size_t i = 0; i < count; ++i) {
        Vector p((*points)[2 * i], (*points)[2 * i + 1], 0.0);
        if (readable) p = ToPlane(plane, text.origin, text.xAxis, text.hasOrigin, text.hasDirection, p);
        (*points)[2 * i] = static_cast<float>(p.x);
        (*points)[2 * i + 1] = static_cast<float>(p.y);
        zList->Append(static_cast<float>(p.z));
        if (p.z != 0.0) flat = false;
    }
    if (flat) zList->Clear();
    return 1;
}

int PMITessFrame::MapTextPoints(Array<double>* points, bool toText)
{
    TextPlace text;
    PlaneFrame plane;
    if (!display || !ReadTextPlace(*display, text) || !ReadPlaneFrame(display, plane)) return 0;
    // The placement is affine: the image of the text's origin and of its three axes.
    auto place = [&](const Vector& p) {
        return ToPlane(plane, text.origin, text.xAxis, text.hasOrigin, text.hasDirection, p);
    };
    const Vector t = place(Vector());
    const Vector a = place(Vector(1, 0, 0)) - t, b = place(Vector(0, 1, 0)) - t, c = place(Vector(0, 0, 1)) - t;
    const double det = a.Dot(b.Cross(c));
    if (toText && (det == 0.0 || !std::isfinite(det))) return 0;
    for (std::size_t i = 0; i + 3 <= points->Count(); i += 3) {
        Vector p((*points)[i], (*points)[i + 1], (*points)[i + 2]);
        if (toText) {
            // The inverse by Cramer's rule.
            const Vector d = p - t;
            p = Vector(d.Dot(b.Cross(c)), a.Dot(d.Cross(c)), a.Dot(b.Cross(d))) * (1.0 / det);
        } else {
            p = t + a * p.x + b * p.y + c * p.z;
        }
        (*points)[i] = p.x;
        (*points)[i + 1] = p.y;
        (*points)[i + 2] = p.z;
    }
    return 1;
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
