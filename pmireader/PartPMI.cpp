// The PMI entities of one part or assembly: its associative-update types and
// associations, then each entity in turn as an annotation with its instance, a
// section, reference geometry, a construction polyline or a part transform.

#include "frame/LocationResolver.h"
#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmireader/PartPMI.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::Object;
using norix_api::String;

// Builds the key under which definitions, instances, sections and pending references are looked
// up. Node, id and CAD type all go into it; without an entity just the node is filled in.
PMITracker TrackerOf(TvxHierarchy* node, TvxPMIEntity* entity)
{
    PMITracker tracker;
    tracker.node = node;
    if (entity) {
        entity->getId(tracker.id);
        entity->getCadType(tracker.cadType);
    }
    return tracker;
}

// Entity type first, then id: type 99 with id 7 gives "99_7". The separator keeps pairs such as 1,
// 23 and 12, 3 apart. BuildAssociationMap and its readers must keep this order.
String AssociationKey(int entityType, int entityId) { return String::Format("%d_%d", entityType, entityId); }

namespace {

// Model views and folders belong to the node's own steps, not to the part loop.
bool IsViewEntity(const TvxPMIEntity* entity)
{
    return entity->isOfSubType(TvxPMIModelView::classTypeID()) || entity->isOfSubType(TvxPMIFolder::classTypeID());
}

// A missing property and one that has no text value both come back as the empty string.
String NodePropertyText(TvxHierarchy* node, const char* key)
{
    TvxProperty* property = nullptr;
    TvxString text;
    String out;
    if (node->getProperty(key, property) && property && property->getTextValue(text)) ToNorixString(text, out, false);
    return out;
}

// Reads a comma-separated list of name:value items, each with an optional third field "all". The
// codes go to the caller's array, the titles and values to user data on the view.
void ConvertAssociativeUpdateTypes(TvxHierarchy* node, norix60::ProductRevisionView* view, norix_api::Array<int>& types)
{
    const String text = NodePropertyText(node, "PMI_ASSOCIATIVE_UPDATE_TYPES");
    if (text.IsEmpty()) return;
    auto* data = new norix60::UserData(view);
    if (!data) return;
    data->SetType("PMI_ASSOCIATIVE_UPDATE_TYPES");
    for (const String& item : text.Split(",")) {
        norix_api::Array<String> fields = item.Split(":");
        // "A:1" and "A:1:all" pass this test; "A" and "A:1:x" are skipped without ending the list.
        if (!(fields.Count() == 2 || (fields.Count() == 3 && fields[2] == "all"))) continue;
        String documentName;
        const int code = MapPmiClassName(fields[0], documentName, false);
        // Code 0 means the class name has no mapping, so neither the array nor the user data gets
        // an entry.
        if (code == 0) continue;
        types.Append(code);
        if (norix60::UserValue* value = data->AddUserValue()) {
            value->SetTitle(documentName);
            value->SetValue(fields[1]);
        }
    }
}

// Adds the object to the document unless it is there already (a reused definition).
void Register(norix60::Document* document, Object* object)
{
    // Comparing the owner is what keeps a reused definition, registered by an earlier entity, from
    // being added a second time.
    auto* owner = NxCast<norix60::AttribOwner>(object);
    if (document && owner && owner->GetOwner() != document) document->AddAttribOwner(owner);
}

}  // namespace

// Walks the node's entities once and sorts each into one of the paths. Results of the annotation,
// section and reference steps are dropped, so a failure there does not stop the loop; running out
// of memory for the instance group or an instance does, through Report.
Result& JTReader::ConvertPartPMI(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                 PmiReadSelection selection)
{
    // Cleared before the early return, so a node that is no unit does not keep the types of the
    // node before it.
    pmiEntityTypes.Clear();
    auto* unit = TvxCast<TvxUnitHierarchy>(node);
    if (!unit || !view) return out;
    ConvertAssociativeUpdateTypes(node, view, pmiEntityTypes);
    currentPmiNode = node;
    const int genericType = TvxPMIGenericEntity::classTypeID();
    const int count = unit->numPMIEntities(genericType);
    AssociationMap associations;
    // Has to come before the loop: polylines, transforms, reference geometry and annotation
    // references all look up their targets in this map.
    BuildAssociationMap(node, associations);

    // Both are shared by all entities of the node and made on first need, so a node without
    // annotations gets no empty group.
    norix60::Ann3DInstanceGroup* instanceGroup = nullptr;
    norix60::ConstructionGeometry* construction = nullptr;
    for (int i = 0; i < count; ++i) {
        auto* entity = static_cast<TvxPMIGenericEntity*>(unit->getPMIEntity(genericType, i));
        if (!entity || IsViewEntity(entity)) continue;
        int id = -1;
        entity->getId(id);
        // User-defined symbols are sorted out first: code 264 is a polyline, the text "Part
        // Transform" a transform, and of the others just code 276 goes on to become an annotation
        // or a section.
        if (auto* symbol = TvxCast<TvxPMIUserDefinedSymbol>(entity)) {
            int code = 0;
            TvxString typeText;
            symbol->getPMIType(code, typeText);
            // Does not look at the selection, so construction polylines are converted whatever the
            // caller asked for.
            if (code == 264) {
                ConvertConstructionPolyline(symbol, associations, construction);
                continue;
            }
            if (typeText == TvxString("Part Transform")) {
                if (selection.Has(PmiReadSelection::PartTransforms | PmiReadSelection::Sections))
                    ConvertPMITransformProperties(symbol, associations, id);
                continue;
            }
            if (code != 276) continue;
        }
        const PMITracker tracker = TrackerOf(node, entity);
        if (!IsRefSetConverted(entity)) continue;

        norix60::Annotation3D* definition = nullptr;
        bool reused = false;
        // An entity met before under the same tracker can lend its definition.
        // MatchesAnnotationClass sets the pointer to null if the class does not fit, and the steps
        // below then make a new one.
        if (norix60::Annotation3D** known = pmi.annotationByTracker.Find(tracker)) {
            definition = *known;
            reused = MatchesAnnotationClass(entity, definition) != 0;
        }
        norix60::Ann3DDisplay* display = nullptr;
        bool isSection = false;
        if (entity->isOfType(TvxPMIUserDefinedSymbol::classTypeID())) {
            CreateAnnotationFromPMIType(entity, definition, display, isSection);
        } else if (entity->isOfType(TvxPMICompositeFeatureControlFrame::classTypeID())) {
            // This method is given the instance group and the view and does the whole job, so the
            // common steps for definition and instance are skipped.
            Result dropped;
            ConvertCompositeFeatureControlFrame(dropped, node, entity, instanceGroup, view, associations);
            continue;
        } else {
            CreateAnnotationObjects(entity, definition, display);
        }
        Register(document, definition);
        Register(document, display);

        // Reached by sections, by types listed without classes and by types that are not in the
        // table. Whatever is not a section is offered to the reference geometry step.
        if (!definition) {
            const bool section = isSection || entity->isOfType(159) || entity->isOfType(204);
            if (section && selection.Has(PmiReadSelection::Sections)) {
                norix60::Section* converted = nullptr;
                Result dropped;
                ConvertSection(dropped, node, entity, converted);
                // The first section under a tracker stays; a later one with the same key does not
                // replace it.
                if (!pmi.sectionByTracker.Contains(tracker)) pmi.sectionByTracker.Insert(tracker, converted);
            } else if (!section && selection.Has(PmiReadSelection::ReferenceGeometry)) {
                ConvertReferenceGeometry(out, entity, associations, construction);
            }
            continue;
        }
        // A definition of another class under the same tracker gives way to the new one.
        if (!reused) pmi.annotationByTracker.Set(tracker, definition);

        if (!instanceGroup) {
            instanceGroup = new norix60::Ann3DInstanceGroup(instanceGraph);
            if (!instanceGroup) return Report(out, 4, __FILE__, __LINE__);
            view->AddGdeInstanceURI(instanceGroup);
        }
        // The two callout classes need their own kind of instance; each other definition gets the
        // plain one.
        norix60::Ann3DInstance* instance =
            definition->Is(norix60::norixClassCalloutDimension) || definition->Is(norix60::norixClassCalloutFitDesignation)
                ? new norix60::CalloutDimensionInstance(instanceGroup)
                : new norix60::Ann3DInstance(instanceGroup);
        if (!instance) return Report(out, 4, __FILE__, __LINE__);
        instance->SetInstancedURI(definition);
        // Null is normal here, for instance for a type 286 entity whose definition is used again.
        if (display) instance->SetDisplayURI(display);

        auto* annotation = TvxCast<TvxPMIAnnotation>(entity);
        Result dropped;
        ConvertAnnotation(dropped, annotation, definition, display, instance);
        int valid = -1;
        if (annotation && annotation->getValid(valid)) {
            // The JT number runs against the usual boolean: 0 becomes True, 1 becomes False and 2
            // Unknown. Any other number leaves the instance without a value.
            if (valid == 0) instance->SetValid(norix60::eTriStateBooleanEnumTrue);
            else if (valid == 1) instance->SetValid(norix60::eTriStateBooleanEnumFalse);
            else if (valid == 2) instance->SetValid(norix60::eTriStateBooleanEnumUnknown);
        }
        ConvertReferenceSets(out, entity, instance);

        // References that were read before this annotation had an instance have waited under its
        // tracker. They can be completed now, since EnsureId gives the instance an id to point at.
        if (norix_api::Array<norix60::GDEReference*>* pending = pmi.pendingAnnotationReferences.Find(tracker)) {
            const String target = String("#") + instance->EnsureId();
            for (norix60::GDEReference* reference : *pending)
                if (auto* locator = new norix60::LocatorRef(reference)) locator->SetLocationURI(target);
            pending->Clear();
        }
        norix60::Ann3DInstance* known = nullptr;
        // Keeps the first instance of a tracker and overwrites just a null entry, so later lookups
        // do not move to a second instance.
        if (!pmi.instanceByTracker.Get(tracker, known) || !known) pmi.instanceByTracker.Set(tracker, instance);
        AddPMIApplicationRef(instance, entity);
        if (annotation) ConvertAnnotationValidation(instance, entity);

        // Sections waiting for this symbol take its definition as their geometry. The entry is
        // removed afterwards, so a later symbol with the same tracker cannot set them again.
        if (definition->Is(norix60::norixClassCuttingPlaneSymbol))
            if (norix_api::Array<norix60::Section*>* waiting = pmi.sectionsByTracker.Find(tracker)) {
                for (norix60::Section* section : *waiting)
                    if (section) section->SetGeometryURI(definition);
                pmi.sectionsByTracker.Remove(tracker);
            }
        ConvertAnnotationReferences(dropped, node, entity, associations, instance);
    }

    // References to this node's PMI that it did not convert; those to other nodes wait
    // for theirs.
    DropPendingReferences(node);
    // Leader records that no reference took end with their node: the toolkit entities
    // they are keyed by may go with it.
    pmi.leaderTrackersByAnnotation.Clear();
    pmi.coordinateNoteByCoordinateSystem.Clear();
    // Attached once, after the loop, because polylines and reference geometry from different
    // entities gather in the same object.
    if (construction) view->AddGeometryURI(construction);
    return out;
}

// Groups the associations by their source, so that one lookup gives all targets of an entity in
// the order they were read.
void JTReader::BuildAssociationMap(TvxHierarchy* node, AssociationMap& map)
{
    auto* unit = TvxCast<TvxUnitHierarchy>(node);
    if (!unit) return;
    auto* referenceMapEntity = referenceMap.As<TvxReferenceMap>();
    for (int i = 0; i < unit->numPMIAssociations(); ++i) {
        int kind = 0;
        TvxPMIReference source, target;
        if (!unit->getPMIAssociation(i, kind, source, target, referenceMapEntity)) continue;
        // Associations that lead to type 98 or start at type 31 are left out, so no reader of the
        // map sees them.
        if (target.getEntityType() == 98 || source.getEntityType() == 31) continue;
        AssociationInfo info;
        info.reasonCode = kind;
        info.target = target;
        // Works on the copy in info and also fills in the target's node, which GeometryPointer
        // later needs to name the part.
        ResolveReference(info.target, node, info.targetNode, referenceMapEntity);
        const String key = AssociationKey(source.getEntityType(), source.getEntityId());
        // The empty array must be there before Find, whose result is used without a null test.
        if (!map.Contains(key)) map.Insert(key, {});
        map.Find(key)->Append(info);
    }
}

// Stores the matrix text and the target of a transform symbol under the symbol's id; nothing is
// applied to the geometry here.
void JTReader::ConvertPMITransformProperties(TvxPMIUserDefinedSymbol* symbol, const AssociationMap& map, int id)
{
    if (!symbol) return;
    const norix_api::Array<AssociationInfo>* targets = map.Find(AssociationKey(99, id));
    // The target must be unambiguous: with none or with two or more, the symbol is passed over.
    if (!targets || targets->Count() != 1) return;
    TvxString matrix;
    bool relative = false;
    for (int i = 0; i < symbol->numProperties(); ++i) {
        TvxString key, value;
        if (!symbol->getAttrProperty(i, key, value)) continue;
        // The first matrix that is not empty wins. The properties may come in either order, so the
        // object is made after the loop and not inside it.
        if (key == TvxString("TRANSFORMATION_MATRIX") && matrix.isEmpty()) matrix = value;
        else if (key == TvxString("RelativeTransform") && value == TvxString("1")) relative = true;
    }
    if (matrix.isEmpty()) return;
    if (!partTransformById) partTransformById = new norix_api::Map<int, PartTransformInfo*>();
    auto* info = new PartTransformInfo((*targets)[0].target, relative, matrix);
    // A second symbol of the id replaces the first.
    if (PartTransformInfo** known = partTransformById->Find(id)) {
        // The map holds plain pointers, so the old object has to be freed before its slot is
        // overwritten.
        delete *known;
        *known = info;
    } else {
        partTransformById->Insert(id, info);
    }
}

// Turns each piece of the symbol's polylines into a point, a line or a polyline inside one
// composition, then links that composition to the geometry the symbol is associated with.
void JTReader::ConvertConstructionPolyline(TvxPMIUserDefinedSymbol* symbol, const AssociationMap& map,
                                           norix60::ConstructionGeometry*& geometry)
{
    TvxString name, typeText;
    int code = 0, cadType = -1, id = -1;
    symbol->getName(name);
    symbol->getPMIType(code, typeText);
    symbol->getCadType(cadType);
    symbol->getId(id);
    const String nameText = PlainText(name), type = PlainText(typeText);
    // Centre points and centre lines whose name starts with "CP", and whatever has CAD type 60,
    // are left out before any toolkit memory is requested.
    if ((nameText.StartsWith("CP") && (type == "Center Point" || type == "Center Line")) || cadType == 60) return;

    int dimension = 0, n = 0, rangeCount = 0, colourComponents = 0;
    int *offsets = nullptr, *ranges = nullptr, *widths = nullptr, *styles = nullptr;
    double *coordinates = nullptr, *colours = nullptr;
    unsigned int* ids = nullptr;
    const int read = symbol->getVisualPolylines(dimension, n, offsets, rangeCount, ranges, coordinates, widths, styles,
                                                colourComponents, colours, ids);
    // These five arrays are not used, but the toolkit allocated them and has to free them. Doing
    // so before the test below covers the failed read as well.
    for (void* array : {static_cast<void*>(ranges), static_cast<void*>(widths), static_cast<void*>(styles),
                        static_cast<void*>(colours), static_cast<void*>(ids)})
        TvxEntityFactory::deleteMemory(array);
    // Piece k runs from offsets[k] up to offsets[k + 1], so fewer than two offsets describe no
    // piece at all.
    if (!read || !offsets || n < 2 || !coordinates) {
        TvxEntityFactory::deleteMemory(offsets);
        TvxEntityFactory::deleteMemory(coordinates);
        return;
    }
    auto* composition = new norix60::GeometryComposition(nullptr);
    if (composition) {
        composition->SetName(nameText);
        const double scale = CurrentUnitScale();
        const int points = offsets[n - 1];  // the toolkit gives the points its offsets cover
        // A point in metres (z 0 for 2-D data).
        auto point = [&](int at) {
            // Widened before multiplying, so a large point number cannot overflow an int. For 3-D
            // data, point 2 starts at coordinate 6.
            const double* p = coordinates + size_t(at) * size_t(dimension);
            return norix_api::Vector(p[0] * scale, p[1] * scale, dimension == 3 ? p[2] * scale : 0.0);
        };
        // Offsets 0, 1, 3, 7 give three pieces: point 0 as a single point, points 1 and 2 as a
        // line, and points 3 to 6 as a polyline.
        for (int k = 0; k + 1 < n; ++k) {
            const int from = offsets[k], to = offsets[k + 1];
            // Offsets come from the file: a piece outside the coordinates is left out.
            if (from < 0 || to <= from || to > points) continue;
            if (to - from == 1) {
                if (auto* refPoint = new norix60::RefPoint(composition)) refPoint->SetPosition(point(from));
            } else if (to - from == 2) {
                const norix_api::Vector p0 = point(from), p1 = point(from + 1);
                if (auto* line = new norix60::Line(composition)) {
                    line->SetOrigin(p0);
                    // The full difference between the end points, not a unit vector, so its length
                    // is that of the line.
                    line->SetDirection(p1 - p0);
                    line->SetStartPoint(p0);
                    line->SetEndPoint(p1);
                }
            } else if (auto* polyline = new norix60::PolyLine(composition)) {
                polyline->SetName(nameText);
                polyline->SetType(type);
                polyline->SetDimension(dimension);
                norix_api::Array<double> values;
                // Copies the numbers in the file's own dimension without adding a z: four 2-D
                // points give eight values, which is why the dimension is stored as well.
                for (int v = from * dimension; v < to * dimension; ++v) values.Append(coordinates[v] * scale);
                polyline->SetPoints(values);
            }
        }
        // Goes back to the caller through the reference, so the next symbol of the node adds its
        // composition to the same object.
        if (!geometry) geometry = new norix60::ConstructionGeometry(document);
        if (geometry) geometry->AddComposition(composition);
        else delete composition;
    }
    // Freed this late because the point function and the polyline copy read straight from these
    // arrays.
    TvxEntityFactory::deleteMemory(offsets);
    TvxEntityFactory::deleteMemory(coordinates);
    // Without a geometry the composition has just been deleted, so this return also keeps the
    // links below from touching it.
    if (!geometry || !composition) return;

    // Looks up the symbol's CAD type and id, unlike the transform symbols, which use the fixed
    // type 99.
    if (const norix_api::Array<AssociationInfo>* targets = map.Find(AssociationKey(cadType, id)))
        for (const AssociationInfo& target : *targets) {
            const String uri = GeometryPointer(target.targetNode, target.target.getEntityType(), target.target.getEntityId());
            if (!uri.IsEmpty()) composition->AddEntityURI(uri);
        }
}

// Builds the pointer text to one piece of geometry. Face 12 of a part named bolt gives
// "#PLMXML(JT-doc/part[@name='bolt']/face[@ID='12'])"; without a node the part step is missing. An
// empty string means the entity is no geometry, and the caller then adds no link.
String JTReader::GeometryPointer(TvxHierarchy* node, int entityType, int entityId)
{
    String word;
    switch (entityType) {
        case 27: case 52: word = "wire"; break;
        case 48: word = "edge"; break;
        case 49: word = "face"; break;
        case 50: word = "vertex"; break;
        case 102: word = "body"; break;
        default: return String();  // PMI and other entities are no geometry
    }
    String pointer = "#PLMXML(JT-doc/";
    if (node) {
        TvxString name;
        node->getName(name);
        // The name stands between single quotes inside the pointer, hence the escaping.
        pointer += String("part[@name='") + EscapeLocationValue(PlainText(name)) + "']";
    }
    // If the originating B-rep was converted, the pointer leads into the XT document instead.
    // There a wire is addressed as an edge, and a body has an id attribute of its own.
    if (node && IsOriginatingBrepConverted(node, word)) {
        pointer += String("/XT-doc/") + (word == "wire" ? String("edge") : word) +
                   (word == "body" ? "[@XT_BODY_ID='" : "[@XT_ENTITY_ID='");
    } else {
        pointer += String(node ? "/" : "") + word + "[@ID='";
    }
    // Closes the quote, bracket and parenthesis that both branches above leave open.
    return pointer + String::FromInt(entityId) + "'])";
}

}  // namespace morvane
