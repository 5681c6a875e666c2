#pragma once

// The arrowhead shapes of leaders. Each appends one continuous path, as x, y, z
// triples, about the tip T in the frame of the axis vector u (along the leader from
// the tip) and the cross vector v (u turned a right angle about z), both of the
// arrowhead's size and in the plane z = 0, so every point has the tip's z. The leader
// goes on from the last point appended. Filled shapes are their outline with a zigzag
// hatch inside.

#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Geometry.h"

namespace morvane {

// cos and sin of 0, 15, 30, ... 360 degrees, to nine decimals.
inline constexpr double kUnitCircle[25][2] = {
    {1, 0},
    {0.965925826, 0.258819045},
    {0.866025404, 0.5},
    {0.707106781, 0.707106781},
    {0.5, 0.866025404},
    {0.258819045, 0.965925826},
    {0, 1},
    {-0.258819045, 0.965925826},
    {-0.5, 0.866025404},
    {-0.707106781, 0.707106781},
    {-0.866025404, 0.5},
    {-0.965925826, 0.258819045},
    {-1, 0},
    {-0.965925826, -0.258819045},
    {-0.866025404, -0.5},
    {-0.707106781, -0.707106781},
    {-0.5, -0.866025404},
    {-0.258819045, -0.965925826},
    {0, -1},
    {0.258819045, -0.965925826},
    {0.5, -0.866025404},
    {0.707106781, -0.707106781},
    {0.866025404, -0.5},
    {0.965925826, -0.258819045},
    {1, 0},
};

// A square of side |u| centred on the tip (the box types).
void StrokeArrowheadBox(norix60::eAnn3DArrow type, const double tip[3], const norix_api::Vector& u,
                        const norix_api::Vector& v, norix_api::Array<double>& out);
// A circle of diameter |u| centred on the tip (the origin and dot types).
void StrokeArrowheadOriginOrDot(norix60::eAnn3DArrow type, const double tip[3], const norix_api::Vector& u,
                                const norix_api::Vector& v, norix_api::Array<double>& out);
// A bar across the leader through the tip and a stem behind it.
void StrokeArrowheadPlus(const double tip[3], const norix_api::Vector& u, const norix_api::Vector& v,
                         norix_api::Array<double>& out);
// One slash through the tip at 45 degrees to the leader.
void StrokeArrowheadCross(const double tip[3], const norix_api::Vector& u, const norix_api::Vector& v,
                          norix_api::Array<double>& out);
// Two slashes crossing at the tip.
void StrokeArrowheadX(const double tip[3], const norix_api::Vector& u, const norix_api::Vector& v,
                      norix_api::Array<double>& out);
// An integral sign across the tip.
void StrokeArrowheadIntegral(const double tip[3], const norix_api::Vector& u, const norix_api::Vector& v,
                             norix_api::Array<double>& out);
// A triangle with its base across the tip and its apex |u| along the leader; nothing
// when halfAngle is a right angle or more.
void StrokeArrowheadDatum(norix60::eAnn3DArrow type, double halfAngle, const double tip[3],
                          const norix_api::Vector& u, const norix_api::Vector& v, norix_api::Array<double>& out);
// The open, closed, solid and filled arrows, single or double, and every other type;
// nothing when halfAngle is a right angle or more.
void StrokeArrowheadArrow(norix60::eAnn3DArrow type, double halfAngle, const double tip[3],
                          const norix_api::Vector& u, const norix_api::Vector& v, norix_api::Array<double>& out);

}  // namespace morvane
