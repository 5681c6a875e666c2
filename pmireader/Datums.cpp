// Datum feature symbols and datum targets. A symbol refers to the datum targets that
// define it; a target not converted yet is made ahead, in the document, and the part
// loop fills that same definition when it reaches the target's entity. A target's
// lengths and points come in metres; its stub lengths and modifier angle as drawn.

#include <charconv>
#include <cstdio>

#include "frame/Casts.h"
#include "frame/TextConversions.h"
#include "pmireader/AttributeNumbers.h"
#include "pmireader/DisplayConversions.h"
#include "pmireader/PartPMI.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::String;

namespace {

using namespace norix60;

// The toolkit's integer answer becomes a bool, so the lookup can stand in a condition beside the
// typed getters. Callers read value just after a true result.
bool Property(const TvxPMIGenericEntity* entity, const char* key, TvxString& value)
{
    return entity->getAttrProperty(TvxString(key), value) != 0;
}

String Text(const TvxString& text)
{
    String out;
    ToNorixString(text, out, false);
    return out;
}

// The number a text begins with, 0 when it begins with none (as atof reads it, in the
// C locale's notation).
double LeadingNumber(const TvxString& text)
{
    // The UTF-8 copy gets a name because Scan works on two pointers into it, and they must stay
    // valid through the call.
    const std::string bytes = text.toUtf8();
    double value = 0;
    if (!attribute_numbers::Scan(bytes.data(), bytes.data() + bytes.size(), value)) return 0;
    return value;
}

// The shortest "%g" form of a number (six significant digits), in the C locale's notation.
std::string ShortNumber(double value)
{
    char buffer[32];
    // Trailing zeros fall away and the point is a dot whatever the locale: 12.50 gives 12.5, 12
    // gives 12 and 12.3456789 gives 12.3457. ConvertDatumTarget counts the decimals in this text,
    // so another form here would change the precision it derives.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace

// Links the symbol to its targets first, then copies label, flags and texts. A definition or
// entity of another kind returns out untouched. The display may be missing, and then just the
// leader setting is left out.
Result& JTReader::ConvertDatumFeatureSymbol(Result& out, TvxPMIAnnotation* annotation,
                                            norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                            norix60::Ann3DInstance*)
{
    auto* symbol = NxCast<DatumFeatureSymbol>(definition);
    auto* jt = TvxCast<TvxPMIDatumFeatureSymbol>(annotation);
    if (!symbol || !jt) return out;

    for (int i = 0; i < jt->numDatumTargetReferences(); ++i) {
        // Fresh -1 values in each round let the check below recognise an id or type that was not
        // filled in, instead of reusing those of the previous reference.
        int id = -1, cadType = -1;
        TvxString path;
        if (!jt->getDatumTargetReference(i, id, cadType, path)) continue;
        TvxHierarchy* node = ResolveDatumNode(path);
        if (!node || id == -1 || cadType == -1) continue;
        // The key joins node, id and type, so equal ids under two nodes stay two targets.
        const PMITracker tracker{node, id, cadType};
        norix60::Annotation3D* target = nullptr;
        if (!pmi.annotationByTracker.Get(tracker, target) || !target) {
            target = new DatumTarget(symbol->GetOwner());
            if (!target) continue;
            // Once registered, a second reference to this target, from this symbol or a later one,
            // finds the same object rather than building a duplicate.
            pmi.annotationByTracker.Set(tracker, target);
        }
        symbol->AddDatumTargetRef(target);
    }

    ReadStandard(jt, symbol, out);
    TvxString text;
    if (jt->getLabel(text)) out.Merge(symbol->SetLabel(Text(text)));
    else if (Property(jt, "Label", text)) out.Merge(symbol->SetLabel(Text(text)));
    int flag = 0;
    // Just true is written. A typed 0 does not settle the matter: the attribute is still asked,
    // and exactly the text "true" sets the flag.
    if ((jt->getIndividuallyApplied(flag) && flag) || (Property(jt, "IndividuallyApplied", text) && text == "true"))
        out.Merge(symbol->SetIndividuallyApplied(true));
    int code = -1;
    // Codes 0, 1 and 2 are None, Solid and Filled; another code leaves the display as it is.
    if (auto* symbolDisplay = NxCast<DatumFeatureSymbolDisplay>(display); symbolDisplay && jt->getDatumOnLeader(code)) {
        if (code == 0) out.Merge(symbolDisplay->SetDatumOnLeader(eAnn3DDatumOnLeaderEnumNone));
        else if (code == 1) out.Merge(symbolDisplay->SetDatumOnLeader(eAnn3DDatumOnLeaderEnumSolid));
        else if (code == 2) out.Merge(symbolDisplay->SetDatumOnLeader(eAnn3DDatumOnLeaderEnumFilled));
    }
    if (jt->getAllAround(flag) && flag) symbol->SetAllAround(1);
    for (int i = 0; i < jt->numDatumFeatureSymbolText(); ++i) {
        TvxPMIDimensionText* text = nullptr;
        // The document's text is added after the toolkit has handed one over, so a failed read
        // leaves no empty entry behind.
        if (jt->getDatumFeatureSymbolText(i, text) && text)
            if (Ann3DDimensionText* made = symbol->AddDatumFeatureSymbolText()) ConvertDimensionText(text, made);
    }
    return out;
}

// Fills the target in an order that matters: the type comes before the diameter, which may supply
// a missing type, and the diameter before the precision, which may be counted from its text.
// Without a display the definition is still filled.
Result& JTReader::ConvertDatumTarget(Result& out, TvxPMIAnnotation* annotation, norix60::Annotation3D* definition,
                                     norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* target = NxCast<DatumTarget>(definition);
    auto* jt = TvxCast<TvxPMIDatumTarget>(annotation);
    if (!target || !jt) return out;
    auto* targetDisplay = NxCast<DatumTargetDisplay>(display);
    const double s = CurrentUnitScale();
    std::string diameterText;  // the diameter as written, for the precision

    if (targetDisplay) {
        // A unit name other than these two is shown as metres.
        const String units = GetUnitName(currentUnits);
        targetDisplay->SetUnits(units == "millimeters" ? ePreferredPartUnitsTypeMillimetres
                                : units == "inches"    ? ePreferredPartUnitsTypeInches
                                                       : ePreferredPartUnitsTypeMetres);
    }
    ReadStandard(jt, target, out);
    TvxString text;
    int value = 0;
    double number = 0;
    if (jt->getLabel(text) || Property(jt, "Label", text)) out.Merge(target->SetLabel(Text(text)));
    if (jt->getIndex(value) || ScanIntProperty(jt, "Index", value)) out.Merge(target->SetIndex(value));
    // Indexed by the toolkit's type code, so the order is fixed: 0 is Cylindrical, 3 Circular, 8
    // Spherical. A code outside 0 to 8 sets no type, and since the getter has answered, the
    // attribute is not asked either.
    static constexpr eAnn3DDatumTargetValue kTypes[] = {
        eAnn3DDatumTargetCylindrical, eAnn3DDatumTargetLine,        eAnn3DDatumTargetArbitrary,
        eAnn3DDatumTargetCircular,    eAnn3DDatumTargetPoint,       eAnn3DDatumTargetAnnular,
        eAnn3DDatumTargetArea,        eAnn3DDatumTargetRectangular, eAnn3DDatumTargetSpherical};
    if (jt->getType(value)) {
        if (value >= 0 && value < int(std::size(kTypes))) target->SetType(kTypes[value]);
    } else if (Property(jt, "Type", text)) {
        target->SetType(eAnn3DDatumTarget(Text(text)));
    }
    if (jt->getPlanar(value)) target->SetPlanar(value != 0);
    else if (Property(jt, "Planar", text)) target->SetPlanar(text == "1");
    if (jt->getDiameter(number)) {
        // The text is taken before scaling: 12.5 millimetres is stored as 0.0125, yet the
        // precision must come from 12.5, with its one decimal.
        diameterText = ShortNumber(number);
        target->SetDiameter(number * s);
    } else if (Property(jt, "Diameter", text)) {
        diameterText = text.toUtf8();
        target->SetDiameter(LeadingNumber(text) * s);
        // A diameter from the attribute makes a target circular when nothing above gave it a type.
        // A typed diameter leaves the type alone.
        if (target->GetType() == eAnn3DDatumTargetUnset) target->SetType(eAnn3DDatumTargetCircular);
    }
    if (jt->getInnerDiameter(number) || ScanDoubleProperty(jt, "InnerDiameter", number))
        target->SetInnerDiameter(number * s);

    // The first point: the typed one, else the attribute (a text that is no point ends
    // the search), else the first leader's terminator, else its attribute.
    double p[3];
    bool point = jt->getPoint1(p[0], p[1], p[2]);
    if (!point && Property(jt, "Point1", text)) point = ScanPointText(text, p);
    else if (!point) point = jt->getLeaderTerminator(0, p[0], p[1], p[2]) || ScanPointProperty(jt, "Terminator", p);
    if (point) target->SetPoint1(p[0] * s, p[1] * s, p[2] * s);
    // The buffer may still hold the first point, so it is used again just when one of these two
    // sources has filled it. The second point has no leader to fall back on.
    if (jt->getPoint2(p[0], p[1], p[2]) || ScanPointProperty(jt, "Point2", p)) target->SetPoint2(p[0] * s, p[1] * s, p[2] * s);
    if (jt->getLength(number) || ScanDoubleProperty(jt, "Length", number)) target->SetLength(number * s);
    if (jt->getWidth(number) || ScanDoubleProperty(jt, "Width", number)) target->SetWidth(number * s);

    if (jt->getMovable(value) && value) out.Merge(target->SetMovable(true));
    eAnn3DDimensionStubDirection direction;
    // The assignment sits inside the condition so that value is read first and converted second;
    // an Unset direction is not written.
    if (jt->getMovableTargetStubDirection(value) &&
        (direction = GetStubDirection(unsigned(value))) != eAnn3DDimensionStubDirectionUnset)
        out.Merge(target->SetMovableTargetStubDirection(direction));
    if (jt->getMovableTargetStubLength(number)) out.Merge(target->SetMovableTargetStubLength(number));
    if (jt->getTextStubDirection(value) &&
        (direction = GetStubDirection(unsigned(value))) != eAnn3DDimensionStubDirectionUnset)
        out.Merge(target->SetTextStubDirection(direction));
    if (jt->getTextStubLength(number)) out.Merge(target->SetTextStubLength(number));
    if (jt->getAreaShape(value)) {
        if (value == 0) target->SetAreaShape(eAnn3DDatumTargetAreaShapeEnumDiameter);
        else if (value == 1) target->SetAreaShape(eAnn3DDatumTargetAreaShapeEnumSphericalDiameter);
        else if (value == 2) target->SetAreaShape(eAnn3DDatumTargetAreaShapeEnumSquare);
    }
    if (jt->getShapeTextOutsideSymbol(value)) target->SetShapeTextOutsideSymbol(value != 0);
    if (jt->getSize(text)) target->SetSize(Text(text));

    // The precision: the typed one, else the attribute, else the decimals of the diameter.
    if (jt->getPrecision(value) || ScanIntProperty(jt, "Precision", value)) {
        if (targetDisplay) targetDisplay->SetPrecision(value);
    } else if (!Property(jt, "Precision", text)) {
        // Reached when there is no Precision attribute at all; one that is present but does not
        // read as a number blocks this derivation. For 12.50 the size is 5 and the dot is at 2, so
        // 5 - 2 - 1 = 2 decimals. A text without a dot sets nothing.
        if (const size_t dot = diameterText.rfind('.'); dot != std::string::npos && targetDisplay)
            targetDisplay->SetPrecision(int(diameterText.size() - dot - 1));
    }
    if (jt->getMovableModifierAngle(number)) target->SetMovableModifierAngle(number);
    // The definition is complete here; what follows needs a display to write to.
    if (!targetDisplay) return out;
    // Unlike an unknown area shape, an unknown terminator code is still written, as the
    // enumeration's default value.
    if (jt->getTerminator(value)) {
        if (value == 0) targetDisplay->SetTerminator(eAnn3DDatumTerminatorEnumNone);
        else if (value == 1) targetDisplay->SetTerminator(eAnn3DDatumTerminatorEnumX);
        else if (value == 2) targetDisplay->SetTerminator(eAnn3DDatumTerminatorEnumPlus);
        else targetDisplay->SetTerminator(eAnn3DDatumTerminatorEnum());
    }
    if (jt->getRadius(number)) targetDisplay->SetRadius(number * s);
    return out;
}

}  // namespace morvane
