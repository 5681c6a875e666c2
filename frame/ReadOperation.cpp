// Operation 1: one JT object, given in slot 10 or loaded through operation 4, is read
// into a new PLM XML document, which is appended to slot 10.

#include <memory>
#include <new>

#include "frame/DeepStructures.h"
#include "frame/Drivers.h"
#include "frame/LocaleScope.h"
#include "frame/MessageHandler.h"
#include "frame/MessageLog.h"
#include "frame/OptionTable.h"
#include "frame/ReadRoad.h"
#include "frame/ToolkitSession.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::Array;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

// Null from the start of each ReadJt call, and still null after any early return. It is set once
// the reader has run, even if no document came out.
TvxEntity* LastReadObject = nullptr;

void ReadJt(norix_api::Adapter* adapter, norix_api::PluginProcessData* data)
{
    // Declared first, so it is destroyed last, after the reader, the options and the environment
    // guard.
    UserCTypeLocaleScope locale;
    auto* result = SlotOf<Result>(data, 0);
    auto* configuration = SlotOf<norix_api::Configuration>(data, 1);
    auto* handles = SlotOf<Array<Handle>>(data, 10);
    LastReadObject = nullptr;

    SetupMessageHandler(configuration);
    Array<Handle> input;
    {
        // The destructor resets the flag however the block is left, an exception included, so it
        // is true only while the input is being fetched.
        struct Loading {
            Loading() { LoadingForRead = true; }
            ~Loading() { LoadingForRead = false; }
        } loading;
        if (handles && handles->Count() > 0) input = *handles;
        else RunNested(adapter, 4, result, configuration, &input);
    }
    // Nothing is added to the result here when there is no input or more than one.
    if (input.Count() != 1) return;

    // Only toolkit structure nodes are read: a handle of another kind is never taken
    // for one.
    const Handle& handle = input[0];
    // The type text must be checked before the data pointer is cast, since the cast itself checks
    // nothing.
    if (handle.IsObject() || handle.GetType() != String("JT")) {
        result->AddError(2, 2, String("Cannot read a handle of type \"") + handle.GetType() + "\" as JT");
        return;
    }
    auto* entity = static_cast<TvxEntity*>(handle.GetData());
    // A null entity passes this test and continues as a null root; the downcast below relies on
    // the subtype check for the rest.
    if (entity && !entity->isOfSubType(TvxHierarchy::classTypeID())) {
        result->AddError(2, 2, String("Cannot read a JT ") + String(entity->className()) + " as a product structure");
        return;
    }
    auto* root = static_cast<TvxHierarchy*>(entity);

    SetupMessageLog(configuration);
    // A Result of its own makes Ok() judge the toolkit start alone, not messages gathered earlier.
    Result started = InitToolkit(configuration);
    result->Merge(started);
    if (!started.Ok()) return;

    ToolkitEnvironmentGuard environment(configuration);
    ConfigOptionSet options;
    BuildOptions(&options, configuration, result);
    // Declared after options, whose address it is given, so the reader is destroyed first.
    std::unique_ptr<JTReaderInternal> reader(new (std::nothrow) JTReaderInternal(&options, CurrentMessageLog()));
    if (!reader) {
        JTBase(&options, CurrentMessageLog()).ReportError(*result, 4, __FILE__, __LINE__);
        return;
    }
    String basePath = adapter->ConstructPointer().GetBasePath();
    reader->SetBasePath(basePath.IsEmpty() ? String("./") : basePath);

    Result read;
    norix60::Document* document = nullptr;
    RunOnWalkStack([&] { reader->Read(read, root, &document); });
    result->Merge(read);
    ReleaseJtObject(root);
    LastReadObject = root;
    // A document that was not made leaves no handle.
    if (document) handles->Append(Handle(document));
}

}  // namespace morvane
