// The XT form of a part's geometry (one compound representation per kernel body), the
// geometry references that say where a representation sits in the JT data, and the
// search that points PMI references at XT bodies, faces, edges and wires.

#include "frame/LocationResolver.h"
#include "reader/JTReader.h"
#include "reader/KernelGeometry.h"

namespace morvane {

using norix_api::Array;
using norix_api::Handle;
using norix_api::String;
using norix60::CompoundRep;
using norix60::LocatorRef;
using norix60::Representation;

namespace {

// These are the entity kinds ConvertXTEntityReferences tells apart. Any other kind matches no body
// and ends at the fallback representation.
constexpr int kWireKind = 52;
constexpr int kBodyKind = 102;
constexpr int kEdgeKind = 48;
constexpr int kFaceKind = 49;

// Puts the value between quotes as it is, so names from a file must be escaped before the call. A
// body index of 3 gives /body[@index='3'].
String Step(const char* name, const char* attribute, const String& value)
{
    return String("/") + name + "[@" + attribute + "='" + value + "']";
}

// Whether the body has a face (or an edge) carrying the JT id.
bool TopologyHasId(GX_BODY_t body, bool faces, GX_ATTDEF_t definition, int id)
{
    KernelArray<GX_TAG_t> entities;
    GX_ERROR_code_t code = faces ? GX_BODY_ask_faces(body, &entities.count, entities.Out())
                                 : GX_BODY_ask_edges(body, &entities.count, entities.Out());
    // A failed query counts as not having the id.
    return code == GX_ERROR_no_errors && AnyEntityHasIntAttribute(entities.count, entities.data, definition, id);
}

}  // namespace

void JTReader::BuildJTGeometryReference(String& out, const String& type, const String& filePart,
                                        const String& partName, int first, int second) const
{
    // The file and part names come from the file: escaped, they cannot change where the
    // file part ends or the steps around them.
    out = EscapeReferenceFile(filePart) + "#PLMXML(JT" + Step("type", "name", type) +
          Step("part", "name", EscapeLocationValue(partName));
    // For XT, first is the body's index and second is not used; PRIM and POLY use them as lod and
    // index. Other types end at the part step. Body 0 of part P in a.jt, with nothing to escape,
    // gives a.jt#PLMXML(JT/type[@name='XT']/part[@name='P']/body[@index='0']).
    if (type == "XT") {
        out += Step("body", "index", String::FromInt(first));
    } else if (type == "PRIM" || type == "POLY") {
        out += Step("lod", "index", String::FromInt(first));
        out += Step("index", "index", String::FromInt(second));
    }
    out += ")";
}

namespace {

// One body as a compound representation of the XT representation: its position among
// the part's bodies in the reference, a handle of its tag.
Result& AddXTCompound(JTReader& reader, Result& out, Representation* rep, int body, int index)
{
    CompoundRep* compound = rep->AddCompoundRep();
    if (!compound) {
        reader.ReportError(out, 4, __FILE__, __LINE__);
        return out;
    }
    String reference;
    // Uses the reader's current file and node names, so these must still be those of the part the
    // body belongs to.
    reader.BuildJTGeometryReference(reference, "XT", reader.currentFileName, reader.currentNodeName, index, 0);
    // Each step runs only if the one before succeeded, so the merged result carries the first
    // failure. The handle added last is the one ConvertXTEntityReferences reads back as the body's
    // tag.
    Result step = compound->SetFormat(norix60::eRepresentationFormatTypeXT);
    if (step.Ok()) step = compound->SetExternalRefURI(reference);
    if (step.Ok())
        step = compound->AddHandle(KernelHandle(body));
    return out.Merge(step);
}

// The format set here is what ConvertXTEntityReferences looks for when it picks the
// representations to search.
Result& NameXTRepresentation(Result& out, Representation* rep)
{
    Result step = rep->SetName("XTBrep");
    if (step.Ok()) step = rep->SetFormat(norix60::eRepresentationFormatTypeXT);
    return out.Merge(step);
}

}  // namespace

// An empty list is a success even without a representation, so the null check comes after it. A
// body's position in the array becomes its index in the reference, which makes the order of the
// array significant.
Result& JTReaderInternal::AddXTBodies(Result& out, const Array<int>& bodies, Representation** rep)
{
    if (bodies.IsEmpty()) return out;
    if (!rep || !*rep) return Report(out, 4, __FILE__, __LINE__);
    if (!NameXTRepresentation(out, *rep).Ok()) return out;
    for (size_t i = 0; i < bodies.Count(); ++i)
        if (!AddXTCompound(*this, out, *rep, bodies[i], int(i)).Ok()) return out;
    return out;
}

// The form for a single body, which gets index 0 in its reference.
Result& JTReaderInternal::AddXTCompoundReps(Result& out, int body, Representation** rep)
{
    if (!rep || !*rep) return Report(out, 4, __FILE__, __LINE__);
    if (!NameXTRepresentation(out, *rep).Ok()) return out;
    return AddXTCompound(*this, out, *rep, body, 0);
}

// Keeps one locator for each view and location. With a null parent it only looks up, and returns
// null for an unknown location; with a parent it creates the missing locator under it.
LocatorRef* JTReader::GetXTLocatorRef(norix60::ProductRevisionView* view, norix_api::Object* parent,
                                      const String& location)
{
    auto* locators = locatorRefsByView.Find(view);
    if (locators)
        if (LocatorRef** known = locators->Find(location)) return *known;
    if (!parent) return nullptr;
    auto* locator = new LocatorRef(parent);
    if (!locator) return nullptr;
    // A locator enters the map only once both values are set, so a failed one is not found by
    // later calls.
    if (!locator->SetLocationURI(location).Ok() || !locator->SetType(norix60::eLocatorRefFormatTypePLMXMLPointer).Ok()) {
        delete locator;
        return nullptr;
    }
    // The view's map is added only when there is a locator to store, then looked up again because
    // the first search found none.
    if (!locators) {
        locatorRefsByView.Insert(view, {});
        locators = locatorRefsByView.Find(view);
    }
    locators->Insert(location, locator);
    return locator;
}

void JTReader::ConvertXTEntityReferences(norix60::GDEReference* reference, norix60::ProductRevisionView* view,
                                         const String& location, int entityKind, int entityId)
{
    if (!reference || !view) return;
    // Looks the location up first: once it has a locator, later references to it in this view skip
    // the body search, whatever their kind and id.
    LocatorRef* locator = GetXTLocatorRef(view, nullptr, location);
    if (!locator) {
        // A view without representations (or whose first has no compound representation)
        // has nothing the reference could lead to.
        Representation* first = view->GetRepresentation(0);
        if (!first) return;
        // A first representation with an external reference takes the locator itself, and no
        // bodies are searched.
        if (!first->GetExternalRefURI().IsEmpty()) {
            locator = GetXTLocatorRef(view, first, location);
        } else {
            // A definition left at 0 makes the attribute checks below answer false, so bodies
            // without these ids are simply not matched.
            GX_ATTDEF_t bodyId = 0, entityIdDef = 0;
            GX_ATTDEF_find("XT_BODY_ID", &bodyId);
            GX_ATTDEF_find("XT_ENTITY_ID", &entityIdDef);
            CompoundRep* chosen = nullptr;
            for (Representation* rep : view->GetRepresentations()) {
                // The break on a hit leaves only the inner loop; this one ends the outer loop.
                if (chosen) break;
                if (rep->GetFormat() != norix60::eRepresentationFormatTypeXT) continue;
                for (CompoundRep* compound : rep->GetCompoundReps()) {
                    if (compound->NumberOfHandles() == 0) continue;
                    int body = KernelTag(compound->GetHandle(0));
                    GX_logical_t isEntity = 0;
                    GX_CLASS_t cls = 0;
                    int type = 0;
                    // The order matters: the tag must prove to be an entity before its class is
                    // asked, and a body before its type is asked.
                    if (GX_ENTITY_is(body, &isEntity) != 0 || !isEntity || GX_ENTITY_ask_class(body, &cls) != 0 ||
                        cls != GX_CLASS_body || GX_BODY_ask_type(body, &type) != 0)
                        continue;
                    bool solidOrSheet = type != GX_BODY_type_wire && type != GX_BODY_type_empty;
                    bool hit = false;
                    switch (entityKind) {
                    // A wire reference takes the first wire body, without comparing the id. The
                    // other kinds need a solid or sheet body that carries the id, on itself or on
                    // one of its faces or edges.
                    case kWireKind: hit = type == GX_BODY_type_wire; break;
                    case kBodyKind: hit = solidOrSheet && HasIntAttribute(body, bodyId, entityId); break;
                    case kEdgeKind:
                    case kFaceKind:
                        hit = solidOrSheet && entityIdDef &&
                              TopologyHasId(body, entityKind == kFaceKind, entityIdDef, entityId);
                        break;
                    default: break;
                    }
                    if (hit) {
                        chosen = compound;
                        break;
                    }
                }
            }
            // Without a match the reference still leads somewhere: to the first compound
            // representation of the view's first representation.
            if (!chosen) chosen = first->GetCompoundRep(0);
            if (!chosen) return;
            locator = GetXTLocatorRef(view, chosen, location);
        }
        if (!locator) return;
    }

    norix60::RepresentationEntity* entity = nullptr;
    // References that share a locator also share one representation entity, created at the first
    // of them.
    if (!representationEntityByLocator.Get(locator, entity)) {
        entity = new norix60::RepresentationEntity(view);
        if (!entity) return;
        entity->AddEntityURI(Handle(locator));
        representationEntityByLocator.Insert(locator, entity);
    }
    reference->SetTargetURI(Handle(entity));
}

// Compares only the first integer of the first attribute with this definition. A zero entity or
// definition, or an entity without the attribute, is no match.
bool HasIntAttribute(int entity, int attributeDefinition, int value)
{
    if (entity == 0 || attributeDefinition == 0) return false;
    GX_ATTRIB_t attribute = 0;
    if (GX_ENTITY_ask_first_attrib(entity, attributeDefinition, &attribute) != 0 || attribute == 0) return false;
    int held = -1;
    if (GX_ATTRIB_ask_nth_int(attribute, 0, 0, &held) != 0) held = -1;
    return held == value;
}

// Stops at the first match; an empty or null list gives false.
bool AnyEntityHasIntAttribute(int count, const int* entities, int attributeDefinition, int value)
{
    if (count <= 0 || !entities || attributeDefinition == 0) return false;
    for (int i = 0; i < count; ++i)
        if (HasIntAttribute(entities[i], attributeDefinition, value)) return true;
    return false;
}

}  // namespace morvane
