/*
 * Keeps one constant table that ties point styles and line styles to draw type numbers, and looks
 * it up in either direction. Each lookup scans the rows in order through one shared helper and
 * returns a pointer to the first match, or null when there is none. The rows are static, so a
 * returned pointer stays good and nobody has to free it.
 */
#include "frame/DrawStyles.h"

namespace morvane {

namespace {

using namespace norix60;

constexpr ePointStyleEnumValue kNoPoint = ePointStyleEnumUnset;
constexpr eLineStyleEnumValue kNoLine = eLineStyleEnumUnset;

// Every row sets either a point style or a line style and leaves the other unset. The third column
// holds no value twice, though it has gaps (7, 8, 13 and 51). The fourth does repeat: 1 stands in
// both the dashed line's row and the plain point's, and 0 in the solid line's and the last seven,
// so it cannot identify a row by itself.
const DrawStyle kDrawStyles[] = {
    {kNoPoint, eLineStyleEnumSolid, 0, 0},
    {kNoPoint, eLineStyleEnumDashed, 1, 1},
    {kNoPoint, eLineStyleEnumDotted, 2, 2},
    {kNoPoint, eLineStyleEnumDotDash, 3, 3},
    {kNoPoint, eLineStyleEnumPhantom, 4, 4},
    {kNoPoint, eLineStyleEnumLongDashed, 5, 5},
    {kNoPoint, eLineStyleEnumCentreline, 6, 6},
    {ePointStyleEnumPoint, kNoLine, 9, 1},
    {ePointStyleEnumDot, kNoLine, 10, 2},
    {ePointStyleEnumAsterisk, kNoLine, 11, 3},
    {ePointStyleEnumCircle, kNoLine, 12, 4},
    {ePointStyleEnumCross, kNoLine, 14, 6},
    {ePointStyleEnumGridPoint, kNoLine, 15, 7},
    {ePointStyleEnumSquare, kNoLine, 16, 8},
    {ePointStyleEnumTriangle, kNoLine, 17, 9},
    {ePointStyleEnumDiamond, kNoLine, 18, 10},
    {ePointStyleEnumCentreLine, kNoLine, 19, 11},
    {ePointStyleEnumAnchor, kNoLine, 20, 12},
    {ePointStyleEnumFilledCircle, kNoLine, 21, 13},
    {ePointStyleEnumFilledSquare, kNoLine, 22, 14},
    {ePointStyleEnumLargeFilledSquare, kNoLine, 23, 15},
    {ePointStyleEnumCircleInCircle, kNoLine, 24, 4},  // the code of a circle
    {ePointStyleEnumCircleInSquare, kNoLine, 25, 17},
    {ePointStyleEnumSquareInSquare, kNoLine, 26, 18},
    {ePointStyleEnumFilledLeftTriangle, kNoLine, 27, 19},
    {ePointStyleEnumFilledRightTriangle, kNoLine, 28, 20},
    {ePointStyleEnumFilledUpTriangle, kNoLine, 29, 21},
    {ePointStyleEnumFilledDownTriangle, kNoLine, 30, 22},
    {ePointStyleEnumFilledLeftTriangleInCircle, kNoLine, 31, 23},
    {ePointStyleEnumFilledRightTriangleInCircle, kNoLine, 32, 24},
    {ePointStyleEnumFilledUpTriangleInCircle, kNoLine, 33, 25},
    {ePointStyleEnumFilledDownTriangleInCircle, kNoLine, 34, 26},
    {ePointStyleEnumFilledLeftTriangleInSquare, kNoLine, 35, 27},
    {ePointStyleEnumFilledRightTriangleInSquare, kNoLine, 36, 28},
    {ePointStyleEnumFilledUpTriangleInSquare, kNoLine, 37, 29},
    {ePointStyleEnumFilledDownTriangleInSquare, kNoLine, 38, 30},
    {ePointStyleEnumRoundedCross, kNoLine, 39, 31},
    {ePointStyleEnumFilledDiamond, kNoLine, 40, 32},
    {ePointStyleEnumUpDownTriangles, kNoLine, 41, 33},
    {ePointStyleEnumLeftRightTriangles, kNoLine, 42, 34},
    {ePointStyleEnumSmallWheel, kNoLine, 43, 35},
    {ePointStyleEnumLargeWheel, kNoLine, 44, 36},
    {ePointStyleEnumHollowCircle, kNoLine, 45, 37},
    {ePointStyleEnumArcEndPoint, kNoLine, 46, 38},
    {ePointStyleEnumBigAsterisk, kNoLine, 47, 39},
    {ePointStyleEnumLineInCircle, kNoLine, 48, 40},
    {ePointStyleEnumPlusInCircle, kNoLine, 49, 41},
    {ePointStyleEnumCentreOfRotation, kNoLine, 50, 42},
    {kNoPoint, eLineStyleEnumLongDashedDotted, 52, 0},
    {kNoPoint, eLineStyleEnumLongDashedDoubleDotted, 53, 0},
    {kNoPoint, eLineStyleEnumLongDashedTripleDotted, 54, 0},
    {kNoPoint, eLineStyleEnumLongDashedDoubleShortDashed, 55, 0},
    {kNoPoint, eLineStyleEnumUndulating, 56, 0},
    {kNoPoint, eLineStyleEnumSolidWithZigzags, 57, 0},
    {kNoPoint, eLineStyleEnumRailway, 58, 0},
};

// A linear scan in which the earliest matching row wins.
template <class Match>
const DrawStyle* Find(Match match)
{
    for (const DrawStyle& row : kDrawStyles)
        if (match(row)) return &row;
    return nullptr;
}

}  // namespace

// The unset value must be turned away first: every line row carries it as its point, so a search
// for it would return the solid line's row.
const DrawStyle* DrawStyleOfPoint(ePointStyleEnumValue style)
{
    return style == kNoPoint ? nullptr : Find([style](const DrawStyle& r) { return r.point == style; });
}

// Unset is refused here too, since it would match the first point row.
const DrawStyle* DrawStyleOfLine(eLineStyleEnumValue style)
{
    return style == kNoLine ? nullptr : Find([style](const DrawStyle& r) { return r.line == style; });
}

// The row found may be a point's or a line's, so the caller has to see which of the two is set. A
// number without a row, such as 51, gives null.
const DrawStyle* DrawStyleOfType(int drawType)
{
    return Find([drawType](const DrawStyle& r) { return r.drawType == drawType; });
}

}  // namespace morvane
