// The annotations of one part or assembly: its construction geometry, then its
// annotation instances and instance groups in the order of the view's references, each
// instance with its entity, callout parameters, layers, validation properties,
// display, semantic values, validity and validation string.

#include "frame/Casts.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// Records value under key unless the key is known (the first pass that met it counts).
template <class K, class V>
void InsertOnce(norix_api::Map<K, V>& map, const K& key, const V& value)
{
    if (!map.Contains(key)) map.Insert(key, value);
}

}  // namespace

norix60::Annotation3D* InstancedAnnotation(norix60::StructureUsage* usage)
{
    // Gives null for a null usage and for an instanced object that is not an annotation, so
    // callers must test the result.
    return usage ? NxCast<norix60::Annotation3D>(usage->ResolveInstancedURI()) : nullptr;
}

norix60::Ann3DDisplay* InstanceDisplay(norix60::Ann3DInstance* instance)
{
    // A null result is a normal case: ConvertAnn3DInstance and ConvertAnn3DGroup then leave out
    // their display step.
    return instance ? NxCast<norix60::Ann3DDisplay>(instance->ResolveDisplayURI()) : nullptr;
}

Result JTPMIWriterNew::ConvertView(norix60::ProductRevisionView* view)
{
    Result r;
    // Cleared before the null test, so no instance of an earlier view stays even when view is
    // null. The viewBy maps are not cleared here and go on filling from view to view.
    instanceByDefinition.Clear();
    if (!view) return r;
    // The instance of each definition, so that a datum made on behalf of another
    // annotation takes the id of its own instance.
    for (size_t i = 0; i < view->NumberOfGdeInstanceURIs(); ++i) {
        // This pass only collects. A reference that gives no object is passed over here and is
        // dealt with by the last loop, which resolves it again and tests the result.
        Object* o = view->ResolveGdeInstanceURI(i);
        if (auto* instance = NxCast<norix60::Ann3DInstance>(o)) {
            if (norix60::Annotation3D* definition = InstancedAnnotation(instance))
                InsertOnce(instanceByDefinition, definition, instance);
        } else if (auto* group = NxCastExactly<norix60::Ann3DInstanceGroup>(o)) {
            // Members of a group are entered as well, so that a definition placed only inside a
            // group is found too. If two instances place the same definition, the first one met is
            // kept.
            for (norix60::GDEInstance* member : group->GetGdeInstances())
                if (auto* instance = NxCast<norix60::Ann3DInstance>(member))
                    if (norix60::Annotation3D* definition = InstancedAnnotation(instance))
                        InsertOnce(instanceByDefinition, definition, instance);
        }
    }

    // Construction geometry comes before any annotation. A conversion that fails is
    // reported and the next goes on; a reference that cannot be resolved ends the part.
    for (size_t i = 0; i < view->NumberOfGeometryURIs(); ++i) {
        // The result of the resolving is kept apart from r on purpose: r may already hold a failed
        // conversion, and testing r instead would end the part there rather than only at a
        // reference that cannot be resolved.
        norix_api::Handle handle;
        Result resolved = view->ResolveGeometryURI(i, handle);
        r.Merge(resolved);
        if (!resolved.Ok()) return r;
        if (auto* geometry = NxCast<norix60::ConstructionGeometry>(handle.GetObject()))
            r.Merge(ConvertConstructionGeometry(geometry));
    }
    // Must follow the first loop in full: an annotation may need the instance of a definition that
    // comes later in this order.
    for (size_t i = 0; i < view->NumberOfGdeInstanceURIs(); ++i) {
        norix_api::Handle handle;
        Result resolved = view->ResolveGdeInstanceURI(i, handle);
        r.Merge(resolved);
        if (!resolved.Ok()) return r;
        Object* o = handle.GetObject();
        if (auto* instance = NxCast<norix60::Ann3DInstance>(o)) {
            // Design groups find the view of the annotations they hold.
            if (norix60::Annotation3D* definition = InstancedAnnotation(instance))
                InsertOnce(viewByAnnotation, definition, view);
            // ConvertAnn3DInstance needs a place for the entity; this caller has no further use
            // for it.
            TvxPMIEntity* entity = nullptr;
            r.Merge(ConvertAnn3DInstance(instance, &entity));
        } else if (auto* group = NxCastExactly<norix60::Ann3DInstanceGroup>(o)) {
            // Entered before the group is converted, so the view can already be looked up while
            // its members are being written.
            InsertOnce(viewByInstanceGroup, group, view);
            r.Merge(ConvertInstanceGroup(group, view));
        }
    }
    return r;
}

// The entity comes first, since every later step writes into it. On return, *entity is null if
// none was made; it can be set although a later step failed.
Result JTPMIWriterNew::ConvertAnn3DInstance(norix60::Ann3DInstance* instance, TvxPMIEntity** entity)
{
    Result r;
    *entity = nullptr;
    if (!instance) return r;
    norix60::Annotation3D* definition = InstancedAnnotation(instance);
    norix60::Ann3DDisplay* display = InstanceDisplay(instance);
    r.Merge(CreateAnnotationEntity(definition, instance, entity));
    TvxPMIEntity* e = *entity;
    // No entity with a good result is not an error: the instance is simply left out, and the
    // caller goes on.
    if (!r.Ok() || !e) return r;
    // Null for an entity that is not an annotation. Layers, display and semantic values are still
    // handled then; validation properties, validity and validation string are not.
    auto* annotation = TvxCast<TvxPMIAnnotation>(e);

    // Callout parameters: their failures never fail the annotation.
    if (auto* callout = NxCast<norix60::CalloutDimensionInstance>(instance)) {
        for (size_t i = 0; i < callout->NumberOfParameterDimensionInstanceURIs(); ++i) {
            auto* parameter = NxCast<norix60::Ann3DInstance>(callout->ResolveParameterDimensionInstanceURI(i));
            // Only these two instance classes count as parameters; other references of the callout
            // are passed over.
            if (!parameter || !(parameter->Is(norix60::norixClassParameterDimensionInstance) ||
                                parameter->Is(norix60::norixClassAnn3DVirtualInstance)))
                continue;
            norix60::Annotation3D* parameterDefinition = InstancedAnnotation(parameter);
            norix60::Ann3DDisplay* parameterDisplay = InstanceDisplay(parameter);
            // Stays null unless callout, parameter and display are all of the same kind. A fit
            // designation among the parameters of a dimension callout, for example, makes no
            // entity and is skipped below.
            TvxPMIEntity* parameterEntity = nullptr;
            if (NxCast<norix60::CalloutDimension>(definition) && NxCast<norix60::ParameterDimension>(parameterDefinition) &&
                NxCast<norix60::DimensionDisplay>(parameterDisplay)) {
                if (auto* c = TvxCast<TvxPMICalloutDimension>(e)) parameterEntity = c->addParameterDimension();
            } else if (NxCast<norix60::CalloutFitDesignation>(definition) &&
                       NxCast<norix60::ParameterFitDesignation>(parameterDefinition) &&
                       NxCast<norix60::FitDesignationDisplay>(parameterDisplay)) {
                if (auto* c = TvxCast<TvxPMICalloutFitDesignation>(e)) parameterEntity = c->addParameterFitDesignation();
            } else if (NxCast<norix60::ParameterFitDesignation>(parameterDefinition) && !parameterDisplay) {
                // Its values would vanish without a word.
                r.AddError(6, 1, String("A parameter fit designation without a display is not converted: ") +
                                     parameterDefinition->GetId());
            }
            if (!parameterEntity) continue;
            // The layer flag is 0 because the layers of this instance are collected only further
            // down. The semantic values get no instance either, unlike those of the callout
            // itself.
            ConvertDisplay(parameterDisplay, parameterEntity, 0);
            ConvertSemantics(parameterDefinition, parameterDisplay, parameterEntity, nullptr);
        }
    }

    // Layers and validation properties.
    int layerFlag = 0;
    norix_api::Array<norix60::Property*> properties;
    writer->CollectProperties(instance, true, false, true, properties);
    for (norix60::Property* property : properties) {
        // Handled before the test for an annotation, so that other entities get their layers too.
        // With several layers, the flag of the last one is what reaches ConvertDisplay.
        if (auto* layer = NxCast<norix60::Layer>(property)) {
            layerFlag = writer->AssignLayer(layer, e, -1);
            continue;
        }
        // A validation property needs both an annotation to hold it and a version that is accepted
        // for the current node; otherwise it is skipped without a message.
        if (!annotation || !writer->CheckValidationVersion(currentNode, property)) continue;
        if (property->Is(norix60::norixClassValidationLength))
            writer->ConvertValidationLength(instance, property, annotation);
        else if (property->Is(norix60::norixClassValidationCentroid))
            writer->ConvertValidationCentroid(instance, property, annotation);
        else if (property->Is(norix60::norixClassValidationSurfaceArea))
            writer->ConvertValidationSurfaceArea(instance, property, annotation);
        else if (property->Is(norix60::norixClassValidationOrigin))
            writer->ConvertValidationOrigin(instance, property, annotation);
    }

    if (display) {
        // Has to follow the property loop, which sets layerFlag. A failure returns before the
        // entity is marked in semanticsDone, so another placement of the definition can still
        // write the values.
        r.Merge(ConvertDisplay(display, e, layerFlag));
        if (!r.Ok()) return r;
    }
    // A definition placed twice in one node has one entity: its values are written once.
    if (!semanticsDone.Contains(e)) {
        // Marked before the conversion, so a conversion that fails is not tried again at the next
        // placement. The display step above has no such mark and runs for each placement.
        semanticsDone.Insert(e, 1);
        r.Merge(ConvertSemantics(definition, display, e, instance));
    }

    if (annotation) {
        // The codes are not those of a boolean: true gives 0, false gives 1 and unknown gives 2.
        // An unset value writes nothing.
        switch (instance->GetValid()) {
            case norix60::eTriStateBooleanEnumTrue: annotation->setValid(0, 1); break;
            case norix60::eTriStateBooleanEnumFalse: annotation->setValid(1, 1); break;
            case norix60::eTriStateBooleanEnumUnknown: annotation->setValid(2, 1); break;
            default: break;
        }
        // The string of the instance takes precedence over that of the definition; at most one of
        // them is added.
        if (instance->HasStringRep()) annotation->addValidationString(TvxText(instance->GetStringRep()));
        else if (definition->HasStringRep()) annotation->addValidationString(TvxText(definition->GetStringRep()));
    }
    return r;
}

Result JTPMIWriterNew::ConvertInstanceGroup(norix60::Ann3DInstanceGroup* group, norix60::ProductRevisionView* view)
{
    Result r;
    if (!group) return r;
    for (norix60::GDEInstance* member : group->GetGdeInstances()) {
        auto* instance = NxCast<norix60::Ann3DInstance>(member);
        if (!instance) continue;
        Object* definition = instance->ResolveInstancedURI();
        // Entered before the definition is tested, so an instance whose definition does not
        // resolve still has its view.
        InsertOnce(viewByInstance, instance, view);
        if (!definition) continue;
        TvxPMIEntity* entity = nullptr;
        // The class of the definition decides the path: a group becomes one composite entity, and
        // an annotation takes the same path as one placed directly in the view. A failed member is
        // merged into r and the next one is still converted.
        if (auto* annotationGroup = NxCast<norix60::Ann3DGroup>(definition)) {
            InsertOnce(viewByGroup, annotationGroup, view);
            r.Merge(ConvertAnn3DGroup(annotationGroup, instance, &entity));
        } else if (auto* annotation = NxCast<norix60::Annotation3D>(definition)) {
            InsertOnce(viewByAnnotation, annotation, view);
            r.Merge(ConvertAnn3DInstance(instance, &entity));
        }
    }
    return r;
}

Result JTPMIWriterNew::ConvertAnn3DGroup(norix60::Ann3DGroup* group, norix60::Ann3DInstance* instance,
                                         TvxPMIEntity** entity)
{
    Result r;
    *entity = nullptr;
    if (!group || !instance) return r;
    norix60::Ann3DDisplay* display = InstanceDisplay(instance);
    // Only composite frames with at least one member are converted. Any other group returns a good
    // result with *entity null, so the caller sees no error.
    if (group->GetSubType() != String("compositeFCF") || group->NumberOfGdeInstanceURIs() == 0) return r;
    auto* composite = TvxCast<TvxPMICompositeFeatureControlFrame>(TvxEntityFactory::createPMI(162, currentNode));
    if (!composite) return r;
    *entity = composite;
    TvxString name;
    // A group without a name takes the name of its subtype. If it has a name that cannot be
    // converted, none is set.
    if (!group->HasName()) composite->setName(TvxString("compositeFCF"));
    else if (ToTvxStringForExport(group->GetName(), name, this)) composite->setName(name);

    for (size_t i = 0; i < group->NumberOfGdeInstanceURIs(); ++i) {
        auto* member = NxCast<norix60::StructureUsage>(group->ResolveGdeInstanceURI(i));
        // Members are taken through their usage to the definition; one that is not a feature
        // control frame is skipped.
        auto* frameDefinition = member ? NxCast<norix60::FeatureControlFrame>(member->ResolveInstancedURI()) : nullptr;
        if (!frameDefinition) continue;
        if (TvxPMIFeatureControlFrame* frame = composite->addFeatureControlFrame()) {
            // A member's datums refer to the entities of their symbols, as a single frame's do.
            CreateDatumEntities(frameDefinition, frame);
            // Each frame is given the display of the whole group, as the members' own displays are
            // not looked up. A failure returns before the group is entered in the maps below,
            // although *entity is already set.
            r.Merge(ConvertSemantics(frameDefinition, display, frame, nullptr));
            if (!r.Ok()) return r;
        }
    }
    if (display) {
        // Runs once for the composite, after its frames have been added.
        r.Merge(ConvertDisplay(display, composite, 0));
        if (!r.Ok()) return r;
    }
    writer->SetApplicationRefId(group, composite, &nextGroupId, &nextEntityId);
    // The references belong to the placed instance, not to the group definition.
    for (norix60::GDEReference* reference : instance->GetReferences())
        if (reference) ConvertAttachedReference(reference, composite);
    // Reached only when frames and display have succeeded, so these maps hold no group whose
    // conversion stopped halfway.
    writer->pmiEntityByAnn3DGroup.Insert(group, composite);
    groupEntities.Insert(group, composite);
    writer->gdeInstanceByGDE.Insert(group, instance);
    writer->nodeByPmiEntity.Insert(composite, currentNode);
    return r;
}

}  // namespace morvane
