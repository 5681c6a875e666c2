// Entity3D::ResolveExternalRef: loading the file a representation refers to.

#include "ModelSupport.h"
#include "norix60/Model.h"

namespace norix60 {

using norix_api::Array;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

// The content goes beside the location as handles, where the representation's readers
// find it; a second call hands out what the first one loaded.
Result Entity3D::ResolveExternalRef(Array<Handle>& handles, const norix_api::Configuration*)
{
    if (norix_api::model::AccessorFails(this, "ResolveExternalRef")) return norix_api::model::Refused(this, "ResolveExternalRef");
    if (!HasExternalRefURI()) return Result(norix_api::kErrorNotSet, "the representation has no external reference");
    if (NumberOfHandles() != 0) {
        handles.Append(GetHandles());
        return Result();
    }
    std::string uri = GetExternalRefURI().ToUtf8();
    if (GetFormat() == eRepresentationFormatTypePLMXML) {
        std::size_t hash = uri.find('#');
        norix_api::Object* document = nullptr;
        Result r = norix_api::model::OpenExternalDocument(this, uri.substr(0, hash), document);
        if (!document) return r;
        norix_api::Object* target = document;
        if (hash != std::string::npos) {
            target = document->ResolveId(String(uri.substr(hash + 1)));
            if (!target) return Result(norix_api::kErrorUnresolved, String("the reference \"" + uri + "\" leads to no element"));
        }
        AddHandle(Handle(target));
        handles.Append(Handle(target));
        return Result();
    }
    // XT bodies go to the geometric kernel and JT files to the toolkit once their
    // stand-ins can read those files.
    return Result(norix_api::kErrorNotSupported, String("loading the external file " + uri + " is not available"));
}

}  // namespace norix60
