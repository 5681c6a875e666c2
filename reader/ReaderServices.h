#pragma once

// Small services of the reader that its conversions and the PMI reader share.

#include "norix60/Model.h"

namespace morvane {

// The property names the owner, and a product revision view or an annotation
// instance names the property; nothing when either is null.
void LinkProperty(norix60::Property* property, norix_api::Object* owner);
// Adds the property to the group of a validation version, then links it with the
// owner; nothing when the group or the property is null.
void AddPropertyToGroup(norix60::ValidationPropertyGroup* group, norix60::Property* property,
                        norix_api::Object* owner);

}  // namespace morvane
