// Validation properties: those made from the keys of JT properties and their value
// texts, and the validation data of annotations.

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmireader/ValidationTables.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

// Pairs the last part of a count key with the kind of count it stands for.
struct KindWord {
    const char* word;
    norix60::eValidationCountEnumValue count;
};

// Words are compared whole, so the order of rows does not matter and NOTE does not match
// ATTRIBUTENOTE. A word without a row makes no property. Annotation and model view counts have no
// row because CreateValidationProperty handles their keys by themselves.
const KindWord kCountWords[] = {
    {"ATTRIBUTENOTE", norix60::eValidationCountEnumAttributeNote},
    {"BALLOON", norix60::eValidationCountEnumBalloon},
    {"BUNDLEDRESSINGNOTE", norix60::eValidationCountEnumBundleDressingNote},
    {"CALLOUTDIMENSION", norix60::eValidationCountEnumCalloutDimension},
    {"CENTERLINE", norix60::eValidationCountEnumCenterline},
    {"CHAMFER", norix60::eValidationCountEnumChamfer},
    {"CIRCLECENTRE", norix60::eValidationCountEnumCircleCentre},
    {"COORDINATENOTE", norix60::eValidationCountEnumCoordinateNote},
    {"CROSSHATCH", norix60::eValidationCountEnumCrosshatch},
    {"CUTTINGPLANESYMBOL", norix60::eValidationCountEnumCuttingPlaneSymbol},
    {"DATUMFEATURESYMBOL", norix60::eValidationCountEnumDatumFeatureSymbol},
    {"DATUMTARGET", norix60::eValidationCountEnumDatumTarget},
    {"DIMENSION", norix60::eValidationCountEnumDimension},
    {"EMARKING", norix60::eValidationCountEnumEMarking},
    {"FASTENER", norix60::eValidationCountEnumFastener},
    {"FEATURECONTROLFRAME", norix60::eValidationCountEnumFeatureControlFrame},
    {"FITDESIGNATION", norix60::eValidationCountEnumFitDesignation},
    {"LINEWELD", norix60::eValidationCountEnumLineWeld},
    {"LOCATOR", norix60::eValidationCountEnumLocator},
    {"MEASUREMENTPOINT", norix60::eValidationCountEnumMeasurementPoint},
    {"MATERIALSPECIFICATION", norix60::eValidationCountEnumMaterialSpec},
    {"NOTE", norix60::eValidationCountEnumNote},
    {"ORGANISATION", norix60::eValidationCountEnumOrganisation},
    {"PARAMETERDIMENSION", norix60::eValidationCountEnumParameterDimension},
    {"PARTSPECIFICATION", norix60::eValidationCountEnumPartSpec},
    {"PROCESSSPECIFICATION", norix60::eValidationCountEnumProcessSpec},
    {"REGION", norix60::eValidationCountEnumRegion},
    {"SPOTWELD", norix60::eValidationCountEnumSpotWeld},
    {"SURFACEFINISH", norix60::eValidationCountEnumSurfaceFinish},
    {"USERDEFINEDSYMBOL", norix60::eValidationCountEnumUserDefinedSymbol},
};

// Made without an owner. It belongs to the caller until AddPropertyToGroup gives it one, which is
// why SetValidationValue checks GetOwner at its end.
norix60::Property* Count(norix60::eValidationCountEnumValue kind)
{
    auto* count = new norix60::ValidationCount(nullptr);
    if (count) count->SetCount(kind);
    return count;
}

// Makes a length, area or centroid property, ownerless like a count, with the validation kind set
// but no value yet.
template <class P>
norix60::Property* Typed(norix60::eValidationEnumValue validation)
{
    auto* property = new P(nullptr);
    if (property) property->SetValidation(validation);
    return property;
}

}  // namespace

// Chooses the property class and kind from the key alone; SetValidationValue fills in the value
// later. Null means that the key makes no property. A property that is returned has no owner, so
// the caller must pass it on or delete it.
norix60::Property* JTReader::CreateValidationProperty(norix_api::Object* owner, const TvxString& key)
{
    if (!pmiValidation || !currentValidationGroup || !owner) return nullptr;
    const String text = PlainText(key);
    if (text == "PMI_FIDELITY_VERSION") return nullptr;
    // The key's family is found by a substring and the exact key is compared inside it. Counts
    // come before the test for views because views can have them too; an unknown count key ends
    // here with null.
    if (text.Find("COUNT") >= 0) {
        if (text == "CAD_MV_COUNT") return Count(norix60::eValidationCountEnumModelView);
        if (text == "CAD_PMI_COUNT") return Count(norix60::eValidationCountEnumAnnotation);
        if (text.StartsWith("CAD_PMI_COUNT_")) {
            // 14 is the length of "CAD_PMI_COUNT_", so "CAD_PMI_COUNT_NOTE" leaves "NOTE" to look
            // up. Change both together.
            const String word = text.SubString(14);
            for (const KindWord& k : kCountWords)
                if (word == k.word) return Count(k.count);
        }
        return nullptr;
    }
    // Lengths, centroids and areas describe annotations, not views.
    if (owner->IsExactly(norix60::norixClassProductRevisionView)) return nullptr;
    if (text.Find("LENGTH") >= 0) {
        if (text == "CAD_PMI_ASSOCIATED_GEOM_LENGTH")
            return Typed<norix60::ValidationLength>(norix60::eValidationEnumAssociated);
        if (text == "CAD_PMI_ATTACHED_GEOM_LENGTH")
            return Typed<norix60::ValidationLength>(norix60::eValidationEnumAttached);
        if (text == "CAD_PMI_POLYLINE_LENGTH") return Typed<norix60::ValidationLength>(norix60::eValidationEnumPolyline);
        return nullptr;
    }
    // The single centroid key is given the polyline kind, the same one ValidationCentroidTypes
    // lists.
    if (text.Find("CENTROID") >= 0)
        return text == "CAD_PMI_CENTROID" ? Typed<norix60::ValidationCentroid>(norix60::eValidationEnumPolyline)
                                          : nullptr;
    if (text.Find("AREA") >= 0) {
        if (text == "CAD_PMI_ATTACHED_GEOM_AREA")
            return Typed<norix60::ValidationSurfaceArea>(norix60::eValidationEnumAttached);
        if (text == "CAD_PMI_ASSOCIATED_GEOM_AREA")
            return Typed<norix60::ValidationSurfaceArea>(norix60::eValidationEnumAssociated);
    }
    // Reached by keys of no known family and also by area keys that matched neither name.
    return nullptr;
}

namespace {

// The blank-separated parts of a text.
norix_api::Array<String> Words(const String& text)
{
    // Repeated blanks produce empty pieces, which are dropped: "12.5  mm" still gives two words.
    // The callers rely on this when they test for an exact number of words.
    norix_api::Array<String> words;
    for (const String& piece : text.Split(" "))
        if (!piece.IsEmpty()) words.Append(piece);
    return words;
}

// A count: a decimal integer, leading blanks and a sign allowed, what follows the
// digits ignored. False for a text without digits: no count is made of it.
bool ParseCount(const String& text, int& count)
{
    const std::string s = text.ToUtf8();
    size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos) return false;
    bool negative = false;
    // The sign is compared first and i then steps past it, so a plus is consumed as well and
    // leaves negative false.
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    long long value = 0;
    size_t digits = 0;
    // Digits beyond the limit are still counted but no longer added, which keeps value from
    // overflowing however long the text is. "99999999999" stops at 9999999999 and is then refused
    // by the range test.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits)
        if (value <= 2147483648LL) value = value * 10 + (s[i] - '0');
    if (digits == 0) return false;
    value = negative ? -value : value;
    // Tested after the sign is applied, so -2147483648 is accepted and 2147483648 is not. On
    // false, count is left untouched.
    if (value > 2147483647LL || value < -2147483648LL) return false;
    count = static_cast<int>(value);
    return true;
}

}  // namespace

// Takes over the property: on return it is either owned through the group or deleted. Callers must
// not use the pointer afterwards.
void JTReader::SetValidationValue(norix_api::Object* owner, norix60::Property* property, const TvxString& valueText)
{
    // Lets callers pass the result of CreateValidationProperty straight in, null included.
    if (!property) return;
    const String text = PlainText(valueText);
    bool set = false;
    if (auto* count = NxCast<norix60::ValidationCount>(property)) {
        int value = 0;
        // The assignment inside the condition is intended: it records success for the grouping
        // step below as well as guarding SetValue.
        if ((set = ParseCount(text, value))) count->SetValue(value);
    } else if (NxCast<norix60::ValidationLength>(property) || NxCast<norix60::ValidationSurfaceArea>(property)) {
        const bool area = NxCast<norix60::ValidationSurfaceArea>(property) != nullptr;
        norix_api::Array<String> words = Words(text);
        double value = 0;
        norix60::Unit* unit = nullptr;
        // Exactly a number and a unit are required, as in "12.5 mm". The dimension passed is 2 for
        // areas and 1 for lengths; a text of another shape leaves unit null and the property is
        // dropped.
        if (words.Count() == 2 && ParseDoubleStrict(words[0], value)) unit = GetLengthUnit(words[1], area ? 2 : 1);
        norix60::ValueWithUnit* measure = nullptr;
        if (unit)
            measure = area ? static_cast<norix60::SurfaceArea*>(property)->AddValueWithUnit()
                           : static_cast<norix60::LengthProperty*>(property)->AddValueWithUnit();
        // The value element is added only once number and unit are both known, so set becomes true
        // only for a complete measure.
        if (measure) {
            measure->SetUnitURI(norix_api::Handle(unit));
            measure->SetValue(value);
            set = true;
        }
    } else if (auto* centroid = NxCast<norix60::ValidationCentroid>(property)) {
        norix_api::Array<String> words = Words(text);
        double p[3] = {};
        if (words.Count() == 3 && ParseDoubleStrict(words[0], p[0]) && ParseDoubleStrict(words[1], p[1]) &&
            ParseDoubleStrict(words[2], p[2])) {
            // Centroid texts name no unit, so the coordinates are scaled by the current unit. With
            // a scale of 0.001, "1 2 3" becomes 0.001, 0.002, 0.003. Lengths and areas are not
            // scaled, since they store their unit.
            const double s = CurrentUnitScale();
            centroid->SetValue(p[0] * s, p[1] * s, p[2] * s);
            set = true;
        }
    }
    // Only a property whose value was read joins the group. One that failed, or that has no group
    // to join, still has no owner and is deleted on the next line.
    if (set && currentValidationGroup) AddPropertyToGroup(currentValidationGroup, property, owner);
    if (!property->GetOwner()) delete property;
}

// Reads from two sources in turn: the typed getters of an annotation, then the attribute texts of
// a generic entity. The string representation is set even without a current group; the properties
// need one.
void JTReader::ConvertAnnotationValidation(norix60::Ann3DInstance* instance, TvxPMIEntity* entity)
{
    if (!pmiValidation || !instance || !entity) return;
    auto* annotation = TvxCast<TvxPMIAnnotation>(entity);
    if (TvxString text; annotation && annotation->getValidationString(text)) {
        String rep;
        ToNorixString(text, rep, false);
        instance->SetStringRep(rep);
    }
    if (annotation && currentValidationGroup) {
        const double s = CurrentUnitScale();
        // Ends the life of each new property in one place: the group takes it, or it is deleted
        // for want of an owner.
        auto add = [&](norix60::Property* property) {
            if (!property) return;
            AddPropertyToGroup(currentValidationGroup, property, instance);
            if (!property->GetOwner()) delete property;
        };
        // Callers pass the same object as property and holder. The dimension decides which class
        // holder is cast to, so it must be 2 for a surface area and 1 for a length. Without a
        // known unit the property is still added, but with no value, whereas SetValidationValue
        // drops it.
        auto measure = [&](norix60::Property* property, norix_api::Object* holder, double value, int units, int dim) {
            norix60::Unit* unit = GetLengthUnit(GetUnitName(units), dim);
            auto* v = !unit ? nullptr
                      : dim == 2 ? static_cast<norix60::SurfaceArea*>(holder)->AddValueWithUnit()
                                 : static_cast<norix60::LengthProperty*>(holder)->AddValueWithUnit();
            if (v) {
                v->SetUnitURI(norix_api::Handle(unit));
                v->SetValue(value);
            }
            add(property);
        };
        // The tables decide which codes are asked for and in what order. Codes are particular to
        // each table: attached is 0 for areas but 1 for lengths, so rows cannot be shared between
        // them.
        for (const ValidationTypeRow& row : ValidationAreaTypes) {
            double value = 0;
            int units = 0;
            // Asked before the property is created, so a type the annotation lacks allocates
            // nothing.
            if (!annotation->getValidationArea(row.code, value, units)) continue;
            auto* area = new norix60::ValidationSurfaceArea(nullptr);
            if (!area) continue;
            area->SetValidation(row.kind);
            measure(area, area, value, units, 2);
        }
        for (const ValidationTypeRow& row : ValidationLengthTypes) {
            double value = 0;
            int units = 0;
            if (!annotation->getValidationLength(row.code, value, units)) continue;
            auto* length = new norix60::ValidationLength(nullptr);
            if (!length) continue;
            length->SetValidation(row.kind);
            measure(length, length, value, units, 1);
        }
        for (const ValidationTypeRow& row : ValidationCentroidTypes) {
            double x = 0, y = 0, z = 0;
            if (!annotation->getValidationCentroid(row.code, x, y, z)) continue;
            auto* centroid = new norix60::ValidationCentroid(nullptr);
            if (!centroid) continue;
            centroid->SetValidation(row.kind);
            // Coordinates come without a unit and take the current scale, as in
            // SetValidationValue; areas and lengths above carry the unit the toolkit reports.
            centroid->SetValue(x * s, y * s, z * s);
            add(centroid);
        }
        for (const ValidationTypeRow& row : ValidationOriginTypes)
            for (int i = 0; i < annotation->numValidationOrigins(row.code); ++i) {
                double x = 0, y = 0, z = 0;
                if (!annotation->getValidationOrigin(row.code, i, x, y, z)) continue;
                auto* origin = new norix60::ValidationOrigin(nullptr);
                if (!origin) continue;
                origin->SetValidation(row.kind);
                origin->SetOrigin(x * s, y * s, z * s);
                add(origin);
            }
    }

    // This cast does not depend on the first one. Should an entity pass both, the string read here
    // replaces the one set above.
    auto* generic = TvxCast<TvxPMIGenericEntity>(entity);
    if (!generic) return;
    if (TvxString text; generic->getAttrProperty(TvxString("CAD_PMI_STRING"), text)) {
        String rep;
        ToNorixString(text, rep, false);
        instance->SetStringRep(rep);
    }
    if (!currentValidationGroup) return;
    // These keys must be spelled as in CreateValidationProperty, which returns null for others.
    // Count keys are not among them, so no counts are made here.
    for (const char* key : {"CAD_PMI_ASSOCIATED_GEOM_LENGTH", "CAD_PMI_ATTACHED_GEOM_LENGTH", "CAD_PMI_POLYLINE_LENGTH",
                            "CAD_PMI_ATTACHED_GEOM_AREA", "CAD_PMI_ASSOCIATED_GEOM_AREA", "CAD_PMI_CENTROID"}) {
        TvxString value;
        if (!generic->getAttrProperty(TvxString(key), value)) continue;
        // Create and set work as a pair: the key picks the class, the text is parsed to suit it,
        // and a value that cannot be parsed leaves no property behind.
        SetValidationValue(instance, CreateValidationProperty(instance, TvxString(key)), value);
    }
}

}  // namespace morvane
