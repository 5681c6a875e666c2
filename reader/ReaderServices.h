#pragma once

// Small services of the reader that its conversions and the PMI reader share.

#include <vector>

#include <absl/container/flat_hash_map.h>

#include "norix60/Model.h"
#include "tervex/Tvx.h"

namespace morvane {

// The property names the owner, and a product revision view or an annotation
// instance names the property; nothing when either is null.
void LinkProperty(norix60::Property* property, norix_api::Object* owner);
// Adds the property to the group (a property group, or the group of a validation
// version), then links it with the owner; nothing when the group or the property is null.
void AddPropertyToGroup(norix60::PropertyGroup* group, norix60::Property* property, norix_api::Object* owner);
void AddPropertyToGroup(norix60::ValidationPropertyGroup* group, norix60::Property* property,
                        norix_api::Object* owner);
// Whether the owner's class takes GDE references (intersection references, sections,
// features and structure usages).
bool TakesGDEReferences(const norix_api::Object* owner);

// A toolkit text as it stands (control characters kept).
norix_api::String PlainText(const TvxString& text);

// ---- layers
// The layer manager's layers and filters by entity, taken on the first question: a
// read asks for every node, and scanning every layer and filter for each would grow
// with the square of the structure. The manager must not change while it is used.
class LayerIndex {
public:
    // The numbers of the layers that hold the entity, in the manager's order; null for none.
    const std::vector<int>* LayersOf(const TvxEntity* entity);
    // The filters of the node, in the manager's order; null for none.
    const std::vector<TvxLayerFilter*>* FiltersOf(const TvxEntity* node);

private:
    void Build();
    bool built = false;
    absl::flat_hash_map<const TvxEntity*, std::vector<int>> layersByEntity;
    absl::flat_hash_map<const TvxEntity*, std::vector<TvxLayerFilter*>> filtersByNode;
};
// (legacy form) The number of the first layer of the layer manager that holds the
// entity; -1 when none does or there is no layer manager.
int GetEntityLayer(LayerIndex& layers, TvxEntity* entity);
// The node's layer filters as "LAYERFILTER000"... user values (and "ACTIVELAYERFILTER"
// after the active one) in *userData, made when null; the number of filters written.
int AddLayerFilterUserData(LayerIndex& layers, TvxHierarchy* node, norix60::UserData** userData);

// ---- units of mass properties and general attributes
// A metre component (with the prefix of a "...meters" name) or a general component
// named after the unit; the exponent when it is not 1. Nothing for a null unit.
void AddLengthUnitComponent(norix60::Unit* unit, const norix_api::String& lengthName, int exponent);
// A kilogram, a "grams" component with its prefix, or a general component.
void AddMassUnitComponent(norix60::Unit* unit, const norix_api::String& massName);
// The number (three numbers separated by single spaces) of a text property, read
// strictly under the "C" locale; the outputs are 0 unless the answer is true.
bool ParsePropertyDouble(TvxProperty* property, double& value);
bool ParsePropertyDoubles3(TvxProperty* property, double& x, double& y, double& z);

// ---- general attributes
// The measure of a JT measure code (0 to 83); Unset for any other code.
void GetMeasureType(int code, norix60::eMeasureEnum& measure);

}  // namespace morvane
