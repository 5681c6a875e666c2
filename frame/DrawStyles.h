#pragma once

// The draw styles of reference geometry: the toolkit's draw type of each point and line
// style, and the style code the text properties of the display give it. The writer
// looks them up by style, the reader by draw type.

#include "norix60/Model.h"

namespace morvane {

struct DrawStyle {
    norix60::ePointStyleEnumValue point;  // Unset for a line style
    norix60::eLineStyleEnumValue line;    // Unset for a point style
    int drawType;
    int code;
};

// Every style with a draw type; null for another style or draw type.
const DrawStyle* DrawStyleOfPoint(norix60::ePointStyleEnumValue style);
const DrawStyle* DrawStyleOfLine(norix60::eLineStyleEnumValue style);
const DrawStyle* DrawStyleOfType(int drawType);

// The outline shapes of annotation displays: the toolkit's code of a shape is its
// position here, both ways.
inline constexpr norix60::eAnn3DOutlineEnumValue kOutlineShapes[] = {
    norix60::eAnn3DOutlineEnumBox,           norix60::eAnn3DOutlineEnumTriangle,
    norix60::eAnn3DOutlineEnumCircle,        norix60::eAnn3DOutlineEnumEllipse,
    norix60::eAnn3DOutlineEnumUnderline,     norix60::eAnn3DOutlineEnumSquare,
    norix60::eAnn3DOutlineEnumScoredCircle,  norix60::eAnn3DOutlineEnumDiamond,
    norix60::eAnn3DOutlineEnumFlagRight,     norix60::eAnn3DOutlineEnumFlagLeft,
    norix60::eAnn3DOutlineEnumFlagBoth,      norix60::eAnn3DOutlineEnumOblong,
    norix60::eAnn3DOutlineEnumOblongRight,   norix60::eAnn3DOutlineEnumOblongLeft,
    norix60::eAnn3DOutlineEnumSticking,      norix60::eAnn3DOutlineEnumSet,
    norix60::eAnn3DOutlineEnumFixedSupport,  norix60::eAnn3DOutlineEnumNota,
    norix60::eAnn3DOutlineEnumSymmetricalPart, norix60::eAnn3DOutlineEnumSymmetricalSet,
    norix60::eAnn3DOutlineEnumScoredRectangle, norix60::eAnn3DOutlineEnumParallelogram,
    norix60::eAnn3DOutlineEnumTriangleLeft,  norix60::eAnn3DOutlineEnumTriangleRight,
    norix60::eAnn3DOutlineEnumSquaredCircle,
};

}  // namespace morvane
