// The properties that describe a JT file, on the node at its top, and the file name
// that makes the exporter write the node into a file of its own.

#include <ctime>
#include <string>

#include "frame/TextConversions.h"
#include "os/windows.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::String;

namespace {

std::string UserName()
{
    char buffer[55] = {};
    DWORD size = sizeof buffer;
    return GetUserNameA(buffer, &size) ? std::string(buffer) : std::string("Default_Id");
}

// The local time as ctime writes it, without its newline.
std::string TranslationTime()
{
    std::time_t now = std::time(nullptr);
    char buffer[64] = {};
    if (!ctime_r(&now, buffer)) return std::string();
    std::string text(buffer);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

bool JTWriter::PassesMetadataFilter(const String& key) const
{
    bool listed = filterMetadataKeys.Contains(key);
    return filterMetadataExclude ? !listed : listed;
}

void JTWriter::SetFileHeaderProperties(TvxHierarchy* node, String fileName)
{
    if (!node) return;
    auto option = [this](const char* key) {
        const ConfigOption* o = options ? FindOption(options, key) : nullptr;
        return o ? o->GetString() : String();
    };
    auto add = [this, node](const char* key, const String& value) {
        if (!PassesMetadataFilter(key)) return false;
        TvxEntityPtr<TvxProperty> property(TvxEntityFactory::createProperty(key, TvxString(value.Units()), 1, 1));
        return property && node->addProperty(property.get());
    };
    add("Jt File Created By", String(UserName()));
    if (String version = option("adapters/JT/export/TranslatorVersion"); !version.IsEmpty())
        add("Translator Version", version);
    add("Translation Date/time", String(TranslationTime()));
    if (String source = option("adapters/JT/export/CADSource"); !source.IsEmpty()) add("CAD Source", source);
    if (!fileName.IsEmpty()) {
        String prepared = fileName;
        PrepareExportText(prepared);
        if (add("Jt File Name", prepared)) node->removeProperty("CATV5_FILENAME::");
    }
    // The file name is a path: it keeps its signs whatever the target version.
    if (!fileName.IsEmpty() &&
        (node->isOfType(TvxAssembly::classTypeID()) || node->isOfType(TvxPart::classTypeID())))
        node->setFileName(TvxString(fileName.Units()));
}

}  // namespace morvane
