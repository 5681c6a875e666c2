// Names of JT nodes, the files they are written to, and the instance and version
// numbers handed to the toolkit with them.

#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::String;

namespace {

// A null option set and an unknown key both give an empty string, so callers need only one test
// for "not set".
String OptionText(const ConfigOptionSet* options, const char* key)
{
    const ConfigOption* o = options ? FindOption(options, key) : nullptr;
    return o ? o->GetString() : String();
}

norix_api::Array<String> OptionList(const ConfigOptionSet* options, const char* key)
{
    norix_api::Array<String> items;
    if (const ConfigOption* o = options ? FindOption(options, key) : nullptr) o->GetStringList(items);
    return items;
}

// Null and objects without a name of their own give an empty string, so the result of a part
// lookup can be passed in unchecked.
String NameOf(Object* object)
{
    return object && object->Is(norix60::norixClassDescriptionObject)
               ? static_cast<norix60::DescriptionObject*>(object)->GetName()
               : String();
}

String Lower(const String& text) { return text.LowerCase(); }

}  // namespace

// Usages and occurrences take the name of the part they lead to, not their own; the fixed word for
// the kind stands in when that part is absent or unnamed. The result is therefore never empty,
// unlike the attribute and user-data methods of GetNodeName.
String JTWriter::GetObjectDescriptor(Object* object) const
{
    auto orDefault = [](const String& name, const char* fallback) { return name.IsEmpty() ? String(fallback) : name; };
    if (!object) return "None";
    if (object->Is(norix60::norixClassDocument)) return "Document";
    if (object->Is(norix60::norixClassProductDef)) return orDefault(NameOf(object), "ProductDef");
    if (object->Is(norix60::norixClassInstanceGraph)) return "InstanceGraph";
    if (object->Is(norix60::norixClassProductView)) return orDefault(NameOf(object), "ProductView");
    if (IsInstanceOrProductInstance(object))
        return orDefault(NameOf(GetUsagePart(static_cast<norix60::StructureUsage*>(object))), "Instance");
    if (object->Is(norix60::norixClassOccurrence))
        return orDefault(NameOf(GetOccurrencePart(static_cast<norix60::Occurrence*>(object))), "Occurrence");
    if (object->Is(norix60::norixClassPart)) return orDefault(NameOf(object), "Part");
    return "Anonymous";
}

String JTWriter::GetAttributeValue(Object* object, const String& attributeName) const
{
    String value;
    if (!object || attributeName.IsEmpty()) return value;
    object->GetAttributeValue(attributeName, value);
    return value;
}

// The first value with the right title ends the search, even when it is empty. Several user-data
// attributes may share the name: one that lacks the title is passed over and the next is tried.
// Callers cannot tell an empty value from a missing one.
String JTWriter::GetUserDataValue(Object* object, const String& userDataName, const String& valueTitle) const
{
    if (!object || !object->Is(norix60::norixClassAttribOwner)) return String();
    for (norix60::Attribute* a : static_cast<norix60::AttribOwner*>(object)->GetAttributes()) {
        if (!a->Is(norix60::norixClassUserData) || a->GetName() != userDataName) continue;
        for (norix60::UserValue* v : static_cast<norix60::UserData*>(a)->GetUserValues())
            if (v->GetTitle() == valueTitle) return v->GetValue();
    }
    return String();
}

// Joins literals and looked-up values in list order. The items 'P-' (with its quotes), Info and
// Rev give "P-B" when the user data Info holds B under the title Rev: the first item is a literal,
// the other two form one lookup.
String JTWriter::GetUserDataNamesValue(Object* object, const Array<String>& items) const
{
    String out;
    if (!object || !object->Is(norix60::norixClassAttribOwner)) return out;
    for (size_t i = 0; i < items.Count(); ++i) {
        const String& item = items[i];
        if (item.IsEmpty()) continue;
        if (item[0] == u'\'') {
            // A literal: the item without its first and its last character.
            if (item.Length() > 2) out += item.SubString(1, item.Length() - 2);
            continue;
        }
        // A user-data name; the next item is the value's title. A name without a
        // title contributes nothing.
        if (i + 1 >= items.Count()) break;
        out += GetUserDataValue(object, item, items[i + 1]);
        // Steps over the title, which would otherwise be read as the next name or literal.
        ++i;
    }
    return out;
}

// Methods 8, 9 and 10 have no fallback: an absent attribute or user data leaves the name empty.
// Other methods use the descriptor.
String JTWriter::GetNodeName(Object* object)
{
    if (!object) return String();
    switch (nodeNamingMethod) {
    case 8:
    case 10:
        return GetAttributeValue(object, OptionText(options, "adapters/JT/export/Nodenaming/AttributeName"));
    case 9:
        return GetUserDataNamesValue(object, OptionList(options, "adapters/JT/export/Nodenaming/UserDataNames"));
    default:
        return GetObjectDescriptor(object);
    }
}

// More than a query: depending on the format it also strips the ForceFileCreation:: marker from
// the node, so asking again under another format could answer differently. Without a format option
// each node gets its own file.
bool JTWriter::NeedsOwnFile(TvxHierarchy* node) const
{
    if (!node) return false;
    const ConfigOption* format = nodeOptions.fileFormat;
    if (!format) return true;
    TvxProperty* found = nullptr;
    switch (format->GetEnum()) {
    case 0:
        node->removeProperty("ForceFileCreation::");
        return false;
    case 1:
        node->removeProperty("ForceFileCreation::");
        return node->isOfType(TvxAssembly::classTypeID());
    case 2:
        // The only format in which the marker counts: it gives a file to a node that is not a
        // part, so it is left in place here.
        return node->getProperty("ForceFileCreation::", found) || node->isOfType(TvxPart::classTypeID());
    case 3:
        node->removeProperty("ForceFileCreation::");
        return true;
    case 15:
        // Only the presence of the property matters; its value is not read.
        if (node->getProperty("JtFileName::", found)) return true;
        node->removeProperty("ForceFileCreation::");
        return false;
    default:
        return true;
    }
}

// Builds the name in a fixed order: base name by method, type suffix, cleansing, confinement, then
// the number that makes it unique. Numbering must come last, since the earlier steps can turn two
// different names into the same one. An empty name is returned before anything is registered.
String JTWriter::GetFileName(TvxHierarchy* node, Object* object)
{
    if (!node || !object) return String();
    String name;
    const ConfigOption* method = FindOption(options, "adapters/JT/export/Filenaming/Method");
    switch (method ? method->GetEnum() : -1) {
    case 6: {
        TvxString own;
        node->getName(own);
        ToNorixString(own, name, false);
        break;
    }
    case 7:
        name = GetObjectDescriptor(object);
        break;
    case 8:
        name = GetAttributeValue(object, OptionText(options, "adapters/JT/export/Filenaming/AttributeName"));
        break;
    case 9:
        name = GetUserDataNamesValue(object, OptionList(options, "adapters/JT/export/Filenaming/UserDataNames"));
        break;
    default:
        break;
    }

    norix60::ProductRevisionView* view = nullptr;
    if (object->Is(norix60::norixClassPart)) view = static_cast<norix60::ProductRevisionView*>(object);
    else if (IsInstanceOrProductInstance(object)) view = GetUsagePart(static_cast<norix60::StructureUsage*>(object));
    else if (object->Is(norix60::norixClassOccurrence)) view = GetOccurrencePart(static_cast<norix60::Occurrence*>(object));

    const ConfigOption* appendType = FindOption(options, "adapters/JT/export/Filenaming/AppendType");
    if (view && !name.IsEmpty() && appendType) {
        int mode = appendType->GetEnum();
        // Mode 12 adds the suffix only once the plain name is taken. With the default suffix,
        // three parts called Bolt become Bolt, Bolt_prt and Bolt_prt_1: the third again finds
        // "bolt" in the table, and then "bolt_prt" as well.
        bool go = mode == 13 || mode == 14 || (mode == 12 && usedFileNames.countByKey.Contains(Lower(name)));
        if (go) {
            String forcing = GetUserDataValue(object, "ForceFileCreation", "ForceFileCreation");
            // A missing option gives the fallback, which brings its own underscore; an option set
            // to empty text means no suffix at all.
            auto suffix = [&](const char* key, const char* fallback) {
                const ConfigOption* o = FindOption(options, key);
                if (!o) name += String(fallback);
                else if (!o->GetString().IsEmpty()) name += String("_") + o->GetString();
            };
            // An assembly with a ForceFileCreation value is named like a part. Mode 14 leaves the
            // remaining assemblies without a suffix.
            if (IsAssemblyView(view) && forcing.IsEmpty()) {
                if (mode != 14) suffix("adapters/JT/export/Filenaming/CADExtensionAssembly", "_asm");
            } else {
                suffix("adapters/JT/export/Filenaming/CADExtensionPart", "_prt");
            }
        }
    }
    if (name.IsEmpty()) return name;

    const ConfigOption* cleanse = FindOption(options, "adapters/JT/Tervex/exporter/CleanseFilenames");
    if (cleanse && cleanse->GetEnum() == 43) {
        String set = OptionText(options, "adapters/JT/export/FilenameSanitizeSet");
        if (set.IsEmpty()) set = BuiltInFilenameSanitizeSet();
        for (char16_t& c : name.Units())
            if (set.Units().find(c) != std::u16string::npos) c = u'_';
    }
    // Names come from the document: whatever the cleansing, a file stays inside the
    // export folder.
    name = ConfineFileName(name);

    // A base name used before is counted on; a final name already handed out (a node
    // literally named like a counted one, or AppendInteger off) is counted on until
    // it is free, so two nodes never share a file.
    String key = Lower(name);
    // Stays 0 for the first use of a base name. Keys are lower case, so names that differ only in
    // case share one count.
    int count = 0;
    if (int* used = usedFileNames.countByKey.Find(key)) count = ++*used;
    else usedFileNames.countByKey.Insert(key, 0);
    const ConfigOption* appendInteger = FindOption(options, "adapters/JT/export/Filenaming/AppendInteger");
    bool numbered = appendInteger && appendInteger->GetEnum() == 1 && count >= 1;
    auto counted = [&name](int n) { return name + String::Format("_%d", n); };
    String candidate = numbered ? counted(count) : name;
    while (usedFileNames.finalNames.count(Lower(candidate))) {
        // With AppendInteger off the plain name is tried first, so the count just raised has not
        // been used yet and is taken as it is. After that each try raises it: if Bolt and a
        // literal Bolt_1 exist, a second Bolt tries Bolt_1 and ends as Bolt_2.
        if (candidate == name && count >= 1) candidate = counted(count);
        else candidate = counted(++count);
    }
    *usedFileNames.countByKey.Find(key) = count;
    usedFileNames.finalNames.insert(Lower(candidate));
    return candidate + String(".jt");
}

// The record lives on the heap, so the reference stays good while the table grows.
JTWriter::NameRecord& JTWriter::RecordOf(const String& name)
{
    std::unique_ptr<NameRecord>& record = nameRecords[name];
    if (!record) record = std::make_unique<NameRecord>();
    return *record;
}

int JTWriter::GetInstanceNumber(Object* object, const String& nodeName)
{
    return GetInstanceNumber(object, RecordOf(nodeName));
}

// The counter is shared by all names, while the used numbers are kept per name. A number read from
// user data also moves the counter, so later counted numbers go on from there.
int JTWriter::GetInstanceNumber(Object* object, NameRecord& numbers)
{
    if (!nodeOptions.instanceNumber) {
        ++instanceCounter;
    } else {
        const Array<String>& items = nodeOptions.instanceNumberItems;
        if (items.Count() == 2) {            String value = GetUserDataValue(object, items[0], items[1]);
            if (value.IsEmpty()) ++instanceCounter;
            else ScanInt(value, instanceCounter);
        }
    }
    // One above the largest is sure to be free for this name. With 1, 2 and 7 used, another 2
    // becomes 8; if only -5 is used, another -5 becomes 1.
    if (numbers.used.contains(instanceCounter)) instanceCounter = (numbers.largest < 0 ? 0 : numbers.largest) + 1;
    numbers.used.insert(instanceCounter);
    // The flag lets a negative first number become the largest, whatever the field held before.
    if (!numbers.any || instanceCounter > numbers.largest) numbers.largest = instanceCounter;
    numbers.any = true;
    return instanceCounter;
}

// Looks the name up without creating a record for it, unlike RecordOf.
bool JTWriter::IsInstanceNumberUsed(const String& nodeName, int number) const
{
    auto entry = nameRecords.find(nodeName);
    return entry != nameRecords.end() && entry->second->ids.contains(number);
}

// Usages and occurrences report the version of their part. 0 stands for no version: option off,
// not exactly two items, no part, or a value that does not scan as a number.
int JTWriter::GetVersionNumber(Object* object) const
{
    const Array<String>& items = nodeOptions.versionNumberItems;
    if (!object || !nodeOptions.versionNumber || items.Count() != 2) return 0;
    Object* part = object;
    if (IsInstanceOrProductInstance(object)) part = GetUsagePart(static_cast<norix60::StructureUsage*>(object));
    else if (object->Is(norix60::norixClassOccurrence)) part = GetOccurrencePart(static_cast<norix60::Occurrence*>(object));
    int32_t version = 0;
    String value = GetUserDataValue(part, items[0], items[1]);
    if (value.IsEmpty() || !ScanInt(value, version)) return 0;
    return version;
}

// Only the ends are trimmed; white space inside stays. Text of white space alone becomes empty, as
// the second loop stops where the first one ended.
String TrimUnicodeWhitespace(const String& text)
{
    auto white = [](char16_t c) {
        return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
               (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
               c == 0x3000;
    };
    const std::u16string& u = text.Units();
    size_t first = 0, last = u.size();
    while (first < last && white(u[first])) ++first;
    while (last > first && white(u[last - 1])) --last;
    return String(u.substr(first, last - first));
}

// Replaces one character by one, so the length is kept: "a/b" becomes "a_b" and ".." becomes "__".
// Dots beside other characters stay, and an empty name stays empty.
String ConfineFileName(const String& name)
{
    std::u16string out = name.Units();
    for (char16_t& c : out)
        if (c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|')
            c = u'_';
    // With the separators gone a name is one component; one of dots alone would
    // still lead up a folder once it names the folder of the parts.
    if (out.find_first_not_of(u'.') == std::u16string::npos)
        for (char16_t& c : out) c = u'_';
    return String(out);
}

}  // namespace morvane
