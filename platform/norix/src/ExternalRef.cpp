// Entity3D::ResolveExternalRef: loading the file a representation refers to.

#include <cstdint>
#include <filesystem>
#include <string>

#include "ModelSupport.h"
#include "ObjectInternal.h"
#include "gxkernel/gx.h"
#include "jtcore/JtFrustrum.h"
#include "norix60/Model.h"
#include "tervex/Tvx.h"

namespace norix60 {

using norix_api::Array;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

namespace {

// The file part of a URI, up to its first '#', with the escapes of '#' and '%' ("%23",
// "%25") undone; other '%' signs are taken as they are.
std::string FilePart(const std::string& uri)
{
    std::string file;
    for (size_t i = 0; i < uri.size() && uri[i] != '#'; ++i) {
        if (uri.compare(i, 3, "%23") == 0 || uri.compare(i, 3, "%25") == 0) {
            file += uri[i + 2] == '3' ? '#' : '%';
            i += 2;
        } else {
            file += uri[i];
        }
    }
    return file;
}

// The file of a URI, relative to the folder of the object's document.
std::string FileOf(const norix_api::Object* o, const std::string& uri)
{
    std::string file = FilePart(uri);
    if (file.empty() || file[0] == '/') return file;
    auto* data = o->GetRoot()->GetRootData(false);
    std::string doc = data ? data->fileName.ToUtf8() : std::string();
    std::size_t slash = doc.find_last_of("/\\");
    return slash == std::string::npos ? file : doc.substr(0, slash + 1) + file;
}

// An XT file is received into the running kernel session through the session's file
// callbacks; each body becomes a handle of type "XT" whose pointer holds the body's tag.
Result ReceiveBodies(Entity3D* rep, const std::string& uri, Array<Handle>& handles)
{
    std::string file = FileOf(rep, uri);
    std::error_code missing;
    if (!std::filesystem::exists(file, missing)) return Result(norix_api::kErrorFile, String(file + ": not found"));
    GX_PART_receive_o_t options{GX_format_text};
    int n = 0;
    GX_PART_t* parts = nullptr;
    GX_ERROR_code_t code = GX_PART_receive(file.c_str(), &options, &n, &parts);
    if (code != 0)
        return Result(norix_api::kErrorFile, String(file + ": the kernel cannot receive it (code " + std::to_string(code) + ")"));
    for (int i = 0; i < n; ++i) {
        Handle h(reinterpret_cast<void*>(static_cast<std::uintptr_t>(static_cast<unsigned>(parts[i]))), "XT");
        rep->AddHandle(h);
        handles.Append(h);
    }
    GX_MEMORY_free(parts);
    return Result();
}

// The toolkit reads a JT file while JT core's file functions stand in for the kernel
// session's file callbacks, so that kernel bodies inside it come from the JT file.
// The root is handed out as a handle of type "JT"; the representation holds one
// reference to it for as long as it keeps the handle.
Result ImportJt(Entity3D* rep, const std::string& uri, Array<Handle>& handles)
{
    std::string file = FileOf(rep, uri);
    TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
    if (!importer)
        return Result(norix_api::kErrorNotSupported, String(file + ": the JT toolkit is not running"));
    GX_SESSION_frustrum_t saved{};
    GX_SESSION_ask_frustrum(&saved);
    GX_SESSION_frustrum_t swapped = saved;
    JtFrustrumStore::fill(swapped);
    GX_SESSION_register_frustrum(&swapped);
    TvxEntityList* faults = nullptr;
    TvxEntityPtr<TvxHierarchy> root(importer->importFile(TvxString(file.c_str()), faults));
    GX_SESSION_register_frustrum(&saved);
    TvxEntityPtr<TvxEntityList> faultList(faults);
    if (!root) {
        std::string why = "the toolkit cannot read it";
        for (int i = 0; faultList && i < faultList->count(); ++i)
            if (auto* fault = dynamic_cast<TvxFault*>((*faultList)[i])) {
                TvxString message;
                if (fault->getMessage(message)) why = message.toUtf8();
                break;
            }
        return Result(norix_api::kErrorFile, String(file + ": " + why));
    }
    TvxHierarchy* node = root.get();
    node->ref();
    std::shared_ptr<void> keeper(node, [](void* p) { static_cast<TvxHierarchy*>(p)->unref(); });
    Handle h(static_cast<TvxEntity*>(node), "JT");
    rep->AddHandle(h, std::move(keeper));
    handles.Append(h);
    return Result();
}

}  // namespace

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
    // A compound representation without a format of its own has its representation's.
    eRepresentationFormatType format = GetFormat();
    if (format == eRepresentationFormatTypeUnset && GetOwner() && GetOwner()->Is(norixClassRepresentation))
        format = static_cast<Representation*>(GetOwner())->GetFormat();
    if (format == eRepresentationFormatTypePLMXML) {
        std::size_t hash = uri.find('#');
        norix_api::Object* document = nullptr;
        Result r = norix_api::model::OpenExternalDocument(this, FilePart(uri), document);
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
    if (format == eRepresentationFormatTypeXT) return ReceiveBodies(this, uri, handles);
    if (format == eRepresentationFormatTypeJT) return ImportJt(this, uri, handles);
    return Result(norix_api::kErrorNotSupported, String("loading the external file " + uri + " is not available"));
}

}  // namespace norix60
