// Reference resolution and conversion, line widths, override codes and general
// attribute value types: the JT PMI reader's services that the JT reader's property,
// material and feature conversions use.

#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/Casts.h"
#include "frame/LocationResolver.h"
#include "frame/MessageHandler.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

// ---- reference resolution ----

void GetLastLinkNode(const TvxReference& reference, TvxHierarchy* node, TvxHierarchy*& lastNode)
{
    // An empty path stands for the node itself. Once there are links the node is no fallback: a
    // last link that yields null gives null, and ResolveLastLinkNode takes that as the sign that
    // the reference must still be resolved.
    lastNode = reference.numLinks() > 0 ? reference.getLastLinkNode() : node;
}

TvxHierarchy* GetLinkNode(const TvxReference& reference, int index)
{
    // Callers may pass a computed index unchecked. FindReferencedNode asks for numLinks() - 2,
    // which is -1 for a path of one link and ends here as null.
    if (index < 0 || index >= reference.numLinks()) return nullptr;
    TvxReferenceLink* link = reference.getLink(index);
    return link ? link->getNode() : nullptr;
}

void ResolveLastLinkNode(TvxReference& reference, TvxHierarchy* node, TvxHierarchy*& lastNode, TvxReferenceMap* map)
{
    GetLastLinkNode(reference, node, lastNode);
    // Resolving runs only when the links lead to no node yet, so a reference that already has its
    // last node keeps it. The second lookup is needed because resolve() works on the reference,
    // not on lastNode.
    if (!lastNode && ResolvePathsEnabled) {
        reference.resolve(node, map);
        GetLastLinkNode(reference, node, lastNode);
    }
}

void ResolveReference(TvxPMIReference& reference, TvxHierarchy* node, TvxHierarchy*& lastNode, TvxReferenceMap* map)
{
    lastNode = nullptr;
    // With path resolution switched off the identifiers stay as they were read, and lastNode is
    // whatever the links already hold.
    if (!ResolvePathsEnabled) {
        GetLastLinkNode(reference, node, lastNode);
        return;
    }
    // Path identifiers end with ':', from the last link back to the first without one.
    for (int i = reference.numLinks() - 1; i >= 0; --i) {
        // The walk stops at the first link from the end that is missing or has no identifier, and
        // links before it are left alone. The isEmpty() test also guards back(), which needs at
        // least one unit.
        TvxReferenceLink* link = reference.getLink(i);
        TvxString id;
        if (!link || !link->getReferenceId(5, id) || id.isEmpty()) break;
        // An identifier "12" becomes "12:", while "12:" is left as it is, so resolving the same
        // reference again does not add a second colon.
        if (id.units().back() != u':') link->setReferenceId(5, TvxString(id.units() + u":"));
    }
    ResolveLastLinkNode(reference, node, lastNode, map);
    // The parent gets its turn only after the node itself has led nowhere, so a match below the
    // node wins over one below its parent.
    if (!lastNode && node && node->getParent()) ResolveLastLinkNode(reference, node->getParent(), lastNode, map);
}

TvxPMIReference ResolvedEntityReference(int entityType, int entityId, const TvxString& path, TvxHierarchy* node)
{
    TvxPMIReference reference;
    reference.setEntityType(entityType);
    reference.setEntityId(entityId);
    reference.setPath(path);
    TvxHierarchy* target = nullptr;
    // The target node is discarded here. What the caller gets is the reference with whatever links
    // the resolution gave it, so a failure shows only in those links, not in a return value.
    ResolveReference(reference, node, target, nullptr);
    return reference;
}

// Maps each link of a resolved path to the object converted for its node. True means that every
// link was matched: with three links of which the middle one has no node, count ends at 2 and the
// result is false, though instances already holds the others. A reference without links gives true
// with both outputs empty, so callers must also look at instances.
bool JTReader::FindReferencedObject(const TvxReference& reference, norix_api::Array<norix_api::Object*>& instances,
                                    norix_api::Object*& representation)
{
    instances.Clear();
    representation = nullptr;
    int count = 0;
    for (int i = 0; i < reference.numLinks(); ++i) {
        TvxHierarchy* linkNode = GetLinkNode(reference, i);
        if (!linkNode) continue;
        if (norix60::Instance** instance = instanceByNode.Find(linkNode); instance && *instance) {
            instances.Append(*instance);
            ++count;
        } else if (i == reference.numLinks() - 1) {
            if (norix60::Representation** found = representationByNode.Find(linkNode); found && *found) {
                representation = *found;
                ++count;
            }
        }
    }
    return count == reference.numLinks();
}

// Tells whether two references mean the same entity. The entity id and type must agree first, then
// the end nodes, then the nodes along the paths where these are known. The order of arguments
// matters: only the second path may be one link longer, and only when it ends in a sub-node.
bool JTReader::FindReferencedNode(const TvxPMIReference& first, const TvxPMIReference& second)
{
    if (first.getEntityId() != second.getEntityId() || first.getEntityType() != second.getEntityType()) return false;
    TvxHierarchy *a = nullptr, *b = nullptr;
    GetLastLinkNode(first, currentPmiNode, a);
    GetLastLinkNode(second, currentPmiNode, b);
    // If either reference leads to no node there is nothing to compare by pointer, so equal link
    // counts and equal path texts have to do.
    if (!a || !b) {
        TvxString pathA, pathB;
        first.getPath(pathA);
        second.getPath(pathB);
        return first.numLinks() == second.numLinks() && pathA == pathB;
    }
    const bool subNode = IsSubNode(b);
    // The first path may stop at the owner of the sub-node. With first = P, Q and second = P, Q,
    // S, where S is a sub-node, index 3 - 2 = 1 gives Q, which equals a.
    bool same = a == b || (subNode && GetLinkNode(second, second.numLinks() - 2) == a);
    if (first.numLinks() < 2) return same;
    // The nodes along both paths; a path with a link of no node is not compared.
    auto nodes = [](const TvxPMIReference& reference, std::vector<TvxHierarchy*>& out) {
        for (int i = 0; i < reference.numLinks(); ++i) {
            TvxHierarchy* node = GetLinkNode(reference, i);
            if (!node) return false;
            out.push_back(node);
        }
        return !out.empty();
    };
    std::vector<TvxHierarchy*> listA, listB;
    if (!nodes(first, listA) || !nodes(second, listB)) return same;
    // Lengths 2 and 3 pass for a sub-node, 3 and 2 do not. After this test listB is never shorter
    // than listA, which the three-iterator std::equal below relies on; the extra last node of
    // listB is not compared.
    if (listA.size() != listB.size() && !(subNode && listA.size() + 1 == listB.size())) return false;
    return std::equal(listA.begin(), listA.end(), listB.begin());
}

// ---- reference conversion ----

namespace {

// The element name of the reference's target in a location pointer.
String TypeWord(int entityType)
{
    // The word is both the element name written into the pointer and the key by which
    // ConvertReference picks its branch, so renaming one changes both. An empty word means that no
    // reference is made for the type.
    switch (entityType) {
        case 19: case 26: case 28: case 29: return "referenceGeometry";
        case 20: case 34: case 35: case 36: case 38: case 40: case 41: case 42: return "pmi";
        case 27: case 52: return "wire";
        case 48: return "edge";
        case 49: return "face";
        case 50: return "vertex";
        case 55: return "part";
        case 98: return "modelview";
        case 99: return "pmi";  // or reference geometry, see ConvertReference
        case 100: return "container";
        case 101: return "feature";
        case 102: return "body";
        default: return String();
    }
}

// Whether the node holds reference geometry of the id among its PMI entities.
bool HoldsReferenceGeometry(TvxHierarchy* node, int id)
{
    // A node that is no unit hierarchy leaves holder null, and the loop condition then ends the
    // search with false.
    auto* holder = TvxCast<TvxUnitHierarchy>(node);
    const int type = TvxPMIReferenceGeometry::classTypeID();
    for (int i = 0; holder && i < holder->numPMIEntities(type); ++i) {
        TvxPMIEntity* pmi = holder->getPMIEntity(type, i);
        int own = -1;
        if (pmi && pmi->getId(own) && own == id) return true;
    }
    return false;
}

// The pointer of a reference to geometry or to a part: into the part's JT data, or into
// its XT data for the faces, edges, vertices, wires and bodies of XT B-reps; without
// the part step when the pointer goes into the part's own representation.
String GeometryReferencePointer(const String& word, bool xt, const String& partSpec, int id)
{
    // The slash belongs to the part step and goes with it. With a part spec the pointer reads
    // "JT-doc/part[@name='A']/face[...]", without one "JT-doc/face[...]", never with a doubled
    // slash.
    const String separator = partSpec.IsEmpty() ? String() : String("/");
    const String number = String::FromInt(id);
    if (word == "part") return String("#PLMXML(JT-doc/") + partSpec + "/type[@name='JT'])";
    if (!xt) return String("#PLMXML(JT-doc/") + partSpec + separator + word + "[@ID='" + number + "'])";
    // A wire is addressed by an XT edge inside the JT document's wire data, so even in the XT case
    // its pointer starts at JT-doc, unlike the other words below.
    if (word == "wire")
        return String("#PLMXML(JT-doc/") + partSpec + separator + "type[@name='wire']/XT-doc/edge[@XT_ENTITY_ID='" +
               number + "'])";
    const char* key = word == "body" ? "[@XT_BODY_ID='" : "[@XT_ENTITY_ID='";
    return String("#PLMXML(XT-doc/") + partSpec + separator + word + key + number + "'])";
}

}  // namespace

// Makes the GDE reference from owner to the entity that the reference names, or returns null if
// none is made. The reference must have been resolved before, since only the nodes its links
// already hold are read here. The steps are: skip duplicates, choose the word for the entity type,
// create the reference with its target or pointer, then add the path of instances or, failing
// that, an external reference for the path text.
norix60::GDEReference* JTReader::ConvertReference(TvxPMIEntity* entity, norix_api::Array<ReferenceTargets>& targets,
                                                  norix_api::Object* owner, TvxHierarchy* node,
                                                  TvxPMIReference& reference, int reasonCode, int originFlag)
{
    if (!TakesGDEReferences(owner)) return nullptr;

    TvxHierarchy* target = nullptr;
    GetLastLinkNode(reference, node, target);
    ReferenceTargets entry;
    entry.entityId = reference.getEntityId();
    entry.entityType = reference.getEntityType();
    entry.reasonCode = reasonCode;
    entry.originFlag = originFlag;
    if (reference.numLinks() > 0) {
        TvxString path;
        reference.getPath(path);
        entry.path = PlainText(path);
    }
    // The entry is recorded before anything is created, so a repeat within the same list is
    // skipped even if the first attempt came to nothing. A caller that wants the same target twice
    // must pass a separate list, as the intersection references do.
    if (targets.Contains(entry)) return nullptr;
    targets.Append(entry);

    // For a surrogate assembly the path is counted from its parent, so the surrogate itself does
    // not appear as a step.
    TvxHierarchy* origin = node && IsSurrogateAssembly(node) ? node->getParent() : node;
    String partName;
    if (target) {
        TvxString name;
        target->getName(name);
        partName = PlainText(name);
        // The name is read before this step, so the part step carries the name of the instance,
        // while everything after it works with the instanced node. The tracker below needs that
        // node too, as the key under which converted PMI is looked up.
        if (auto* instance = TvxCast<TvxInstance>(target)) target = instance->getInstancedNode();
    }
    // The name comes from the file: escaped, it cannot change the steps around it.
    const String partSpec =
        partName.IsEmpty() ? String() : String("part[@name='") + EscapeLocationValue(partName) + "']";

    String word = TypeWord(entry.entityType);
    const PMITracker tracker{target, entry.entityId, entry.entityType};
    // A reference of type 99 leads to reference geometry or to other PMI; reference
    // geometry is looked for among the target node's entities, the first included.
    if (entry.entityType == 99) {
        norix_api::Object* const* geometry = pmi.geometryByTracker.Find(tracker);
        // Both tests are needed: the map knows only geometry converted so far, while the node's
        // entities also show geometry still to come. The word decides below which pending list a
        // waiting reference joins.
        if ((geometry && *geometry) || HoldsReferenceGeometry(target, entry.entityId)) word = "referenceGeometry";
    }
    if (word == "feature") {
        if (MessageHandler* handler = GetMessageHandler())
            handler->Warning("MRV_UNHANDLED_DATA_TYPE", "Unhandled destinationEntityType for Reference", "feature");
        return nullptr;
    }
    // Model views and unknown types end here, before any object has been added to the owner.
    if (word.IsEmpty() || word == "modelview") return nullptr;

    norix60::GDEReference* gde = nullptr;
    norix60::LocatorRef* pointerLocator = nullptr;  // a pointer into JT or XT data, which a context may complete
    auto pointTo = [](norix60::GDEReference* reference, norix_api::Object* object) {
        if (auto* locator = new norix60::LocatorRef(reference)) locator->SetLocationURI(object);
    };
    if (word == "container") {
        if (!pmiContainers || !target) return nullptr;
        TvxHierarchy* holder = target;
        if (auto* instance = TvxCast<TvxInstance>(holder)) holder = instance->getInstancedNode();
        auto* unit = TvxCast<TvxUnitHierarchy>(holder);
        TvxPMIEntity* container = nullptr;
        const int type = TvxPMIContainer::classTypeID();
        for (int i = 0; unit && !container && i < unit->numPMIEntities(type); ++i) {
            TvxPMIEntity* candidate = unit->getPMIEntity(type, i);
            int id = -1;
            if (candidate && candidate->getId(id) && id == entry.entityId) container = candidate;
        }
        norix60::GDEInstanceGroup* group = nullptr;
        Result ignored;
        ConvertPMIContainer(ignored, container, group);
        // The group is converted first, so a container that is not found, or a group that cannot
        // be made, leaves no empty reference on the owner.
        if (!group || !(gde = AddGDEReference(owner, reasonCode, originFlag))) return nullptr;
        pointTo(gde, group);
    } else if (word == "pmi" || word == "referenceGeometry") {
        if (!(gde = AddGDEReference(owner, reasonCode, originFlag))) return nullptr;
        const bool annotation = word == "pmi";
        norix_api::Object* converted = nullptr;
        if (annotation) {
            // Instances of every kind of annotation count, callout instances too.
            norix60::Ann3DInstance* instance = nullptr;
            if (pmi.instanceByTracker.Get(tracker, instance)) converted = NxCast<norix60::Ann3DInstance>(instance);
        } else {
            pmi.geometryByTracker.Get(tracker, converted);
        }
        if (converted) {
            pointTo(gde, converted);
        } else {
            // The target may be converted later than the annotation that points at it. Until then
            // the reference, already created on its owner, waits under the target's node, id and
            // type; DropPendingReferences deletes those whose target never arrives.
            auto& pending = annotation ? pmi.pendingAnnotationReferences : pmi.pendingGeometryReferences;
            if (!pending.Contains(tracker)) pending.Insert(tracker, {});
            pending.Find(tracker)->Append(gde);
        }
        if (TvxCast<TvxPMIAnnotation>(entity)) ResolveLeaderReferences(entity, reference, owner, gde, false);
    } else {
        const bool xt = target && word != "part" && IsOriginatingBrepConverted(target, word);
        if (!(gde = AddGDEReference(owner, reasonCode, originFlag))) return nullptr;
        norix60::ProductRevisionView* view = nullptr;
        // A representation node may have no view of its own, in which case the view of its parent
        // is taken.
        if (!productRevisionViewByNode.Get(target, view) && target && representationByNode.Contains(target))
            productRevisionViewByNode.Get(target->getParent(), view);
        norix60::Representation* first = view ? view->GetRepresentation(0) : nullptr;
        const String repName = first ? first->GetName() : String();
        // These names mark a representation held in the part's own view. The pointer then drops
        // the part step, and pointerLocator stays null, so no external context is attached to it
        // at the end.
        const bool kept = first && word != "part" &&
                          (repName == "XTBrep" || repName == "TvxBrep" || repName == "TvxPart" || repName == "TvxAssembly");
        const String pointer = GeometryReferencePointer(word, xt, kept ? String() : partSpec, entry.entityId);
        if (kept) {
            ConvertXTEntityReferences(gde, view, pointer, entry.entityType, entry.entityId);
        } else if ((pointerLocator = new norix60::LocatorRef(gde))) {
            pointerLocator->SetLocationURI(pointer);
            pointerLocator->SetType(norix60::eLocatorRefFormatTypePLMXMLPointer);
        }
        ResolveLeaderReferences(entity, reference, owner, gde, kept);
    }

    // The instances on the way from the origin down to the target.
    bool found = false;
    // Target and origin are the same node, so there is no way down to describe. For an annotation
    // instance this counts as found even without a known instance, which keeps the external
    // reference below from being made.
    if (target && target == origin) {
        if (owner->IsExactly(norix60::norixClassAnn3DInstance)) {
            found = true;
            if (norix60::Instance** instance = instanceByNode.Find(target); instance && *instance)
                gde->AddPathRef(norix_api::Handle(*instance));
        }
    } else if (target) {
        norix_api::Array<norix_api::Object*> objects;
        norix_api::Object* representation = nullptr;
        if (FindReferencedObject(reference, objects, representation)) {
            norix_api::Array<norix60::Instance*> above;
            TvxHierarchy* at = GetLinkNode(reference, 0);
            // Collects the instances above the first link, from the bottom up. With origin A over
            // B over C over D and first link D, the walk starts at C and gathers C, B.
            if (at && at != origin) at = at->getParent();
            while (at && at != origin) {
                norix60::Instance* instance = nullptr;
                if (norix60::Instance** known = instanceByNode.Find(at)) {
                    instance = *known;
                } else if (!representationByNode.Contains(at) && !IsSurrogateAssembly(at)) {
                    // An instance of its own for a node the walk made none for, kept in
                    // the graph so that the path names an object of the document.
                    instance = new norix60::Instance(nullptr);
                    // The new instance has no owner until the graph accepts it. If the graph
                    // refuses, it is deleted here and the path goes on without this step.
                    if (instance && !instanceGraph->AddInstance(instance).Ok()) {
                        delete instance;
                        instance = nullptr;
                    }
                    if (instance) instanceByNode.Insert(at, instance);
                }
                if (instance) above.Append(instance);
                at = at->getParent();
            }
            // Path references run from the top down, so the collected list is added backwards (B,
            // C in the example above), followed by the objects of the links themselves. Counting
            // down with i-- > 0 keeps the unsigned index from wrapping on an empty list.
            for (size_t i = above.Count(); i-- > 0;) gde->AddPathRef(norix_api::Handle(above[i]));
            for (norix_api::Object* object : objects) gde->AddPathRef(norix_api::Handle(object));
            found = !objects.IsEmpty();
        }
    }
    if (!found && !entry.path.IsEmpty()) {
        norix60::ExternalReference* external = nullptr;
        // One external reference is shared by all references with the same path text, keyed by
        // that text.
        if (norix60::ExternalReference** known = externalReferenceByName.Find(entry.path)) {
            external = *known;
        } else if ((external = new norix60::ExternalReference(document))) {
            external->SetNGID(entry.path);
            externalReferenceByName.Insert(entry.path, external);
        }
        if (external && pointerLocator) pointerLocator->SetContextURI(external);
    }
    return gde;
}

// ---- line widths, override codes, value types ----

norix60::LineWidth* JTReader::ConvertLineWidth(double pixels, double metres, const TvxString& name)
{
    const String nameText = name.isEmpty() ? String() : PlainText(name);
    // A width of zero or less, or NaN, counts as not given and leaves its text empty. If the name
    // is missing as well, there is nothing to describe and no object is made.
    const String pixelText = pixels > 0 ? String::Format("%.16g", pixels) : String();
    const String metreText = metres > 0 ? String::Format("%.16g", metres) : String();
    if (nameText.IsEmpty() && pixelText.IsEmpty() && metreText.IsEmpty()) return nullptr;
    // The name "Thin" with 2 pixels and no metres gives "Thin__2". Underscores in the name cannot
    // mix up two keys, because the last two fields are plain numbers. Widths that agree to 16
    // significant digits share one object.
    const String key = nameText + "_" + metreText + "_" + pixelText;
    if (norix60::LineWidth** known = lineWidthByName.Find(key)) return *known;
    // The list is created with the first width that needs it, so a document without widths gets no
    // empty list.
    if (!lineWidthList && !(lineWidthList = new norix60::LineWidthList(document))) return nullptr;
    auto* width = new norix60::LineWidth(lineWidthList);
    if (!width) return nullptr;
    if (!nameText.IsEmpty()) width->SetName(nameText);
    if (!pixelText.IsEmpty()) width->SetPixels(pixels);
    if (!metreText.IsEmpty()) width->SetMetres(metres);
    lineWidthByName.Insert(key, width);
    return width;
}

norix60::ePropertyOverrideEnum GetPropertyOverride(int code)
{
    if (code == 2) return norix60::ePropertyOverrideEnumInhibit;
    if (code == 3) return norix60::ePropertyOverrideEnumFinal;
    return norix60::ePropertyOverrideEnumDefault;
}

namespace {

// The value types by their toolkit codes 0 to 11; otherwise for any other code.
norix60::eUserValueDataTypeValue ValueDataType(int code, norix60::eUserValueDataTypeValue otherwise)
{
    using namespace norix60;
    // The position in the table is the toolkit code, so entries must keep their order: 4 is
    // Boolean, 11 is None.
    static const eUserValueDataTypeValue kTypes[] = {
        eUserValueDataTypeInt,       eUserValueDataTypeInts,     eUserValueDataTypeReal,
        eUserValueDataTypeReals,     eUserValueDataTypeBoolean,  eUserValueDataTypeBooleans,
        eUserValueDataTypeString,    eUserValueDataTypeReference, eUserValueDataTypeEnum,
        eUserValueDataTypeList,      eUserValueDataTypeDateTime, eUserValueDataTypeNone,
    };
    // The upper bound is written out and has to change along with the table; a code such as -1 or
    // 12 never indexes it.
    return code >= 0 && code <= 11 ? kTypes[code] : otherwise;
}

}  // namespace

void GetGeneralAttributeDataType(int code, norix60::eUserValueDataType& type)
{
    type = ValueDataType(code, norix60::eUserValueDataTypeString);
}

void GetUserValueDataType(int code, norix60::eUserValueDataType& type)
{
    // Differs from GetGeneralAttributeDataType only outside the table: code 12 gives Unset here
    // and String there.
    type = ValueDataType(code, norix60::eUserValueDataTypeUnset);
}

}  // namespace morvane
