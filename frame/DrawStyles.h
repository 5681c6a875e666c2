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

}  // namespace morvane
