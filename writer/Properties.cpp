// Metadata and typed properties of PLM XML objects onto their JT nodes, and the JT
// unit codes of PLM XML units.

#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

// User data become node properties with the metadata conversion; until then none is
// written. The user data "Jt File Name" that Write records on a root Part is the
// writer's own and is not to be converted back.
Result JTWriter::ConvertAttributes(Object*, Array<TvxProperty*>& properties, TvxHierarchy*)
{
    properties.Clear();
    return Result();
}

void JTWriter::CollectProperties(Object* object, bool propertyGroup, bool determinedGroup, bool propertyRefs,
                                 Array<norix60::Property*>& out) const
{
    if (!object) return;
    if (Array<norix60::Property*>* const* registered = validationPropertiesByOwner.Find(object))
        for (norix60::Property* p : **registered) out.Append(p);
    if (propertyGroup || determinedGroup) {
        bool groupSeen = !propertyGroup, determinedSeen = !determinedGroup;
        for (size_t i = 0; i < object->NumberOfElements() && !(groupSeen && determinedSeen); ++i) {
            Object* e = object->GetElement(i);
            if (!groupSeen && e->Is(norix60::norixClassPropertyGroup)) {
                groupSeen = true;
                for (norix60::Property* p : static_cast<norix60::PropertyGroup*>(e)->GetProperties()) out.Append(p);
            } else if (!determinedSeen && e->Is(norix60::norixClassDeterminedPropertyGroup)) {
                determinedSeen = true;
                for (norix60::Property* p : static_cast<norix60::DeterminedPropertyGroup*>(e)->GetProperties())
                    out.Append(p);
            }
        }
    }
    if (propertyRefs && object->HasAttributeValue("propertyRefs")) {
        Array<norix_api::Handle> refs;
        object->ResolveAttributeValue("propertyRefs", refs);
        for (const norix_api::Handle& h : refs) {
            Object* target = h.GetObject();
            if (target && target->Is(norix60::norixClassProperty) &&
                !out.Contains(static_cast<norix60::Property*>(target)))
                out.Append(static_cast<norix60::Property*>(target));
        }
    }
}

// The length unit of a view's display preferences. The physical properties, sort
// orders and layers of a property group come with the property-group conversion.
Result JTWriter::ConvertPropertyGroup(Object* object, TvxHierarchy* node)
{
    Result r;
    Array<norix60::Property*> properties;
    CollectProperties(object, true, true, true, properties);
    for (norix60::Property* p : properties) {
        if (p->GetDetermination() != norix60::ePropertyDeterminationEnumUnknown) continue;
        if (!p->Is(norix60::norixClassDisplayPreferences) || exportUnits) continue;
        norix_api::Handle unit;
        r = static_cast<norix60::DisplayPreferences*>(p)->ResolveUnitURI(unit);
        Object* target = unit.GetObject();
        if (!target || !target->Is(norix60::norixClassUnit)) continue;
        int code = 0;
        LengthUnitName(static_cast<norix60::Unit*>(target), code);
        if (node && node->isOfSubType(TvxUnitHierarchy::classTypeID()))
            static_cast<TvxUnitHierarchy*>(node)->setUnits(code);
        currentUnits = code;
        unitsByPRV.Insert(object, code);
    }
    return r;
}

void JTWriter::LengthUnitName(const norix60::Unit* unit, int& code) const
{
    code = 0;
    if (!unit) return;
    String name;
    if (norix60::GeneralUnitComponent* general = unit->GetGeneralUnit(0)) {
        name = general->GetName();
    } else if (norix60::Metre* metre = unit->GetMetre(0)) {
        if (metre->GetPrefix() != norix60::eUnitPrefixTypeUnset) name = metre->GetPrefix().ToString();
        name += String("meters");
    } else {
        return;
    }
    static const struct {
        const char* name;
        int code;
    } kNames[] = {{"millimeters", 2}, {"meters", 5},  {"inches", 7}, {"micrometers", 1},
                  {"centimeters", 3}, {"decimeters", 4}, {"kilometers", 6}, {"feet", 8},
                  {"yards", 9},       {"miles", 10},  {"mils", 11}};
    for (const auto& n : kNames)
        if (name == String(n.name)) code = n.code;
}

// Layers and layer visibility come with the layer conversion.
Result JTWriter::ConvertLayerProperties(norix60::StructureUsage*, norix60::PropertyGroup*, TvxEntity*)
{
    return Result();
}

}  // namespace morvane
