#pragma once

// Typed casts that test the class before they cast: for toolkit entities and for
// objects of the document model.

#include "norix_api/Object.h"
#include "tervex/Tvx.h"

namespace morvane {

// The entity as a T when it is one (or of a class derived from it), else null.
template <class T>
T* TvxCast(TvxEntity* entity)
{
    return entity && entity->isOfSubType(T::classTypeID()) ? static_cast<T*>(entity) : nullptr;
}

// The object as a T when it is one or of a subclass (Is), else null.
template <class T>
T* NxCast(norix_api::Object* object)
{
    return object && object->Is(T::kClassId) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* NxCast(const norix_api::Object* object)
{
    return object && object->Is(T::kClassId) ? static_cast<const T*>(object) : nullptr;
}

// The object as a T when it is of exactly that class (IsExactly), else null.
template <class T>
T* NxCastExactly(norix_api::Object* object)
{
    return object && object->IsExactly(T::kClassId) ? static_cast<T*>(object) : nullptr;
}

}  // namespace morvane
