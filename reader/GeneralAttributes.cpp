// General attributes of features and PMI entities as PLM XML general attributes, with
// their units, measures and list values.

#include "frame/TextConversions.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

void GetMeasureType(int code, norix60::eMeasureEnum& measure)
{
    // The measures follow the JT codes in order, after Unset.
    static_assert(norix60::eMeasureEnumLength == 1 && norix60::eMeasureEnumMagneticFluxDensity == 84);
    measure = norix60::eMeasureEnumUnset;
    // Code 0 becomes 1, the length, and code 83 becomes 84, the magnetic flux density. Codes
    // outside this range stay unset, so the cast never makes a value beyond the checked enum
    // range.
    if (code >= 0 && code <= 83) measure = norix60::eMeasureEnumValue(code + 1);
}

namespace {

struct Fetched {
    TvxString name, value, unit, category;
    // The starting values count when a getter leaves a field alone: a measure of -1 means no
    // dimensionality is written, and a list count of 0 means a single value.
    int measure = -1;
    int dataType = 6;
    int editable = 0;
    int listCount = 0;
};

// The attribute from the first kind of entity that has it: annotations, reference
// geometry, features, then model views.
bool Fetch(TvxEntity* entity, int index, Fetched& a)
{
    // One call serves the three PMI kinds, which share a getter; it returns the list count along
    // with the rest.
    auto pmi = [&](TvxPMIGenericEntity* e) {
        return e->getGeneralAttribute(index, a.name, a.value, a.unit, a.category, a.measure, a.dataType, a.editable,
                                      a.listCount);
    };
    // An entity of this kind whose getter fails is not given up: the later kinds are still tried.
    if (entity->isOfSubType(TvxPMIAnnotation::classTypeID()) && pmi(static_cast<TvxPMIGenericEntity*>(entity)))
        return true;
    if (entity->isOfSubType(TvxPMIReferenceGeometry::classTypeID()) && pmi(static_cast<TvxPMIGenericEntity*>(entity)))
        return true;
    if (auto* feature = TvxCast<TvxFeature>(entity)) {
        if (feature->getGeneralAttribute(index, a.name, a.value, a.unit, a.category, a.measure, a.dataType,
                                         a.editable)) {
            // The feature getter used here has no list count among its results, so it is asked for
            // separately.
            a.listCount = feature->numGeneralAttributeListValues(index);
            return true;
        }
    }
    return entity->isOfType(TvxPMIModelView::classTypeID()) && pmi(static_cast<TvxPMIGenericEntity*>(entity));
}

bool ListValue(TvxEntity* entity, int index, int j, TvxString& value)
{
    if (auto* feature = TvxCast<TvxFeature>(entity)) return feature->getGeneralAttributeListValue(index, j, value);
    if (auto* pmi = TvxCast<TvxPMIGenericEntity>(entity)) return pmi->getGeneralAttributeListValue(index, j, value);
    return false;
}

}  // namespace

// Everything is fetched before the attribute is made, so an index that cannot be read, or one
// without a name, leaves nothing on the owner.
void JTReader::ConvertGeneralAttribute(TvxEntity* entity, int index, norix60::AttribOwner* owner)
{
    Fetched a;
    if (!entity || !owner || !Fetch(entity, index, a) || a.name.isEmpty()) return;
    auto* attribute = new norix60::GeneralAttribute(owner);
    if (!attribute) return;
    attribute->SetName(PlainText(a.name));
    attribute->SetValue(PlainText(a.value));
    attribute->SetCategory(PlainText(a.category));

    if (!a.unit.isEmpty()) {
        const String unitText = PlainText(a.unit);
        norix60::Unit* unit = nullptr;
        // Units are shared by their text: the first attribute in "millimeters" makes the unit, and
        // later ones with the same text find it in unitByName.
        if (norix60::Unit** known = unitByName.Find(unitText)) {
            unit = *known;
        } else if ((unit = new norix60::Unit(document))) {
            // The last six letters are cut off to get the prefix: "millimeters" has eleven, which
            // leaves "milli", and "meters" leaves none and gives a plain metre. A text with
            // another ending, such as "degrees", is kept whole as the name of a general unit.
            if (unitText.EndsWith("meters")) {
                norix60::Metre* metre = unit->AddMetre();
                String prefix = unitText.SubString(0, unitText.Length() - 6);
                if (metre && !prefix.IsEmpty()) metre->SetPrefix(norix60::eUnitPrefixType(prefix));
            } else if (auto* general = new norix60::GeneralUnitComponent(unit)) {
                general->SetName(unitText);
            }
            unitByName.Insert(unitText, unit);
        }
        if (unit) attribute->SetUnitURI(norix_api::Handle(unit));
    }

    if (a.measure != -1) {
        norix60::eMeasureEnum measure;
        GetMeasureType(a.measure, measure);
        attribute->SetDimensionality(measure);
    }

    norix60::eUserValueDataType type;
    GetGeneralAttributeDataType(a.dataType, type);
    if (a.listCount <= 0) {
        attribute->SetType(type);
    } else {
        // For a list the attribute itself is typed as a list, and the data type of the values
        // moves to the list object.
        attribute->SetType(norix60::eUserValueDataTypeList);
        if (norix60::UserList* list = attribute->AddValueList()) {
            list->SetType(type);
            for (int j = 0; j < a.listCount; ++j) {
                TvxString value;
                // A value that cannot be read becomes an empty item and is not skipped, so the
                // items after it keep their positions.
                if (!ListValue(entity, index, j, value)) value = TvxString();
                if (norix60::UserListElement* item = list->AddItem()) item->SetValue(PlainText(value));
            }
        }
    }
    attribute->SetEditable(a.editable != 0);
}

}  // namespace morvane
