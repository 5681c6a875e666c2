// Feature control frames, single and composite: the frame's own values with the
// attribute properties that stand in for missing ones, its tolerance compartments
// with their datums, modifiers and indicators, its datum groups, and the datum each
// datum reference names. A composite frame becomes its members, each a frame of its
// own (stacked around the composite's place and stroked again) or all under one group.

#include <cstdio>

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "frame/OptionTable.h"
#include "frame/TextConversions.h"
#include "pmireader/AttributeNumbers.h"
#include "pmireader/PartPMI.h"
#include "pmireader/ReferenceServices.h"
#include "pmiwriter/DimensionCodes.h"
#include "reader/JTReader.h"
#include "stroking/FeatureControlFrame.h"

namespace morvane {

using norix_api::String;

namespace {

using namespace norix60;

// The characteristics by code, with the texts of the attribute property that stands
// in for the code (none for the axis intersection).
constexpr struct {
    // The row's index is the toolkit's code, so rows must not be reordered or removed: code 3 is
    // position because it is the fourth row.
    eAnn3DFCFValue characteristic;
    // A null here means that no property text exists, and a search by text has to test for it
    // before comparing.
    const char* text;
} kCharacteristics[] = {
    {eAnn3DFCFProfileOfALine, "profileOfALine"},
    {eAnn3DFCFCircularRunout, "circularRunout"},
    {eAnn3DFCFPerpendicularity, "perpendicularity"},
    {eAnn3DFCFPosition, "position"},
    {eAnn3DFCFTotalRunout, "totalRunout"},
    {eAnn3DFCFProfileOfASurface, "profileOfASurface"},
    {eAnn3DFCFCylindricity, "cylindricity"},
    {eAnn3DFCFSymmetry, "symmetry"},
    {eAnn3DFCFAngularity, "angularity"},
    {eAnn3DFCFParallelism, "parallelism"},
    {eAnn3DFCFConcentricity, "concentricity"},
    {eAnn3DFCFFlatness, "flatness"},
    {eAnn3DFCFCircularity, "circularity"},
    {eAnn3DFCFStraightness, "straightness"},
    {eAnn3DFCFAxisIntersection, nullptr},
};

// Codes 0 to 14 have a row; -1 or 15 gives Unset. out is assigned in either case, so a caller may
// pass a fresh variable.
void GetFCFCharacteristic(int code, eAnn3DFCF& out)
{
    out = eAnn3DFCFUnset;
    if (code >= 0 && code < int(std::size(kCharacteristics))) out = kCharacteristics[code].characteristic;
}

// Shared by the compartments and both kinds of datum reference. An unknown code yields Unset,
// which those callers then write to their target rather than skipping the setter.
void GetFCFModifier(int code, eAnn3DFCFModifier& out)
{
    switch (code) {
        case 0: out = eAnn3DFCFModifierLMC; break;
        case 1: out = eAnn3DFCFModifierMMC; break;
        case 2: out = eAnn3DFCFModifierRFS; break;
        default: out = eAnn3DFCFModifierUnset; break;
    }
}

// Turns the toolkit's status into a bool. The entity is used unchecked, so it must not be null.
bool Property(const TvxPMIGenericEntity* entity, const char* key, TvxString& value)
{
    return entity->getAttrProperty(TvxString(key), value) != 0;
}

// value is written only when the property exists; after a false return it still holds what the
// caller had in it.
bool Property(const TvxPMIGenericEntity* entity, const char* key, String& value)
{
    TvxString text;
    if (!Property(entity, key, text)) return false;
    ToNorixString(text, value, false);
    return true;
}

// "true" or "1".
bool PropertyIsTrue(const TvxPMIGenericEntity* entity, const char* key)
{
    // An absent property and one that says "false" look the same to the caller. That suits the
    // flags read this way, where only true is written.
    TvxString value;
    return Property(entity, key, value) && (value == "true" || value == "1");
}

String Text(const TvxString& text)
{
    String out;
    ToNorixString(text, out, false);
    return out;
}

// A count read from a property, at most the number of properties the entity holds:
// a larger one could only make empty objects, and a corrupt file may hold any number.
int BoundedCount(const TvxPMIGenericEntity* entity, const char* key, int count)
{
    // With 12 properties on the entity, a count of 5000 becomes 12 and a warning names the key,
    // while 5 stays 5. Zero and negative counts pass through unchanged, so callers must test for
    // at least 1 themselves.
    const int bound = entity->numProperties();
    if (count <= bound) return count;
    if (MessageHandler* handler = GetMessageHandler()) handler->Warning("MRV_UNEXPECTED_CASE", key, count);
    return bound;
}

// Sets the tolerance value piece by piece (cut at "<", then at ">"): the last piece is
// the value, and the decimals of the last piece that has a decimal point give the
// precision when the compartment has none yet. Pieces that read as 0 are skipped when
// skipZeros.
void SetToleranceValue(Ann3DFCFToleranceCompartment* target, const String& text, bool skipZeros, norix_api::Result& out)
{
    std::u16string value = text.Units();
    // Decimal commas become points first, so that atof and the search for the point below deal
    // with one notation.
    for (char16_t& c : value)
        if (c == u',') c = u'.';
    int candidate = 0;
    size_t start = 0;
    // An empty text still makes one pass, with an empty piece. After the last piece start lies one
    // past the size, which ends the loop. For "0,25<0.125" the pieces are "0.25" and "0.125"; the
    // second is set last and stays, with a precision of 3.
    while (start <= value.size()) {
        size_t end = value.find_first_of(u"<>", start);
        if (end == std::u16string::npos) end = value.size();
        const String piece(value.substr(start, end - start));
        start = end + 1;
        // atof also gives 0 for a piece that is not a number, so such a piece is dropped here too.
        // candidate then keeps the decimals of the piece before it.
        if (skipZeros && std::atof(piece.ToUtf8().c_str()) == 0) continue;
        out.Merge(target->SetValue(piece));
        // "0.125" has 5 units and its point at 1, so 5 - 1 - 1 gives 3 decimals. A piece without a
        // point puts the candidate back to 0: "0.25<1" ends without a precision.
        if (const size_t dot = piece.Units().rfind(u'.'); dot != std::u16string::npos)
            candidate = int(piece.Units().size() - dot - 1);
        else
            candidate = 0;
    }
    // A precision already on the compartment wins over the counted one. In
    // ConvertToleranceCompartments the file's own precision is read after this call and replaces
    // the counted value.
    if (!target->HasPrecision() && candidate != 0) out.Merge(target->SetPrecision(candidate));
}

// Strokes a frame into its display unless the display already draws it: strokes of
// an earlier run, or the file's own visual text.
void StrokeFrameOnce(FeatureControlFrame* frame, Ann3DDisplay* display)
{
    // A text geometry without elements draws nothing, so it does not hold the stroking back;
    // geometry named Text_Stroking does, even if it is empty.
    for (ConstructionGeometry* geometry : display->GetGeometries())
        if (geometry->GetName() == "Text_Stroking" ||
            (geometry->GetPurpose() == eGeometryPurposeEnumText && geometry->NumberOfElements() > 0))
            return;
    TessellateFeatureControlFrame(FcfTessRequest{frame, display});
}

}  // namespace

// Fills the definition first: own values, compartments, texts, then datum groups. The display
// settings and the stroking come last. display may be null, as it is for the later members of a
// grouped composite; the definition is then still filled, and the function returns before the
// display part.
Result& JTReader::ConvertFeatureControlFrame(Result& out, TvxPMIAnnotation* annotation,
                                             norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                             norix60::Ann3DInstance*)
{
    auto* frame = NxCast<FeatureControlFrame>(definition);
    auto* jt = TvxCast<TvxPMIFeatureControlFrame>(annotation);
    if (!frame || !jt) return out;

    ReadStandard(jt, frame, out);
    int code = -1;
    TvxString text;
    eAnn3DFCF characteristic;
    // A typed code decides alone: one outside the table writes Unset, and the property is not
    // asked. The property's text must match a table text exactly.
    if (jt->getCharacteristic(code)) {
        GetFCFCharacteristic(code, characteristic);
        out.Merge(frame->SetCharacteristic(characteristic));
    } else if (Property(jt, "Characteristic", text)) {
        for (const auto& row : kCharacteristics)
            if (row.text && text == row.text) out.Merge(frame->SetCharacteristic(row.characteristic));
    }
    double xyz[3];
    if (jt->getDirection(xyz[0], xyz[1], xyz[2])) out.Merge(frame->SetDirection(xyz[0], xyz[1], xyz[2]));
    // Not a fallback like the properties around it: a readable "Direction" property is set after
    // the typed direction and so takes its place.
    if (ScanPointProperty(jt, "Direction", xyz)) out.Merge(frame->SetDirection(xyz[0], xyz[1], xyz[2]));
    if ((jt->getAllAround(code) && code) || PropertyIsTrue(jt, "AllAround")) out.Merge(frame->SetAllAround(true));
    // A typed code of 0 settles the question: no flag and no value are written, and the properties
    // are not asked.
    if (jt->getMaxBonus(code)) {
        double value = 0;
        if (code) {
            out.Merge(frame->SetMaxBonus(true));
            if (jt->getMaxBonusValue(value)) out.Merge(frame->SetMaxBonusValue(value));
        }
    } else if (PropertyIsTrue(jt, "MaxBonus")) {
        out.Merge(frame->SetMaxBonus(true));
        String value;
        // The property's value is handed over as text under the attribute's name, so it is not
        // parsed here, unlike the typed value, which arrives as a number.
        if (Property(jt, "MaxBonusValue", value)) out.Merge(frame->SetAttributeValue("maxBonusValue", value));
    }
    // The index is again the toolkit's code, 0 for bilateral to 3 for unequal bilateral, so the
    // order of the rows matters.
    static constexpr struct {
        eAnn3DFCFProfileTypeValue type;
        const char* text;
    } kProfileTypes[] = {{eAnn3DFCFProfileTypeBilateral, "bilateral"},
                         {eAnn3DFCFProfileTypeUnilateralInside, "unilateralInside"},
                         {eAnn3DFCFProfileTypeUnilateralOutside, "unilateralOutside"},
                         {eAnn3DFCFProfileTypeBilateralUnequal, "bilateralUnequal"}};
    if (jt->getProfileType(code)) {
        // A code outside the table leaves the type unset, in contrast to the characteristic, which
        // becomes Unset explicitly.
        if (code >= 0 && code < int(std::size(kProfileTypes))) out.Merge(frame->SetProfileType(kProfileTypes[code].type));
    } else if (Property(jt, "ProfileType", text)) {
        for (const auto& row : kProfileTypes)
            if (text == row.text) out.Merge(frame->SetProfileType(row.type));
    }
    double value = 0;
    // The second value is asked for only when the first was read. A frame without typed values
    // turns to the properties, where the unnumbered "ProfileValue" comes before the numbered pair.
    if (jt->getProfileValue(value)) {
        out.Merge(frame->SetProfileValue(value));
        if (jt->getProfileValue2(value)) out.Merge(frame->SetProfileValue2(value));
    } else if (ScanDoubleProperty(jt, "ProfileValue", value)) {
        out.Merge(frame->SetProfileValue(value));
    } else if (!Property(jt, "ProfileValue", text) && Property(jt, "ProfileValue1", text)) {
        // Reached only when "ProfileValue" is absent altogether; one that is present but not a
        // number keeps the numbered pair from being read. text served just to test for presence,
        // and the numbers are scanned separately.
        if (ScanDoubleProperty(jt, "ProfileValue1", value)) out.Merge(frame->SetProfileValue(value));
        if (ScanDoubleProperty(jt, "ProfileValue2", value)) out.Merge(frame->SetProfileValue2(value));
    }
    if (jt->getAllOver(code) && code) out.Merge(frame->SetAllOver(true));

    int count = 0;
    // The toolkit's count is taken when it is at least 1. Otherwise count is cleared first, so
    // that nothing a failed call left in it can survive if the property is unreadable too.
    if (!jt->numToleranceCompartment(count) || count < 1) {
        count = 0;
        if (ScanIntProperty(jt, "NumToleranceCompartments", count)) count = BoundedCount(jt, "NumToleranceCompartments", count);
    }
    if (count >= 1) {
        // c is the toolkit's index from 0. The property names count from 1, and
        // ConvertToleranceCompartments makes that shift itself, so pass the index here.
        for (int c = 0; c < count; ++c)
            if (Ann3DFCFToleranceCompartment* compartment = frame->AddToleranceCompartment())
                ConvertToleranceCompartments(out, jt, frame, c, compartment);
        // The display text the exporter wrote for each compartment.
        for (int k = 1; k <= count; ++k) {
            char key[64];
            std::snprintf(key, sizeof key, "ToleranceCompartment_%d_Display", k);
            String literal;
            if (!Property(jt, key, literal)) continue;
            // Kept as user data on the frame under the compartment's number. If only compartment 2
            // has a display text, a single "ToleranceCompartment_2" is made, so readers must go by
            // the name and not by position.
            auto* data = new UserData(frame);
            if (!data) continue;
            data->SetName(String::Format("ToleranceCompartment_%d", k));
            data->SetType("DisplayLiteral");
            if (UserValue* v = data->AddUserValue()) v->SetValue(literal);
        }
    }

    // The frame's text, or the items its attributes stand in with.
    TvxPMIText* frameText = nullptr;
    // A typed text without items counts as absent, and the properties then stand in for it.
    if (jt->getText(frameText) && frameText && frameText->numItem() > 0) {
        if (Ann3DText* made = frame->AddText()) ConvertText(frameText, made, false);
    } else {
        int items = 0;
        if (ScanIntProperty(jt, "NumTextItems", items) && items >= 1) {
            items = BoundedCount(jt, "NumTextItems", items);
            // BoundedCount may have lowered the number, so it is tested again before a text is
            // made that would stay empty.
            Ann3DText* made = items >= 1 ? frame->AddText() : nullptr;
            // The condition on made ends the loop at once when no text could be added. An item's
            // content is tried before its symbol and excludes it; an item with neither stays in
            // the text and holds its place.
            for (int i = 1; made && i <= items; ++i) {
                Ann3DTextItem* item = made->AddItem();
                if (!item) continue;
                char key[64];
                std::snprintf(key, sizeof key, "TextItem_%d_Content", i);
                String content;
                if (Property(jt, key, content)) {
                    item->SetContent(content);
                    continue;
                }
                std::snprintf(key, sizeof key, "TextItem_%d_Symbol", i);
                if (Property(jt, key, text)) item->SetSymbol(GetTextSymbolByToken(text));
            }
        }
    }
    // The texts beside the frame, by their position.
    if (!jt->numFCFText(count)) count = 0;
    // count held the number of compartments until the call above. Clearing it on failure keeps
    // this loop from running over that old number.
    for (int i = 0; i < count; ++i) {
        Ann3DDimensionText* made = frame->AddFCFText();
        if (!made) continue;
        if (jt->getFCFTextPosition(i, code)) {
            // The code is turned into its word, and the enumeration is built from that word. An
            // Unset result leaves the position alone, but the text beside the frame is still
            // converted.
            const eAnn3DDimensionTextPosition position{String(dimension_codes::PositionWord(code))};
            if (position != eAnn3DDimensionTextPositionUnset) made->SetPosition(position);
        }
        TvxPMIText* content = nullptr;
        if (jt->getFCFTextText(i, content) && content && content->numItem() > 0)
            if (Ann3DText* converted = made->AddText()) ConvertText(content, converted, true);
    }

    // These are the frame's own groups, apart from those of the compartments. A successful getter
    // adds the frame's group even when it proves to hold no datums; ConvertFCFDatumGroup itself
    // copes with a null on either side.
    TvxPMIFeatureControlFrameDatumGroup* group = nullptr;
    if (jt->getPrimary(group)) ConvertFCFDatumGroup(group, frame->AddPrimary());
    if (jt->getSecondary(group)) ConvertFCFDatumGroup(group, frame->AddSecondary());
    if (jt->getTertiary(group)) ConvertFCFDatumGroup(group, frame->AddTertiary());

    auto* frameDisplay = NxCast<FeatureControlFrameDisplay>(display);
    if (!frameDisplay) return out;
    eAnn3DAngleFormatValue angleFormat = eAnn3DAngleFormatUnset;
    // The format is set only when the table knows the code; otherwise angleFormat is not used at
    // all.
    if (jt->getAngleFormat(code) && dimension_codes::ValueOf(code, dimension_codes::kAngleFormats, angleFormat))
        out.Merge(frameDisplay->SetAngleFormat(angleFormat));
    if (jt->getMaxBonusPrecision(code)) out.Merge(frameDisplay->SetMaxBonusPrecision(code));
    if (jt->getProjectedPrecision(code)) out.Merge(frameDisplay->SetProjectedPrecision(code));
    if (jt->getLeadingZero(code)) out.Merge(frameDisplay->SetLeadingZero(code));
    if (jt->getTrailingZero(code)) out.Merge(frameDisplay->SetTrailingZero(code));
    if (jt->getDatumOnLeader(code)) {
        if (code == 0) out.Merge(frameDisplay->SetDatumOnLeader(eAnn3DDatumOnLeaderEnumNone));
        else if (code == 1) out.Merge(frameDisplay->SetDatumOnLeader(eAnn3DDatumOnLeaderEnumSolid));
        else if (code == 2) out.Merge(frameDisplay->SetDatumOnLeader(eAnn3DDatumOnLeaderEnumFilled));
    }
    if (jt->getProjectedBelow(code) && code) out.Merge(frameDisplay->SetProjectedBelow(true));
    // Codes 1 and 2 have a value. Another code, 0 included, leaves the underline as it was.
    if (jt->getFCFTextUnderline(code)) {
        if (code == 1) out.Merge(frameDisplay->SetFcfTextUnderline(eAnn3DFCFTextUnderlineEnumTop));
        else if (code == 2) out.Merge(frameDisplay->SetFcfTextUnderline(eAnn3DFCFTextUnderlineEnumAll));
    }
    // Drawn from the values just read: the stroking reads them.
    StrokeFrameOnce(frame, frameDisplay);
    return out;
}

// Reads compartment c from the toolkit by index and from the properties by number, so index 0 goes
// with the names "TolComp1_...". The order inside matters: the value comes before the precision,
// the datums before the extended texts, and the unequal flag before the choice of its display.
Result& JTReader::ConvertToleranceCompartments(Result& out, TvxPMIFeatureControlFrame* jt,
                                               norix60::FeatureControlFrame*, int c,
                                               norix60::Ann3DFCFToleranceCompartment* target)
{
    if (!jt || !target) return out;
    const int n = c + 1;
    char key[64];
    // Each call formats into the same buffer, so a returned pointer holds its name only until the
    // next call. Use it at once and do not keep two of them.
    auto name = [&](const char* format) -> const char* {
        std::snprintf(key, sizeof key, format, n);
        return key;
    };
    TvxString text;
    String attribute;
    int code = -1;

    // The whole text is set first, then SetToleranceValue writes the pieces over it. Zero pieces
    // count when the value comes from the toolkit, but are skipped when it comes from the
    // property.
    if (jt->getToleranceCompartmentValue(c, text)) {
        out.Merge(target->SetValue(Text(text)));
        SetToleranceValue(target, Text(text), false, out);
    } else if (Property(jt, name("TolComp%d_Value"), attribute)) {
        SetToleranceValue(target, attribute, true, out);
    }
    eAnn3DFCFModifier modifier;
    if (jt->getToleranceCompartmentModifier(c, code)) {
        GetFCFModifier(code, modifier);
        out.Merge(target->SetModifier(modifier));
    } else if (Property(jt, name("TolComp%d_Modifier"), attribute)) {
        // The property holds a text, while GetFCFModifier knows codes only, so the text is passed
        // on under the attribute's name.
        out.Merge(target->SetAttributeValue("modifier", attribute));
    }
    int precision = 0;
    // Has to follow the value: it replaces the precision that SetToleranceValue counted from the
    // decimals. The property is scanned only when the typed getter fails.
    if (jt->getToleranceCompartmentPrecision(c, precision) || ScanIntProperty(jt, name("TolComp%d_Precision"), precision))
        out.Merge(target->SetPrecision(precision));
    // The square zone can be reached by code only. A typed code outside 0 to 2 sets nothing and
    // does not fall back to the property.
    if (jt->getToleranceCompartmentZoneShape(c, code)) {
        if (code == 0) out.Merge(target->SetZoneShape(eAnn3DFCFZoneShapeDiameter));
        else if (code == 1) out.Merge(target->SetZoneShape(eAnn3DFCFZoneShapeSphericalDiameter));
        else if (code == 2) out.Merge(target->SetZoneShape(eAnn3DFCFZoneShapeSquare));
    } else if (Property(jt, name("TolComp%d_ZoneShape"), text)) {
        if (text == "diameter") out.Merge(target->SetZoneShape(eAnn3DFCFZoneShapeDiameter));
        else if (text == "sphericalDiameter") out.Merge(target->SetZoneShape(eAnn3DFCFZoneShapeSphericalDiameter));
    }
    // A typed 0 keeps the property from being asked, and the flag stays unset rather than becoming
    // false.
    if (jt->getToleranceCompartmentProjected(c, code)) {
        if (code) out.Merge(target->SetProjected(true));
    } else if (PropertyIsTrue(jt, name("TolComp%d_Projected"))) {
        out.Merge(target->SetProjected(true));
    }
    if (jt->getToleranceCompartmentProjectedValue(c, text)) target->SetProjectedValue(Text(text));
    else if (Property(jt, name("TolComp%d_ProjectedValue"), attribute)) target->SetProjectedValue(attribute);
    double xyz[3];
    if (jt->getToleranceCompartmentProjectionVector(c, xyz[0], xyz[1], xyz[2]) ||
        ScanPointProperty(jt, name("TolComp%d_ProjectionVector"), xyz))
        target->SetProjectionVector(xyz[0], xyz[1], xyz[2]);
    // Here, unlike for the projected flag, the property is also asked when the typed flag is 0, so
    // either source can switch the tangent plane on.
    if ((jt->getToleranceCompartmentTangentPlane(c, code) && code) || PropertyIsTrue(jt, name("TolComp%d_TangentPlane")))
        out.Merge(target->SetTangentPlane(true));
    if (Property(jt, name("TolComp%d_AngleFormat"), attribute)) target->SetAttributeValue("angleFormat", attribute);

    // The two refinements are named by the compartment's index, not its number.
    char indexed[64];
    std::snprintf(indexed, sizeof indexed, "ToleranceCompartment[%d].Statistical", c);
    // For these indexed names the mere presence of the property counts and its value is not looked
    // at, whereas the TolComp flags above must say "true" or "1".
    if ((jt->getToleranceCompartmentStatistical(c, code) && code) || Property(jt, indexed, text)) target->AddStatistical();
    std::snprintf(indexed, sizeof indexed, "ToleranceCompartment[%d].FreeState", c);
    if ((jt->getToleranceCompartmentFreeState(c, code) && code) || Property(jt, indexed, text)) target->AddFreeState();

    double value = 0;
    // This flag, the unit basis and the common zone are written as false too when the toolkit says
    // so, which keeps a stated no apart from an absent value.
    if (jt->getToleranceCompartmentMaxBonus(c, code)) target->SetMaxBonus(code != 0);
    if (jt->getToleranceCompartmentMaxBonusValue(c, value)) target->SetMaxBonusValue(value);
    if (jt->getToleranceCompartmentMaxBonusValueString(c, text)) target->SetMaxBonusValueString(Text(text));
    if (jt->getToleranceCompartmentUnitBasis(c, code)) target->SetUnitBasis(code != 0);
    if (jt->getToleranceCompartmentUnitBasisValue(c, text)) target->SetUnitBasisValue(Text(text));
    TvxPMIText* content = nullptr;
    if (jt->getToleranceCompartmentTextUnitBasisValue(c, content) && content)
        if (Ann3DText* made = target->AddTextUnitBasisValue()) ConvertText(content, made, false);
    if (jt->getToleranceCompartmentCommonZone(c, code)) target->SetCommonZone(code != 0);
    if (jt->getToleranceCompartmentPrefix(c, text) && !text.isEmpty()) target->SetPrefix(Text(text));
    if (jt->getToleranceCompartmentSuffix(c, text) && !text.isEmpty()) target->SetSuffix(Text(text));
    // Kept in a variable of its own because code is reused many times before the unequal display
    // is chosen at the end. It starts at 0, so a zone with no such flag is treated as not unequal.
    int unequal = 0;
    if (jt->getToleranceCompartmentUnequal(c, unequal) && unequal) target->SetUnequal(true);
    if (jt->getToleranceCompartmentUnequalValue(c, text) && !text.isEmpty()) target->SetUnequalValue(Text(text));
    if (jt->getToleranceCompartmentTextPrefix(c, content) && content)
        if (Ann3DText* made = target->AddTextPrefix()) ConvertText(content, made, false);
    if (jt->getToleranceCompartmentTextSuffix(c, content) && content)
        if (Ann3DText* made = target->AddTextSuffix()) ConvertText(content, made, false);

    // The order matches the group index g. The names also become part of the property keys, and
    // ConvertDatumProperties compares against them, so the spelling must agree in both places.
    static const char* const kGroupNames[] = {"Primary", "Secondary", "Tertiary"};
    auto addGroup = [target](int g) -> Ann3DFCFDatumGroup* {
        if (g == 0) return target->AddPrimary();
        if (g == 1) return target->AddSecondary();
        return target->AddTertiary();
    };
    for (int g = 0; g < 3; ++g) {
        int datums = 0;
        // Decided group by group: the primary datums may come from the toolkit while the secondary
        // ones come from the properties. The group is added only once there is at least one datum,
        // so no empty group arises here.
        if (!jt->numToleranceCompartmentDatum(c, g, datums) || datums < 1) {
            ConvertDatumProperties(jt, target, kGroupNames[g], n);
            continue;
        }
        Ann3DFCFDatumGroup* group = addGroup(g);
        if (!group) continue;
        for (int i = 0; i < datums; ++i)
            if (Ann3DFCFDatumReference* datum = group->AddDatum())
                ConvertToleranceCompartmentDatumReference(jt, c, g, i, datum);
    }
    // A group's extended text joins the group of its kind, made when there is none.
    for (int g = 0; g < 3; ++g) {
        // A second pass, after the datums of all three groups: only now is it known which groups
        // exist, so a text can join one instead of adding it again. Such a text may also create a
        // group that has no datums.
        if (!jt->getToleranceCompartmentExtendedText(c, g, content) || !content) continue;
        // The casts give the three branches of the conditional one common type.
        Ann3DFCFDatumGroup* group = g == 0   ? static_cast<Ann3DFCFDatumGroup*>(target->GetPrimary())
                                    : g == 1 ? static_cast<Ann3DFCFDatumGroup*>(target->GetSecondary())
                                             : static_cast<Ann3DFCFDatumGroup*>(target->GetTertiary());
        if (!group) group = addGroup(g);
        if (!group) continue;
        if (Ann3DText* made = group->AddExtendedText()) ConvertText(content, made, false);
    }

    using Count = int (TvxPMIFeatureControlFrame::*)(int, int&) const;
    using Get = int (TvxPMIFeatureControlFrame::*)(int, int, TvxPMIFeatureControlFrameIndicator*&) const;
    using Frame = TvxPMIFeatureControlFrame;
    // The two lists differ only in their getters and in the adder, so one loop serves both, with
    // the indicators before the frame first.
    const struct {
        Count count;
        Get get;
        bool before;
    } sides[] = {
        {&Frame::numToleranceCompartmentBeforeIndicator, &Frame::getToleranceCompartmentBeforeIndicator, true},
        {&Frame::numToleranceCompartmentAfterIndicator, &Frame::getToleranceCompartmentAfterIndicator, false},
    };
    for (const auto& side : sides) {
        // Starts at 0, so a count call that fails without writing anything leaves the loop with
        // nothing to do.
        int indicators = 0;
        (jt->*side.count)(c, indicators);
        for (int i = 0; i < indicators; ++i) {
            TvxPMIFeatureControlFrameIndicator* indicator = nullptr;
            if (!(jt->*side.get)(c, i, indicator) || !indicator) continue;
            Ann3DFCFIndicator* made = side.before ? static_cast<Ann3DFCFIndicator*>(target->AddBeforeIndicator())
                                                  : static_cast<Ann3DFCFIndicator*>(target->AddAfterIndicator());
            // made may be null when the adder fails; ConvertFCFIndicator tests for that.
            ConvertFCFIndicator(indicator, made);
        }
    }
    if (jt->getToleranceCompartmentTextMaxBonusValue(c, content) && content)
        if (Ann3DText* made = target->AddTextMaxBonusValue()) ConvertText(content, made, false);

    using Flag = int (Frame::*)(int, int&) const;
    using SetFlag = norix_api::Result (Ann3DFCFToleranceCompartment::*)(bool);
    using Compartment = Ann3DFCFToleranceCompartment;
    // These flags are written only when true. A stated 0 leaves the property unset, unlike the max
    // bonus and common zone flags above.
    static constexpr struct {
        Flag get;
        SetFlag set;
    } kFeatures[] = {
        {&Frame::getToleranceCompartmentMinimaxFeature, &Compartment::SetMinimaxFeature},
        {&Frame::getToleranceCompartmentLeastSquaresFeature, &Compartment::SetLeastSquaresFeature},
        {&Frame::getToleranceCompartmentMinimumCircumscribedFeature, &Compartment::SetMinimumCircumscribedFeature},
        {&Frame::getToleranceCompartmentMaximumInscribedFeature, &Compartment::SetMaximumInscribedFeature},
        {&Frame::getToleranceCompartmentDerivedFeature, &Compartment::SetDerivedFeature},
        {&Frame::getToleranceCompartmentDynamicProfile, &Compartment::SetDynamicProfile},
        {&Frame::getToleranceCompartmentReciprocityRequirement, &Compartment::SetReciprocityRequirement},
    };
    for (const auto& feature : kFeatures)
        if ((jt->*feature.get)(c, code) && code) out.Merge((target->*feature.set)(true));
    // A compartment that says how its zone is shown: UZ, or else a circled U unless
    // the zone is unequal.
    if (jt->getToleranceCompartmentUnequalDisplay(c, code)) {
        if (code == 1) target->SetUnequalDisplay(eAnn3DFCFUnequalDisplayEnumUZ);
        else if (!unequal) target->SetUnequalDisplay(eAnn3DFCFUnequalDisplayEnumCircleU);
    }
    return out;
}

// Stands in for one group when the toolkit has no datums for it. For number 2 and group "Primary"
// it reads "TolComp2_NumPrimaryDatums", then "TolComp2_PrimaryDatum1_Label",
// "TolComp2_PrimaryDatum1_Modifier" and so on, counting from 1.
void JTReader::ConvertDatumProperties(TvxPMIGenericEntity* jt, norix60::Ann3DFCFToleranceCompartment* target,
                                      const char* group, int number)
{
    if (!jt || !target) return;
    char key[64];
    std::snprintf(key, sizeof key, "TolComp%d_Num%sDatums", number, group);
    int count = 0;
    // Tested before the group is added, so a compartment without these properties gets no empty
    // group.
    if (!ScanIntProperty(jt, key, count) || count < 1) return;
    // key must still hold the name of the count here, since the warning reports it; the loop below
    // overwrites the buffer.
    count = BoundedCount(jt, key, count);
    Ann3DFCFDatumGroup* datums = nullptr;
    if (String(group) == "Primary") datums = target->AddPrimary();
    else if (String(group) == "Secondary") datums = target->AddSecondary();
    else if (String(group) == "Tertiary") datums = target->AddTertiary();
    if (!datums) return;
    for (int k = 1; k <= count; ++k) {
        Ann3DFCFDatumReference* datum = datums->AddDatum();
        if (!datum) continue;
        String value;
        std::snprintf(key, sizeof key, "TolComp%d_%sDatum%d_Label", number, group, k);
        // Label and modifier are independent of each other. A datum with neither still stays in
        // the group, so the datums after it keep their positions.
        if (Property(jt, key, value)) datum->SetLabel(value);
        std::snprintf(key, sizeof key, "TolComp%d_%sDatum%d_Modifier", number, group, k);
        if (Property(jt, key, value)) datum->SetAttributeValue("modifier", value);
    }
}

// The counterpart of ConvertFCFDatumReference for a datum that is addressed by compartment c,
// group g (0 primary, 1 secondary, 2 tertiary) and position i instead of by an object of its own.
void JTReader::ConvertToleranceCompartmentDatumReference(TvxPMIFeatureControlFrame* jt, int c, int g, int i,
                                                         norix60::Ann3DFCFDatumReference* target)
{
    if (!jt || !target) return;
    TvxString text;
    int code = -1;
    TvxPMIText* label = nullptr;
    if (jt->getToleranceCompartmentDatumTextLabel(c, g, i, label) && label)
        if (Ann3DText* made = target->AddTextLabel()) ConvertText(label, made, false);
    if (jt->getToleranceCompartmentDatumLabel(c, g, i, text)) target->SetLabel(Text(text));
    if (jt->getToleranceCompartmentDatumModifier(c, g, i, code)) {
        eAnn3DFCFModifier modifier;
        GetFCFModifier(code, modifier);
        target->SetModifier(modifier);
    }
    int id = -1, type = -1;
    // text changes its role here: it held the label above and receives the path of the datum's
    // node now, so the label has to be set first. An id or type left at -1 makes SetDatumTarget do
    // nothing.
    if (jt->getToleranceCompartmentDatumReference(c, g, i, id, type, text)) SetDatumTarget(target, id, type, text);
    if (jt->getToleranceCompartmentDatumFreeState(c, g, i, code) && code) target->AddFreeState();
    if (jt->getToleranceCompartmentDatumProjected(c, g, i, code) && code) target->SetProjected(true);
}

// Serves the frame's own three groups and the group of an indicator. Both callers may hand over
// the result of an adder directly, because a null target is accepted.
void JTReader::ConvertFCFDatumGroup(TvxPMIFeatureControlFrameDatumGroup* jt, norix60::Ann3DFCFDatumGroup* target)
{
    if (!jt || !target) return;
    for (int i = 0; i < jt->numDatum(); ++i) {
        TvxPMIFeatureControlFrameDatumReference* datum = nullptr;
        // A datum the toolkit does not give adds no reference, so a later one moves up a place.
        if (jt->getDatum(i, datum) && datum) ConvertFCFDatumReference(datum, target->AddDatum());
    }
    TvxPMIText* text = nullptr;
    if (jt->getExtendedText(text) && text)
        if (Ann3DText* made = target->AddExtendedText()) ConvertText(text, made, false);
}

void JTReader::ConvertFCFDatumReference(TvxPMIFeatureControlFrameDatumReference* jt,
                                        norix60::Ann3DFCFDatumReference* target)
{
    if (!jt || !target) return;
    int code = -1;
    TvxString text;
    if (jt->getFreeState(code) && code) target->AddFreeState();
    if (jt->getLabel(text)) target->SetLabel(Text(text));
    if (jt->getModifier(code)) {
        eAnn3DFCFModifier modifier;
        GetFCFModifier(code, modifier);
        target->SetModifier(modifier);
    }
    // A stated no is written as false here, whereas the compartment's datum reference writes only
    // true.
    if (jt->getProjected(code)) target->SetProjected(code != 0);
    int id = -1, type = -1, subtype = 0;
    // The subtype is part of the getter's signature but plays no role in finding the datum, which
    // is known by node, id and type.
    if (jt->getReference(id, type, text, subtype)) SetDatumTarget(target, id, type, text);
    TvxPMIText* label = nullptr;
    if (jt->getTextLabel(label) && label)
        if (Ann3DText* made = target->AddTextLabel()) ConvertText(label, made, false);
}

void JTReader::ConvertFCFIndicator(TvxPMIFeatureControlFrameIndicator* jt, norix60::Ann3DFCFIndicator* target)
{
    if (!jt || !target) return;
    int code = -1;
    if (jt->getType(code)) {
        static constexpr eAnn3DFCFIndicatorEnumValue kTypes[] = {
            eAnn3DFCFIndicatorEnumIntersectionPlane, eAnn3DFCFIndicatorEnumOrientationPlane,
            eAnn3DFCFIndicatorEnumCollectionPlane, eAnn3DFCFIndicatorEnumDirectionFeature};
        // The code is the index into the table. 4 or -1 writes Unset explicitly; when the getter
        // fails the type is not touched at all. The symbol below follows the same rule.
        target->SetType(code >= 0 && code < 4 ? kTypes[code] : eAnn3DFCFIndicatorEnumUnset);
    }
    if (jt->getSymbol(code)) {
        static constexpr eAnn3DFCFIndicatorSymbolEnumValue kSymbols[] = {
            eAnn3DFCFIndicatorSymbolEnumParallel, eAnn3DFCFIndicatorSymbolEnumPerpendicular,
            eAnn3DFCFIndicatorSymbolEnumAngular, eAnn3DFCFIndicatorSymbolEnumIncluding};
        target->SetSymbol(code >= 0 && code < 4 ? kSymbols[code] : eAnn3DFCFIndicatorSymbolEnumUnset);
    }
    TvxPMIFeatureControlFrameDatumGroup* group = nullptr;
    if (jt->getDatumGroup(group) && group) ConvertFCFDatumGroup(group, target->AddDatumGroup());
}

// Links a reference to its datum through the annotation map, whose key is the node, id and type
// together. Frames and datums may therefore be read in either order, and both ends meet at the
// same definition.
void JTReader::SetDatumTarget(norix60::Ann3DFCFDatumReference* target, int id, int type, const TvxString& path)
{
    TvxHierarchy* node = ResolveDatumNode(path);
    // Checked before the map is used, so that an incomplete reference cannot leave a symbol in the
    // document that nothing would fill.
    if (!node || id == -1 || type == -1) return;
    const PMITracker tracker{node, id, type};
    norix60::Annotation3D* datum = nullptr;
    if (!pmi.annotationByTracker.Get(tracker, datum) || !datum) {
        // A datum not converted yet: its symbol is made now, in the document, and the part
        // loop fills this definition when it reaches the symbol's entity. A datum whose
        // PMI is never read stays a symbol without instance.
        datum = new DatumFeatureSymbol(document);
        if (!datum) return;
        // Registered at once, so a second reference to the same datum finds this symbol instead of
        // making another.
        pmi.annotationByTracker.Set(tracker, datum);
    }
    target->SetDatumRef(datum);
}

TvxHierarchy* JTReader::ResolveDatumNode(const TvxString& path)
{
    // An empty path names the node whose PMI is being read.
    if (path.isEmpty()) return currentPmiNode;
    TvxPMIReference reference;
    // A path the toolkit does not accept gives null, and SetDatumTarget then leaves the reference
    // without a target; its label stays.
    if (!reference.setPath(path)) return nullptr;
    TvxHierarchy* node = nullptr;
    // The outcome is read from node, which stays null when the path leads nowhere.
    ResolveReference(reference, currentPmiNode, node, nullptr);
    return node;
}

namespace {

// Takes an element out of its owner and deletes it.
void Delete(norix_api::Object* element)
{
    // Null is accepted because a leader may have no curve. The element leaves its owner before it
    // is destroyed, so the owner is not left holding a dead pointer.
    if (!element) return;
    element->SetOwner(nullptr);
    delete element;
}

// A separate member's display keeps only what the member's own stroking does not draw
// again: no display geometry; the first member keeps its leaders without their curves,
// the others lose theirs. The member then moves by offset along the display's up.
void StackMemberDisplay(norix60::Ann3DDisplay* display, bool first, double offset)
{
    // Has to happen before the member is stroked: StrokeFrameOnce leaves a display alone that
    // already holds drawn text, so the composite's own geometry would keep the member from being
    // drawn.
    for (norix60::ConstructionGeometry* geometry : display->GetGeometries()) Delete(geometry);
    for (norix60::Ann3DLeader* leader : display->GetLeaders())
        if (first) Delete(leader->GetCurve());
        else Delete(leader);
    if (!first) display->SetAttachmentType(eAnn3DAttachmentNoLeader);
    norix60::Plane* plane = display->GetDisplayPlane();
    // Without a plane there is no up direction to move along, and with an offset of 0, the middle
    // one of three members, nothing has to move.
    if (!plane || offset == 0) return;
    // Z cross X gives the plane's Y axis: (0,0,1) and (1,0,0) give (0,1,0). A positive offset
    // moves the member up, a negative one down.
    const norix_api::Vector move = plane->GetZAxis().Cross(plane->GetXAxis()) * offset;
    // Plane and text origin move by the same vector; moving one alone would shift the text within
    // its plane.
    plane->SetOrigin(plane->GetOrigin() + move);
    display->SetTextOrigin(display->GetTextOrigin() + move);
}

// The references of the first member that tie it to geometry, copied onto another.
void CopyAssociatedReferences(norix60::Ann3DInstance* from, norix60::Ann3DInstance* to)
{
    // References of another type stay with the first member. The source list is only read, and
    // each copy is a new reference added to the other instance.
    for (norix60::GDEReference* source : from->GetReferences()) {
        if (!source || source->GetType() != eGDERelationshipTypeAssociated) continue;
        norix60::GDEReference* copy = to->AddReference();
        if (!copy) continue;
        copy->SetType(eGDERelationshipTypeAssociated);
        if (source->HasTargetURI()) copy->SetTargetURI(source->GetTargetURI());
        auto* locator = NxCast<norix60::LocatorRef>(source->GetEntityRef());
        if (!locator) continue;
        // Only the location is carried over, into a LocatorRef made on the copy. An entity
        // reference of another kind is left out, and the copy then has just its type and target.
        if (auto* made = new norix60::LocatorRef(copy)) made->SetLocationURI(locator->GetLocationURI());
    }
}

}  // namespace

// Makes a definition and an instance for each member. Separately, each instance sits in the part's
// instance group with its own display; grouped, the instances hang under one Ann3DGroup, and a
// single display belongs to the group's instance. A failed creation returns at once through
// Report, with the objects made so far left in place.
Result& JTReader::ConvertCompositeFeatureControlFrame(Result& out, TvxHierarchy* node, TvxPMIEntity* entity,
                                                      norix60::Ann3DInstanceGroup*& partInstanceGroup,
                                                      norix60::ProductRevisionView* view,
                                                      const AssociationMap& associations)
{
    auto* composite = TvxCast<TvxPMICompositeFeatureControlFrame>(entity);
    if (!composite || !view || !document) return out;
    TvxString jtName;
    String name;
    if (composite->getName(jtName) && !jtName.isEmpty()) ToNorixString(jtName, name, false);
    int n = 0;
    if (!composite->numFeatureControlFrames(n)) n = 0;
    const ConfigOption* mode = FindOption(options, String("adapters/JT/import/SeparateCompositeFeatureControlFrames"));
    // Separate members are the default: without the option, or with a value other than "FALSE", no
    // group is made.
    const bool grouped = mode && mode->GetString() == "FALSE";
    int id = -1, cadType = -1;
    composite->getId(id);
    composite->getCadType(cadType);
    // One key for the whole composite, made from its own id and type, so the members do not have
    // keys of their own in the instance map.
    const PMITracker tracker{currentPmiNode, id, cadType};

    // The first member is the first one converted, whatever its index: a member the
    // file does not give costs the others neither references, leaders nor display.
    norix60::Ann3DInstance* first = nullptr;
    norix60::Ann3DInstance* groupInstance = nullptr;
    norix60::Ann3DGroup* group = nullptr;
    norix_api::Array<norix60::Ann3DInstance*> followers;
    for (int k = 0; k < n; ++k) {
        TvxPMIFeatureControlFrame* member = nullptr;
        if (!composite->getFeatureControlFrame(k, member) || !member) continue;
        // True once: after the first converted member, separate mode has set first and grouped
        // mode has set group. Testing k == 0 instead would fail when member 0 cannot be read.
        const bool leading = !first && !group;
        auto* definition = new FeatureControlFrame(nullptr);
        if (!definition) return Report(out, 4, __FILE__, __LINE__);
        document->AddAttribOwner(definition);
        FeatureControlFrameDisplay* display = nullptr;
        // In a group only the leading member gets a display. The others keep null, which
        // ConvertFeatureControlFrame accepts, so their values are read but not drawn on their own.
        if (!grouped || leading) {
            display = new FeatureControlFrameDisplay(nullptr);
            if (!display) return Report(out, 4, __FILE__, __LINE__);
            document->AddAttribOwner(display);
        }
        // Made with the first member that needs it, so a composite without readable members adds
        // no empty group. The pointer is a reference parameter, so the caller sees the new group
        // and can use it again.
        if (!partInstanceGroup) {
            partInstanceGroup = new Ann3DInstanceGroup(instanceGraph);
            if (!partInstanceGroup) return Report(out, 4, __FILE__, __LINE__);
            view->AddGdeInstanceURI(partInstanceGroup);
        }
        Ann3DInstance* instance = nullptr;
        if (grouped) {
            if (leading) {
                group = new Ann3DGroup(document);
                // Stays null when the group could not be made, so the one test below covers both
                // failures.
                groupInstance = group ? new Ann3DInstance(partInstanceGroup) : nullptr;
                if (!groupInstance) return Report(out, 4, __FILE__, __LINE__);
                group->SetName(name);
                group->SetSubType("compositeFCF");
                groupInstance->SetInstancedURI(group);
                groupInstance->SetDisplayURI(display);
            }
            // A grouped member's instance is made in the document and reached through the group;
            // only groupInstance sits in the part's instance group.
            instance = new Ann3DInstance(document);
            if (instance) group->AddGdeInstanceURI(instance);
        } else {
            instance = new Ann3DInstance(partInstanceGroup);
            if (instance) instance->SetDisplayURI(display);
        }
        if (!instance) return Report(out, 4, __FILE__, __LINE__);
        instance->SetInstancedURI(definition);

        Ann3DInstance* known = nullptr;
        // The first member takes the composite's key, and later ones find it taken, so a lookup of
        // the composite leads to the leading member.
        if (!pmi.instanceByTracker.Get(tracker, known) || !known) pmi.instanceByTracker.Set(tracker, instance);
        AddPMIApplicationRef(instance, composite);
        ConvertAnnotationValidation(instance, member);
        definition->SetName(name);

        // The member's frame converter strokes it into the display, after its values.
        if (display) {
            ConvertAnn3DDisplay(out, composite, display, instance);
            // Needs the text height that the line above has just read. For three members the
            // factors are 2, 0 and -2, so a height of 0.004 gives offsets 0.008, 0 and -0.008: two
            // text heights apart and centred on the composite's place. k is the file's index, so a
            // member that cannot be read leaves a gap.
            if (!grouped) StackMemberDisplay(display, leading, display->GetTextHeight() * (n - 2 * k - 1));
        }
        ConvertFeatureControlFrame(out, member, definition, display, instance);

        if (grouped) {
            // The references are read once, for the group as a whole, and not repeated on its
            // members.
            if (leading) ConvertAnnotationReferences(out, node, composite, associations, groupInstance);
        } else if (leading) {
            ConvertAnnotationReferences(out, node, composite, associations, instance);
            // Set after the references were read, because the followers copy theirs from this
            // instance.
            first = instance;
        } else {
            followers.Append(instance);
            CopyAssociatedReferences(first, instance);
        }
    }
    // first is set in separate mode only, so a group leaves no entry here. A composite with a
    // single member is entered with an empty list.
    if (first) pmi.childInstancesByInstance.Set(first, followers);
    return out;
}

}  // namespace morvane
