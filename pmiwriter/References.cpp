// References of PMI entities to geometry, to other PMI and to JT nodes: GDE references
// and intersection references, location paths, the associations of the current node,
// the references an occurrence's representations become, the entity that carries an
// occurrence's part transform, and glyph characters.

#include <cstdio>

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmiwriter/ConvertedPMITargets.h"
#include "pmiwriter/JTPMIWriter.h"
#include "tervex/TvxPMIGlyphSetTable.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

namespace {

// The reference's target without its links, as sections and groups take it: the path
// text of the links (empty without links).
TvxString PathOf(const TvxPMIReference& reference)
{
    TvxString path;
    // The path is asked for only when there are links; otherwise the text stays as constructed.
    if (reference.numLinks() > 0) reference.getPath(path);
    return path;
}

}  // namespace

// Takes ownership of targets. A reference that is converted again replaces its earlier record,
// which is deleted here, so a pointer to the old record must not be kept across a second
// conversion.
void JTPMIWriterNew::RecordTargets(norix60::IdObject* reference, ConvertedPMITargets* targets)
{
    if (!targets) return;
    if (ConvertedPMITargets** known = convertedIntersectionTargets.Find(reference)) {
        delete *known;
        *known = targets;
    } else {
        convertedIntersectionTargets.Insert(reference, targets);
    }
}

Result JTPMIWriterNew::ConvertAttachedReference(norix60::GDEReference* reference, TvxPMIEntity* entity)
{
    if (!reference) return Result();
    return ConvertGDEReference(reference, entity, RelationshipKind(reference));
}

Result JTPMIWriterNew::ConvertGDEReference(norix60::GDEReference* reference, TvxPMIEntity* entity, int kind)
{
    // Without associations nothing is resolved and nothing recorded, so a later search for this
    // reference finds no entry from here.
    if (!targetAcceptsAssociations || !reference) return Result();
    TvxPMIReference target;
    const int resolved = writer->ResolveGDEReference(reference, target, targetAcceptsAssociations, currentNode,
                                                     &nextGroupId, &nextEntityId, currentNodeId);
    const int origin = reference->GetOrigin();
    // Without an entity the reference is still resolved and recorded; it is just not attached to
    // anything.
    if (resolved && entity) {
        // The first cast that succeeds decides the form: groups and sections take id and path
        // text, a visual entity the whole reference. The origin reaches only the visual entity.
        if (auto* group = TvxCast<TvxPMIDesignGroup>(entity)) {
            group->addEntity(target.getEntityId(), target.getEntityType(), PathOf(target), kind);
        } else if (auto* section = TvxCast<TvxPMISection>(entity)) {
            const int type = target.getEntityType();
            // A component reference is added whatever the type of its target. Otherwise only types
            // 48 and 52 go in as curves, and other targets are left out of the section though
            // still recorded below.
            if (reference->GetType() == norix60::eGDERelationshipTypeComponent)
                section->addComponentReference(target.getEntityId(), PathOf(target));
            else if (type == 48 || type == 52)
                section->addCurveReference(target.getEntityId(), type, PathOf(target), 1);
        } else if (auto* visual = TvxCast<TvxPMIVisualEntity>(entity)) {
            visual->addReference(target, kind, origin);
        }
    }
    // Leaders find what their reference became here, resolved or not.
    RecordTargets(reference, new ConvertedPMITargets(target, TvxPMIReference(), kind));
    return Result();
}

Result JTPMIWriterNew::ConvertIntersectionReference(norix60::Ann3DIntersectionReference* reference,
                                                    TvxPMIAnnotation* entity)
{
    if (!reference) return Result();
    const norix_api::Array<norix60::GDEReference*> references = reference->GetReferences();
    // An intersection needs exactly two references; with another count or a null one, nothing is
    // attached or recorded.
    if (references.Count() != 2 || !references[0] || !references[1]) return Result();
    // Kind and origin come from the first reference and stand for the pair.
    const int kind = RelationshipKind(references[0]);
    const int origin = references[0]->GetOrigin();
    TvxPMIReference first, second;
    // If the first reference does not resolve, the second is not tried and stays as constructed.
    // The entity gets both or neither, while the record below is made in either case.
    const bool resolved =
        writer->ResolveGDEReference(references[0], first, targetAcceptsAssociations, currentNode, &nextGroupId,
                                    &nextEntityId, currentNodeId) &&
        writer->ResolveGDEReference(references[1], second, targetAcceptsAssociations, currentNode, &nextGroupId,
                                    &nextEntityId, currentNodeId);
    if (resolved && entity) entity->addIntersectionReference(first, second, kind, origin);
    RecordTargets(reference, new ConvertedPMITargets(first, second, kind));
    return Result();
}

int JTPMIWriterNew::ReferenceTypeFromName(const String& name)
{
    static const struct {
        const char* name;
        int type;
    } kTypes[] = {{"CoordinateSystem", 19}, {"Dimension", 20}, {"Line", 26},
                  {"Plane", 28},            {"RefPoint", 29},  {"DatumFeatureSymbol", 34},
                  {"DatumTarget", 35},      {"FeatureControlFrame", 36}, {"Locator", 37},
                  {"LineWeld", 38},         {"MeasurementPoint", 39},   {"Note", 40},
                  {"SurfaceFinish", 41},    {"SpotWeld", 42},           {"PMI", 99},
                  {"Part", 55}};
    // The whole name must match an entry: "Plane" gives 28, and a name that is not in the table
    // gives -1.
    for (const auto& t : kTypes)
        if (name == String(t.name)) return t.type;
    return -1;
}

void JTPMIWriterNew::ParseLocation(String* location, TvxPMIEntity* entity, int kind, TvxUnitHierarchy* node)
{
    if (!location || location->IsEmpty() || !entity) return;
    TvxPMIReference target;
    JTWriter::LocationTarget found;
    if (!writer->ReadLocationPath(*location, target, found)) return;
    target.setEntityId(found.entityId);
    target.setEntityType(found.type);
    // Links are added only when the location brought none itself, since a second set would
    // lengthen the path. A target on the current node needs none.
    if (found.node && found.node != currentNode && target.numLinks() == 0)
        writer->AddNodePathLinks(currentNode, found.node, target);
    TvxPMIReference source;
    int id = -1, cadType = -1;
    entity->getId(id);
    entity->getCadType(cadType);
    // The entity is the first end of the association and the location's target the second.
    source.setEntityId(id);
    source.setEntityType(cadType);
    // Where the node takes no associations (a part of an assembly-only export), none.
    AddNodeAssociation(node, kind, &source, &target);
}

// ---- associations, part transforms and glyph characters ----

int JTPMIWriterNew::AddNodeAssociation(TvxHierarchy* node, int kind, TvxPMIReference* first, TvxPMIReference* second)
{
    if (!targetAcceptsAssociations || !node || !first || !second) return 0;
    // Only assemblies and parts are accepted, which is also what the cast below relies on. Every
    // refusal returns 0.
    if (!node->isOfType(TvxAssembly::classTypeID()) && !node->isOfType(TvxPart::classTypeID())) return 0;
    return static_cast<TvxUnitHierarchy*>(node)->addPMIAssociation(kind, *first, *second);
}

int JTPMIWriterNew::AddRepresentationReferences(int kind, norix60::StructureUsage* usage,
                                                TvxPMIReference* entityReference, TvxPMIReference* transformReference,
                                                int linkRepresentations)
{
    // Having nothing to link counts as success and returns 1.
    if (!targetAcceptsAssociations || !usage || usage->NumberOfRepresentationURIs() == 0 || !entityReference) return 1;
    int result = 1;
    for (size_t i = 0; i < usage->NumberOfRepresentationURIs(); ++i) {
        norix_api::Object* object = usage->ResolveRepresentationURI(i);
        int id = -1;
        // A representation that has no id yet cannot be referred to and is skipped, leaving the
        // result unchanged.
        if (!object || !writer->GetApplicationRefId(object, id)) continue;
        TvxPMIReference representation;
        representation.setEntityId(id);
        representation.setEntityType(55);
        if (TvxReferenceLink* link = representation.addLink()) {
            String name;
            if (auto* described = NxCast<norix60::DescriptionObject>(object)) name = described->GetName();
            TvxString text;
            // The link text joins name and id: a representation named Bolt with id 7 gives
            // Bolt.part;0;7, and one without a name .part;0;7.
            ToTvxStringForExport(name + String::Format(".part;0;%d", id), text, this);
            link->setReferenceId(5, text);
        }
        // With a transform, the representation is tied to the transform and the transform to the
        // entity; the direct tie is added only on request. Without one, the direct tie is all
        // there is.
        if (transformReference) {
            AddNodeAssociation(currentNode, 11, transformReference, &representation);
            result = AddNodeAssociation(currentNode, 10, transformReference, entityReference);
            if (linkRepresentations) result = AddNodeAssociation(currentNode, kind, &representation, entityReference);
        } else {
            result = AddNodeAssociation(currentNode, kind, &representation, entityReference);
        }
    }
    // This is the result of the last association that set it, not a summary of all of them.
    return result;
}

void JTPMIWriterNew::MakePartTransformEntity(norix60::Transform* transform, TvxUnitHierarchy* node, double scale,
                                             TvxPMIReference& reference)
{
    norix_api::Transf content;
    if (transform) transform->GetContent(content);
    double m[16];
    content.ToMatrix4x4(m);
    // Only the translation takes the unit scale: it is the fourth value of the first three rows,
    // m[3], m[7] and m[11]. With a scale of 0.001, 250 becomes 0.25, while the rotation part stays
    // as it is.
    for (int row = 0; row < 3; ++row) m[4 * row + 3] *= scale;
    char text[16 * 32];
    {
        // The values are separated by commas, so the decimal sign has to be a point while they are
        // printed.
        CLocaleScope cLocale;
        std::snprintf(text, sizeof text, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", m[0], m[1], m[2], m[3],
                      m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
    }
    auto* symbol = TvxCast<TvxPMIUserDefinedSymbol>(TvxEntityFactory::createPMI(140, node));
    // When no symbol can be made, the caller's reference stays untouched.
    if (!symbol) return;
    symbol->setPMIType(276, TvxString("Part Transform"));
    symbol->setName(TvxString("Part Transform"));
    symbol->addAttrProperty(TvxString("TRANSFORMATION_MATRIX"), TvxString(text), 0);
    symbol->addAttrProperty(TvxString("RelativeTransform"), TvxString("1"), 0);
    // Readers find a member's transform by the symbol's id: each symbol has its own.
    symbol->setId(nextEntityId++);
    int id = -1, cadType = -1;
    // The id and type are read back after setId, so that the reference names the symbol as it now
    // stands.
    symbol->getId(id);
    symbol->getCadType(cadType);
    reference.setEntityId(id);
    reference.setEntityType(cadType);
}

int JTPMIWriterNew::AddGlyph(int glyphSetId, int code, TvxPMIGlyph* glyph)
{
    norix_api::Array<int>** codes = glyphCodesBySet.Find(glyphSetId);
    // A character that the toolkit refuses is not recorded, and a set gets its list only with its
    // first accepted character.
    if (!TvxPMIGlyphSetTable::addGlyphSetCharacter(glyphSetId, code, glyph, 0)) return 0;
    if (!codes) {
        glyphCodesBySet.Insert(glyphSetId, new norix_api::Array<int>());
        // The earlier search found nothing, so the slot is looked up again after the insertion.
        codes = glyphCodesBySet.Find(glyphSetId);
    }
    if (*codes) (*codes)->Append(code);
    return 0;
}

}  // namespace morvane
