#pragma once

// Small conversions the feature converters share.

#include "frame/SharedFunctions.h"
#include "norix60/Model.h"

namespace morvane::features {

// The toolkit code of an enumeration value counted from first; -1 outside first..last.
inline int EnumCode(int value, int first, int last) { return value >= first && value <= last ? value - first : -1; }

inline double ScaleOf(int units)
{
    double scale = 1.0;
    UnitScale(units, scale);
    return scale;
}

inline void Put(const norix_api::Vector& v, double out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// The 16 values of the usage's transform column by column, the translation scaled;
// false without a transform.
inline bool TransformElements(norix60::StructureUsage* usage, double scale, double out[16])
{
    norix60::Transform* transform = usage ? usage->GetTransform() : nullptr;
    norix_api::Transf t;
    if (!transform || !transform->GetContent(t).Ok()) return false;
    double m[16];
    t.ToMatrix4x4(m);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[4 * c + r] = m[4 * r + c];
    for (int i = 12; i < 15; ++i) out[i] *= scale;
    return true;
}

// The target of an Implementation reference when it is of class cls; any other
// reference goes to the list.
inline norix_api::Object* ImplementationTarget(norix60::GDEReference* reference, norix_api::ClassId cls,
                                               norix_api::Array<norix60::GDEReference*>& references)
{
    if (reference->GetType() == norix60::eGDERelationshipTypeImplementation)
        if (norix_api::Object* target = reference->ResolveTargetURI(); target && target->Is(cls)) return target;
    references.Append(reference);
    return nullptr;
}

}  // namespace morvane::features
