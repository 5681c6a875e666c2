// The write command: loads a PLM XML document and writes it as JT files through the
// adapter, with the export's progress on a terminal.

#include "Write.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "norix60/Model.h"
#include "norix_api/Exception.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "tervex/TvxString.h"

namespace plmxmljt {

namespace {

// The exporter's status: one line per file while the export runs.
int ShowProgress(void*, int statusType, int number, int count, const TvxString& text)
{
    if (statusType == 1) std::fprintf(stderr, "\rwriting file %d of %d: %s\033[K", number, count, text.toUtf8().c_str());
    else if (statusType == 2) std::fprintf(stderr, "\n");
    return 0;
}

void PrintErrors(const norix_api::Result& result)
{
    for (const norix_api::Error& e : result)
        std::printf("error %d (severity %d): %s\n", e.code, e.severity, e.message.ToUtf8().c_str());
}

}  // namespace

int WriteJtFiles(norix_api::PluginHost& host, const CommandLine& commandLine)
{
    const std::string& input = commandLine.arguments[0];
    const std::string& output = commandLine.arguments[1];
    norix60::Document* loaded = nullptr;
    norix_api::Result load = norix60::Document::Load(norix_api::String(input), &loaded);
    std::unique_ptr<norix60::Document> document(loaded);
    if (!document || !load.Ok()) {
        std::fprintf(stderr, "plmxml-jt: cannot load %s\n", input.c_str());
        PrintErrors(load);
        return 1;
    }

    norix_api::Configuration configuration = commandLine.configuration;
    if (isatty(STDERR_FILENO))
        configuration.SetPointer("adapters/JT/export/ProgressReportingFunctions",
                                 reinterpret_cast<void*>(&ShowProgress));
    norix_api::Adapter* adapter = host.CreateAdapter("JT");
    if (!adapter) {
        std::fprintf(stderr, "plmxml-jt: the adapter \"JT\" cannot be made\n");
        return 2;
    }
    adapter->SetLocation(norix_api::String(output));
    norix_api::Result result;
    norix_api::Array<norix_api::Handle> handles;
    handles.Append(norix_api::Handle(document.get()));
    norix_api::PluginProcessData block;
    block.operation = 2;
    block.Set(0, &result);
    block.Set(1, &configuration);
    block.Set(10, &handles);
    try {
        adapter->Process(&block);
    } catch (const norix_api::Exception& e) {
        host.DestroyAdapter(adapter);
        std::fprintf(stderr, "plmxml-jt: %s\n", e.what());
        return 1;
    }
    host.DestroyAdapter(adapter);
    PrintErrors(result);
    return result.Ok() ? 0 : 1;
}

}  // namespace plmxmljt
