// Layers and layer filters of the toolkit's layer manager, in the property form
// ("Layer Information" group) or the legacy form (user values), and the reference sets
// of PMI entities.

#include "frame/Casts.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

String FilterName(const TvxLayerFilter* filter)
{
    TvxString name;
    filter->getName(name);
    return PlainText(name);
}

// The numbers of the filter's layers, in its order.
norix_api::Array<int> FilterLayerNumbers(const TvxLayerFilter* filter)
{
    norix_api::Array<int> numbers;
    // Missing layers are skipped, so the result can be shorter than numLayers().
    for (int i = 0; i < filter->numLayers(); ++i)
        if (TvxLayer* layer = filter->getLayer(i)) numbers.Append(layer->getNumber());
    return numbers;
}

}  // namespace

// The toolkit lists entities under layers, while the reader asks for the layers of an entity, so
// both maps are turned round here once. The lists are appended to without clearing: a second run
// would enter each number and filter twice.
void LayerIndex::Build()
{
    // Set before the manager is fetched, so that a model without one is not asked again at each
    // lookup.
    built = true;
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    if (!manager) return;
    // Numbers are stored in the manager's order, not sorted: an entity on layer 5 and then on
    // layer 2 gets {5, 2}, and GetEntityLayer answers 5.
    for (int i = 0; i < manager->numLayers(); ++i)
        if (TvxLayer* layer = manager->getLayer(i))
            for (int k = 0; k < layer->numEntities(); ++k)
                if (TvxEntity* entity = layer->getEntity(k)) layersByEntity[entity].push_back(layer->getNumber());
    for (int i = 0; i < manager->numLayerFilters(); ++i)
        if (TvxLayerFilter* filter = manager->getLayerFilter(i); filter && filter->getNode())
            filtersByNode[filter->getNode()].push_back(filter);
}

// The pointer leads into the index itself and is not the caller's to free. Null means no layers; a
// list that is returned holds at least one number, which GetEntityLayer relies on when it takes
// the front.
const std::vector<int>* LayerIndex::LayersOf(const TvxEntity* entity)
{
    if (!built) Build();
    if (layersByEntity.empty()) return nullptr;  // most reads: asked for every node
    auto it = layersByEntity.find(entity);
    return it == layersByEntity.end() ? nullptr : &it->second;
}

const std::vector<TvxLayerFilter*>* LayerIndex::FiltersOf(const TvxEntity* node)
{
    if (!built) Build();
    if (filtersByNode.empty()) return nullptr;
    auto it = filtersByNode.find(node);
    return it == filtersByNode.end() ? nullptr : &it->second;
}

int GetEntityLayer(LayerIndex& layers, TvxEntity* entity)
{
    const std::vector<int>* numbers = layers.LayersOf(entity);
    return numbers ? numbers->front() : -1;
}

// The legacy form: one user value per filter, and the return value is the number of filters
// written. The UserData is made at the first filter when the caller brings none, so a node without
// filters leaves the pointer as it was.
int AddLayerFilterUserData(LayerIndex& layers, TvxHierarchy* node, norix60::UserData** userData)
{
    const std::vector<TvxLayerFilter*>* filters = layers.FiltersOf(node);
    if (!filters) return 0;
    int k = 0;
    for (TvxLayerFilter* filter : *filters) {
        if (!*userData) {
            *userData = new norix60::UserData(nullptr);
            if (!*userData) return k;
            (*userData)->SetType("TvxProperties");
        }
        norix60::UserValue* value = (*userData)->AddUserValue();
        if (!value) return k;
        String name = FilterName(filter);
        String text = name;
        norix_api::Array<int> numbers = FilterLayerNumbers(filter);
        // A filter "A" with layers 1, 2 and 5 becomes "A=1,2,5"; one without layers is just its
        // name, with no equals sign.
        for (size_t n = 0; n < numbers.Count(); ++n) text += String::Format(n == 0 ? "=%d" : ",%d", numbers[n]);
        value->SetValue(text);
        // The number is padded to three digits: 7 gives LAYERFILTER007, 42 gives LAYERFILTER042
        // and 100 gives LAYERFILTER100.
        value->SetTitle(String::Format(k < 10 ? "LAYERFILTER00%d" : k < 100 ? "LAYERFILTER0%d" : "LAYERFILTER%d", k));
        ++k;
        if (filter->isCurrent()) {
            // The current filter is named a second time in a value of its own, which does not
            // count in k, so the numbering of the filters has no gap.
            if (norix60::UserValue* active = (*userData)->AddUserValue()) {
                active->SetTitle("ACTIVELAYERFILTER");
                active->SetValue(name);
            }
        }
    }
    return k;
}

void JTReader::CreateLayerInformationGroup(norix_api::Object* parent, norix60::PropertyGroup** group)
{
    // An existing group is kept, so callers can ask before each use; without a parent the group
    // stays null and they have to check for that.
    if (!parent || *group) return;
    *group = new norix60::PropertyGroup(parent);
    if (*group) (*group)->SetName("Layer Information");
}

// Each number has one Layer object, shared by all owners that ask for it: a repeated number finds
// the known layer and adds just another link.
norix60::Layer* JTReader::GetOrCreateLayer(int number, norix_api::Object* owner)
{
    CreateLayerInformationGroup(document, &layerInformationGroup);
    norix60::Layer* layer = nullptr;
    if (norix60::Layer** known = layerByNumber.Find(number)) {
        layer = *known;
    } else {
        if (!layerInformationGroup) return nullptr;
        layer = new norix60::Layer(layerInformationGroup);
        if (!layer) return nullptr;
        layer->SetValue(number);
        layerByNumber.Insert(number, layer);
    }
    LinkProperty(layer, owner);
    return layer;
}

void JTReader::ConvertLayerFilters(TvxHierarchy* node, norix_api::Object* owner)
{
    const std::vector<TvxLayerFilter*>* filters = layerIndex.FiltersOf(node);
    if (!filters) return;
    for (TvxLayerFilter* filter : *filters) {
        CreateLayerInformationGroup(document, &layerInformationGroup);
        if (!layerInformationGroup) return;
        auto* visibility = new norix60::LayerVisibility(layerInformationGroup);
        if (!visibility) return;
        LinkProperty(visibility, owner);
        visibility->SetName(FilterName(filter));
        if (filter->isCurrent()) visibility->SetDefault(1);
        // One range per run of consecutive numbers.
        norix_api::Array<int> numbers = FilterLayerNumbers(filter);
        for (size_t n = 0; n < numbers.Count();) {
            size_t last = n;
            while (last + 1 < numbers.Count() && numbers[last + 1] == numbers[last] + 1) ++last;
            // When a range cannot be added, its run is dropped, but n still moves on, so the loop
            // ends. Layers 1, 2, 3, 7, 8 give the ranges 1-3 and 7-8; the order is not sorted
            // first, so 3, 2, 1 gives three ranges of one layer.
            if (norix60::LayerRange* range = visibility->AddLayerRange()) {
                range->SetStart(numbers[n]);
                range->SetEnd(numbers[last]);
            }
            n = last + 1;
        }
    }
}

bool JTReader::ConvertNodeLayers(TvxEntity* node, norix_api::Object* owner)
{
    const std::vector<int>* numbers = layerIndex.LayersOf(node);
    if (!numbers) return false;
    // A structure node joins every layer it is on, any other entity its first.
    const bool everyLayer = TvxCast<TvxHierarchy>(node) != nullptr;
    for (int number : *numbers) {
        GetOrCreateLayer(number, owner);
        if (!everyLayer) break;
    }
    // True says that the node has layers in the index, not that a Layer object could be made for
    // them.
    return true;
}

Result& JTReader::ConvertReferenceSets(Result& out, TvxPMIGenericEntity* entity, norix_api::Object* target)
{
    TvxString names;
    auto* usage = NxCast<norix60::StructureUsage>(target);
    auto* geometry = NxCast<norix60::Geometry>(target);
    // Reference sets can be attached to a structure usage or a geometry; for other targets the
    // property is not even read.
    if ((!usage && !geometry) || !entity || !entity->getAttrProperty("TERVEX MULTICAD REFSET", names)) return out;
    for (const String& name : PlainText(names).Split(",")) {
        norix60::GeometrySet* set = nullptr;
        if (norix60::GeometrySet** known = geometrySetByName.Find(name)) {
            set = *known;
        } else {
            set = new norix60::GeometrySet(nullptr);
            if (!set) continue;
            set->SetName(name);
            // A new set has no owner until the document takes it. If that fails it is deleted and
            // left out of the map, so a later entity with the same name tries again instead of
            // finding a dangling pointer.
            if (!document->AddAttribOwner(set).Ok()) {
                delete set;
                continue;
            }
            geometrySetByName.Insert(name, set);
        }
        // Entities that name the same set refer to one shared object by its handle; the document
        // stays the owner.
        if (usage) usage->AddPropertyURI(norix_api::Handle(set));
        else geometry->AddPropertyURI(norix_api::Handle(set));
    }
    return out;
}

bool JTReader::IsRefSetConverted(TvxPMIGenericEntity*)
{
    // The option table holds no "adapters/JT/import/ConvertRefSets": no entity is
    // filtered out by its reference sets.
    return true;
}

}  // namespace morvane
