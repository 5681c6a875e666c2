// The JT node that stands for the geometry of one object: a part (or an assembly of
// parts per representation), named, numbered, registered and given its file name.

#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "norix_api/Exception.h"
#include "norix_api/Plugin.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

void AppendOnce(norix_api::Array<norix60::Representation*>& list, Object* object)
{
    if (object && object->Is(norix60::norixClassRepresentation)) {
        auto* representation = static_cast<norix60::Representation*>(object);
        if (!list.Contains(representation)) list.Append(representation);
    }
}

}  // namespace

TvxUnitHierarchy* JTWriter::CreatePartNode(const String& name, int version, int instanceNumber,
                                           norix60::ProductRevisionView* view, int asPart)
{
    bool assembly = asPart == 0 && (partAuthoringMode == 1 || partAuthoringMode == 2);
    auto create = [&](const int* number) -> TvxUnitHierarchy* {
        if (assembly)
            return number ? TvxEntityFactory::createAssembly(TvxText(name), version, *number)
                          : TvxEntityFactory::createAssembly(TvxText(name), version);
        return number ? TvxEntityFactory::createPart(TvxText(name), version, *number)
                      : TvxEntityFactory::createPart(TvxText(name), version);
    };
    TvxUnitHierarchy* node = nullptr;
    if (instanceNumber >= 0 && !IsInstanceNumberUsed(name, instanceNumber)) node = Track(create(&instanceNumber));
    if (!node) node = Track(create(nullptr));

    if (view) {
        if (!node) return nullptr;
        RecordViewNode(view, node);
        GiveViewUnits(view, node);
        HandApplicationRefs(view, node, false);
    }
    if (!node) return nullptr;
    int id = -1;
    node->getId(id);
    if (id >= 0) {
        nodeIdByName->Insert(name, id);
        nodeByName->Insert(name, node);
    }
    for (int i = 0; i < nodeOptions.numLods; ++i) {
        const ConfigOption* label =
            FindOption(options, String::Format("adapters/JT/Tervex/exporter/LOD/%d/Label", i));
        if (!label) continue;
        TvxEntityPtr<TvxProperty> property(TvxEntityFactory::createProperty(
            TvxText(String::Format("LODLabel%d", i)), TvxText(TrimUnicodeWhitespace(label->GetString())), 0, 0));
        if (!property) continue;
        property->setState(0);
        node->addProperty(property.get());
    }
    return node;
}

Result JTWriter::ConvertRepsToPart(Object* object, TvxUnitHierarchy*& node, String name, int& instanceNumber)
{
    Result r;
    node = nullptr;
    if (!object) return r;
    int version = GetVersionNumber(object);
    if (name.IsEmpty()) name = GetNodeName(object);
    if (instanceNumber == -1) {
        instanceNumber = GetInstanceNumber(object, name);
        if (instanceNumber == -1) instanceNumber = 0;
    }

    Array<norix60::Representation*> list;
    norix60::ProductRevisionView* view = nullptr;
    bool leaf = false;
    auto addURIs = [&](norix60::StructureUsage* usage) {
        for (size_t i = 0; i < usage->NumberOfRepresentationURIs(); ++i) {
            norix_api::Handle handle;
            r.Merge(usage->ResolveRepresentationURI(i, handle));
            if (!r.Ok()) return false;
            AppendOnce(list, handle.GetObject());
        }
        return true;
    };
    if (object->Is(norix60::norixClassDocument)) {
        for (norix60::Representation* rep : static_cast<norix60::Document*>(object)->GetRepresentations())
            AppendOnce(list, rep);
    } else if (object->Is(norix60::norixClassProductDef)) {
        for (norix60::Representation* rep : static_cast<norix60::StructureDef*>(object)->GetRepresentations())
            AppendOnce(list, rep);
    } else if (object->Is(norix60::norixClassPart)) {
        view = static_cast<norix60::ProductRevisionView*>(object);
        for (norix60::Representation* rep : view->GetRepresentations()) AppendOnce(list, rep);
        Array<norix_api::Handle> refs;
        view->ResolveRepresentationRefs(refs);
        for (const norix_api::Handle& h : refs) AppendOnce(list, h.GetObject());
        leaf = !IsAssembly(view) && view->NumberOfInstanceRefs() == 0 && view->NumberOfPartRefs() == 0;
    } else if (IsInstanceOrProductInstance(object)) {
        auto* instance = static_cast<norix60::StructureUsage*>(object);
        view = GetUsagePart(instance);
        if (!view) return r;
        if (!addURIs(instance)) return r;
        version = GetVersionNumber(view);
    } else if (object->Is(norix60::norixClassOccurrence)) {
        auto* occurrence = static_cast<norix60::Occurrence*>(object);
        view = GetOccurrencePart(occurrence);
        if (!view) return r;
        for (norix60::Representation* rep : occurrence->GetRepresentations()) AppendOnce(list, rep);
        if (!addURIs(occurrence)) return r;
        version = GetVersionNumber(view);
    } else {
        ReportUnexpected("Object for Convert Reps to Part", object);
    }
    // A leaf part view without geometry is still a part: an empty one.
    if (list.IsEmpty() && !leaf) return r;

    if (name.IsEmpty()) {
        if (IsInstanceOrProductInstance(object)) {
            name = GetNodeName(view);
        } else if (object->Is(norix60::norixClassOccurrence)) {
            name = GetNodeName(GetOccurrenceInstance(static_cast<norix60::Occurrence*>(object)));
            if (name.IsEmpty()) name = GetNodeName(view);
        }
    }
    NodeSpec spec{name, version, instanceNumber};
    String existingFileName;

    if (nodeOptions.assemblyOnlyTarget) {
        // The assembly refers to the JT files its parts already have.
        GetExistingJtFile(list, existingFileName);
        node = CreatePartNode(name, version, instanceNumber, view, 1);
        if (!existingFileName.IsEmpty()) SetFileHeaderProperties(node, existingFileName);
    } else {
        try {
            AdoptJtRepresentation(list, node);
            if (!node) {
                node = CreatePartNode(name, version, instanceNumber, view, 0);
            } else if (view) {
                RecordViewNode(view, node);
                nodeByName->Insert(view->GetName(), node);
            }
            Result reps = AddRepsToPart(node, spec, list, existingFileName);
            if (reps.Ok()) r.Merge(reps);
        } catch (const norix_api::Exception&) {
            std::string path;
            if (!list.IsEmpty())
                path = norix_api::Pointer(list[0]->GetExternalRefURI()).GetFullPath().ToUtf8();
            if (MessageHandler* handler = GetMessageHandler()) handler->Error("MRV_XTBREP_FAILED", path.c_str());
        }
    }
    if (!node) return r;

    if (node->numProps() != 0)
        for (const String& key : filterMetadataKeys)
            if (!key.IsEmpty()) node->removeProperty(TvxText(key + String("::")));
    if (existingFileName.IsEmpty() && NeedsOwnFile(node)) SetFileHeaderProperties(node, GetFileName(node, object));
    node->getId(nodeIdScratch);
    RegisterNodeName(name, nodeIdScratch);
    return r;
}

}  // namespace morvane
