#pragma once

// Operations on an adapter as a host runs them, and handing back what a read gave.
// Free of GoogleTest, so that the fuzz targets use it too.

#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/Plugin.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"

namespace testsupport {

using Handles = norix_api::Array<norix_api::Handle>;

// One operation on an adapter, with the slots a host passes.
inline void RunOperation(norix_api::Adapter* adapter, int code, norix_api::Result& result,
                         norix_api::Configuration& configuration, Handles& handles, Handles* output = nullptr,
                         norix_api::String* location = nullptr)
{
    norix_api::PluginProcessData block;
    block.operation = code;
    block.Set(0, &result);
    block.Set(1, &configuration);
    block.Set(10, &handles);
    if (output) block.Set(11, output);
    if (location) block.Set(12, location);
    adapter->Process(&block);
}

// The document's JT objects (its "source" data sets), which the adapter holds.
inline Handles SourceHandles(norix60::Document* document)
{
    Handles held;
    for (norix_api::Object* o : document->GetElementsByClass("ExternalFile")) {
        norix_api::Handle h;
        if (static_cast<norix60::ExternalFile*>(o)->ResolveLocationURI(h).Ok() && h.GetType() == "JT") held.Append(h);
    }
    return held;
}

// Every JT object the document's handles refer to: its sources, and the toolkit objects
// of its representations (kernel bodies, of type "XT", are not held).
inline Handles HeldHandles(norix60::Document* document)
{
    Handles held = SourceHandles(document);
    for (norix_api::Object* o : document->GetElementsByClass("Entity3D"))
        for (const norix_api::Handle& h : static_cast<norix60::Entity3D*>(o)->GetHandles())
            if (!h.IsObject() && h.GetType() != "XT") held.Append(h);
    return held;
}

// Releases what the document holds through operation 7 and deletes it.
inline void DropDocument(norix_api::Adapter* adapter, norix60::Document* document)
{
    if (!document) return;
    norix_api::Result result;
    norix_api::Configuration configuration;
    Handles held = HeldHandles(document);
    RunOperation(adapter, 7, result, configuration, held);
    delete document;
}

}  // namespace testsupport
