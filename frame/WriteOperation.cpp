// Operation 2: a PLM XML document written as JT files. The JT writer builds the tree
// in memory; operation 5 saves it.

#include "frame/DeepStructures.h"
#include "frame/Drivers.h"
#include "frame/HeldJt.h"
#include "frame/LocaleScope.h"
#include "frame/MessageHandler.h"
#include "frame/MessageLog.h"
#include "frame/OptionTable.h"
#include "frame/ToolkitSession.h"
#include "frame/ToolkitSetup.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "writer/JTWriter.h"
#include "writer/SurfaceMapping.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

// The process data carries the result in slot 0, the configuration in slot 1 and the document
// handles in slot 10. The steps are bound by order: the toolkit is started, the options are read,
// the tree is built, the tree is saved, and only then are the written files gone over for
// textures. Errors of every step are gathered in the caller's result.
void WriteJt(norix_api::Adapter* adapter, norix_api::PluginProcessData* data)
{
    UserCTypeLocaleScope locale;
    void* slot = nullptr;
    data->Get(0, slot);
    auto* result = static_cast<Result*>(slot);
    data->Get(1, slot);
    auto* configuration = static_cast<norix_api::Configuration*>(slot);
    SetupMessageHandler(configuration);

    // Each write gives its own status function, or none.
    morvanejt::JTCallback* progress = morvanejt::JTCallback::Instance();
    progress->Reset();
    if (void* function = configuration->GetPointer("adapters/JT/export/ProgressReportingFunctions")) {
        int status = 0;
        morvanejt::JTCallback::SetFunction(progress, reinterpret_cast<morvanejt::JTCallback::Function>(function), status);
    }
    data->Get(10, slot);
    auto* handles = static_cast<norix_api::Array<norix_api::Handle>*>(slot);
    SetupMessageLog(configuration);
    Result started = InitToolkit(configuration);
    result->Merge(started);
    // Nothing has been built or held yet, so this is the one place where leaving early needs no
    // release.
    if (!started.Ok()) return;

    ToolkitEnvironmentGuard environment(configuration);
    ConfigOptionSet options;
    BuildOptions(&options, configuration, result);
    JTWriter writer(&options, CurrentMessageLog());
    // Only the first handle is written; further ones are ignored.
    norix_api::Object* object = handles->IsEmpty() ? nullptr : (*handles)[0].GetObject();
    TvxUnitHierarchy* root = nullptr;
    // The writer fills root through the pointer, and the result and root are used straight after,
    // so the walk has to be complete when this call returns.
    if (object) RunOnWalkStack([&] { result->Merge(writer.Write(object, &root)); });
    else result->AddError(2, Result::kDefaultSeverity, "No PLM XML object to write");

    norix_api::Array<norix_api::Handle> tree;
    if (root) {
        tree.Append(norix_api::Handle(root, "JT"));
        // Keeps the tree alive through the save and the texture pass, which still asks it for its
        // file name. The release at the end is the counterpart, so no return may be added in
        // between.
        HoldJtObject(root);
    }
    norix_api::PluginProcessData save;
    save.operation = 5;
    save.Set(0, result);
    save.Set(1, configuration);
    save.Set(10, &tree);
    {
        // The mark is set only if the writer checked the levels of this very root, and the braces
        // end it as soon as the save is done.
        LevelsCheckedScope checked(root && root == writer.LevelsCheckedRoot() ? root : nullptr);
        // The save runs even without a root, then with an empty list of handles.
        adapter->Process(&save);
    }
    // Saving answers nothing for a location that names no JT file; the tree made here
    // then went nowhere, and the write is no success.
    if (root) {
        norix_api::Pointer location = adapter->ConstructPointer();
        // The name is lowered first, so "PART.JT" is accepted as well.
        if (!location.GetFileName().LowerCase().EndsWith(".jt"))
            result->AddError(2, Result::kDefaultSeverity,
                             String("Cannot save JT to \"") + location.GetFullPath() +
                                 "\": the file name does not end in .jt");
    }

    // The texture-coordinate pass over the written files.
    String mapping;
    if (configuration->Get("adapters/JT/export/Textures/SurfaceMapping", mapping) && mapping == String("TRUE") &&
        !writer.mappingGeometryByTextureName.IsEmpty()) {
        String directory = adapter->ConstructPointer().GetPath();
        // A network path gets its two leading slashes turned into backslashes while the rest is
        // kept: "//host/share" becomes "\\host/share".
        if (directory.ToUtf8().rfind("//", 0) == 0) directory = String("\\\\") + String(directory.Units().substr(2));
        if (directory.IsEmpty()) configuration->Get("adapters/JT/Tervex/exporter/ExportPath", directory);
        const std::u16string& units = directory.Units();
        // The directory is handed on with a separator at its end: "C:/out" becomes "C:/out/", and
        // one that already ends in either kind of slash is unchanged.
        if (units.empty() || (units.back() != u'/' && units.back() != u'\\')) directory = directory + String("/");
        TvxString fileName;
        if (root) root->getFileName(fileName);
        Result mapped;
        // The pass works on files through the toolkit, so JT core's file callbacks are in place
        // until the end of this block.
        JtFrustrumScope frustrum;
        ApplySurfaceMappings(mapped, TvxText(directory), fileName, writer.mappingGeometryByTextureName);
        result->Merge(mapped);
    }
    if (root) ReleaseJtObject(root);
}

}  // namespace morvane
