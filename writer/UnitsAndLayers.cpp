// PLM XML units as the toolkit's unit codes and as short texts, and the layers and
// layer filters of the toolkit's layer manager.

#include <cmath>

#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// An exponent that is not written is 1.
double Exponent(const norix60::UnitComponent* component)
{
    return component->HasExponent() ? component->GetExponent() : 1.0;
}

// An unset prefix becomes empty text, so it can be joined to a unit name without a check.
String PrefixText(const norix60::UnitComponent* component)
{
    norix60::eUnitPrefixType prefix = component->GetPrefix();
    return prefix == norix60::eUnitPrefixTypeUnset ? String() : prefix.ToString();
}

}  // namespace

// Looks up the toolkit code by name, and leaves 0 for a missing unit or a name not in the table. A
// general unit is considered before a metre and is matched by its bare name. For a metre the name
// is built: the prefix "milli" gives "millimeters" and so code 2.
void JTWriter::LengthUnitName(const norix60::Unit* unit, int& code) const
{
    code = 0;
    if (!unit) return;
    String name;
    if (norix60::GeneralUnitComponent* general = unit->GetGeneralUnit(0)) {
        name = general->GetName();
    } else if (norix60::Metre* metre = unit->GetMetre(0)) {
        name = PrefixText(metre) + String("meters");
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

// Unlike LengthUnitName this does not reset code, so the caller must pass 0: any other value ends
// the search through the general units before it starts.
void JTWriter::MassUnitName(const norix60::Unit* unit, int& code) const
{
    if (!unit) return;
    if (unit->NumberOfKilograms() != 0) {
        code = 4;
        return;
    }
    static const struct {
        const char* name;
        int code;
    } kNames[] = {{"grams", 3}, {"milligrams", 2}, {"micrograms", 1}, {"kilograms", 4}, {"ounces", 5}, {"pounds", 6}};
    for (norix60::GeneralUnitComponent* general : unit->GetGeneralUnits()) {
        if (code != 0) break;
        // Here the prefix is part of the name looked up: "milli" and "grams" give "milligrams",
        // code 2. The first general unit with a known name decides.
        String name = PrefixText(general) + general->GetName();
        for (const auto& n : kNames)
            if (name == String(n.name)) code = n.code;
    }
}

// Accepts only a mass per cubed length built from exactly two components. A kilogram with exponent
// 1 and a metre with exponent -3 pass; a metre with exponent -2 does not.
bool JTWriter::UnitToJtUnits(const norix60::Unit* unit) const
{
    if (!unit || unit->NumberOfElements() != 2) return false;
    size_t kilograms = unit->NumberOfKilograms(), generals = unit->NumberOfGeneralUnits(), metres = unit->NumberOfMetres();
    if (kilograms + generals + metres != 2) return false;
    double length = 0, mass = 0;
    if (metres == 1) length = Exponent(unit->GetMetre(0));
    if (kilograms == 1) mass = Exponent(unit->GetKilogram(0));
    // A single general unit stands for whichever quantity the other component is not: the length
    // beside a kilogram, the mass beside a metre.
    if (generals == 1) {
        (kilograms == 1 ? length : mass) = Exponent(unit->GetGeneralUnit(0));
    } else if (generals == 2) {
        // With two general units the signs tell them apart: the one with the positive exponent is
        // taken as the mass, so exponents -3 and 1 pass in either order.
        double first = Exponent(unit->GetGeneralUnit(0)), second = Exponent(unit->GetGeneralUnit(1));
        mass = first > 0 ? first : second;
        length = first > 0 ? second : first;
    }
    // Exponents are doubles, so they are compared with a small tolerance.
    return std::fabs(length + 3) < 1e-6 && std::fabs(mass - 1) < 1e-6;
}

// Appends a short text to what is already in text. General units "grams" with exponent 1 and
// "inches" with exponent -3 give "grams/inches^3". Exponents are cut to whole numbers, and an
// exponent of 1 is not written.
void JTWriter::UnitString(const norix60::Unit* unit, String& text) const
{
    if (!unit) return;
    Array<Object*> children = unit->GetElements();
    Array<Object*> ordered;
    if (children.Count() == 1) {
        ordered = children;
    } else {
        // Numerator first, then denominator, each in document order.
        auto exponentOf = [](Object* o) {
            return o->Is(norix60::norixClassUnitComponent)
                       ? std::trunc(Exponent(static_cast<norix60::UnitComponent*>(o)))
                       : 0.0;
        };
        for (Object* o : children)
            if (exponentOf(o) >= 0) ordered.Append(o);
        for (Object* o : children)
            if (exponentOf(o) < 0) ordered.Append(o);
    }
    for (Object* o : ordered) {
        // Elements that are no unit components count as exponent 0 while sorting, so they reach
        // this list and have to be dropped here.
        if (!o->Is(norix60::norixClassUnitComponent)) continue;
        auto* component = static_cast<norix60::UnitComponent*>(o);
        int exponent = static_cast<int>(std::trunc(Exponent(component)));
        // Each negative component brings its own slash, after which only the size of the exponent
        // is needed.
        if (exponent < 0) {
            text += String("/");
            exponent = -exponent;
        }
        text += PrefixText(component);
        const bool general = component->Is(norix60::norixClassGeneralUnitComponent);
        text += general ? static_cast<norix60::GeneralUnitComponent*>(component)->GetName()
                        : component->GetClassName() + String("s");
        if (exponent != 1) text += String::Format("^%d", exponent);
        if (!general) text = text.LowerCase();
    }
}

// Names just three of the codes LengthUnitName can give; the rest, such as 3 for centimeters, read
// as "unknown units".
void JtUnitsName(int code, String& out)
{
    switch (code) {
    case 5: out = "meters"; break;
    case 7: out = "inches"; break;
    case 2: out = "millimeters"; break;
    default: out = "unknown units"; break;
    }
}

// The value of a given layer replaces number, which matters only when layer is null. Returns 1 if
// the entity was added, and 0 for a missing manager, entity or toolkit layer, a negative number or
// a refused entity.
int JTWriter::AssignLayer(const norix60::Layer* layer, TvxEntity* entity, int number)
{
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    if (!manager || !entity) return 0;
    if (layer) number = layer->GetValue();
    if (number < 0) return 0;
    TvxLayer* found = manager->getLayerByNumber(number);
    return found && found->addEntity(entity) ? 1 : 0;
}

// Fills the entity's filter of the given name with the layers of all ranges. Both ends are
// included, so 3 to 5 adds layers 3, 4 and 5, while a range whose start lies past its end adds
// none.
int JTWriter::ConvertLayerVisibility(const norix60::LayerVisibility* visibility, TvxEntity* entity)
{
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    if (!manager || !visibility || !entity) return 0;
    TvxLayerFilter* filter = manager->getLayerFilter(entity, TvxText(visibility->GetName()));
    if (!filter) return 0;
    // A non-zero default makes this the current filter.
    if (visibility->GetDefault() != 0) filter->setCurrent(1);
    for (norix60::LayerRange* range : visibility->GetLayerRanges()) {
        // Counted wide: a range may end at the largest int.
        for (long long n = range->GetStart(); n <= range->GetEnd(); ++n)
            filter->addLayer(manager->getLayerByNumber(static_cast<int>(n)));
    }
    return 1;
}

// Applies the layers and visibilities among the collected properties to the entity. Their return
// values are dropped, so a layer that cannot be assigned does not stop the conversion.
Result JTWriter::ConvertLayerProperties(norix60::StructureUsage* usage, norix60::PropertyGroup*, TvxEntity* entity)
{
    Array<norix60::Property*> properties;
    CollectProperties(usage, true, true, true, properties);
    for (norix60::Property* p : properties) {
        // The -1 is only a placeholder, since the layer passed along supplies the number.
        if (p->Is(norix60::norixClassLayer)) AssignLayer(static_cast<norix60::Layer*>(p), entity, -1);
        else if (p->Is(norix60::norixClassLayerVisibility))
            ConvertLayerVisibility(static_cast<norix60::LayerVisibility*>(p), entity);
    }
    return Result();
}

// The layers of the occurrence, then of the instance, that a node stands for.
void JTWriter::ConvertUsageLayers(norix60::Occurrence* occurrence, norix60::StructureUsage* instance, TvxEntity* node)
{
    // A usage of a document without layers has none to give.
    if (MayCarryLayers(occurrence)) ConvertLayerProperties(occurrence, occurrence->GetPropertyGroup(), node);
    if (MayCarryLayers(instance)) ConvertLayerProperties(instance, instance->GetPropertyGroup(), node);
}

}  // namespace morvane
