// Physical properties of JT nodes (computed and asserted) as PLM XML properties in the
// node's units, the units they refer to, and the typed property constructors.

#include "frame/SharedFunctions.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;
using norix60::ePropertyDeterminationEnumAsserted;
using norix60::ePropertyDeterminationEnumUnknown;

namespace {

String MassName(int code)
{
    static const char* const kNames[] = {"micrograms", "milligrams", "grams", "kilograms", "ounces", "pounds"};
    // Codes start at 1 and the table at 0, so code 4 reads entry 3, "kilograms". Codes outside 1
    // to 6 give an empty name.
    return code >= 1 && code <= 6 ? String(kNames[code - 1]) : String();
}

// A property of class P holding one value with its unit.
template <class P>
P* ValueProperty(double value, norix60::Unit* unit, norix60::ePropertyDeterminationEnum determination)
{
    // Made without an owner: whoever receives the property has to put it in a group or delete it,
    // which AddToGroup does.
    auto* property = new P(nullptr);
    if (!property) return nullptr;
    property->SetDetermination(determination);
    if (norix60::ValueWithUnit* v = property->AddValueWithUnit()) {
        v->SetValue(value);
        // Without a unit (no mass unit code) the value names none.
        if (unit) v->SetUnitURI(norix_api::Handle(unit));
    }
    return property;
}

// Adds a property to a group made on first need inside the owner; the property is
// deleted when it could not be added.
template <class Group>
void AddToGroup(norix_api::Object* owner, Group*& group, norix60::Property* property)
{
    // Null is accepted, so the result of a creator can be passed straight in, and no empty group
    // is made for a property that failed.
    if (!property) return;
    // The group is a reference to the caller's pointer, so a group made here is reused by the next
    // property of the same owner.
    if (!group) group = new Group(owner);
    if (group) group->AddProperty(property);
    if (!property->GetOwner()) delete property;
}

// Reads a property as text and refuses other kinds; text is left alone when it fails.
bool Text(TvxProperty* property, String& text)
{
    int kind = -1;
    TvxString key, value;
    if (!property || !property->getSubType(kind) || kind != TvxProperty::kText || !property->getInternal(key, value))
        return false;
    text = PlainText(value);
    return true;
}

}  // namespace

// Adds a length to a unit as a metre with a prefix where the name allows it, otherwise as a
// general unit under its own name. The exponent carries the power: 2 for an area, 3 for a volume,
// -3 for the length part of a density.
void AddLengthUnitComponent(norix60::Unit* unit, const String& lengthName, int exponent)
{
    if (!unit) return;
    norix60::UnitComponent* component = nullptr;
    if (lengthName.EndsWith("meters")) {
        norix60::Metre* metre = unit->AddMetre();
        // What stands before the six letters of "meters" is the prefix: "millimeters" has 11
        // letters, so the first 5 give "milli", while "meters" itself leaves nothing and gets no
        // prefix.
        String prefix = lengthName.SubString(0, lengthName.Length() - 6);
        if (metre && !prefix.IsEmpty()) metre->SetPrefix(norix60::eUnitPrefixType(prefix));
        component = metre;
    } else if (norix60::GeneralUnitComponent* general = unit->AddGeneralUnit()) {
        general->SetName(lengthName);
        component = general;
    }
    if (component && exponent != 1) component->SetExponent(double(exponent));
}

void AddMassUnitComponent(norix60::Unit* unit, const String& massName)
{
    if (!unit) return;
    // Tested first because "kilograms" also ends in "grams" and would otherwise become a general
    // unit with a prefix instead of the kilogram component.
    if (massName == "kilograms") {
        unit->AddKilogram();
        return;
    }
    norix60::GeneralUnitComponent* general = unit->AddGeneralUnit();
    if (!general) return;
    if (massName.EndsWith("grams")) {
        general->SetName("grams");
        // The prefix is the part in front of "grams", so "milligrams" gives "milli". Ounces and
        // pounds take the other branch and keep their full name.
        general->SetPrefix(norix60::eUnitPrefixType(massName.SubString(0, size_t(massName.Find("grams")))));
    } else {
        general->SetName(massName);
    }
}

bool ParsePropertyDouble(TvxProperty* property, double& value)
{
    // Zeroed before anything is read, so a value left over from an earlier property cannot pass
    // for this one.
    value = 0;
    String text;
    return Text(property, text) && ParseDoubleStrict(text, value);
}

// Reads three numbers separated by spaces; further pieces are ignored. When a later piece fails to
// parse, the earlier coordinates may already be set, so they may be used just when the result is
// true.
bool ParsePropertyDoubles3(TvxProperty* property, double& x, double& y, double& z)
{
    x = y = z = 0;
    String text;
    if (!Text(property, text)) return false;
    norix_api::Array<String> pieces = text.Split(" ");
    if (pieces.Count() < 3) return false;
    return ParseDoubleStrict(pieces[0], x) && ParseDoubleStrict(pieces[1], y) && ParseDoubleStrict(pieces[2], z);
}

// Finds or makes the unit for a length, area or volume, shared through measureUnitByName by all
// nodes that use it. The dimension has to be 1, 2 or 3: another value would be stored under the
// plain name and then be found as the length unit.
norix60::Unit* JTReader::GetLengthUnit(const String& lengthName, int dimension)
{
    String key = lengthName;
    if (dimension == 2) key += "^2";
    else if (dimension == 3) key += "^3";
    if (norix60::Unit** known = measureUnitByName.Find(key)) return *known;
    // Units belong to the document, unlike the properties, which refer to them by handle; a caller
    // must not delete one.
    auto* unit = new norix60::Unit(document);
    if (!unit) return nullptr;
    AddLengthUnitComponent(unit, lengthName, dimension);
    measureUnitByName.Insert(key, unit);
    return unit;
}

// A known unit is found by the key alone, without comparing its components, so the key has to
// spell out both names and the exponent. GetDensityUnit and GetInertiaUnit build it that way.
norix60::Unit* JTReader::GetMassLengthUnit(const String& key, const String& massName, const String& lengthName,
                                           int lengthExponent)
{
    if (norix60::Unit** known = measureUnitByName.Find(key)) return *known;
    auto* unit = new norix60::Unit(document);
    if (!unit) return nullptr;
    AddMassUnitComponent(unit, massName);
    AddLengthUnitComponent(unit, lengthName, lengthExponent);
    measureUnitByName.Insert(key, unit);
    return unit;
}

norix60::Unit* JTReader::GetDensityUnit(const String& massName, const String& lengthName)
{
    // Kilograms and millimeters give the key "kilograms/millimeters^3", with a kilogram component
    // and a milli-metre component of exponent -3.
    return GetMassLengthUnit(massName + "/" + lengthName + "^3", massName, lengthName, -3);
}

norix60::Unit* JTReader::GetInertiaUnit(const String& massName, const String& lengthName)
{
    // The star and the power of 2 keep this key apart from the density's:
    // "kilograms*millimeters^2" for the same two names.
    return GetMassLengthUnit(massName + "*" + lengthName + "^2", massName, lengthName, 2);
}

// This creator and the four after it, for length, area, volume and density, differ in the property
// class alone. The value is stored as given, in the unit passed in, and the result has no owner
// yet.
norix60::MassProperty* JTReader::CreateMassProperty(double value, norix60::Unit* unit,
                                                    norix60::ePropertyDeterminationEnum determination)
{
    return ValueProperty<norix60::MassProperty>(value, unit, determination);
}

norix60::LengthProperty* JTReader::CreateLengthProperty(double value, norix60::Unit* unit,
                                                        norix60::ePropertyDeterminationEnum determination)
{
    return ValueProperty<norix60::LengthProperty>(value, unit, determination);
}

norix60::SurfaceArea* JTReader::CreateSurfaceArea(double value, norix60::Unit* unit,
                                                  norix60::ePropertyDeterminationEnum determination)
{
    return ValueProperty<norix60::SurfaceArea>(value, unit, determination);
}

norix60::Volume* JTReader::CreateVolume(double value, norix60::Unit* unit,
                                        norix60::ePropertyDeterminationEnum determination)
{
    return ValueProperty<norix60::Volume>(value, unit, determination);
}

norix60::Density* JTReader::CreateDensity(double value, norix60::Unit* unit,
                                          norix60::ePropertyDeterminationEnum determination)
{
    return ValueProperty<norix60::Density>(value, unit, determination);
}

// Unlike the other creators it takes the toolkit's unit code instead of a unit, because it
// converts the numbers themselves.
norix60::CentreOfMass* JTReader::CreateCentreOfMass(double x, double y, double z, int units,
                                                    norix60::ePropertyDeterminationEnum determination)
{
    auto* property = new norix60::CentreOfMass(nullptr);
    if (!property) return nullptr;
    property->SetDetermination(determination);
    // A position: in metres, as every other one.
    Result ignored;
    double scale = 1.0;
    // The status is dropped on purpose of the local Result, so a problem with the unit does not
    // reach the caller's result. With a scale of 0.001, an x of 250 is stored as 0.25.
    GetUnitScale(ignored, units, &scale);
    property->SetValue(x * scale, y * scale, z * scale);
    if (norix60::Unit* metres = GetLengthUnit("meters", 1)) property->SetUnitURI(norix_api::Handle(metres));
    return property;
}

// Works in passes over the same node: computed values go to the property group, then asserted ones
// to the determined group, and the named properties are read when the node's own getters gave no
// asserted value. Missing values are skipped one by one, and out is handed back unchanged.
Result& JTReader::ConvertMassProperties(Result& out, TvxHierarchy* node, norix_api::Object* owner)
{
    auto* n = TvxCast<TvxUnitHierarchy>(node);
    if (!n || !owner) return out;

    norix60::PropertyGroup* group = nullptr;
    norix60::DeterminedPropertyGroup* determined = nullptr;
    // Groups the owner already has are picked up so that the new properties join them. For other
    // owners both pointers stay null and AddToGroup makes a group when the first property arrives.
    // The exact class test has to come before the static casts, which check nothing themselves.
    if (owner->IsExactly(norix60::norixClassProductRevisionView)) {
        group = static_cast<norix60::StructureRevisionView*>(owner)->GetPropertyGroup();
        determined = static_cast<norix60::StructureRevisionView*>(owner)->GetDeterminedPropertyGroup();
    } else if (owner->IsExactly(norix60::norixClassRepresentation)) {
        group = static_cast<norix60::Representation*>(owner)->GetPropertyGroup();
        determined = static_cast<norix60::Representation*>(owner)->GetDeterminedPropertyGroup();
    }

    int massCode = 0;
    String massName;
    norix60::Unit* massUnit = nullptr;
    // With no mass unit or code 0, massUnit stays null and the name empty, and the mass is then
    // written without a unit.
    if (n->getMassUnits(massCode) && massCode != 0) {
        massName = MassName(massCode);
        // Mass units share the map with the length and compound units; the plain name is their
        // key, so all nodes in kilograms refer to one unit.
        if (norix60::Unit** known = measureUnitByName.Find(massName)) {
            massUnit = *known;
        } else if ((massUnit = new norix60::Unit(document))) {
            AddMassUnitComponent(massUnit, massName);
            measureUnitByName.Insert(massName, massUnit);
        }
    }
    int units = 0;
    const String lengthName = n->getUnits(units) ? GetUnitName(units) : String();

    // Values the CAD system computed.
    double value = 0, x = 0, y = 0, z = 0;
    // Filled by each getter along with its value, so it means something only after that getter has
    // succeeded; hence the order of the two tests below. It sends a value to one group or the
    // other, never to both.
    int asserted = 0;
    if (n->getMass(value, asserted) && !asserted)
        AddToGroup(owner, group, CreateMassProperty(value, massUnit, ePropertyDeterminationEnumUnknown));
    if (n->getSurfaceArea(value, asserted) && !asserted)
        AddToGroup(owner, group,
                   CreateSurfaceArea(value, GetLengthUnit(lengthName, 2), ePropertyDeterminationEnumUnknown));
    if (n->getVolume(value, asserted) && !asserted)
        AddToGroup(owner, group, CreateVolume(value, GetLengthUnit(lengthName, 3), ePropertyDeterminationEnumUnknown));
    if (n->getDensity(value, asserted) && !asserted)
        AddToGroup(owner, group,
                   CreateDensity(value, GetDensityUnit(massName, lengthName), ePropertyDeterminationEnumUnknown));
    if (n->getCentreOfMass(x, y, z, asserted) && !asserted)
        AddToGroup(owner, group, CreateCentreOfMass(x, y, z, units, ePropertyDeterminationEnumUnknown));

    // Thickness, inertia and modulus come without an asserted flag, so they go in the group of
    // computed values, and no determination is set on them.
    if (n->getMaterialThickness(value)) {
        auto* thickness = new norix60::MaterialThickness(nullptr);
        if (thickness)
            if (norix60::ValueWithUnit* v = thickness->AddValueWithUnit()) {
                v->SetValue(value);
                v->SetUnitURI(norix_api::Handle(GetLengthUnit(lengthName, 1)));
            }
        AddToGroup(owner, group, thickness);
    }
    double a[6] = {};
    if (n->getInertia(a[0], a[1], a[2], a[3], a[4], a[5])) {
        auto* inertia = new norix60::Inertia(nullptr);
        if (inertia) {
            // The upper triangle of the tensor, row by row.
            inertia->SetValue(norix_api::Array<double>{a[0], a[3], a[4], a[1], a[5], a[2]});
            // A moment of inertia is a mass times a squared length, not a length.
            inertia->SetUnitURI(norix_api::Handle(GetInertiaUnit(massName, lengthName)));
        }
        AddToGroup(owner, group, inertia);
    }
    if (n->getModulusOfElasticity(value)) {
        auto* modulus = new norix60::ModulusOfElasticity(nullptr);
        // A modulus is a pressure, and the node gives no unit of force or time to
        // build one from: the value names no unit rather than a length.
        if (modulus)
            if (norix60::ValueWithUnit* v = modulus->AddValueWithUnit()) v->SetValue(value);
        AddToGroup(owner, group, modulus);
    }

    TvxString label, application;
    if (n->getMassPropertySource(label, application)) {
        const String labelText = PlainText(label), applicationText = PlainText(application);
        // Not every owner can carry an application reference, hence the checked cast; the
        // reference is added when at least one of the two texts has content.
        auto* described = dynamic_cast<norix60::DescriptionObject*>(owner);
        if (described && (!labelText.IsEmpty() || !applicationText.IsEmpty()))
            if (norix60::ApplicationRef* ref = described->AddApplicationRef()) {
                ref->SetApplication(applicationText);
                ref->SetLabel(labelText);
            }
    }

    // Values the user asserted, from the node or else from its named properties.
    bool found = false;
    auto addAsserted = [&](norix60::Property* property) {
        // Set before the property is added, so an asserted value on the node rules out the named
        // properties even when its property object could not be made.
        found = true;
        AddToGroup(owner, determined, property);
    };
    // The getters are called again because the first pass reused value and asserted for one
    // quantity after another.
    if (n->getMass(value, asserted) && asserted)
        addAsserted(CreateMassProperty(value, massUnit, ePropertyDeterminationEnumAsserted));
    if (n->getDensity(value, asserted) && asserted)
        addAsserted(CreateDensity(value, GetDensityUnit(massName, lengthName), ePropertyDeterminationEnumAsserted));
    if (n->getSurfaceArea(value, asserted) && asserted)
        addAsserted(CreateSurfaceArea(value, GetLengthUnit(lengthName, 2), ePropertyDeterminationEnumAsserted));
    if (n->getVolume(value, asserted) && asserted)
        addAsserted(CreateVolume(value, GetLengthUnit(lengthName, 3), ePropertyDeterminationEnumAsserted));
    if (n->getCentreOfMass(x, y, z, asserted) && asserted)
        addAsserted(CreateCentreOfMass(x, y, z, units, ePropertyDeterminationEnumAsserted));
    // One asserted value is enough to stop here, so the two sources are not mixed: a node that
    // asserts just its mass does not get a density from "ASSERTED_DENSITY::".
    if (found) return out;

    TvxProperty* property = nullptr;
    // Looks up a property by key and leaves it in the shared pointer, so it has to run before the
    // parse in each condition below, which the && guarantees.
    auto named = [&](const char* key) { return n->getProperty(key, property) && property; };
    // The text holds a bare number, taken to be in the node's own units: "12.5" on a node in
    // kilograms becomes an asserted mass of 12.5 kilograms. Text that does not parse is skipped
    // without an error.
    if (named("ASSERTED_MASS::") && ParsePropertyDouble(property, value))
        addAsserted(CreateMassProperty(value, massUnit, ePropertyDeterminationEnumAsserted));
    if (named("ASSERTED_DENSITY::") && ParsePropertyDouble(property, value))
        addAsserted(CreateDensity(value, GetDensityUnit(massName, lengthName), ePropertyDeterminationEnumAsserted));
    if (named("ASSERTED_SURFACE_AREA::") && ParsePropertyDouble(property, value))
        addAsserted(CreateSurfaceArea(value, GetLengthUnit(lengthName, 2), ePropertyDeterminationEnumAsserted));
    if (named("ASSERTED_VOLUME::") && ParsePropertyDouble(property, value))
        addAsserted(CreateVolume(value, GetLengthUnit(lengthName, 3), ePropertyDeterminationEnumAsserted));
    // Expects text such as "10 20 30"; the three numbers are scaled to metres by the node's unit
    // code, just like a centre from the getter.
    if (named("ASSERTED_CENTER_OF_GRAVITY::") && ParsePropertyDoubles3(property, x, y, z))
        addAsserted(CreateCentreOfMass(x, y, z, units, ePropertyDeterminationEnumAsserted));
    return out;
}

}  // namespace morvane
