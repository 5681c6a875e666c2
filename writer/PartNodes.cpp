// The JT node that stands for the geometry of one object: a part (or an assembly of
// parts per representation), named, numbered, registered and given its file name;
// the sub-parts of such an assembly; and the content of JT files placed in them.

#include <deque>
#include <unordered_set>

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

// Null and objects of other classes are passed over. The check for duplicates matters because a
// view can reach one representation both directly and through its references, and its geometry
// would then be placed twice.
void AppendOnce(norix_api::Array<norix60::Representation*>& list, Object* object)
{
    if (object && object->Is(norix60::norixClassRepresentation)) {
        auto* representation = static_cast<norix60::Representation*>(object);
        if (!list.Contains(representation)) list.Append(representation);
    }
}

}  // namespace

// Creates the part or assembly, then records it under its view and name and adds the LOD labels.
// Returns null if the toolkit makes no node. The view may be null, as it is for sub-parts.
TvxUnitHierarchy* JTWriter::CreatePartNode(const String& name, int version, int instanceNumber,
                                           norix60::ProductRevisionView* view, int asPart)
{
    // An asPart other than 0 forces a part. With 0, authoring modes 1 and 2 give an assembly whose
    // sub-parts CreateSubnodePart adds later.
    bool assembly = asPart == 0 && (partAuthoringMode == 1 || partAuthoringMode == 2);
    // Names keep their UTF-16 form, as assembly names do.
    String prepared = name;
    PrepareExportText(prepared);
    const TvxString text = TvxText(prepared);
    auto create = [&](const int* number) -> TvxUnitHierarchy* {
        if (assembly)
            return number ? TvxEntityFactory::createAssembly(text, version, *number)
                          : TvxEntityFactory::createAssembly(text, version);
        return number ? TvxEntityFactory::createPart(text, version, *number) : TvxEntityFactory::createPart(text, version);
    };
    TvxUnitHierarchy* node = nullptr;
    // A number already used for this name, or a numbered call that fails, falls back to the call
    // without a number. The node's id can therefore differ from the one asked for.
    if (instanceNumber >= 0 && !IsInstanceNumberUsed(name, instanceNumber)) node = Track(create(&instanceNumber));
    if (!node) node = Track(create(nullptr));

    if (view) {
        if (!node) return nullptr;
        RecordViewNode(view, node);
        GiveViewUnits(view, node);
        HandApplicationRefs(view, node, false);
    }
    if (!node) return nullptr;
    // The id starts at -1, so if getId does not supply one the node stays out of the name tables.
    // They are keyed by the raw name, not the prepared text.
    int id = -1;
    node->getId(id);
    if (id >= 0) {
        nodeIdByName->Insert(name, id);
        nodeByName->Insert(name, node);
    }
    // The index is kept when a label is missing: with three LODs and labels for 0 and 2, the node
    // gets LODLabel0 and LODLabel2.
    for (int i = 0; i < nodeOptions.numLods; ++i) {
        const ConfigOption* label =
            FindOption(options, String::Format("adapters/JT/Tervex/exporter/LOD/%d/Label", i));
        if (!label) continue;
        String value = TrimUnicodeWhitespace(label->GetString());
        PrepareExportText(value);
        TvxEntityPtr<TvxProperty> property(
            TvxEntityFactory::createProperty(TvxText(String::Format("LODLabel%d", i)), TvxText(value), 0, 0));
        if (!property) continue;
        property->setState(0);
        node->addProperty(property.get());
    }
    return node;
}

// Returns the part that takes a piece of geometry. A part node is returned as it is; an assembly
// gets a new child part, for which an owner is required. Other cases return null.
TvxPart* JTWriter::CreateSubnodePart(TvxUnitHierarchy* node, const NodeSpec& spec, norix60::Entity3D* owner)
{
    if (!node) return nullptr;
    if (node->isOfType(TvxPart::classTypeID())) return static_cast<TvxPart*>(node);
    if (!node->isOfType(TvxAssembly::classTypeID()) || !owner) return nullptr;
    auto* assembly = static_cast<TvxAssembly*>(node);
    // The count is read before the child is added, so it is the position the child will have. With
    // two children present the new part gets index 2 and the label "id=2".
    const int index = assembly->numChildren();

    String name;
    if (owner->HasName()) {
        name = owner->GetName();
    } else {
        TvxString nodeText;
        node->getName(nodeText);
        ToNorixString(nodeText, name, false);
        // A nameless owner is named after the node and its own id, for example "Wheel_e7". The
        // name is stored on the owner, so the document itself changes and a later write finds the
        // name already there.
        name = name + String("_") + owner->EnsureId();
        owner->SetName(name);
    }
    // The position serves as the wanted instance number. The null view keeps the sub-part from
    // being recorded as the view's node, and the last argument forces a part.
    TvxUnitHierarchy* made = CreatePartNode(name, spec.version, index, nullptr, 1);
    if (!made || !made->isOfType(TvxPart::classTypeID())) return nullptr;
    auto* part = static_cast<TvxPart*>(made);
    // ConvertPartOrAssembly reads this table to point an occurrence's colour or material at the
    // sub-part.
    partByEntity3D.Insert(owner, part);
    part->setUnits(currentUnits);

    const ConfigOption* format = FindOption(options, "adapters/JT/Tervex/exporter/FileFormat");
    // The file format decides the state of the SUBNODE mark: 3 for formats 4 and 6, otherwise 2. A
    // missing option counts as otherwise.
    const bool perPart = format && (format->GetEnum() == 4 || format->GetEnum() == 6);
    TvxEntityPtr<TvxProperty> mark(TvxEntityFactory::createProperty("SUBNODE", "1", 0, 1));
    if (mark) {
        mark->setState(perPart ? 3 : 2);
        part->addProperty(mark.get());
    }
    assembly->addChild(part);

    // The owner names its sub-part's position; a later write of the same document
    // updates that mark instead of adding another.
    const String label = String::Format("id=%d", index);
    norix60::ApplicationRef* mine = nullptr;
    for (norix60::ApplicationRef* a : owner->GetApplicationRefs())
        if (a->GetApplication() == String("Morvane") && a->GetLabel().StartsWith("id=")) {
            mine = a;
            break;
        }
    // A new mark is added only if the search found none. If adding gives null, the label is
    // skipped and the part is returned all the same.
    if (!mine && (mine = owner->AddApplicationRef())) mine->SetApplication("Morvane");
    if (mine) mine->SetLabel(label);
    return part;
}

// The first entity after sorting decides both the target part and how the whole list is placed, so
// entities of another kind in the list are mostly passed over. The two part references carry over
// between calls, which lets later shapes or primitives join the same sub-part.
Result JTWriter::ConvertJtEntities(const Array<void*>& entities, TvxUnitHierarchy* node, const NodeSpec& spec,
                                   norix60::Entity3D* owner, int& brepTypeFlag, TvxPart*& shapePart,
                                   TvxPart*& primitivePart, int shapeLevel, int primitiveLevel)
{
    Result r;
    // Association sets go first (each one in front of the ones before).
    std::deque<TvxEntity*> ordered;
    for (void* e : entities) {
        auto* entity = static_cast<TvxEntity*>(e);
        if (!entity) continue;
        // Associations in front let them be applied before loose shapes are added. The list S, A1,
        // A2 becomes A2, A1, S.
        if (entity->isOfType(TvxTessAssociation::classTypeID())) ordered.push_front(entity);
        else ordered.push_back(entity);
    }
    if (ordered.empty()) return r;
    TvxEntity* first = ordered.front();
    // Whole nodes are adopted, not placed.
    if (first->isOfSubType(TvxHierarchy::classTypeID())) return r;

    TvxPart* target = nullptr;
    bool fresh = false;
    // A part node takes everything itself. Under an assembly, shapes share one sub-part and
    // primitive sets another, while a brep, wireframe or XT body gets a new part for each call.
    if (node && node->isOfType(TvxPart::classTypeID())) {
        shapePart = primitivePart = target = static_cast<TvxPart*>(node);
    } else if (first->isOfType(TvxTessAssociation::classTypeID()) || first->isOfSubType(TvxShape::classTypeID())) {
        if (!shapePart) shapePart = CreateSubnodePart(node, spec, owner);
        target = shapePart;
    } else if (first->isOfSubType(TvxPrimitiveSet::classTypeID())) {
        if (!primitivePart) primitivePart = CreateSubnodePart(node, spec, owner);
        target = primitivePart;
    } else {
        target = CreateSubnodePart(node, spec, owner);
        fresh = true;
    }
    if (!target) return r;

    // The range tests below rely on the toolkit giving related classes neighbouring type ids, in
    // this order.
    const int type = first->typeID();
    auto brepType = [] {
        TvxProperty* p = TvxEntityFactory::createProperty("JT_PROP_ORIGINATING_BREPTYPE", "JtBrep", 1, 1);
        if (p) p->setState(2);
        return TvxEntityPtr<TvxProperty>(p);
    };
    if (type == TvxBrep::classTypeID()) {
        // A part holds one brep: the first is kept, and later ones for the same part are ignored.
        if (target->getBrep()) return r;
        target->setBrep(static_cast<TvxBrep*>(first));
        // The flag belongs to the caller, so the node is marked once however many breps arrive. A
        // fresh sub-part gets a mark of its own; when the target is the node itself, fresh is
        // false and it is not marked twice.
        if (brepTypeFlag == 0) {
            if (TvxEntityPtr<TvxProperty> p = brepType()) node->addProperty(p.get());
            brepTypeFlag = 1;
        }
        if (fresh)
            if (TvxEntityPtr<TvxProperty> p = brepType()) target->addProperty(p.get());
    } else if (type >= TvxTriStripSet::classTypeID() && type <= TvxPolygonSet::classTypeID()) {
        for (TvxEntity* e : ordered)
            if (e->isOfSubType(TvxShape::classTypeID())) target->addShape(static_cast<TvxShape*>(e), shapeLevel);
    } else if (type == TvxWireframe::classTypeID()) {
        // As with breps, a wireframe that is already there is kept.
        if (!target->getWireframe()) target->setWireframe(static_cast<TvxWireframe*>(first));
    } else if (type == TvxBoxSet::classTypeID() || (type >= TvxCylinderSet::classTypeID() &&
                                                    type <= TvxTriPrismSet::classTypeID())) {
        for (TvxEntity* e : ordered)
            if (e->isOfSubType(TvxPrimitiveSet::classTypeID()))
                target->addPrimitiveSet(static_cast<TvxPrimitiveSet*>(e), primitiveLevel);
    } else if (type == TvxTessAssociation::classTypeID()) {
        // A shape can come both through an association and on its own in the list. The set lets it
        // be added to the part once.
        std::unordered_set<TvxShape*> added;
        auto add = [&](TvxShape* shape) {
            if (shape && added.insert(shape).second) target->addShape(shape, shapeLevel);
        };
        for (TvxEntity* e : ordered) {
            if (e->isOfType(TvxTessAssociation::classTypeID())) {
                auto* association = static_cast<TvxTessAssociation*>(e);
                for (int j = 0; j < association->numItems(); ++j) {
                    int ok = 0;
                    TvxTessGroup* item = association->getItem(j, ok);
                    if (ok && item) add(item->getShape());
                }
                // The association is applied after the shapes of its groups were added to the
                // part. A failure is noted as an error and the loop goes on with the rest.
                if (!association->apply(target))
                    r.AddError(1, Result::kDefaultSeverity, "Error whilst applying tess associations.");
            } else if (e->isOfSubType(TvxShape::classTypeID())) {
                add(static_cast<TvxShape*>(e));
            }
        }
    } else if (type == TvxXTBody::classTypeID()) {
        int status = 0;
        // The units have to be set before the bodies are added, as they are a setting of the
        // factory and not an argument of addXTBody.
        TvxXTEntityFactory::setUnits(currentUnits, status);
        for (TvxEntity* e : ordered)
            if (e->isOfType(TvxXTBody::classTypeID())) target->addXTBody(static_cast<TvxXTBody*>(e), status);
    }
    return r;
}

// Collects the object's representations without duplicates, then creates or adopts the node that
// holds them. A null node with a good result means there was nothing to convert, and
// ConvertPartLeaf then tries its next source. The name is a copy, so changes to it do not reach
// the caller; the instance number does.
Result JTWriter::ConvertRepsToPart(Object* object, TvxUnitHierarchy*& node, String name, int& instanceNumber)
{
    Result r;
    node = nullptr;
    if (!object) return r;
    int version = GetVersionNumber(object);
    if (name.IsEmpty()) name = GetNodeName(object);
    // -1 means the caller has no number. If the lookup finds none either, 0 is used.
    if (instanceNumber == -1) {
        instanceNumber = GetInstanceNumber(object, name);
        if (instanceNumber == -1) instanceNumber = 0;
    }

    Array<norix60::Representation*> list;
    norix60::ProductRevisionView* view = nullptr;
    bool leaf = false;
    // Returns false on the first URI that does not resolve; the error is then already in r, and
    // the caller returns it without making a node.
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
        // Only a view can count as a leaf. One with instance or part references is not, even if
        // IsAssembly says it is no assembly.
        leaf = !IsAssembly(view) && view->NumberOfInstanceRefs() == 0 && view->NumberOfPartRefs() == 0;
    } else if (IsInstanceOrProductInstance(object)) {
        auto* instance = static_cast<norix60::StructureUsage*>(object);
        view = GetUsagePart(instance);
        if (!view) return r;
        if (!addURIs(instance)) return r;
        // The version is that of the part, replacing the one read from the instance at the top.
        // Occurrences do the same.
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

    // An unnamed instance takes the name of its part; an unnamed occurrence takes that of its
    // instance first, then that of its part.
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
        // The node is given the file name its geometry already has, and the test near the end then
        // does not replace it with a new one.
        if (!existingFileName.IsEmpty()) SetFileHeaderProperties(node, existingFileName);
    } else {
        try {
            AdoptJtRepresentation(list, node);
            if (!node) {
                node = CreatePartNode(name, version, instanceNumber, view, 0);
            } else if (view) {
                // An adopted node did not go through CreatePartNode, so its view and name are
                // recorded here.
                RecordViewNode(view, node);
                nodeByName->Insert(view->GetName(), node);
            }
            // Representations that fail leave notes only.
            Result reps = AddRepsToPart(node, spec, list, existingFileName);
            if (reps.Ok()) r.Merge(reps);
        } catch (const norix_api::Exception& e) {
            std::string path;
            if (!list.IsEmpty())
                path = norix_api::Pointer(list[0]->GetExternalRefURI()).GetFullPath().ToUtf8();
            // The handler may be missing; the error is added to r in either case. An exception can
            // come before the node exists, which the null check below covers, or after, and then
            // the node is kept without that geometry.
            if (MessageHandler* handler = GetMessageHandler()) handler->Error("MRV_XTBREP_FAILED", path.c_str());
            // The write goes on without that geometry; its result says so.
            r.AddError(e.GetCode(), 1, String("Creation of XTBrep failed for ") + String(path) + String(": ") +
                                           e.GetMessage());
        }
    }
    if (!node) return r;

    if (node->numProps() != 0)
        for (const String& key : filterMetadataKeys)
            if (!key.IsEmpty()) node->removeProperty(TvxText(key + String("::")));
    // A file name is made up only if the representations brought none and the node is to have a
    // file of its own.
    if (existingFileName.IsEmpty() && NeedsOwnFile(node)) SetFileHeaderProperties(node, GetFileName(node, object));
    // The id is read from the node, as the toolkit may have given another than the number asked
    // for.
    node->getId(nodeIdScratch);
    RegisterNodeName(name, nodeIdScratch);
    return r;
}

}  // namespace morvane
