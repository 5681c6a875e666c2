// Outlines, anchors and display areas: the code of an origin anchor.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

void JTPMIWriterNew::MapOriginAnchor(norix60::eAnn3DOriginAnchorEnum value, int& code)
{
    // Row by row from the top left: TopLeft 0 ... BottomRight 8.
    const int position = static_cast<int>(norix60::eAnn3DOriginAnchorEnumValue(value));
    if (position >= norix60::eAnn3DOriginAnchorEnumTopLeft && position <= norix60::eAnn3DOriginAnchorEnumBottomRight)
        code = position - norix60::eAnn3DOriginAnchorEnumTopLeft;
}

}  // namespace morvane
