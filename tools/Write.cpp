// The write command: loads a PLM XML document and writes it as JT files through the
// adapter, with the export's progress on a terminal.

#include "Write.h"

#include <memory>

#include "Run.h"
#include "norix60/Model.h"
#include "tervex/TvxString.h"

namespace plmxmljt {

namespace {

// The exporter's status: one line per file while the export runs.
int OnStatus(void*, int statusType, int number, int count, const TvxString& text)
{
    if (statusType == 1)
        ShowProgress("writing file " + std::to_string(number) + " of " + std::to_string(count) + ": " + text.toUtf8());
    else if (statusType == 2)
        EndProgress();
    return 0;
}

bool Written(norix60::eRepresentationFormatType format)
{
    return format == norix60::eRepresentationFormatTypeXT || format == norix60::eRepresentationFormatTypeJT;
}

// The writer converts XT and JT representations (the format of the first compound
// representation, when it has one, counts); a reference to a file of any other
// format is not followed, and the user is told which.
void NameUnfollowedReferences(norix60::Document* document, const Diagnostics& diagnostics)
{
    for (norix_api::Object* o : document->GetElementsByClass("Representation")) {
        auto* representation = static_cast<norix60::Representation*>(o);
        norix60::eRepresentationFormatType format = representation->GetFormat();
        if (representation->NumberOfCompoundReps() > 0 &&
            representation->GetCompoundRep(0)->GetFormat() != norix60::eRepresentationFormatTypeUnset)
            format = representation->GetCompoundRep(0)->GetFormat();
        if (Written(format) || !representation->HasExternalRefURI()) continue;
        norix_api::String name, formatText;
        representation->GetAttributeValue("name", name);
        representation->GetAttributeValue("format", formatText);
        diagnostics.Warning("the representation \"" + name.ToUtf8() + "\" refers to " +
                            representation->GetExternalRefURI().ToUtf8() + " (format " + formatText.ToUtf8() +
                            "), which is not followed: only XT and JT representations are written");
    }
}

}  // namespace

int WriteJtFiles(norix_api::PluginHost& host, const std::string& input, const std::string& output,
                 const norix_api::Configuration& configuration, const Diagnostics& diagnostics)
{
    if (!OutputAllowed(input, output, diagnostics)) return 2;
    norix60::Document* loaded = nullptr;
    norix_api::Result load = norix60::Document::Load(norix_api::String(input), &loaded);
    std::unique_ptr<norix60::Document> document(loaded);
    if (!document || !load.Ok()) {
        diagnostics.Error("cannot load " + input);
        diagnostics.Print(load);
        return 1;
    }
    NameUnfollowedReferences(document.get(), diagnostics);
    if (!MakeParentFolders(output, diagnostics)) return 1;

    norix_api::Configuration settings = configuration;
    settings.SetPointer("adapters/JT/export/ProgressReportingFunctions", reinterpret_cast<void*>(&OnStatus));
    norix_api::Adapter* adapter = host.CreateAdapter("JT");
    if (!adapter) {
        diagnostics.Error("the adapter \"JT\" cannot be created");
        return 2;
    }
    adapter->SetLocation(norix_api::String(output));
    norix_api::Result result;
    norix_api::Array<norix_api::Handle> handles;
    handles.Append(norix_api::Handle(document.get()));
    {
        OperationReport report(diagnostics, settings);
        RunOperation(adapter, 2, result, settings, handles);
        EndProgress();
        report.Print(result);
    }
    host.DestroyAdapter(adapter);
    return result.Ok() ? 0 : 1;
}

}  // namespace plmxmljt
