// The read command: a JT file through the adapter's operation 1 into a PLM XML file.

#include "Read.h"

#include <cstdio>

#include "norix60/Model.h"
#include "norix_api/Exception.h"
#include "norix_api/PluginProcessData.h"

namespace plmxmljt {

namespace {

using norix_api::Array;
using norix_api::Handle;

void PrintErrors(const norix_api::Result& result)
{
    for (const norix_api::Error& e : result)
        std::fprintf(stderr, "error %d (severity %d): %s\n", e.code, e.severity, e.message.ToUtf8().c_str());
}

void Run(norix_api::Adapter* adapter, int operation, norix_api::Result& result, norix_api::Configuration& configuration,
         Array<Handle>& handles)
{
    norix_api::PluginProcessData block;
    block.operation = operation;
    block.Set(0, &result);
    block.Set(1, &configuration);
    block.Set(10, &handles);
    adapter->Process(&block);
}

// The JT objects the document refers to (its "source" data set): the adapter holds
// them for as long as they are not released.
Array<Handle> HeldJtObjects(norix60::Document* document)
{
    Array<Handle> held;
    for (norix_api::Object* o : document->GetElementsByClass("ExternalFile")) {
        Handle h;
        if (static_cast<norix60::ExternalFile*>(o)->ResolveLocationURI(h).Ok() && h.GetType() == "JT") held.Append(h);
    }
    return held;
}

}  // namespace

int ReadJtFile(norix_api::PluginHost& host, const CommandLine& commandLine)
{
    const std::string& in = commandLine.arguments[0];
    const std::string& out = commandLine.arguments[1];
    norix_api::Adapter* adapter = host.CreateAdapter("JT");
    if (!adapter) {
        std::fprintf(stderr, "plmxml-jt: the adapter \"JT\" cannot be created\n");
        return 2;
    }
    adapter->SetLocation(in);
    norix_api::Configuration configuration = commandLine.configuration;
    norix_api::Result result;
    Array<Handle> handles;
    int status = 0;
    try {
        Run(adapter, 1, result, configuration, handles);
    } catch (const norix_api::Exception& e) {
        result.AddError(e.GetCode(), 3, e.GetMessage());
    }
    PrintErrors(result);
    if (!result.Ok()) status = 1;

    norix60::Document* document = nullptr;
    if (handles.Count() == 1 && handles[0].IsObject())
        document = static_cast<norix60::Document*>(handles[0].GetObject());
    if (document) {
        norix_api::Result saved = document->Save(norix_api::String(out));
        PrintErrors(saved);
        if (!saved.Ok()) status = 1;
        Array<Handle> held = HeldJtObjects(document);
        norix_api::Result released;
        Run(adapter, 7, released, configuration, held);
        delete document;
    } else if (status == 0) {
        std::fprintf(stderr, "plmxml-jt: %s gave no document\n", in.c_str());
        status = 1;
    }
    host.DestroyAdapter(adapter);
    return status;
}

}  // namespace plmxmljt
