// The design features of a part view and the validation properties of a document.
// They come with the feature and validation conversions; until then a view has no
// feature descriptions and no validation property is collected or written.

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

void JTWriter::CollectValidationProperties() {}

void JTWriter::ConvertAssemblyValidation(norix60::ProductRevisionView*, TvxUnitHierarchy*) {}

}  // namespace morvane
