// Outlines, anchors and display areas: the code of an origin anchor. Outlines and
// display-area groups are not written yet: an outline stays empty, and a display
// keeps its other attributes without its groups.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

norix_api::Result JTPMIWriterNew::ConvertAnnotationOutline(const norix60::AnnotationOutline*, TvxPMIAnnotationOutline*)
{
    return norix_api::Result();
}

void JTPMIWriterNew::ConvertDisplayAreaGeometryGroup(const norix60::Ann3DDisplayAreaGeometryGroup*,
                                                     TvxPMIDisplayAreaGeometryGroup*, const ElementIndex*)
{
}

void JTPMIWriterNew::MapOriginAnchor(norix60::eAnn3DOriginAnchorEnum value, int& code)
{
    // Row by row from the top left: TopLeft 0 ... BottomRight 8.
    const int position = static_cast<int>(norix60::eAnn3DOriginAnchorEnumValue(value));
    if (position >= norix60::eAnn3DOriginAnchorEnumTopLeft && position <= norix60::eAnn3DOriginAnchorEnumBottomRight)
        code = position - norix60::eAnn3DOriginAnchorEnumTopLeft;
}

}  // namespace morvane
