// The read command: a JT file through the adapter's operation 1 into a PLM XML file.

#include "Read.h"

#include <fstream>
#include <memory>

#include "HeldHandles.h"
#include "Run.h"
#include "norix60/Model.h"

namespace plmxmljt {

namespace {

using norix_api::Array;
using norix_api::Handle;

// A PLM XML document given to read is named as one.
bool LooksLikeXml(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head - 1);
    std::string text(head, size_t(in.gcount()));
    size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    return first != std::string::npos && text[first] == '<';
}

}  // namespace

int ReadJtFile(norix_api::PluginHost& host, const std::string& input, const std::string& output,
               const norix_api::Configuration& configuration, const Diagnostics& diagnostics)
{
    if (!OutputAllowed(input, output, diagnostics)) return 2;
    norix_api::Adapter* adapter = host.CreateAdapter("JT");
    if (!adapter) {
        diagnostics.Error("the adapter \"JT\" cannot be created");
        return 2;
    }
    adapter->SetLocation(norix_api::String(input));
    norix_api::Configuration settings = configuration;
    norix_api::Result result;
    Array<Handle> handles;
    ShowProgress("reading " + input);
    {
        OperationReport report(diagnostics, settings);
        RunOperation(adapter, 1, result, settings, handles);
        EndProgress();
        report.Print(result);
    }
    int status = result.Ok() ? 0 : 1;
    if (!result.Ok() && LooksLikeXml(input))
        diagnostics.Error(input + " is a PLM XML document, not a JT file; 'plmxml-jt write' converts it to JT");

    std::unique_ptr<norix60::Document> document;
    if (handles.Count() == 1 && handles[0].IsObject())
        document.reset(dynamic_cast<norix60::Document*>(handles[0].GetObject()));
    if (!document) {
        if (status == 0) diagnostics.Error(input + " gave no document");
        host.DestroyAdapter(adapter);
        return 1;
    }
    // The toolkit's tree is not needed to save the document: let it go first, so that
    // the two are never in memory together.
    Array<Handle> held = HeldHandles(document.get());
    norix_api::Result released;
    RunOperation(adapter, 7, released, settings, held);
    // What did convert is saved, also when the read reported errors.
    if (MakeParentFolders(output, diagnostics)) {
        ShowProgress("saving " + output);
        norix_api::Result saved = document->Save(norix_api::String(output));
        EndProgress();
        diagnostics.Print(saved);
        if (!saved.Ok()) status = 1;
    } else {
        status = 1;
    }
    document.reset();
    host.DestroyAdapter(adapter);
    return status;
}

}  // namespace plmxmljt
