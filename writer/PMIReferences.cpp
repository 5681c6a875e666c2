// References of JT PMI entities and features to geometry and to other PMI: the JT ids
// converted objects carry as application references, node paths, the resolution of
// GDE references and locators (objects or location paths), reference entity types,
// and the model views of a product view.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "frame/LocationResolver.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

bool IsContainerGroup(Object* object)
{
    return object->Is(norix60::norixClassGDEInstanceGroup) &&
           static_cast<norix60::GDEInstanceGroup*>(object)->GetSubType() == String("JTPMIContainer");
}

}  // namespace

// An id comes in two forms: a label "id" with the number in the version, or both in the label, as
// "id=17", which gives 17. The application name is not looked at, so an id that another
// application wrote counts as well.
bool JTWriter::GetApplicationRefId(Object* object, int& id) const
{
    id = -1;
    if (!object || !object->Is(norix60::norixClassDescriptionObject)) return false;
    bool found = false;
    for (norix60::ApplicationRef* a : static_cast<norix60::DescriptionObject*>(object)->GetApplicationRefs()) {
        if (id != -1) break;
        if (!a) continue;
        String label = a->GetLabel(), text;
        if (label == String("id")) text = a->GetVersion();
        else if (label.StartsWith("id=")) text = label.SubString(3);
        else continue;
        if (text.IsEmpty()) continue;
        id = std::atoi(text.ToUtf8().c_str());
        found = true;
    }
    return found;
}

// Gives the object the id it already carries, or else the next number of the matching counter, and
// writes a new one back to the object. Later calls for it then read the same id, so references to
// one object agree whichever is resolved first.
int JTWriter::SetApplicationRefId(Object* object, TvxPMIEntity* entity, int* groupCounter, int* entityCounter)
{
    if (!object) return -1;
    int id = -1;
    if (!GetApplicationRefId(object, id)) {
        bool group = object->Is(norix60::norixClassGDEInstanceGroup) || object->Is(norix60::norixClassFolder);
        int* counter = group ? groupCounter : entityCounter;
        // Without a counter nothing is numbered and entity keeps the id it had.
        if (!counter) return -1;
        id = (*counter)++;
        // With the counter at 5 the object gets "id=5" and the next one 6. An object that is no
        // DescriptionObject has no place for the id, so each call for it draws a new number.
        if (object->Is(norix60::norixClassDescriptionObject))
            if (norix60::ApplicationRef* a = static_cast<norix60::DescriptionObject*>(object)->AddApplicationRef()) {
                a->SetApplication("Morvane");
                a->SetLabel(String::Format("id=%d", id));
            }
        if (currentAssocUpdateTypes && entity) currentAssocUpdateTypes->Remove(entity->typeID());
    }
    if (entity) entity->setId(id);
    return id;
}

int JTWriter::AddNodePathLinks(TvxHierarchy* ancestor, TvxHierarchy* node, TvxReference& reference) const
{
    std::vector<TvxHierarchy*> chain;
    // Climbs from node and leaves ancestor out; the loop below then adds links from the top down.
    // For C under B under A, with A as ancestor, the chain is C, B and the links are B, C. If
    // ancestor is not above node, the climb ends at the root and the path starts there.
    if (node != ancestor)
        for (TvxHierarchy* n = node; n && n != ancestor; n = n->getParent()) chain.push_back(n);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (TvxReferenceLink* link = reference.addLink()) link->setNode(*it);
    return reference.numLinks();
}

int JTWriter::GetNodePath(TvxHierarchy* ancestor, TvxHierarchy* node, TvxString& path) const
{
    path = TvxString();
    TvxReference reference;
    if (AddNodePathLinks(ancestor, node, reference) > 0) reference.getPath(path);
    return path.length();
}

int JTWriter::ResolveGDEReference(norix60::GDEReference* gdeReference, TvxPMIReference& reference,
                                  int associationsAllowed, TvxUnitHierarchy* currentNode, int* groupCounter,
                                  int* entityCounter, int currentNodeId)
{
    if (!gdeReference) return 1;
    Object* locator = nullptr;
    if (gdeReference->HasEntityRef()) {
        locator = gdeReference->GetEntityRef();
    } else {
        if (!gdeReference->HasTargetURI()) return 0;
        Object* target = gdeReference->ResolveTargetURI();
        if (associationsAllowed && target && target->Is(norix60::norixClassRepresentationEntity)) {
            auto* entity = static_cast<norix60::RepresentationEntity*>(target);
            // The last entity URI that resolves wins, since the loop does not stop at the first.
            for (size_t i = 0; i < entity->NumberOfEntityURIs(); ++i)
                if (Object* o = entity->ResolveEntityURI(i)) locator = o;
        }
    }
    if (!locator || !locator->Is(norix60::norixClassLocatorRef)) return 0;
    auto* locatorRef = static_cast<norix60::LocatorRef*>(locator);
    // Has to run before ResolveLocatorRef: the last link it adds is the node that a part step
    // refers to, and its links keep ResolveLocatorRef from adding a path of its own.
    ResolveReferencePath(gdeReference, locatorRef, reference, currentNode);
    return ResolveLocatorRef(locatorRef, reference, currentNode, associationsAllowed, groupCounter, entityCounter,
                             currentNodeId);
}

int JTWriter::ResolveReferencePath(norix60::GDEReference* gdeReference, norix60::LocatorRef* locator,
                                   TvxPMIReference& reference, TvxUnitHierarchy* currentNode)
{
    if (!gdeReference || !locator) return 1;
    // Without a context the path references give links to converted instance nodes; with one, the
    // NGID of the external reference becomes the path.
    if (!locator->HasContextURI()) {
        for (size_t i = 0; i < gdeReference->NumberOfPathRefs(); ++i) {
            Object* target = gdeReference->ResolvePathRef(i);
            if (!target || !target->Is(norix60::norixClassInstance)) continue;
            TvxHierarchy* node = FindInstanceNode(target);
            // The current node itself adds no link, as the path is given from there. Instances
            // that have no node are passed over as well.
            if (node && node != currentNode)
                if (TvxReferenceLink* link = reference.addLink()) link->setNode(node);
        }
        return 1;
    }
    Object* context = locator->ResolveContextURI();
    if (context && context->Is(norix60::norixClassExternalReference)) {
        TvxString path;
        if (ToTvxStringForExport(static_cast<norix60::ExternalReference*>(context)->GetNGID(), path, nullptr))
            reference.setPath(path);
    }
    return 1;
}

namespace {

// The toolkit's type of a reference to a whole node, a face, an edge ...
int LocationTypeOf(const String& value)
{
    static const struct {
        const char* name;
        int type;
    } kTypes[] = {{"face", 49}, {"edge", 48}, {"vertex", 50}, {"wire", 52}, {"solid", 5001}, {"JT", 55}};
    for (const auto& t : kTypes)
        if (value == String(t.name)) return t.type;
    return -1;
}

bool IsSelectorStep(const String& step)
{
    // Heads match as prefixes, so that face[@ID='17'] is found by "face". The exact name is sorted
    // out after the step is parsed.
    static const char* const kHeads[] = {"type", "HierarchyID", "face", "edge", "vertex", "wire", "solid", "part"};
    for (const char* h : kHeads)
        if (step.StartsWith(h)) return true;
    return false;
}

// The whole text as a decimal number of int range.
bool ReadEntityNumber(const String& text, int& number)
{
    const std::string digits = text.ToUtf8();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would otherwise refuse
    // a good number.
    errno = 0;
    const long value = std::strtol(digits.c_str(), &end, 10);
    // Where long is 64 bits wide, 3000000000 parses without ERANGE and the int bounds refuse it;
    // where it is 32 bits, ERANGE does. Text that does not begin with a number leaves end at the
    // start.
    if (end == digits.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    number = static_cast<int>(value);
    return true;
}

}  // namespace

// Reads the steps in order into target. For type[@name='face'] followed by face[@ID='17'], the
// first step sets type 49, the second sets 49 again by its name and entityId to 17, and the result
// is true.
bool JTWriter::ReadLocationPath(const String& text, TvxPMIReference& reference, LocationTarget& target) const
{
    target = LocationTarget();
    // Names may hold the step grammar's own characters, escaped with a backslash.
    Array<String> steps;
    for (const String& step : SplitLocation(text))
        if (!step.IsEmpty()) steps.Append(step);
    for (size_t k = 0; k < steps.Count(); ++k) {
        const String& step = steps[k];
        if (step == String("NGID-doc")) {
            // The object id comes in the step before, as "id=<id>".
            if (k == 0 || !documentRoot || !steps[k - 1].StartsWith("id=") || steps[k - 1].Length() <= 3) continue;
            Object* o = documentRoot->ResolveId(steps[k - 1].SubString(3));
            TvxString path;
            if (o && o->Is(norix60::norixClassExternalReference) &&
                ToTvxStringForExport(static_cast<norix60::ExternalReference*>(o)->GetNGID(), path, nullptr))
                reference.setPath(path);
            continue;
        }
        // The last step is parsed even if its head is not in the list, as it may name a PMI class:
        // a closing Plane[@ID='5'] gives type 28 and entity 5.
        if (!IsSelectorStep(step) && k + 1 != steps.Count()) continue;
        String name, key, value;
        Result ignored;
        ParseLocationStep(ignored, step, name, key, value);
        if (name.IsEmpty() || !key.StartsWith("@") || value.IsEmpty()) continue;
        if (name == String("type") || name == String("part")) {
            if (key != String("@name")) continue;
            if (name == String("type")) {
                if (int t = LocationTypeOf(value); t != -1) target.type = t;
                continue;
            }
            // Links already in the reference point at one node, so they go before the search by
            // name.
            TvxHierarchy* node = reference.numLinks() > 0 ? reference.getLastLinkNode() : nullptr;
            if (!node && nodeByName) nodeByName->Get(value, node);
            target.node = node;
            int id = -1;
            if (node) node->getId(id);
            // The node's id stands for the entity until a later step with an ID replaces it.
            if (id >= 0) target.entityId = id;
            continue;
        }
        if (key != String("@ID") && key != String("@XT_ENTITY_ID") && key != String("@XT_BODY_ID")) continue;
        // An entity that is not named by a number is no entity of the file.
        int number = 0;
        if (!ReadEntityNumber(value, number)) return false;
        // These ids must be numbers but are not stored; type 5001 is complete without an entity
        // id. As the solid test reads target.type, the type step has to come before the solid
        // step.
        if (name == String("HierarchyID") || (name == String("solid") && target.type == 5001)) continue;
        // A wire keeps its type: its edges are named as edges.
        if (target.type != 52) target.type = PMIEntityTypeFromName(name);
        target.entityId = number;
    }
    return target.type != -1 && (target.entityId != -1 || target.type == 5001);
}

int JTWriter::ResolveLocatorRef(norix60::LocatorRef* locator, TvxPMIReference& reference,
                                TvxUnitHierarchy* currentNode, int associationsAllowed, int* groupCounter,
                                int* entityCounter, int currentNodeId)
{
    if (!associationsAllowed || !locator) return 0;
    // An object at the location URI is taken first; the text is read as a path of steps when none
    // resolves.
    if (Object* target = locator->ResolveLocationURI()) {
        if (!target->Is(norix60::norixClassDescriptionObject)) return 1;
        int id = -1;
        bool idGiven = false;
        if (target->Is(norix60::norixClassGeometry) || target->Is(norix60::norixClassAnn3DInstance) ||
            IsContainerGroup(target)) {
            id = SetApplicationRefId(target, nullptr, groupCounter, entityCounter);
            idGiven = true;
        } else if (target->Is(norix60::norixClassAnnotation3D) || target->Is(norix60::norixClassAnn3DGroup)) {
            // An annotation or annotation group is referred to through its instance, so the id
            // goes to that. If the map has none, the document is searched: for the id a7 the path
            // is //Ann3DInstance[@instancedRef='#a7'], and the first match is taken. Without an
            // instance the type is still set, but no entity id.
            norix60::GDEInstance* instance = nullptr;
            gdeInstanceByGDE.Get(static_cast<norix60::GDE*>(target), instance);
            Object* found = instance;
            if (!found && documentRoot) {
                Array<Object*> matches;
                String path = String("//Ann3DInstance[@instancedRef='#") + target->GetId() + String("']");
                documentRoot->SelectElements(path, matches);
                if (!matches.IsEmpty()) found = matches[0];
            }
            if (found) {
                id = SetApplicationRefId(found, nullptr, groupCounter, entityCounter);
                idGiven = true;
            }
        } else if (!target->Is(norix60::norixClassGDEInstanceGroup)) {
            // A group that is no container does not come here: it goes on with a type but no id.
            // The remaining classes are refused.
            return 0;
        }
        if (idGiven) reference.setEntityId(id);
        reference.setEntityType(GetPMIEntityType(target));

        // Links from ResolveReferencePath take precedence. Otherwise the PMI entity recorded for
        // the target leads to its node; if none is recorded yet, no link is added.
        if (reference.numLinks() == 0) {
            TvxPMIEntity* entity = nullptr;
            if (target->Is(norix60::norixClassGeometry)) {
                pmiEntityByGeometry.Get(static_cast<norix60::Geometry*>(target), entity);
            } else if (target->Is(norix60::norixClassAnnotation3D)) {
                pmiEntityByAnnotation.Get(static_cast<norix60::Annotation3D*>(target), entity);
            } else if (target->Is(norix60::norixClassAnn3DGroup)) {
                pmiEntityByAnn3DGroup.Get(static_cast<norix60::Ann3DGroup*>(target), entity);
            } else if (target->Is(norix60::norixClassAnn3DInstance)) {
                Object* instanced = static_cast<norix60::Ann3DInstance*>(target)->ResolveInstancedURI();
                if (instanced && instanced->Is(norix60::norixClassAnnotation3D))
                    pmiEntityByAnnotation.Get(static_cast<norix60::Annotation3D*>(instanced), entity);
            }
            TvxUnitHierarchy* node = nullptr;
            if (entity) nodeByPmiEntity.Get(entity, node);
            int nodeId = -1;
            if (node) node->getId(nodeId);
            if (node && nodeId != currentNodeId) AddNodePathLinks(currentNode, node, reference);
        }
        return 1;
    }

    // A location path: steps such as type[@name='face'] and face[@ID='17'].
    String text = locator->GetLocationURI();
    if (text.IsEmpty()) return 1;
    LocationTarget found;
    if (!ReadLocationPath(text, reference, found)) return 0;
    const int type = found.type, entityId = found.entityId;
    TvxHierarchy* node = found.node;

    // Type 55 refers to a node as a whole. An instance is followed to the node it instances,
    // because the PMI manager and the hint go on that unit.
    if (type == 55 && node) {
        TvxHierarchy* target = node;
        if (target->isOfType(TvxInstance::classTypeID())) {
            TvxHierarchy* instanced = nullptr;
            static_cast<TvxInstance*>(target)->getInstancedNode(instanced);
            target = instanced;
        }
        if (target && target->isOfSubType(TvxUnitHierarchy::classTypeID()) &&
            static_cast<TvxUnitHierarchy*>(target)->numPMIEntities(117) == 0) {
            auto* unit = static_cast<TvxUnitHierarchy*>(target);
            if (unit->isOfType(TvxPart::classTypeID()) || unit->isOfType(TvxAssembly::classTypeID()))
                _TvxUnitHierarchy::__addPMIDataManager(unit, true);
            // The old property goes first, so that several references to one unit do not pile up
            // hints.
            unit->removeProperty("JT_PMI_CONTENT_HINT");
            TvxEntityPtr<TvxProperty> hint(TvxEntityFactory::createProperty("JT_PMI_CONTENT_HINT", "none", 0, 0));
            if (hint) unit->addProperty(hint.get());
        }
    }
    reference.setEntityId(entityId);
    reference.setEntityType(type);
    if (node && node != currentNode && reference.numLinks() == 0) AddNodePathLinks(currentNode, node, reference);
    return 1;
}

int JTWriter::PMIEntityTypeFromName(const String& name)
{
    static const std::map<String, int> kTypes = {
        {"CoordinateSystem", 19}, {"Dimension", 20},
        {"Line", 26},             {"Plane", 28},
        {"RefPoint", 29},         {"Point", 29},
        {"DatumFeatureSymbol", 34}, {"DatumTarget", 35},
        {"FeatureControlFrame", 36}, {"Locator", 37},
        {"LineWeld", 38},         {"MeasurementPoint", 39},
        {"Note", 40},             {"SurfaceFinish", 41},
        {"SpotWeld", 42},         {"PMI", 99},
        {"Part", 55},             {"face", 49},
        {"edge", 48},             {"vertex", 50},
        {"wire", 52},             {"body", 102},
        {"JT", 55},               {"CalloutDimension", 20},
        {"HoleFeature", 101},     {"ThreadedFeature", 101},
        {"ContinuousJoinDesignFeature", 101}, {"SurfaceAddDesignFeature", 101},
        {"DiscreteJoinDesignFeature", 101},   {"DatumDesignFeature", 101},
        {"FeatureDescriptions", 101}};
    auto it = kTypes.find(name);
    // Unknown names become 99, the same as "PMI", so a caller cannot tell the two apart by the
    // result.
    return it == kTypes.end() ? 99 : it->second;
}

int JTWriter::GetPMIEntityType(Object* object) const
{
    if (!object) return 99;
    if (object->IsExactly(norix60::norixClassAnn3DInstance)) {
        Object* instanced = static_cast<norix60::Ann3DInstance*>(object)->ResolveInstancedURI();
        // An instance takes the type of what it instances: an instance of a Note gives 40. If the
        // instanced object does not resolve, the type is 0.
        return instanced ? PMIEntityTypeFromName(instanced->GetClassName()) : 0;
    }
    // Must stay ahead of the Ann3DInstance test below, which gives 0 to each instance class that
    // reaches it.
    if (object->Is(norix60::norixClassCalloutDimensionInstance)) return 20;
    if (object->Is(norix60::norixClassAnn3DInstance)) return 0;
    if (object->Is(norix60::norixClassAnnotation3D)) return PMIEntityTypeFromName(object->GetClassName());
    if (object->Is(norix60::norixClassGDEInstanceGroup)) return IsContainerGroup(object) ? 100 : 31;
    if (object->Is(norix60::norixClassProductView)) return 98;
    if (object->Is(norix60::norixClassAnn3DGroup))
        return static_cast<norix60::Ann3DGroup*>(object)->GetSubType() == String("compositeFCF") ? 36 : 0;
    // IsExactly leaves out classes derived from these; they go on to the lookup by class name,
    // which gives 99 if it does not know them.
    if (object->IsExactly(norix60::norixClassHoleFeature) || object->IsExactly(norix60::norixClassThreadedFeature) ||
        object->Is(norix60::norixClassContinuousJoinDesignFeature) ||
        object->Is(norix60::norixClassSurfaceAddDesignFeature) ||
        object->Is(norix60::norixClassDiscreteJoinDesignFeature) || object->Is(norix60::norixClassDatumDesignFeature) ||
        object->IsExactly(norix60::norixClassFeatureDescriptions))
        return 101;
    return PMIEntityTypeFromName(object->GetClassName());
}

Result JTWriter::GetModelViews(Object* context, Array<norix60::ProductView*>*& out)
{
    Result r;
    // Collected once per write, also when the document has none.
    if (!modelViewsCollected) {
        // Set before the checks, so a failed collection is not tried again: the errors come with
        // the first call, and later calls just look up what is there. The early returns leave out
        // as the caller passed it.
        modelViewsCollected = true;
        if (!documentRoot || !documentRoot->Is(norix60::norixClassDocument))
            return Result(526, "Failed to find the document root.");
        auto* document = static_cast<norix60::Document*>(documentRoot);
        norix60::ProductDef* productDef = document->NumberOfProductDefs() > 0 ? document->GetProductDef(0) : nullptr;
        Array<norix60::ProductView*> views;
        if (productDef) views = productDef->GetProductViews();
        if (views.IsEmpty()) return Result(526, "Failed to find any ProductViews in the document.");
        for (norix60::ProductView* view : views) {
            if (!view) {
                // A bad view adds an error and the rest are still collected, so a Result with
                // errors can come with usable views.
                r.AddError(526, Result::kDefaultSeverity, "Invalid ProductView.");
                continue;
            }
            if (view->GetUsage() != norix60::eProductViewUsageTypeModelView) continue;
            norix60::ProductRevisionView* owner = nullptr;
            r.Merge(ResolveProductViewContext(view, owner));
            if (!owner) {
                r.AddError(526, Result::kDefaultSeverity, "Failed to establish ProductView context/PRV.");
                continue;
            }
            AppendToListOf(*modelViewsByContext, owner, view);
        }
    }
    // The lists are filed under the owner that ResolveProductViewContext found, so context has to
    // be that product revision view.
    modelViewsByContext->Get(context, out);
    return r;
}

}  // namespace morvane
