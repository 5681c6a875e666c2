// References of PMI entities to geometry and other PMI, and location paths. Only the
// relationship kind of a reference is worked out yet: nothing is written for them.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

using norix_api::Result;

Result JTPMIWriterNew::ConvertAttachedReference(norix60::GDEReference* reference, TvxPMIEntity* entity)
{
    if (!reference) return Result();
    return ConvertGDEReference(reference, entity, RelationshipKind(reference));
}

Result JTPMIWriterNew::ConvertGDEReference(norix60::GDEReference*, TvxPMIEntity*, int) { return Result(); }

Result JTPMIWriterNew::ConvertIntersectionReference(norix60::Ann3DIntersectionReference*, TvxPMIAnnotation*)
{
    return Result();
}

void JTPMIWriterNew::ParseLocation(norix_api::String*, TvxPMIEntity*, int, TvxUnitHierarchy*) {}

}  // namespace morvane
