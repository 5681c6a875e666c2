// One JT PMI entity per annotation definition of a node: its toolkit class and default
// name by the definition's class, its JT id and name, its registration in the tables
// the later passes read, the datum entities of feature control frames and datum
// feature symbols, and the references of the definition and the instance.

#include <cstdio>

#include "frame/Casts.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// One annotation class and what it becomes. The class is tested exactly, so that a
// coordinate note is not taken for a note.
struct EntityKind {
    norix_api::ClassId definition;
    int typeCode;
    NameCounter counter;
    const char* defaultName;  // a format with the counter's value
};

// Tested in this order; the first row that matches decides.
constexpr EntityKind kEntityKinds[] = {
    {norix60::norixClassBalloon, 137, kNameBalloon, "Balloon%d"},
    {norix60::norixClassDatumFeatureSymbol, 128, kNameDatumFeatureSymbol, "DatumFeatureSymbol%d"},
    {norix60::norixClassDatumTarget, 129, kNameDatumTarget, "DatumTarget%d"},
    {norix60::norixClassDimension, 124, kNameDimension, "Dimension%d"},
    {norix60::norixClassFastener, 125, kNameFastener, "Fastener%d"},
    {norix60::norixClassFeatureControlFrame, 127, kNameFeatureControlFrame, "FeatureControlFrame%d"},
    {norix60::norixClassLineWeld, 131, kNameLineWeld, "LineWeld%d"},
    {norix60::norixClassMeasurementPoint, 138, kNameMeasurementPoint, "MeasurementPoint%d"},
    {norix60::norixClassNote, 136, kNameNote, "Note%d"},
    {norix60::norixClassSpotWeld, 130, kNameSpotWeld, "SpotWeld%d"},
    {norix60::norixClassSurfaceFinish, 126, kNameSurfaceFinish, "SurfaceFinish%d"},
    {norix60::norixClassLocator, 139, kNameLocator, "Locator%d"},
    {norix60::norixClassCuttingPlaneSymbol, 145, kNameCuttingPlaneSymbol, "CuttingPlaneSymbol%d"},
    {norix60::norixClassCrosshatch, 146, kNameCrosshatch, "Crosshatch%d"},
    {norix60::norixClassUserDefinedSymbol, 140, kNameUserDefinedSymbol, "UserDefinedSymbol%d"},
    {norix60::norixClassAnn3DeMarking, 147, kNameEMarking, "eMarking%d"},
    {norix60::norixClassMaterialSpec, 132, kNameMaterialSpec, "MaterialSpec%d"},
    {norix60::norixClassPartSpec, 134, kNamePartSpec, "PartSpec%d"},
    {norix60::norixClassProcessSpec, 133, kNameProcessSpec, "ProcessSpec%d"},
    {norix60::norixClassCoordinateNote, 142, kNameCoordinateNote, "CoordinateNote%d"},
    {norix60::norixClassAnn3DOrganisation, 135, kNameOrganisation, "Organisation%d"},
    {norix60::norixClassAttributeNote, 143, kNameAttributeNote, "AttributeNote%d"},
    {norix60::norixClassCircleCentre, 141, kNameCircleCentre, "CircleCentre%d"},
    {norix60::norixClassAnn3DRegion, 158, kNameRegion, "Region%d"},
    {norix60::norixClassBundleDressingNote, 144, kNameBundleDressingNote, "BundleDressingNote%d"},
    {norix60::norixClassFitDesignation, 161, kNameFitDesignation, "FitDesignation%d"},
    {norix60::norixClassCenterline, 160, kNameCenterline, "Centerline%d"},
    {norix60::norixClassChamfer, 167, kNameChamfer, "Chamfer%d"},
    {norix60::norixClassAnn3DTable, 265, kNameCallout, "Table%d"},
    {norix60::norixClassCalloutDimension, 165, kNameCallout, "CalloutDimension%d"},
    {norix60::norixClassCalloutFitDesignation, 284, kNameCallout, "CalloutFitDesignation%d"},
    {norix60::norixClassEdgeCondition, 286, kNameEdgeCondition, "EdgeCondition%d"},
};

const EntityKind* FindEntityKind(const Object* definition)
{
    for (const EntityKind& kind : kEntityKinds)
        if (definition->IsExactly(kind.definition)) return &kind;
    return nullptr;
}

// The datum groups of a compartment: primary, secondary, tertiary, then those of its
// indicators before and after it.
norix_api::Array<norix60::Ann3DFCFDatumGroup*> DatumGroups(norix60::Ann3DFCFToleranceCompartment* compartment)
{
    norix_api::Array<norix60::Ann3DFCFDatumGroup*> groups;
    auto add = [&](norix60::Ann3DFCFDatumGroup* group) {
        if (group) groups.Append(group);
    };
    add(compartment->GetPrimary());
    add(compartment->GetSecondary());
    add(compartment->GetTertiary());
    for (norix60::Ann3DBeforeIndicator* indicator : compartment->GetBeforeIndicators()) add(indicator->GetDatumGroup());
    for (norix60::Ann3DAfterIndicator* indicator : compartment->GetAfterIndicators()) add(indicator->GetDatumGroup());
    return groups;
}

}  // namespace

int RelationshipKind(const norix60::GDEReference* reference)
{
    switch (reference->GetType()) {
        case norix60::eGDERelationshipTypeAttached: return 11;
        case norix60::eGDERelationshipTypeLinked: return 99;
        default: return 10;
    }
}

norix60::Ann3DInstance* JTPMIWriterNew::OwnInstance(norix60::Annotation3D* definition) const
{
    norix60::Ann3DInstance* instance = nullptr;
    instanceByDefinition.Get(definition, instance);
    return instance;
}

Result JTPMIWriterNew::CreateAnnotationEntity(norix60::Annotation3D* definition, norix60::Ann3DInstance* instance,
                                              TvxPMIEntity** entity)
{
    Result r;
    *entity = nullptr;
    if (!definition) return r;
    if (TvxPMIEntity** known = annotationEntities.Find(definition)) {
        *entity = *known;
        ConvertEntityReferences(definition, instance, *entity, false);
        return r;
    }
    const EntityKind* kind = FindEntityKind(definition);
    if (!kind) return r;
    char defaultName[100];
    std::snprintf(defaultName, sizeof defaultName, kind->defaultName, ++nameCounters[kind->counter]);
    TvxPMIEntity* e = TvxEntityFactory::createPMI(kind->typeCode, currentNode);
    if (!e) return r;
    *entity = e;
    // Readers tell the kind of a user-defined symbol by its PMI type.
    if (auto* symbol = TvxCast<TvxPMIUserDefinedSymbol>(e)) symbol->setPMIType(276, TvxString("User Defined Symbol"));
    CreateDatumEntities(definition, e);

    // A datum made on behalf of another annotation without an instance of its own in
    // the view takes an id of its own, recorded nowhere.
    if (instance) writer->SetApplicationRefId(instance, e, &nextGroupId, &nextEntityId);
    else e->setId(nextEntityId++);
    if (definition->GetName().IsEmpty()) {
        e->setName(TvxString(defaultName));
    } else {
        TvxString name;
        if (ToTvxStringForExport(definition->GetName(), name, this)) e->setName(name);
    }
    writer->pmiEntityByAnnotation.Insert(definition, e);
    annotationEntities.Insert(definition, e);
    if (instance) writer->gdeInstanceByGDE.Insert(definition, instance);
    writer->nodeByPmiEntity.Insert(e, currentNode);
    ConvertEntityReferences(definition, instance, e, true);
    return r;
}

void JTPMIWriterNew::CreateDatumEntities(norix60::Annotation3D* definition, TvxPMIEntity* entity)
{
    if (auto* symbol = NxCastExactly<norix60::DatumFeatureSymbol>(definition)) {
        auto* symbolEntity = TvxCast<TvxPMIDatumFeatureSymbol>(entity);
        for (size_t i = 0; i < symbol->NumberOfDatumTargetRefs(); ++i) {
            auto* target = NxCast<norix60::DatumTarget>(symbol->ResolveDatumTargetRef(i));
            if (!target) continue;
            TvxPMIEntity* targetEntity = nullptr;
            CreateAnnotationEntity(target, OwnInstance(target), &targetEntity);
            if (!targetEntity || !symbolEntity) continue;
            int id = -1, cadType = -1;
            targetEntity->getId(id);
            targetEntity->getCadType(cadType);
            symbolEntity->addDatumTargetReference(id, cadType, TvxString(), -1);
        }
    } else if (auto* frame = NxCastExactly<norix60::FeatureControlFrame>(definition)) {
        // The datums of the compartments, then the frame's own, which its rows share.
        norix_api::Array<norix60::Ann3DFCFDatumGroup*> groups;
        for (norix60::Ann3DFCFToleranceCompartment* compartment : frame->GetToleranceCompartments())
            for (norix60::Ann3DFCFDatumGroup* group : DatumGroups(compartment)) groups.Append(group);
        for (norix60::Ann3DFCFDatumGroup* group : {static_cast<norix60::Ann3DFCFDatumGroup*>(frame->GetPrimary()),
                                                   static_cast<norix60::Ann3DFCFDatumGroup*>(frame->GetSecondary()),
                                                   static_cast<norix60::Ann3DFCFDatumGroup*>(frame->GetTertiary())})
            if (group) groups.Append(group);
        for (norix60::Ann3DFCFDatumGroup* group : groups)
            for (norix60::Ann3DFCFDatumReference* datum : group->GetDatums()) {
                auto* symbol = NxCast<norix60::DatumFeatureSymbol>(datum->ResolveDatumRef());
                if (!symbol) continue;
                TvxPMIEntity* symbolEntity = nullptr;
                CreateAnnotationEntity(symbol, OwnInstance(symbol), &symbolEntity);
                if (symbolEntity) datumEntityByLabel.Insert(symbol->GetId(), symbolEntity);
            }
    }
}

void JTPMIWriterNew::ConvertEntityReferences(norix60::Annotation3D* definition, norix60::Ann3DInstance* instance,
                                             TvxPMIEntity* entity, bool created)
{
    // The definition's references belong to its entity once; an instance's go to the
    // entity of its own definition, once.
    if (created)
        for (norix60::GDEReference* reference : definition->GetReferences())
            if (reference) ConvertGDEReference(reference, entity, RelationshipKind(reference));
    if (!instance || InstancedAnnotation(instance) != definition) return;
    const std::pair<TvxPMIEntity*, norix60::Ann3DInstance*> key{entity, instance};
    if (instanceReferencesDone.Contains(key)) return;
    instanceReferencesDone.Insert(key, 1);
    for (norix60::GDEReference* reference : instance->GetReferences())
        if (reference) ConvertGDEReference(reference, entity, RelationshipKind(reference));
    if (auto* annotation = TvxCast<TvxPMIAnnotation>(entity))
        for (norix60::Ann3DIntersectionReference* reference : instance->GetAnn3DIntersectionReferences())
            if (reference) ConvertIntersectionReference(reference, annotation);
}

}  // namespace morvane
