// Operations 3 and 4: JT data from a file or from the memory buffer of the preceding
// "STREAM" adapter becomes a held toolkit object that travels on as a handle of type
// "JT".

#include <climits>

#include "frame/Drivers.h"
#include "frame/LocaleScope.h"
#include "frame/MessageLog.h"
#include "frame/OptionTable.h"
#include "frame/ReadRoad.h"
#include "frame/SaveOperation.h"
#include "frame/ToolkitSession.h"
#include "frame/ToolkitSetup.h"
#include "norix_api/MemoryBuffer.h"

namespace morvane {

using norix_api::Array;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

bool LoadingForRead = false;

void RunNested(norix_api::Adapter* adapter, int operation, Result* result, norix_api::Configuration* configuration,
               Array<Handle>* handles, Array<Handle>* output, String* location)
{
    norix_api::PluginProcessData block;
    block.operation = operation;
    block.Set(0, result);
    block.Set(1, configuration);
    block.Set(10, handles);
    if (output) block.Set(11, output);
    if (location) block.Set(12, location);
    adapter->Process(&block);
}

namespace {

// The buffer of the preceding adapter when its format is exactly "STREAM".
const norix_api::MemoryBuffer* RequestBuffer(norix_api::Adapter* adapter, norix_api::Configuration* configuration)
{
    norix_api::Adapter* previous = adapter->GetPrevious();
    if (!previous || previous->GetFormat() != String("STREAM")) return nullptr;
    Result own;
    int request = norix_api::kBufferRequest;
    void* buffer = nullptr;
    norix_api::PluginProcessData block;
    block.operation = 3;
    block.Set(0, &own);
    block.Set(1, configuration);
    block.Set(5, &request);
    block.Set(7, &buffer);
    previous->Process(&block);
    return static_cast<const norix_api::MemoryBuffer*>(buffer);
}

// Imports the buffer, or the file when there is no buffer, with the JT core
// library's file functions as the kernel's callbacks; the root comes back held.
TvxHierarchy* Import(const ImporterSetup& setup, const ConfigOptionSet& options, const norix_api::MemoryBuffer* buffer,
                     const String& path, Result& result)
{
    TvxCADImporter* importer = setup.Importer();
    if (!importer) return nullptr;
    const char* data = buffer ? static_cast<const char*>(buffer->GetData()) : nullptr;
    // The importer takes a 32-bit count: a larger buffer is not cut short silently.
    if (buffer && (buffer->GetLength() > size_t(INT_MAX) || !data)) return nullptr;
    int length = buffer ? static_cast<int>(buffer->GetLength()) : 0;
    TvxString file(path.Data());

    JtFrustrumScope frustrum;
    TvxHierarchy* root = nullptr;
    const ConfigOption* faultsOption = FindOption(&options, String("adapters/JT/general/FaultsToErrors"));
    if (faultsOption && faultsOption->GetString() == String("TRUE")) {
        TvxEntityList* faults = nullptr;
        root = buffer ? importer->importBuffer(data, length, faults) : importer->importFile(file, faults);
        TvxEntityRef held(faults);
        ReportToolkitFaults(held, &result);
    } else {
        root = buffer ? importer->importBuffer(data, length) : importer->importFile(file);
    }
    if (root) HoldJtObject(root);
    return root;
}

}  // namespace

void LoadJtFile(norix_api::Adapter* adapter, norix_api::PluginProcessData* data)
{
    auto* result = SlotOf<Result>(data, 0);
    auto* configuration = SlotOf<norix_api::Configuration>(data, 1);
    auto* handles = SlotOf<Array<Handle>>(data, 10);

    String path = adapter->ConstructPointer().GetFullPath();
    const norix_api::MemoryBuffer* buffer = nullptr;
    if (path.IsEmpty()) {
        buffer = RequestBuffer(adapter, configuration);
        if (!buffer) return;
    }

    SetupMessageLog(configuration);
    Result started = InitToolkit(configuration);
    result->Merge(started);
    ToolkitEnvironmentGuard environment(configuration);
    // The path is used as it is: a file name is no annotation text, and its signs stay.
    if (!started.Ok()) return;

    ConfigOptionSet options;
    BuildOptions(&options, configuration, result);
    ImporterSetup importer(&options, CurrentMessageLog());
    if (TvxHierarchy* root = Import(importer, options, buffer, path, *result)) handles->Append(Handle(root, "JT"));
    else if (LoadingForRead) result->AddError(2, 2, String("Failed to import JT ") + path);
}

void ReadJtFromStream(norix_api::Adapter* adapter, norix_api::PluginProcessData* data)
{
    UserCTypeLocaleScope locale;
    auto* result = SlotOf<Result>(data, 0);
    auto* configuration = SlotOf<norix_api::Configuration>(data, 1);
    auto* handles = SlotOf<Array<Handle>>(data, 10);

    const norix_api::MemoryBuffer* buffer = RequestBuffer(adapter, configuration);
    if (!buffer) return;

    SetupMessageLog(configuration);
    result->Merge(InitToolkit(configuration));
    ToolkitEnvironmentGuard environment(configuration);
    ConfigOptionSet options;
    BuildOptions(&options, configuration, result);
    ImporterSetup importer(&options, CurrentMessageLog());

    TvxHierarchy* root = Import(importer, options, buffer, String(), *result);
    if (!root) {
        if (LoadingForRead) result->AddError(2, 2, "Failed to get JT from buffer");
        return;
    }
    norix_api::Adapter* next = adapter->GetNext();
    if (!next || next->GetContext().IsEmpty()) {
        handles->Append(Handle(root, "JT"));
        return;
    }
    // The caller gets what operation 6 locates, never the root: that keeps alive what
    // it needs of the tree, and the root's own hold goes.
    struct ReleaseRoot {
        TvxHierarchy* root;
        ~ReleaseRoot() { ReleaseJtObject(root); }
    } release{root};
    Array<Handle> input;
    input.Append(Handle(root, "JT"));
    String context = next->GetContext();
    RunNested(adapter, 6, result, configuration, &input, handles, &context);
}

}  // namespace morvane
