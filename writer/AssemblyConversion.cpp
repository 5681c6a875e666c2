// The JT assembly of a part, instance or occurrence whose view is an assembly: its
// name, units, header, the hidden parts of the view's own representations, and its
// children.

#include "frame/DeepStructures.h"
#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// The writer's mark on the views it makes for an assembly view's representations:
// an application reference whose version names the source view and representation.
const char* const kApplication = "Morvane";
const char* const kSubnodeLabel = "SUBNODE";

// Joins the view's id and the index into the text that ties a made view to its source: id "id7"
// and index 2 give "id7/2". It is stored as the version of the mark, so a later write recognises
// its earlier copy as long as both id and index are unchanged.
String SubnodeKey(norix60::ProductRevisionView* view, size_t index)
{
    return view->EnsureId() + String("/") + String::FromInt(static_cast<long long>(index));
}

// With a key, the mark must name that very view and representation; with null, a mark for
// whichever source will do. Application and label are both compared, so references of other
// applications on the same view do not count.
bool HasSubnodeMark(norix60::ProductRevisionView* view, const String* key)
{
    for (norix60::ApplicationRef* a : view->GetApplicationRefs())
        if (a->GetApplication() == String(kApplication) && a->GetLabel() == String(kSubnodeLabel) &&
            (!key || a->GetVersion() == *key))
            return true;
    return false;
}

void CopyLocation(norix60::Entity3D* from, norix60::Entity3D* to)
{
    if (from->HasFormat()) to->SetFormat(from->GetFormat());
    String location;
    if (from->HasExternalRefURI() && from->GetAttributeValue("location", location).Ok())
        to->SetAttributeValue("location", location);
    for (const norix_api::Handle& h : from->GetHandles()) to->AddHandle(h);
}

}  // namespace

bool JTWriter::IsSubnodeView(norix60::ProductRevisionView* view) { return view && HasSubnodeMark(view, nullptr); }

// The view standing for representation index of an assembly view. A write makes it
// once; a later write of the same document replaces the one an earlier write made,
// so the document does not grow with every write.
norix60::ProductRevisionView* JTWriter::SubnodeViewFor(norix60::ProductRevisionView* view, size_t index)
{
    // This lookup has to come before the removal below. A second call for the same view and index
    // in one write would otherwise find the copy made by the first call under the same mark and
    // remove it from the document.
    auto key = std::make_pair(view, index);
    if (norix60::ProductRevisionView** made = subnodeViews.Find(key)) return *made;
    norix60::Representation* source = view->GetRepresentation(index);
    if (!source) return nullptr;
    String mark = SubnodeKey(view, index);
    Object* owner = view->GetOwner();
    if (owner)
        for (Object* e : owner->GetElements())
            if (e->IsExactly(norix60::norixClassPart) && HasSubnodeMark(static_cast<norix60::ProductRevisionView*>(e), &mark))
                owner->RemoveElement(e);

    auto* copy = new norix60::ProductRevisionView(owner);
    if (!copy) return nullptr;
    if (!owner) detachedViews.Append(copy);
    if (norix60::ApplicationRef* a = copy->AddApplicationRef()) {
        a->SetApplication(kApplication);
        a->SetLabel(kSubnodeLabel);
        a->SetVersion(mark);
    }
    // The first unit that is not empty goes to the copy, because the copy is converted as a part
    // of its own.
    if (norix60::PropertyGroup* group = view->GetPropertyGroup()) {
        String unit;
        for (norix60::Property* p : group->GetProperties())
            if (p->Is(norix60::norixClassDisplayPreferences)) {
                unit = static_cast<norix60::DisplayPreferences*>(p)->GetUnitURI();
                if (!unit.IsEmpty()) break;
            }
        if (norix60::PropertyGroup* g = copy->AddPropertyGroup())
            if (auto* preferences = new norix60::DisplayPreferences(g); preferences && !unit.IsEmpty())
                preferences->SetUnitURI(unit);
    }
    copy->SetType(norix60::ePartTypeSolid);
    if (norix60::Representation* rep = copy->AddRepresentation()) {
        if (source->HasName()) rep->SetName(source->GetName());
        CopyLocation(source, rep);
        for (norix60::CompoundRep* part : source->GetCompoundReps())
            if (norix60::CompoundRep* c = rep->AddCompoundRep()) CopyLocation(part, c);
    }
    // Representation 1 without a name in a view "Frame" gives "Frame_SUBNODE1"; with the name
    // "Body" it gives "Frame_Body".
    copy->SetName(view->GetName() + String("_") +
                  (source->HasName() ? source->GetName()
                                     : String("SUBNODE") + String::FromInt(static_cast<long long>(index))));
    // The option has to hold exactly two strings, the name of a user data attribute and the title
    // of a value in it. Just that value is copied, into a fresh attribute of the same name for
    // each match.
    if (const ConfigOption* o = FindOption(options, "adapters/JT/export/InstanceNumber")) {
        Array<String> items;
        o->GetStringList(items);
        if (items.Count() == 2)
            for (norix60::Attribute* a : view->GetAttributes()) {
                if (!a->Is(norix60::norixClassUserData) || a->GetName() != items[0]) continue;
                for (norix60::UserValue* v : static_cast<norix60::UserData*>(a)->GetUserValues()) {
                    if (v->GetTitle() != items[1]) continue;
                    auto* data = new norix60::UserData(copy);
                    if (!data) continue;
                    data->SetName(items[0]);
                    if (norix60::UserValue* value = data->AddUserValue()) {
                        value->SetValue(v->GetValue());
                        value->SetTitle(items[1]);
                    }
                }
            }
    }
    subnodeViews.Insert(key, copy);
    return copy;
}

// Finds the view behind the object, makes and registers the node, gives it units and properties,
// then adds the view's representations and the children. *node is null when no node could be made;
// once made, it stays set even if a later step returns an error.
Result JTWriter::ConvertAssembly(Object* object, TvxUnitHierarchy** node)
{
    Result r;
    *node = nullptr;
    if (!object || !IsAssembly(object)) return r;

    String name = GetNodeName(object);
    int version = GetVersionNumber(object);
    int number = GetInstanceNumber(object, name);
    norix60::ProductRevisionView* view = nullptr;
    norix60::StructureUsage* instance = nullptr;
    norix60::Occurrence* occurrence = nullptr;
    Array<norix60::Colour*> colours;
    norix60::Material* material = nullptr;
    norix60::MaterialSpecification* materialSpec = nullptr;
    if (object->Is(norix60::norixClassPart)) {
        view = static_cast<norix60::ProductRevisionView*>(object);
    } else if (IsInstanceOrProductInstance(object)) {
        instance = static_cast<norix60::StructureUsage*>(object);
        view = GetUsagePart(instance);
        if (!view) return r;
        if (name.IsEmpty()) name = GetNodeName(view);
    } else if (object->Is(norix60::norixClassOccurrence)) {
        occurrence = static_cast<norix60::Occurrence*>(object);
        instance = GetOccurrenceInstance(occurrence);
        view = GetOccurrencePart(occurrence);
        if (!view) return r;
        // The name falls back step by step: the occurrence's own, then that of its instance, then
        // that of the part.
        if (name.IsEmpty() && instance) name = GetNodeName(instance);
        if (name.IsEmpty()) name = GetNodeName(view);
    } else {
        ReportUnexpected("Object for Convert Reps to Assembly", object);
        return r;
    }
    GetAppearance(occurrence, instance, view, colours, material, materialSpec);

    String prepared = name;
    PrepareExportText(prepared);
    TvxAssembly* assembly = nullptr;
    // The number goes into the node when it is not negative and this name has not used it yet.
    // Otherwise, or when that creation gives nothing, the assembly is made without a number.
    if (number >= 0 && !IsInstanceNumberUsed(name, number))
        assembly = Track(TvxEntityFactory::createAssembly(TvxText(prepared), version, number));
    if (!assembly) assembly = Track(TvxEntityFactory::createAssembly(TvxText(prepared), version));
    if (!assembly) return r;
    *node = assembly;

    RecordViewNode(view, assembly);
    int id = -1;
    assembly->getId(id);
    if (id >= 0) {
        // Both maps are keyed by the name as read, not by the text prepared for export, so lookups
        // have to use the former too.
        nodeIdByName->Insert(name, id);
        nodeByName->Insert(name, assembly);
    }
    assembly->getId(nodeIdScratch);
    RegisterNodeName(name, nodeIdScratch);

    GiveViewUnits(view, assembly);
    HandApplicationRefs(view, assembly, true);

    Array<TvxProperty*> properties;
    r.Merge(ConvertAttributes(object, properties, assembly));
    for (TvxProperty* p : properties) {
        TvxEntityPtr<TvxProperty> hold(p);
        if (r.Ok()) assembly->addProperty(p);
    }
    if (!r.Ok()) return r;
    if (NeedsOwnFile(assembly)) SetFileHeaderProperties(assembly, GetFileName(assembly, view));

    bool pushed = false;
    if (xtEntityStack) {
        String value = GetUserDataValue(view, geometryShareUserDataNames[0], geometryShareUserDataNames[1]);
        TvxXTSharingManager* manager = TvxXTEntityFactory::getXTSharingManager();
        // The current sharing group goes on the stack only for a view that has a value under the
        // geometry share names. pushed remembers this, so that restore pops exactly when something
        // was pushed.
        if (!value.IsEmpty() && manager && manager->getCurrentGroup()) {
            xtEntityStack.As<TvxEntityStack>()->push(manager->getCurrentGroup());
            pushed = true;
        }
    }
    int savedCurrent = currentUnits;
    int savedParent = parentUnits;
    parentUnits = currentUnits;
    assembliesInProgress.Append(assembly);

    // Each representation of the view becomes a part node, placed before the listed children and
    // marked with a SUBNODE property so it can be told from them. A representation that yields no
    // node is passed over.
    for (size_t i = 0; i < view->NumberOfRepresentations(); ++i) {
        norix60::ProductRevisionView* subnode = SubnodeViewFor(view, i);
        if (!subnode) continue;
        TvxUnitHierarchy* part = nullptr;
        r.Merge(ConvertPartLeaf(subnode, &part));
        if (!part) continue;
        TvxEntityPtr<TvxProperty> mark(TvxEntityFactory::createProperty("SUBNODE", "1", 1, 1));
        if (mark) {
            mark->setState(3);
            part->addProperty(mark.get());
        }
        assembly->addChild(part);
    }

    // Undoes the units, the stack entry and the entry in assembliesInProgress. A return added
    // between the Append above and the call of restore would leave them in place for the
    // assemblies that follow.
    auto restore = [&] {
        currentUnits = savedCurrent;
        parentUnits = savedParent;
        if (pushed) xtEntityStack.As<TvxEntityStack>()->pop();
        assembliesInProgress.RemoveAt(assembliesInProgress.Count() - 1);
    };
    // listedBy: the object whose instance list named child.
    auto convertChild = [&](Object* child, Object* listedBy) {
        // A level more than the reader reads is not written (nor walked into).
        if (assembliesInProgress.Count() >= size_t(kMaxStructureLevels)) {
            // The count already includes this assembly, so one standing at the last allowed level
            // is written itself but gets no children.
            r.Merge(StructureTooDeep());
            return false;
        }
        TvxHierarchy* childNode = nullptr;
        MergeReported(r, ConvertNode(child, &childNode, listedBy));
        if (r.Ok() && childNode && assembly->addChild(childNode)) HandOverToParent(childNode);
        return r.Ok();
    };
    bool converted = true;
    // The lists are counted once: converting the children adds nothing to them.
    if (occurrence) {
        const size_t children = occurrence->NumberOfOccurrenceRefs();
        for (size_t j = 0; converted && j < children; ++j) {
            Object* child = occurrence->ResolveOccurrenceRef(j);
            if (!child) continue;
            // The parent is noted before the child is converted, so it can be looked up during
            // that conversion.
            if (child->Is(norix60::norixClassOccurrence))
                occurrenceByOccurrence.Insert(static_cast<norix60::Occurrence*>(child), occurrence);
            converted = convertChild(child, nullptr);
        }
    } else {
        // An instance or a part lists its children through the view: first the instances, with
        // object given as the lister, then the parts, without one.
        const size_t instances = view->NumberOfInstanceRefs(), parts = view->NumberOfPartRefs();
        for (size_t j = 0; converted && j < instances; ++j)
            if (Object* child = view->ResolveInstanceRef(j)) converted = convertChild(child, object);
        for (size_t j = 0; converted && j < parts; ++j)
            if (Object* child = view->ResolvePartRef(j)) converted = convertChild(child, nullptr);
    }
    restore();
    // On failure the node keeps the children added so far but gets no appearance.
    if (!converted) return r;

    r.Merge(ApplyAppearance(assembly, colours, material, materialSpec));
    return r;
}

}  // namespace morvane
