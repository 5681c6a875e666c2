// Leaders of an annotation display, and the map of line types that leaders, outlines
// and symbols share. The leaders themselves are not written yet: a display keeps its
// other attributes without them.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

using norix_api::Result;

Result JTPMIWriterNew::ConvertLeader(const norix60::Ann3DLeader*, TvxPMIAnnotation*) { return Result(); }

int JTPMIWriterNew::MapLineType(norix60::eAnn3DLineType value, int& code)
{
    // LongDashed 1 ... Railway 14: the enumeration's order after Unset.
    const int position = static_cast<int>(norix60::eAnn3DLineTypeValue(value));
    if (position < norix60::eAnn3DLineTypeLongDashed || position > norix60::eAnn3DLineTypeRailway) return 0;
    code = position - norix60::eAnn3DLineTypeLongDashed + 1;
    return 1;
}

}  // namespace morvane
