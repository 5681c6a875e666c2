// PLM XML load: the input is a document file (the example's part file lies beside
// it). A document that loads has every reference resolved and every content read;
// saved, it must load again and save to the same text. Then the adapter writes it as
// JT (operation 2, the system's library linked in) into a folder of the scratch
// folder, and nothing may appear outside that folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzAdapter.h"
#include "FuzzSupport.h"
#include "norix60/Model.h"

namespace {

using norix_api::Object;
using norix_api::String;
using norix60::Document;

void ReadEverything(const Document& document)
{
    std::vector<const Object*> open{&document};
    while (!open.empty()) {
        const Object* o = open.back();
        open.pop_back();
        for (const String& name : o->GetAttributeNames()) {
            norix_api::Array<norix_api::Handle> handles;
            o->ResolveAttributeValue(name, handles);
        }
        if (o->HasContent()) {
            norix_api::Transf transf;
            norix_api::Array<double> numbers;
            o->GetContent(transf);
            o->GetContent(numbers);
        }
        for (size_t i = 0; i < o->NumberOfElements(); ++i) open.push_back(o->GetElement(i));
    }
}

std::string Saved(Document& document)
{
    std::string text;
    if (!document.SaveToString(text).Ok()) fuzzsupport::Fail("a loaded document could not be saved");
    return text;
}

// Every file of the scratch folder and of the folder above it (where other workers'
// folders lie) must be one the target made or within the write's own folder.
void CheckNothingOutside(const std::filesystem::path& writeFolder)
{
    const std::filesystem::path& scratch = fuzzsupport::Scratch();
    for (const auto& e : std::filesystem::recursive_directory_iterator(scratch)) {
        const std::filesystem::path& p = e.path();
        if (p == scratch / "input.plmxml" || p == scratch / "parts" || p == scratch / "parts" / "wheel.plmxml") continue;
        auto rel = p.lexically_relative(writeFolder);
        bool inside = !rel.empty() && *rel.begin() != "..";
        bool above = writeFolder.string().rfind(p.string(), 0) == 0;
        if (!inside && !above) fuzzsupport::Fail(("the write made a file outside its folder: " + p.string()).c_str());
    }
    for (const auto& e : std::filesystem::directory_iterator(scratch.parent_path()))
        if (!e.is_directory() || e.path().filename().string().find_first_not_of("0123456789") != std::string::npos)
            fuzzsupport::Fail(("the write made a file outside its folder: " + e.path().string()).c_str());
}

void Write(norix60::Document& document)
{
    const std::filesystem::path folder = fuzzsupport::Scratch() / "write" / "one" / "two";
    std::filesystem::remove_all(fuzzsupport::Scratch() / "write");
    std::filesystem::create_directories(folder);
    norix_api::Configuration configuration = fuzzsupport::QuietConfiguration();
    testsupport::Handles handles{norix_api::Handle(&document)};
    morvane::JT adapter;
    adapter.SetLocation(norix_api::String((folder / "out.jt").string()));
    norix_api::Result result;
    testsupport::RunOperation(&adapter, 2, result, configuration, handles);
    CheckNothingOutside(folder);
    std::filesystem::remove_all(fuzzsupport::Scratch() / "write");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool placed = [] {
        std::error_code ec;
        std::filesystem::create_directories(fuzzsupport::Scratch() / "parts", ec);
        std::filesystem::copy_file(PLMXMLJT_EXAMPLES_DIR "/parts/wheel.plmxml",
                                   fuzzsupport::Scratch() / "parts" / "wheel.plmxml",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        return !ec;
    }();
    if (!placed) fuzzsupport::Fail("the example's part file could not be placed");

    std::filesystem::path file = fuzzsupport::WriteInput("input.plmxml", data, size);
    Document* loaded = nullptr;
    norix_api::Result result = Document::Load(String(file.string()), &loaded);
    std::unique_ptr<Document> document(loaded);
    if (!document) {
        if (result.Ok()) fuzzsupport::Fail("no document and no error");
        return 0;
    }
    ReadEverything(*document);
    std::string text = Saved(*document);

    Document* reloaded = nullptr;
    Document::LoadFromBuffer(text.data(), text.size(), String(file.string()), &reloaded);
    std::unique_ptr<Document> again(reloaded);
    if (!again) fuzzsupport::Fail("a saved document did not load again");
    if (Saved(*again) != text) fuzzsupport::Fail("a saved document saved again to another text");
    Write(*document);
    return 0;
}
