#include "reader/ReaderServices.h"

namespace morvane {

void LinkProperty(norix60::Property* property, norix_api::Object* owner)
{
    if (!property || !owner) return;
    property->AddOwnerURI(owner);
    if (owner->IsExactly(norix60::norixClassProductRevisionView))
        static_cast<norix60::StructureRevisionView*>(owner)->AddPropertyURI(property);
    else if (owner->Is(norix60::norixClassAnn3DInstance))
        static_cast<norix60::StructureUsage*>(owner)->AddPropertyURI(property);
}

void AddPropertyToGroup(norix60::ValidationPropertyGroup* group, norix60::Property* property,
                        norix_api::Object* owner)
{
    if (!group || !property) return;
    group->AddProperty(property);
    LinkProperty(property, owner);
}

}  // namespace morvane
