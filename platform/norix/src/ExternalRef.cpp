// Entity3D::ResolveExternalRef: loading the file a representation refers to.

#include "ModelSupport.h"
#include "norix60/Model.h"

namespace norix60 {

using norix_api::Array;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

Result Entity3D::ResolveExternalRef(Array<Handle>& handles, const norix_api::Configuration*)
{
    if (norix_api::model::AccessorFails(this, "ResolveExternalRef")) return norix_api::model::Refused(this, "ResolveExternalRef");
    if (!HasExternalRefURI()) return Result(norix_api::kErrorNotSet, "the representation has no external reference");
    handles = GetHandles();
    return Result(norix_api::kErrorNotSupported,
                  String("loading the external file ") + GetExternalRefURI() + " is not available");
}

}  // namespace norix60
