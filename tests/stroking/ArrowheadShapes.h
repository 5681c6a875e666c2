#pragma once

// The arrowhead of each arrow type that draws one, at the tip (0, 0, 0) of a leader
// going on along x, of size 0.002 (an arrow's length; half a dot's diameter) and
// half-angle 15 degrees: its point count, first point and last point.

#include <cstddef>

#include "norix_api/Geometry.h"

namespace strokingtest {

struct ArrowheadShape {
    const char* type;
    std::size_t count;
    norix_api::Vector first;
    norix_api::Vector last;
};

inline const ArrowheadShape kArrowheadShapes[] = {
    {"box", 7, {0.001, 0, 0}, {0, 0, 0}},
    {"solidBox", 6, {0.001, 0, 0}, {0.001, 0, 0}},
    {"filledBox", 45, {-0.001, -0.001, 0}, {0.001, 0, 0}},
    {"origin", 26, {0.001, 0, 0}, {0, 0, 0}},
    {"dot", 26, {0.001, 0, 0}, {0.001, 0, 0}},
    {"solidOrigin", 26, {0.001, 0, 0}, {0.001, 0, 0}},
    {"xOrigin", 30, {0.001, 0, 0}, {0.001, 0, 0}},
    {"filledOrigin", 50, {-0.000965925826, 0.000258819045, 0}, {0.001, 0, 0}},
    {"filledDot", 50, {-0.000965925826, 0.000258819045, 0}, {0.001, 0, 0}},
    {"plus", 4, {0, 0.001, 0}, {-0.001, 0, 0}},
    {"cross", 3, {-0.000707106781, -0.000707106781, 0}, {0, 0, 0}},
    {"x", 6, {-0.000707106781, -0.000707106781, 0}, {0, 0, 0}},
    {"integral", 34, {0.000707106781, 0.002707106781, 0}, {0, 0, 0}},
    {"datum", 4, {0.002, 0, 0}, {0.002, 0, 0}},
    {"filledDatum", 42, {0.0019, 0.0000268, 0}, {0.002, 0, 0}},
    {"open", 4, {0.0020706, 0.0005359, 0}, {0, 0, 0}},
    {"closed", 4, {0, 0, 0}, {0, 0, 0}},
    {"closedSolid", 5, {0.002, 0, 0}, {0.002, 0, 0}},
    {"filled", 43, {0.000103528, 0.0000267949, 0}, {0.002, 0, 0}},
    {"openDouble", 9, {0.0020706, 0.0005359, 0}, {0.002, 0, 0}},
    {"closedDouble", 9, {0, 0, 0}, {0.002, 0, 0}},
    {"closedDoubleSolid", 11, {0.002, 0, 0}, {0.004, 0, 0}},
    {"filledDouble", 87, {0.000103528, 0.0000267949, 0}, {0.004, 0, 0}},
    // The other arrow types draw open arrows.
    {"wedge", 4, {0.0020706, 0.0005359, 0}, {0, 0, 0}},
    {"roundBackDart", 4, {0.0020706, 0.0005359, 0}, {0, 0, 0}},
    {"solidRoundBackDart", 4, {0.0020706, 0.0005359, 0}, {0, 0, 0}},
    {"filledRoundBackDart", 4, {0.0020706, 0.0005359, 0}, {0, 0, 0}},
};

}  // namespace strokingtest
