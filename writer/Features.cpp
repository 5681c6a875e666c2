// The design features of a part view. They come with the feature conversion; until
// then a view has no feature descriptions.

#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;

Result JTWriter::GetFeatureDescriptions(norix60::ProductRevisionView*, Array<Object*>& out)
{
    out.Clear();
    return Result();
}

Result JTWriter::ConvertFeatureGroup(Object*, TvxUnitHierarchy*) { return Result(); }

}  // namespace morvane
