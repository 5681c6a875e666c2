// The lines of an annotation display (leader lines, construction curves, point
// markers) as the entity's visual polylines. Not written yet: a display keeps its
// other attributes without them, and its text part has no extent.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

norix_api::Result JTPMIWriterNew::ConvertVisualPolylines(DisplayGeometry&, norix60::Ann3DDisplay*, TvxPMIAnnotation*,
                                                         double[4])
{
    return norix_api::Result();
}

}  // namespace morvane
