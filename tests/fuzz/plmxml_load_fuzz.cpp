// PLM XML load: the input is a document file (the example's part file lies beside
// it). A document that loads has every reference resolved and every content read;
// saved, it must load again and save to the same text.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    return 0;
}
