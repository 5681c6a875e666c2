// The CAD id label that ties each converted structure node to its JT node, what a
// discarded sub-node part lends to its representation, and the display preferences,
// unit and default sort order of a view.

#include <charconv>
#include <cstring>
#include <string>

#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

// Builds the label that AddApplicationRef puts on a node. Returns 1 with *label set, or 0 with
// *label untouched for a null node or one that is neither assembly nor part. label itself must not
// be null.
int JTReader::GetCadIdLabel(TvxHierarchy* node, String* label)
{
    if (!node) return 0;
    TvxHierarchy* kind = node;
    // The extension follows what an instance places, but the name, version and number below are
    // read from the node itself, so the instances of one part can have different labels.
    if (auto* instance = TvxCast<TvxInstance>(node)) kind = instance->getInstancedNode();
    const char* extension = nullptr;
    if (kind && kind->isOfType(TvxEntity::kTvxAssembly)) extension = ".asm";
    else if (kind && kind->isOfType(TvxEntity::kTvxPart)) extension = ".part";
    if (!extension) {
        if (!TvxInfo::isFiltered(0x1000)) TvxInfo::post(0x1000, "CadidName() found unknown node type\n");
        return 0;
    }

    TvxString rawName;
    node->getName(rawName);
    int version = 0, number = 0;
    // A missing number counts as 0: a part "Bolt" with neither gives "Bolt.part;0;0:".
    if (!node->getVersionNumber(version)) version = 0;
    if (!node->getInstanceNumber(number)) number = 0;
    // name.part;version;number: made for every node, so built by appending to the
    // name as it stands (PlainText's) the rest, made on the stack.
    char16_t tail[48];
    // The longest tail is 5 characters of extension, three separators and two integers of up to 11
    // characters, 30 in all, so the 48 units suffice. put does not check, so anything added here
    // must be counted in.
    size_t length = 0;
    auto put = [&](const char* from, const char* to) {
        while (from != to) tail[length++] = char16_t(*from++);
    };
    auto putNumber = [&](int value) {
        char digits[16];
        put(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
    };
    auto putChar = [&](char c) { tail[length++] = char16_t(c); };
    put(extension, extension + std::strlen(extension));
    putChar(';');
    putNumber(version);
    putChar(';');
    putNumber(number);
    putChar(':');
    String text;
    std::u16string& units = text.Units();
    units.reserve(size_t(rawName.length()) + length);
    units = rawName.units();
    // Taken before the tail is appended, as it marks where a counter is later inserted.
    const size_t nameLength = text.Length();
    units.append(tail, length);

    if (ensureUniqueNames) {
        // Maps the lower-case form to the label first given for it.
        if (!cadIdLabels) cadIdLabels = new FlatMap<String, String>();
        const String name = text.SubString(0, nameLength);
        const String suffix = text.SubString(nameLength);
        // Labels that differ only in letter case get a counter; equal labels are shared.
        for (int n = 1;; ++n) {
            String lower = text.LowerCase();
            const String* known = cadIdLabels->Find(lower);
            if (!known) {
                cadIdLabels->Insert(lower, text);
                break;
            }
            if (*known == text) break;
            // The counter goes between name and extension. After "Bolt.part;0;0:", the label
            // "bolt.part;0;0:" becomes "bolt(1).part;0;0:". A later "bolt" takes the same path,
            // finds that entry equal to its text and shares it. The text is rebuilt from name and
            // suffix, so counters don't pile up.
            text = name + String::Format("(%d)", n) + suffix;
        }
    }
    *label = std::move(text);
    return 1;
}

// The reference is made without an owner, so the caller must attach it or delete it. Null means
// that the node has no label or the object could not be made.
norix60::ApplicationRef* JTReader::AddApplicationRef(TvxHierarchy* node)
{
    String label;
    if (!GetCadIdLabel(node, &label)) return nullptr;
    auto* ref = new norix60::ApplicationRef(nullptr);
    if (!ref) return nullptr;
    ref->SetApplication(applicationName);
    ref->SetLabel(label);
    return ref;
}

Result& JTReader::AddNodeAttributes(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner)
{
    if (!node || !owner) return out;
    if (norix60::ApplicationRef* ref = AddApplicationRef(node)) {
        auto* described = dynamic_cast<norix60::DescriptionObject*>(owner);
        if (described) described->AddApplicationRef(ref);
        // Ownership is read from the reference itself, which covers both an owner that takes no
        // application references and an attachment that failed.
        if (!ref->GetOwner()) delete ref;
    }
    // A failure here ends the method before the file name is looked at, so currentFileName keeps
    // its former value.
    if (!AddPropertyUserData(out, node, owner, 0)) return out;
    String fileName = NodeFileName(node);
    if (!fileName.IsEmpty()) {
        currentFileName = fileName;
        AddJtFileNameData(owner, fileName);
    }
    return out;
}

// Converts materials, the display unit, mass properties and sort order onto *view. A failure with
// the unit is reported but does not stop the steps after it.
Result& JTReader::ConvertDisplayPreferences(Result& out, TvxHierarchy* node, norix60::ProductRevisionView** view)
{
    if (!node || !view || !*view) return out;
    ConvertMaterials(out, node, *view);

    int units = currentUnits;
    // With unitary scaling removed, the units recorded as the node's own take precedence over the
    // current ones.
    if (removeUnitaryScaling && ownUnitsByNode)
        if (const int* own = ownUnitsByNode->Find(node)) units = *own;
    const String unitName = GetUnitName(units);

    norix60::PropertyGroup* group = (*view)->GetPropertyGroup();
    if (!group) group = (*view)->AddPropertyGroup();
    auto* preferences = group ? new norix60::DisplayPreferences(group) : nullptr;
    if (!preferences) {
        Report(out, 4, __FILE__, __LINE__);
    } else {
        norix60::Unit* unit = nullptr;
        // Units are shared by name: the first view with a given unit creates it in the document,
        // and later views refer to the same object.
        if (norix60::Unit** known = unitByName.Find(unitName)) {
            unit = *known;
        } else if ((unit = new norix60::Unit(document))) {
            if (norix60::GeneralUnitComponent* component = unit->AddGeneralUnit()) out.Merge(component->SetName(unitName));
            unitByName.Insert(unitName, unit);
        }
        // Each step's outcome is kept beside that of the materials.
        if (unit) out.Merge(preferences->SetUnitURI(norix_api::Handle(unit)));
        else Report(out, 4, __FILE__, __LINE__);
    }

    ConvertMassProperties(out, node, *view);
    ConvertDefaultSortOrder(out, node, *view);
    return out;
}

// A kind or direction of 0 means that no order is set, and nothing is made. Kind 2 is alphanumeric
// and other values alphabetic; kind 1 with direction 2 gives a descending alphabetic order.
Result& JTReader::ConvertDefaultSortOrder(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view)
{
    int kind = 0, direction = 0;
    if (!node || !view || !node->getDefaultSortOrder(kind, direction) || !kind || !direction) return out;
    auto* order = new norix60::DefaultSortOrder(nullptr);
    if (!order) return out;
    order->SetSortOrder(kind == 2 ? norix60::eSortOrderEnumAlphanumeric : norix60::eSortOrderEnumAlphabetic);
    if (direction == 2) order->SetAscending(false);
    norix60::PropertyGroup* group = view->GetPropertyGroup();
    if (!group) group = view->AddPropertyGroup();
    if (group) group->AddProperty(order);
    // The order was made without an owner, so it is deleted here unless the group took it.
    if (!order->GetOwner()) delete order;
    return out;
}

}  // namespace morvane
