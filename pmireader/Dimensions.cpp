// Dimensions, callout dimensions and chamfers, fit designations; and the dimension
// standards, tolerance displays and parameters of toolkit codes.

#include <charconv>
#include <string>

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmireader/PartPMI.h"
#include "pmiwriter/DimensionCodes.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;
using namespace norix60;
using namespace dimension_codes;

namespace {

// Generic attributes of an entity, by name: a text, a whole integer or three numbers
// separated by commas. A number that does not read leaves the attribute out.
bool AttributeText(TvxPMIGenericEntity* entity, const std::string& name, String& text)
{
    TvxString value;
    // A missing attribute leaves text as it was, so callers must test the result before they look
    // at the text.
    if (!entity->getAttrProperty(TvxString(name.c_str()), value)) return false;
    ToNorixString(value, text, false);
    return true;
}

// Accepts a text that is one whole number from its first nonblank character to its end: "12" and "
// 12" read as 12, while "12 ", "12.0" and an empty text fail. On failure value keeps what the
// caller put there, which callers use for defaults.
bool AttributeInt(TvxPMIGenericEntity* entity, const std::string& name, int& value)
{
    String text;
    if (!AttributeText(entity, name, text)) return false;
    const std::string bytes = text.ToUtf8();
    const char* begin = bytes.data();
    // Leading blanks are skipped by hand because from_chars, unlike strtol, does not skip them.
    const char* end = begin + bytes.size();
    while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
    int number = 0;
    const auto [at, error] = std::from_chars(begin, end, number);
    // Stopping short of the end means trailing characters, as in "12mm", and an error covers both
    // a text with no digits and a number too large for an int.
    if (error != std::errc() || at != end || begin == end) return false;
    value = number;
    return true;
}

// Reads texts such as "0,0,1", which gives the vector (0, 0, 1). Two or four pieces, or one piece
// that is no number, make it fail.
bool AttributeVector(TvxPMIGenericEntity* entity, const std::string& name, norix_api::Vector& value)
{
    String text;
    if (!AttributeText(entity, name, text)) return false;
    const norix_api::Array<String> pieces = text.Split(",");
    double xyz[3] = {};
    if (pieces.Count() != 3) return false;
    for (size_t i = 0; i < 3; ++i)
        if (!ParseDoubleStrict(pieces[i], xyz[i])) return false;
    // Assigned after all three numbers have parsed, so a failure halfway leaves the caller's
    // vector whole.
    value = norix_api::Vector(xyz[0], xyz[1], xyz[2]);
    return true;
}

// A placement of the toolkit's position code, as its word gives it (Unset for codes
// without one).
template <class E>
E Placement(int code)
{
    // The code goes through its word rather than a cast, so one numbering serves several
    // enumerations: text positions, and dual, statistical and diameter placements. Each one picks
    // its own value by the word.
    return E(String(PositionWord(code)));
}

// A count read from a file's attributes: more texts or items than the entity holds
// attributes would be made of nothing, so the count is cut there and reported.
int BoundedCount(TvxPMIGenericEntity* entity, const char* what, int count)
{
    // With 40 attributes, a stated count of 2000000 becomes 40 and a warning is given if there is
    // a handler. A negative count passes unchanged, which is harmless to callers that count up
    // from 1.
    if (count <= entity->numProperties()) return count;
    if (MessageHandler* handler = GetMessageHandler()) handler->Warning("MRV_UNEXPECTED_CASE", what, count);
    return entity->numProperties();
}

// The texts placed beside a value, from the toolkit's list: each with its position and
// the text it shows, when that has items.
template <class T, class Add>
void ReadPlacedTexts(JTReader& reader, T* jt, int count, int (T::*position)(int, int&) const,
                     int (T::*textOf)(int, TvxPMIText*&) const, Add add)
{
    // The getters come as member pointers, so one loop serves dimension, dual, reference and fit
    // designation texts. The add callback decides which list of the document receives them.
    for (int i = 0; i < count; ++i) {
        // The entry is made before its position and text are read, so one for which neither can be
        // read still takes its place in the list.
        Ann3DDimensionText* target = add();
        if (!target) continue;
        // Reset in each round so that a position cannot carry over from the text before.
        int code = -1;
        if ((jt->*position)(i, code))
            if (const auto placed = Placement<eAnn3DDimensionTextPosition>(code); placed != eAnn3DDimensionTextPositionUnset)
                target->SetPosition(placed);
        // A text without items gets no text element; the entry then has its position at most.
        TvxPMIText* text = nullptr;
        if ((jt->*textOf)(i, text) && text && text->numItem() > 0)
            if (Ann3DText* shown = target->AddText()) reader.ConvertText(text, shown, true);
    }
}

// A text of the toolkit's, when get gives one, into the document's new text.
template <class Get, class Add>
void ReadText(JTReader& reader, Get get, Add add)
{
    // The add callback runs after the toolkit has given a text, so a value without one leaves no
    // empty element in the document.
    TvxPMIText* text = nullptr;
    if (get(text) && text)
        if (Ann3DText* target = add()) reader.ConvertText(text, target, false);
}

// The format of a value's tolerance, when the toolkit holds one.
template <class T, class V>
void ReadToleranceTextFormat(JTReader& reader, T* jt, V* v)
{
    // The document nests the format in a tolerance element of its own, so two objects are added,
    // and neither is when the toolkit has no format.
    TvxPMITextFormat* format = nullptr;
    if (!jt->getToleranceTextFormat(format) || !format) return;
    if (Ann3DToleranceTextFormat* tolerance = v->AddToleranceTextFormat())
        if (Ann3DTextFormat* target = tolerance->AddFormat()) reader.ConvertTextFormat(format, target);
}

// The display values dimensions and fit designations share: the single-sided and
// narrow forms, text orientation and leader position, dimension lines, the fold and the
// inspection.
template <class T, class V>
void ReadDisplayForm(Result& out, T* jt, V* v)
{
    // These variables are reused from getter to getter. Each one is looked at just after its
    // getter has reported success, and new lines here must keep to that.
    int code = 0;
    double real = 0, x = 0, y = 0, z = 0;
    // Of these two flags one state each is written: single-sided when it is on, side first when it
    // is off. The opposite state is left to whatever the display already holds.
    if (jt->getSingleSided(code) && code) out.Merge(v->SetSingleSided(true));
    if (jt->getSingleSideFirst(code) && !code) out.Merge(v->SetSingleSideFirst(false));
    // This length, the narrow offset and the fold location pass through as given, without the unit
    // scale that ConvertDimension applies to its values.
    if (jt->getSingleSideLength(real)) out.Merge(v->SetSingleSideLength(real));
    if (jt->getTextOrientationType(code)) {
        // The preset is the fallback: the result of ValueOf is not checked, so a code the table
        // lacks is written as Horizontal instead of being left out.
        eAnn3DTextOrientationEnumValue orientation = eAnn3DTextOrientationEnumHorizontal;
        ValueOf(code, kTextOrientations, orientation);
        out.Merge(v->SetTextOrientationType(orientation));
    }
    if (jt->getDimensionLineTrim(code) && code) out.Merge(v->SetDimensionLineTrim(true));
    if (jt->getDimensionLineBetweenArrows(code) && code) out.Merge(v->SetDimensionLineBetweenArrows(true));
    if (jt->getTextLeaderPosition(code)) {
        // The same fallback rule holds here, with AboveStub as the position for an unknown code.
        eAnn3DTextLeaderPositionEnumValue position = eAnn3DTextLeaderPositionEnumAboveStub;
        ValueOf(code, kTextLeaderPositions, position);
        out.Merge(v->SetTextLeaderPosition(position));
    }
    if (jt->getNarrowOffset(real)) out.Merge(v->SetNarrowOffset(real));
    if (jt->getNarrowLeaderAngle(real)) out.Merge(v->SetNarrowLeaderAngle(real));
    if (jt->getFoldLocation(x, y, z)) out.Merge(v->SetFoldLocation(x, y, z));
    if (jt->getInspection(code) && code) out.Merge(v->SetInspection(true));
    // Here an unknown code writes nothing, because the result of ValueOf is part of the condition.
    eAnn3DInspectionDisplayEnumValue inspection = eAnn3DInspectionDisplayEnumUnset;
    if (jt->getInspectionDisplay(code) && ValueOf(code, kInspectionDisplays, inspection))
        out.Merge(v->SetInspectionDisplay(inspection));
}

}  // namespace

eAnn3DDimensionStandardType JTReader::GetDimensionStandard(int code)
{
    // The preset answers for a code missing from the table. ConvertDimension skips an Unset
    // standard, while ConvertFitDesignation writes whatever comes back.
    eAnn3DDimensionStandardTypeValue standard = eAnn3DDimensionStandardTypeUnset;
    ValueOf(code, kStandards, standard);
    return standard;
}

eAnn3DDimensionTolerance JTReader::GetDimensionTolerance(int code)
{
    // Unset stands for an unknown code, and both callers here test for it so that such a code does
    // not overwrite the display's setting.
    eAnn3DDimensionToleranceValue tolerance = eAnn3DDimensionToleranceUnset;
    ValueOf(code, kToleranceDisplays, tolerance);
    return tolerance;
}

void JTReader::GetDimensionParameter(int code, eAnn3DDimensionParameterEnum& parameter)
{
    // The toolkit's codes follow the enumeration, from Diameter (0) to ThreadTolerance (36).
    parameter = eAnn3DDimensionParameterEnumUnset;
    // Taken from the enumeration itself, the bound moves with it. The cast below relies on
    // consecutive values in the toolkit's order, so an enumerator inserted in between would shift
    // the codes after it.
    const int last = eAnn3DDimensionParameterEnumThreadTolerance - eAnn3DDimensionParameterEnumDiameter;
    // Code 0 gives Diameter and 36 gives ThreadTolerance, while -1 and 37 stay Unset. Without the
    // check the addition could yield a number that is no enumerator.
    if (code >= 0 && code <= last)
        parameter = static_cast<eAnn3DDimensionParameterEnumValue>(eAnn3DDimensionParameterEnumDiameter + code);
}

// Carries the position over to a text that the caller has already added, as
// ConvertDatumFeatureSymbol does. A null on either side or a code without a word changes nothing.
void JTReader::ConvertDimensionText(TvxPMIDimensionText* text, Ann3DDimensionText* target)
{
    if (!text || !target) return;
    int code = -1;
    if (text->getPosition(code)) {
        const auto position = Placement<eAnn3DDimensionTextPosition>(code);
        if (position != eAnn3DDimensionTextPositionUnset) target->SetPosition(position);
    }
}

// Builds dimension texts from numbered attributes, for a dimension whose toolkit list is empty or
// missing. The names nest and count from 1: NumTexts, then Text_1_Position and
// Text_1_NumTextItems, then Text_1_Item_1_Content or Text_1_Item_1_Symbol.
void JTReader::ConvertDimensionTextProperties(TvxPMIDimension* entity, Dimension* definition)
{
    int count = 0;
    // The count stays 0 when the attribute is missing or no whole number, and the loop then does
    // not run.
    AttributeInt(entity, "NumTexts", count);
    count = BoundedCount(entity, "NumTexts", count);
    for (int t = 1; t <= count; ++t) {
        Ann3DDimensionText* text = definition->AddDimensionText();
        if (!text) continue;
        const std::string prefix = "Text_" + std::to_string(t) + "_";
        String position;
        if (AttributeText(entity, prefix + "Position", position)) {
            // The attribute holds the position's word itself, so it goes straight to the
            // enumeration without the code table that Placement needs.
            const eAnn3DDimensionTextPosition value(position);
            if (value != eAnn3DDimensionTextPositionUnset) text->SetPosition(value);
        }
        int items = 0;
        // A text without items has been added by now and keeps its position; just its content is
        // left out.
        if (!AttributeInt(entity, prefix + "NumTextItems", items) || items <= 0) continue;
        // The count of items is as free as the count of texts, so it needs its own limit, reported
        // under its full attribute name.
        items = BoundedCount(entity, (prefix + "NumTextItems").c_str(), items);
        Ann3DText* content = text->AddText();
        if (!content) continue;
        for (int i = 1; i <= items; ++i) {
            Ann3DTextItem* item = content->AddItem();
            if (!item) continue;
            const std::string name = prefix + "Item_" + std::to_string(i) + "_";
            String value;
            if (AttributeText(entity, name + "Content", value)) {
                // Newlines are looked for just when importPmiEnv is set. Otherwise, and for a text
                // without a newline, the content stays in one item as it came.
                if (!importPmiEnv || value.Units().find(u'\n') == std::u16string::npos) {
                    item->SetContent(value);
                } else if (value == String("\n")) {
                    // A line break of its own: a blank here and the break after it.
                    item->SetContent(String(" "));
                    if (Ann3DTextItem* lineBreak = content->AddItem()) lineBreak->SetContent(String("/n"));
                } else {
                    // A text with newlines among other characters is taken apart: Top, newline,
                    // Bottom adds the runs Top and Bottom, each followed by an item that holds the
                    // break text.
                    for (const String& piece : value.Split("\n")) {
                        if (Ann3DTextItem* run = content->AddItem()) run->SetContent(piece);
                        if (Ann3DTextItem* lineBreak = content->AddItem()) lineBreak->SetContent(String("/n"));
                    }
                }
            } else if (TvxString token; entity->getAttrProperty(TvxString((name + "Symbol").c_str()), token)) {
                // Asked for when the item has no Content attribute, so an item with both shows its
                // content and the symbol is ignored.
                item->SetSymbol(GetTextSymbolByToken(token));
            }
        }
    }
}

// Looks for the dual unit under two getters and gives up quietly when both are without text, so a
// dimension with a single unit gets no dual unit link.
void JTReader::ConvertDualUnit(TvxPMIDimension* entity, DimensionDisplay* display)
{
    TvxString text;
    if (!entity->getDualUnit(text) || text.isEmpty()) {
        // Cleared so that nothing left by the first getter can pass for an answer of the second.
        text = TvxString();
        if (!entity->getDualUnits(text) || text.isEmpty()) return;
    }
    int symbols = 0;
    entity->numDualUnitSymbol(symbols);
    // The symbols are fetched by index through the callback, which answers null for one the
    // toolkit does not give. The count stays 0 if it is not reported.
    Unit* unit = AnnotationUnit(PlainText(text), symbols, [entity](int i) {
        TvxPMIText* symbol = nullptr;
        return entity->getDualUnitSymbol(i, symbol) ? symbol : nullptr;
    });
    if (unit) display->SetDualUnitURI(unit);
}

// Reads the dimension's values into the definition and its appearance into the display, and needs
// both. ConvertCalloutDimension and ConvertChamfer run it for the part they share with plain
// dimensions. For many values the typed getter is asked first and a named attribute second.
Result& JTReader::ConvertDimension(Result& out, TvxPMIAnnotation* entity, Annotation3D* definition,
                                   Ann3DDisplay* display, Ann3DInstance*)
{
    auto* jt = TvxCast<TvxPMIDimension>(entity);
    auto* d = NxCast<Dimension>(definition);
    auto* v = NxCast<DimensionDisplay>(display);
    if (!jt || !d || !v) return out;
    // Scratch variables for the whole method. Their contents mean something just after a getter or
    // an attribute helper has succeeded; after a failure they may hold an earlier value.
    int code = 0;
    double real = 0;
    String text;
    TvxString tvx;

    if (jt->getStandard(code)) {
        // Once the typed getter answers, the attribute is out of the running, even if the code is
        // unknown and nothing is written.
        if (const eAnn3DDimensionStandardType standard = GetDimensionStandard(code);
            standard != eAnn3DDimensionStandardTypeUnset)
            out.Merge(d->SetStandard(standard));
    } else if (AttributeText(jt, "Standard", text) && text != String("unset")) {
        out.Merge(d->SetStandard(eAnn3DDimensionStandardType(text)));
    }
    // The type decides whether the value is a length; one the toolkit does not give
    // may come from the attribute.
    eAnn3DDimensionValue type = eAnn3DDimensionLinear;
    // With no usable type the local value stays Linear, so the numbers below are treated as
    // lengths, while no type is written to the document.
    if (jt->getType(code)) {
        if (ValueOf(code, kDimensionTypes, type)) out.Merge(d->SetType(type));
    } else if (AttributeText(jt, "Type", text)) {
        const eAnn3DDimension named(text);
        if (named != eAnn3DDimensionUnset) {
            type = named;
            out.Merge(d->SetType(named));
        }
    }
    double x = 0, y = 0, z = 0;
    norix_api::Vector vector;
    // The typed direction goes first; the attribute must hold exactly three numbers, or the
    // direction stays unset.
    if (jt->getDirection(x, y, z)) out.Merge(d->SetDirection(x, y, z));
    else if (AttributeVector(jt, "Direction", vector)) out.Merge(d->SetDirection(vector));
    // A typed 0 is final here: the attribute is consulted when the getter gives no answer, not
    // when it says no.
    if (jt->getBasic(code)) {
        if (code) out.Merge(d->SetBasic(true));
    } else if (AttributeText(jt, "Basic", text) && text == String("true")) {
        out.Merge(d->SetBasic(true));
    }
    // The typed value is written both ways, so a 0 sets the reference flag to false explicitly.
    // The attribute can just switch it on.
    if (jt->getIsReference(code)) out.Merge(d->SetReference(code != 0));
    else if (AttributeText(jt, "Reference", text) && text == String("true")) out.Merge(d->SetReference(true));
    eAnn3DDimensionOriginValue origin = eAnn3DDimensionOriginUnset;
    if (jt->getOrigin(code)) {
        if (ValueOf(code, kOrigins, origin)) out.Merge(d->SetOrigin(origin));
    } else if (AttributeText(jt, "Origin", text) && (text == String("first") || text == String("second"))) {
        out.Merge(d->SetOrigin(eAnn3DDimensionOrigin(text)));
    }

    // Lengths into metres, whichever way they come; an angle stays as it is.
    const double scale = type == eAnn3DDimensionAngular ? 1.0 : CurrentUnitScale();
    // Needs the type settled above, since the scale depends on it. In a millimetre file 25.4
    // becomes 0.0254, while an angle of 45 stays 45. An attribute text that is not a number is not
    // lost: it is stored unscaled, as text, under the XML name.
    auto length = [&](auto get, const char* attribute, const char* xmlName, auto set) {
        if (get(real)) {
            out.Merge((d->*set)(real * scale));
        } else if (AttributeText(jt, attribute, text)) {
            if (ParseDoubleStrict(text, real)) out.Merge((d->*set)(real * scale));
            else out.Merge(d->SetAttributeValue(String(xmlName), text));
        }
    };
    length([jt](auto& x) { return jt->getValue(x); }, "Value", "value", &Dimension::SetValue);
    // The deltas take the same scale as the value, so the limits computed from the three stay
    // consistent in one unit.
    length([jt](auto& x) { return jt->getUpperDelta(x); }, "UpperDelta", "upperDelta", &Dimension::SetUpperDelta);
    length([jt](auto& x) { return jt->getLowerDelta(x); }, "LowerDelta", "lowerDelta", &Dimension::SetLowerDelta);
    int number = 0;
    // The attribute is read when the getter gives nothing; AttributeInt writes number just on
    // success, so a stale number is not stored.
    if (jt->getGrade(number) || AttributeInt(jt, "Grade", number)) out.Merge(d->SetGrade(number));
    if (jt->getDeviation(tvx)) out.Merge(d->SetDeviation(PlainText(tvx)));
    else if (AttributeText(jt, "Deviation", text)) out.Merge(d->SetDeviation(text));
    if (jt->getPitchDiaGrade(number) || AttributeInt(jt, "PitchDiaGrade", number))
        out.Merge(d->SetPitchDiaGrade(number));
    if (jt->getPitchDiaDeviation(tvx)) out.Merge(d->SetPitchDiaDeviation(PlainText(tvx)));
    else if (AttributeText(jt, "PitchDiaDeviation", text)) out.Merge(d->SetPitchDiaDeviation(text));
    if (jt->getFitGrade(number) || AttributeInt(jt, "FitGrade", number)) out.Merge(d->SetFitGrade(number));
    // The attribute wins over the toolkit's thread class.
    if (jt->getThreadClass(number)) out.Merge(d->SetThreadClass(number));
    if (AttributeInt(jt, "ThreadClass", number)) out.Merge(d->SetThreadClass(number));
    if ((jt->getStatistical(code) && code) || AttributeText(jt, "Statistical", text)) d->AddStatistical();
    if ((jt->getFreeState(code) && code) || AttributeText(jt, "FreeState", text)) d->AddFreeState();

    int count = 0;
    // The toolkit's list and the attributes are alternatives, as reading both could add the same
    // texts twice. A list reported with a count of 0 also leads to the attributes.
    if (jt->numDimensionText(count) && count > 0)
        ReadPlacedTexts(*this, jt, count, &TvxPMIDimension::getDimensionTextPosition,
                        &TvxPMIDimension::getDimensionTextText, [d] { return d->AddDimensionText(); });
    else
        ConvertDimensionTextProperties(jt, d);
    // Dual texts come from the toolkit's list alone; there are no attributes to fall back on.
    if (jt->numDualDimensionText(count))
        ReadPlacedTexts(*this, jt, count, &TvxPMIDimension::getDualDimensionTextPosition,
                        &TvxPMIDimension::getDualDimensionTextText, [d] { return d->AddDualDimensionText(); });

    eAnn3DDimensionCausalityValue causality = eAnn3DDimensionCausalityUnset;
    // The pattern for coded values: the code must exist and be in the table, or the document's
    // value stays untouched.
    if (jt->getCausality(code) && ValueOf(code, kCausalities, causality)) out.Merge(d->SetCausality(causality));
    if (jt->getProjected(code)) out.Merge(d->SetProjected(code));
    if (jt->getDocumentation(code)) out.Merge(d->SetDocumentation(code));
    if (jt->getManual(code) && code) out.Merge(d->SetManual(true));
    // The two callbacks fix which toolkit text goes to which element, and ReadText adds the
    // element once there is something to put in it.
    ReadText(*this, [jt](TvxPMIText*& t) { return jt->getValueText(t); }, [d] { return d->AddValueText(); });
    ReadText(*this, [jt](TvxPMIText*& t) { return jt->getDualValueText(t); },
             [d] { return d->AddDualValueText(); });
    if (jt->getAllOver(code) && code) out.Merge(d->SetAllOver(1));
    if (jt->getAllAround(code) && code) out.Merge(d->SetAllAround(1));
    if (jt->getPatternCount(number)) out.Merge(d->SetPatternCount(number));
    if (jt->getNotToScale(code) && code) out.Merge(d->SetNotToScale(true));

    if (jt->getToleranceDisplay(code)) {
        // As with the standard, an unknown typed code ends the search, and an Unset result is not
        // written from either source.
        if (const eAnn3DDimensionTolerance tolerance = GetDimensionTolerance(code);
            tolerance != eAnn3DDimensionToleranceUnset)
            out.Merge(v->SetToleranceDisplay(tolerance));
    } else if (AttributeText(jt, "ToleranceDisplay", text)) {
        if (const eAnn3DDimensionTolerance tolerance(text); tolerance != eAnn3DDimensionToleranceUnset)
            out.Merge(v->SetToleranceDisplay(tolerance));
    }
    eAnn3DDimensionStyleValue style = eAnn3DDimensionStyleUnset;
    if (jt->getStyle(code) && ValueOf(code, kDimensionStyles, style)) out.Merge(v->SetStyle(style));
    if (jt->getUnitText(number)) out.Merge(v->SetUnitText(number));
    if (jt->getPrecision(number)) out.Merge(v->SetPrecision(number));
    eAnn3DAngleFormatValue angleFormat = eAnn3DAngleFormatUnset;
    if (jt->getAngleFormat(code) && ValueOf(code, kAngleFormats, angleFormat)) out.Merge(v->SetAngleFormat(angleFormat));
    if (jt->getTolerancePrecision(number)) out.Merge(v->SetTolerancePrecision(number));
    ConvertDualUnit(jt, v);
    eAnn3DDimensionDualValue dualType = eAnn3DDimensionDualUnset;
    if (jt->getDualType(code) && ValueOf(code, kDualTypes, dualType)) out.Merge(v->SetDualType(dualType));
    // Placements go by word, and a code without a word is skipped, so a placement already in the
    // display is not replaced by Unset.
    if (jt->getDualPlacement(code))
        if (const auto placement = Placement<eAnn3DDimensionDualPlacement>(code);
            placement != eAnn3DDimensionDualPlacementUnset)
            out.Merge(v->SetDualPlacement(placement));
    if (jt->getDualUnitText(number)) out.Merge(v->SetDualUnitText(number));
    if (jt->getDualPrecision(number)) out.Merge(v->SetDualPrecision(number));
    if (jt->getDualTolerancePrecision(number)) out.Merge(v->SetDualTolerancePrecision(number));
    eAnn3DDimReferenceDisplayValue referenceDisplay = eAnn3DDimReferenceDisplayUnset;
    if (jt->getReferenceDisplay(code) && ValueOf(code, kReferenceDisplays, referenceDisplay))
        out.Merge(v->SetReferenceDisplay(referenceDisplay));
    if (jt->getStatisticalPlacement(code))
        if (const auto placement = Placement<eAnn3DDimStatisticalPlacement>(code);
            placement != eAnn3DDimStatisticalPlacementUnset)
            out.Merge(v->SetStatisticalPlacement(placement));
    // Diameter, radial and linear placements share one enumeration, so one helper serves all three
    // and just the getter and the setter differ.
    auto diameterPlacement = [&](auto get, auto set) {
        if (!get(code)) return;
        if (const auto placement = Placement<eAnn3DDimDiameterPlacement>(code);
            placement != eAnn3DDimDiameterPlacementUnset)
            out.Merge((v->*set)(placement));
    };
    diameterPlacement([jt](auto& x) { return jt->getDiameterPlacement(x); }, &DimensionDisplay::SetDiameterPlacement);
    diameterPlacement([jt](auto& x) { return jt->getRadialPlacement(x); }, &DimensionDisplay::SetRadialPlacement);
    diameterPlacement([jt](auto& x) { return jt->getLinearPlacement(x); }, &DimensionDisplay::SetLinearPlacement);
    eAnn3DDimensionZeroToleranceDisplayValue zeroDisplay = eAnn3DDimensionZeroToleranceDisplayUnset;
    if (jt->getZeroToleranceDisplay(code) && ValueOf(code, kZeroToleranceDisplays, zeroDisplay))
        out.Merge(v->SetZeroToleranceDisplay(zeroDisplay));
    // The zero settings are passed on as numbers, so a 0 is written too and differs from a setting
    // the toolkit does not give.
    if (jt->getDimensionLeadingZero(number)) out.Merge(v->SetDimensionLeadingZero(number));
    if (jt->getToleranceLeadingZero(number)) out.Merge(v->SetToleranceLeadingZero(number));
    if (jt->getDimensionTrailingZero(number)) out.Merge(v->SetDimensionTrailingZero(number));
    if (jt->getToleranceTrailingZero(number)) out.Merge(v->SetToleranceTrailingZero(number));
    eAnn3DLimitFitOrderEnumValue order = eAnn3DLimitFitOrderEnumUnset;
    if (jt->getLimitFitOrder(code) && ValueOf(code, kLimitFitOrders, order)) out.Merge(v->SetLimitFitOrder(order));
    eAnn3DLimitFitParenthesesEnumValue parentheses = eAnn3DLimitFitParenthesesEnumUnset;
    if (jt->getLimitFitParentheses(code) && ValueOf(code, kLimitFitParentheses, parentheses))
        out.Merge(v->SetLimitFitParentheses(parentheses));
    // Code 1 is the one limit display carried over; another code leaves the display's own setting.
    if (jt->getLimitDisplay(code) && code == 1) out.Merge(v->SetLimitDisplay(eAnn3DLimitDisplayEnumLimitFit));
    if (jt->getFraction(code) && code) out.Merge(v->SetFraction(true));
    eAnn3DFractionSizeEnumValue fractionSize = eAnn3DFractionSizeEnumUnset;
    if (jt->getFractionSize(code) && ValueOf(code, kFractionSizes, fractionSize))
        out.Merge(v->SetFractionSize(fractionSize));
    // The helper has its own variable, so a denominator cannot pick up a number left by the values
    // above.
    auto denominator = [&](auto get, auto set) {
        int value = -1;
        if (get(value)) out.Merge((v->*set)(value));
    };
    denominator([jt](auto& x) { return jt->getValueDenominator(x); }, &DimensionDisplay::SetValueDenominator);
    denominator([jt](auto& x) { return jt->getUpperDeltaDenominator(x); }, &DimensionDisplay::SetUpperDeltaDenominator);
    denominator([jt](auto& x) { return jt->getLowerDeltaDenominator(x); }, &DimensionDisplay::SetLowerDeltaDenominator);
    denominator([jt](auto& x) { return jt->getDualValueDenominator(x); }, &DimensionDisplay::SetDualValueDenominator);
    denominator([jt](auto& x) { return jt->getDualUpperDeltaDenominator(x); }, &DimensionDisplay::SetDualUpperDeltaDenominator);
    denominator([jt](auto& x) { return jt->getDualLowerDeltaDenominator(x); }, &DimensionDisplay::SetDualLowerDeltaDenominator);
    real = -1.0;
    if (jt->getAngleNumerator(real)) out.Merge(d->SetAngleNumerator(real));
    if (jt->getMajorAngle(code)) out.Merge(d->SetMajorAngle(code != 0));
    if (jt->getFeatureOfSize(code) && code) out.Merge(d->SetFeatureOfSize(true));
    if (jt->getAlignment(code)) out.Merge(v->SetAlignment(AlignmentOf(code)));
    // A code of -1 counts as no format and writes nothing. Another code outside the table is
    // written as Unset, unlike the angle format above, which is then skipped.
    if (jt->getToleranceAngleFormat(code) && code != -1) {
        eAnn3DAngleFormatValue format = eAnn3DAngleFormatUnset;
        ValueOf(code, kAngleFormats, format);
        out.Merge(v->SetToleranceAngleFormat(format));
    }
    ReadDisplayForm(out, jt, v);
    ReadToleranceTextFormat(*this, jt, v);
    // These two are written both ways, so a 0 from the toolkit sets an explicit false.
    if (jt->getOrdinateBaselineZero(code)) out.Merge(v->SetOrdinateBaselineZero(code != 0));
    if (jt->getDualDimensionLineCenter(code)) out.Merge(v->SetDualDimensionLineCenter(code != 0));
    eAnn3DReferenceContentEnumValue content = eAnn3DReferenceContentEnumUnset;
    if (jt->getReferenceContent(code) && ValueOf(code, kReferenceContents, content))
        out.Merge(v->SetReferenceContent(content));
    ReadText(*this, [jt](TvxPMIText*& t) { return jt->getStyleText(t); }, [v] { return v->AddStyleText(); });
    // Reference texts go through the same loop as the dimension's own texts, but into a separate
    // list of the definition.
    if (jt->numReferenceText(count))
        ReadPlacedTexts(*this, jt, count, &TvxPMIDimension::getReferenceTextPosition,
                        &TvxPMIDimension::getReferenceTextText, [d] { return d->AddReferenceText(); });
    // A neutral factor is put in place before each of the two reads, so the second does not start
    // from the first one's number.
    real = 1.0;
    if (jt->getAppendedTextSpaceFactor(real)) out.Merge(v->SetAppendedTextSpaceFactor(real));
    real = 1.0;
    if (jt->getToleranceTextSpaceFactor(real)) out.Merge(v->SetToleranceTextSpaceFactor(real));
    TvxPMIDimensionGeneralToleranceISO* iso = nullptr;
    if (jt->getGeneralToleranceISO(iso) && iso)
        if (Ann3DDimensionGeneralToleranceISO* general = d->AddGeneralToleranceISO()) {
            eAnn3DDimensionToleranceClassISOEnumValue toleranceClass = eAnn3DDimensionToleranceClassISOEnumUnset;
            if (iso->getToleranceClass(code) && ValueOf(code, kToleranceClasses, toleranceClass))
                out.Merge(general->SetToleranceClass(toleranceClass));
        }
    code = -1;
    if (jt->getZeroToleranceSign(code)) {
        // Codes 1 and 2 are taken at their word. A 0 counts just when the entity also has the
        // attribute zeroToleranceSign, whose text is not looked at: with it 0 is written, without
        // it the sign is left out.
        if (code == 1 || code == 2 || (code == 0 && AttributeText(jt, "zeroToleranceSign", text))) {
            eAnn3DZeroToleranceSignEnumValue sign = eAnn3DZeroToleranceSignEnumUnset;
            ValueOf(code, kZeroToleranceSigns, sign);
            out.Merge(v->SetZeroToleranceSign(sign));
        }
    }
    return out;
}

// A callout is a dimension with further dimensions as parameters. The shared part is filled first,
// then the callout's own factors, and then each parameter becomes an annotation linked to this
// instance.
Result& JTReader::ConvertCalloutDimension(Result& out, TvxPMIAnnotation* entity, Annotation3D* definition,
                                          Ann3DDisplay* display, Ann3DInstance* instance)
{
    if (!NxCast<CalloutDimension>(definition)) return out;
    // The returned reference can be ignored because it is the same out that was passed in.
    ConvertDimension(out, entity, definition, display, instance);
    auto* jt = TvxCast<TvxPMICalloutDimension>(entity);
    if (!jt) return out;
    double factor = 0;
    if (auto* calloutDisplay = NxCast<CalloutDimensionDisplay>(display)) {
        if (jt->getParameterSpaceFactor(factor)) out.Merge(calloutDisplay->SetParameterSpaceFactor(factor));
        if (jt->getParameterLineFactor(factor)) out.Merge(calloutDisplay->SetParameterLineFactor(factor));
    }
    // The cast may give null, for instance when there is no instance; the parameters are then
    // still converted, just without the link to the callout.
    for (int i = 0; i < jt->numParameters(); ++i)
        ConvertCalloutMember(jt->getParameter(i), NxCast<CalloutDimensionInstance>(instance), false);
    return out;
}

// Turns one parameter of a callout into a full annotation: definition and display, then an
// instance that ties them together, then the contents. Dimensions ask for parameter instances and
// fit designations for virtual ones.
void JTReader::ConvertCalloutMember(TvxPMIAnnotation* member, CalloutDimensionInstance* callout, bool virtualInstance)
{
    if (!member) return;
    Annotation3D* definition = nullptr;
    Ann3DDisplay* display = nullptr;
    // Both pointers are results. Without a definition there is nothing to instance, so the member
    // is dropped; without a display it is converted but gets no display link.
    CreateAnnotationObjects(member, definition, display);
    if (!definition) return;
    Ann3DInstance* instance = virtualInstance ? static_cast<Ann3DInstance*>(new Ann3DVirtualInstance(document))
                                              : new ParameterDimensionInstance(document);
    if (!instance) return;
    // The callout is linked before the contents are read, so a member whose conversion reports
    // trouble is still listed in its callout.
    if (callout) callout->AddParameterDimensionInstanceURI(instance);
    instance->SetInstancedURI(definition);
    if (display) instance->SetDisplayURI(display);
    ConvertAnnotationValidation(instance, member);
    // What a member reports stays with the member.
    Result dropped;
    ConvertAnnotation(dropped, member, definition, display, instance);
}

// Reads what is particular to a chamfer, almost all of it for the display, and leaves value,
// tolerance and texts to ConvertDimension. That call comes at the end and needs an entity that is
// also a toolkit dimension.
Result& JTReader::ConvertChamfer(Result& out, TvxPMIAnnotation* entity, Annotation3D* definition,
                                 Ann3DDisplay* display, Ann3DInstance* instance)
{
    auto* jt = TvxCast<TvxPMIChamfer>(entity);
    auto* chamferDisplay = NxCast<ChamferDisplay>(display);
    if (!jt || !NxCast<Chamfer>(definition) || !chamferDisplay) return out;
    // Collects what the chamfer's own display setters report and is then let go, which keeps those
    // reports out of the caller's result.
    Result dropped;
    int code = 0;
    if (jt->getChamferDisplayType(code)) {
        // Presets act as fallbacks for the three chamfer types: an unknown code is written as
        // Symbol, Perpendicular or Prefix respectively.
        eAnn3DChamferDisplayTypeEnumValue type = eAnn3DChamferDisplayTypeEnumSymbol;
        ValueOf(code, kChamferDisplayTypes, type);
        dropped.Merge(chamferDisplay->SetChamferDisplayType(type));
    }
    if (jt->getChamferLeaderType(code)) {
        eAnn3DChamferLeaderTypeEnumValue type = eAnn3DChamferLeaderTypeEnumPerpendicular;
        ValueOf(code, kChamferLeaderTypes, type);
        dropped.Merge(chamferDisplay->SetChamferLeaderType(type));
    }
    code = 1;
    if (jt->getChamferSymbolType(code)) {
        eAnn3DChamferSymbolTypeEnumValue type = eAnn3DChamferSymbolTypeEnumPrefix;
        ValueOf(code, kChamferSymbolTypes, type);
        dropped.Merge(chamferDisplay->SetChamferSymbolType(type));
    }
    code = 1;
    // Just the small separator is written, on a code of 0; for a capital one the display keeps
    // what it has.
    if (jt->getChamferSeparatorCapital(code) && !code) dropped.Merge(chamferDisplay->SetChamferSeparatorCapital(false));
    double spacing = 0;
    if (jt->getChamferSpacing(spacing)) dropped.Merge(chamferDisplay->SetChamferSpacing(spacing));
    ReadText(*this, [jt](TvxPMIText*& t) { return jt->getChamferSymbol(t); },
             [chamferDisplay] { return chamferDisplay->AddChamferSymbol(); });
    // The chamfer reports what its dimension values report.
    return ConvertDimension(out, entity, definition, display, instance);
}

// Fills a fit designation from the toolkit's typed getters alone, with no named attributes as a
// second source. It is also the common part of the parameter and callout forms below, and returns
// early unless entity, definition and display all have the right kind.
Result& JTReader::ConvertFitDesignation(Result& out, TvxPMIAnnotation* entity, Annotation3D* definition,
                                        Ann3DDisplay* display, Ann3DInstance*)
{
    auto* jt = TvxCast<TvxPMIFitDesignation>(entity);
    auto* d = NxCast<FitDesignation>(definition);
    auto* v = NxCast<FitDesignationDisplay>(display);
    if (!jt || !d || !v) return out;
    int code = 0, number = 0;
    double real = 0, x = 0, y = 0, z = 0;
    TvxString tvx;

    // Values and deltas as the toolkit gives them.
    auto value = [&](auto get, auto set) {
        // One helper pairs each getter with its setter, so a value the toolkit lacks is not
        // written and cannot repeat the one before it.
        if (get(real)) out.Merge((d->*set)(real));
    };
    value([jt](auto& x) { return jt->getValue(x); }, &FitDesignation::SetValue);
    value([jt](auto& x) { return jt->getHoleUpperDelta(x); }, &FitDesignation::SetHoleUpperDelta);
    value([jt](auto& x) { return jt->getHoleLowerDelta(x); }, &FitDesignation::SetHoleLowerDelta);
    value([jt](auto& x) { return jt->getShaftUpperDelta(x); }, &FitDesignation::SetShaftUpperDelta);
    value([jt](auto& x) { return jt->getShaftLowerDelta(x); }, &FitDesignation::SetShaftLowerDelta);
    value([jt](auto& x) { return jt->getPitchDiameterUpperDelta(x); }, &FitDesignation::SetPitchDiameterUpperDelta);
    value([jt](auto& x) { return jt->getPitchDiameterLowerDelta(x); }, &FitDesignation::SetPitchDiameterLowerDelta);
    auto deviation = [&](auto get, auto set) {
        // An empty deviation counts as none. ConvertDimension differs here: it writes whatever
        // text the getter gives.
        if (get(tvx) && !tvx.isEmpty()) out.Merge((d->*set)(PlainText(tvx)));
    };
    auto grade = [&](auto get, auto set) {
        if (get(number)) out.Merge((d->*set)(number));
    };
    deviation([jt](auto& x) { return jt->getHoleDeviation(x); }, &FitDesignation::SetHoleDeviation);
    grade([jt](auto& x) { return jt->getHoleGrade(x); }, &FitDesignation::SetHoleGrade);
    deviation([jt](auto& x) { return jt->getShaftDeviation(x); }, &FitDesignation::SetShaftDeviation);
    grade([jt](auto& x) { return jt->getShaftGrade(x); }, &FitDesignation::SetShaftGrade);
    deviation([jt](auto& x) { return jt->getPitchDiameterDeviation(x); }, &FitDesignation::SetPitchDiameterDeviation);
    grade([jt](auto& x) { return jt->getPitchDiameterGrade(x); }, &FitDesignation::SetPitchDiameterGrade);
    int count = 0;
    // The answer is not tested because count starts at 0, and the loop below then has nothing to
    // do.
    jt->numFitDesignationText(count);
    ReadPlacedTexts(*this, jt, count, &TvxPMIFitDesignation::getFitDesignationTextPosition,
                    &TvxPMIFitDesignation::getFitDesignationTextText, [d] { return d->AddFitDesignationText(); });
    if (jt->getManual(code) && code) out.Merge(d->SetManual(true));
    if (jt->getAllOver(code) && code) out.Merge(d->SetAllOver(1));
    if (jt->getAllAround(code) && code) out.Merge(d->SetAllAround(1));
    ReadText(*this, [jt](TvxPMIText*& t) { return jt->getValueText(t); }, [d] { return d->AddValueText(); });

    // The code goes through the same translation as for dimensions, and an unknown one leaves the
    // display alone.
    if (jt->getToleranceDisplay(code))
        if (const eAnn3DDimensionTolerance tolerance = GetDimensionTolerance(code);
            tolerance != eAnn3DDimensionToleranceUnset)
            out.Merge(v->SetToleranceDisplay(tolerance));
    if (jt->getPrecision(number)) out.Merge(v->SetPrecision(number));
    if (jt->getTolerancePrecision(number)) out.Merge(v->SetTolerancePrecision(number));
    eAnn3DDimensionZeroToleranceDisplayValue zeroDisplay = eAnn3DDimensionZeroToleranceDisplayUnset;
    if (jt->getZeroToleranceDisplay(code) && ValueOf(code, kZeroToleranceDisplays, zeroDisplay))
        out.Merge(v->SetZeroToleranceDisplay(zeroDisplay));
    // These settings are numbers, not switches to be turned on: a 0 is written as well, and just a
    // missing value is passed over.
    auto flag = [&](auto get, auto set) {
        if (get(number)) out.Merge((v->*set)(number));
    };
    flag([jt](auto& x) { return jt->getValueLeadingZero(x); }, &FitDesignationDisplay::SetValueLeadingZero);
    flag([jt](auto& x) { return jt->getToleranceLeadingZero(x); }, &FitDesignationDisplay::SetToleranceLeadingZero);
    flag([jt](auto& x) { return jt->getValueTrailingZero(x); }, &FitDesignationDisplay::SetValueTrailingZero);
    flag([jt](auto& x) { return jt->getToleranceTrailingZero(x); }, &FitDesignationDisplay::SetToleranceTrailingZero);
    flag([jt](auto& x) { return jt->getDisplayTolerance(x); }, &FitDesignationDisplay::SetDisplayTolerance);
    flag([jt](auto& x) { return jt->getDisplayClearance(x); }, &FitDesignationDisplay::SetDisplayClearance);
    flag([jt](auto& x) { return jt->getLimitFitSingleLine(x); }, &FitDesignationDisplay::SetLimitFitSingleLine);
    eAnn3DLimitFitOrderEnumValue order = eAnn3DLimitFitOrderEnumUnset;
    if (jt->getLimitFitOrder(code) && ValueOf(code, kLimitFitOrders, order)) out.Merge(v->SetLimitFitOrder(order));
    eAnn3DLimitFitParenthesesEnumValue parentheses = eAnn3DLimitFitParenthesesEnumUnset;
    if (jt->getLimitFitParentheses(code) && ValueOf(code, kLimitFitParentheses, parentheses))
        out.Merge(v->SetLimitFitParentheses(parentheses));
    // Just the absence of the line is written; a nonzero code leaves the display's setting.
    if (jt->getHorizontalLine(code) && !code) out.Merge(v->SetHorizontalLine(false));
    if (jt->getAlignment(code)) out.Merge(v->SetAlignment(AlignmentOf(code)));
    // Written without a test, so an unknown code sets the standard to Unset, where
    // ConvertDimension would leave it out.
    if (jt->getStandard(code)) out.Merge(d->SetStandard(GetDimensionStandard(code)));
    // The type has no effect on the numbers here, as nothing is scaled by it, so it can be read
    // after the values.
    eAnn3DDimensionValue type = eAnn3DDimensionUnset;
    if (jt->getType(code) && ValueOf(code, kDimensionTypes, type)) out.Merge(d->SetType(type));
    if (jt->getDirection(x, y, z)) out.Merge(d->SetDirection(x, y, z));
    // Just true is written, while ConvertDimension also passes on an explicit false.
    if (jt->getIsReference(code) && code) out.Merge(d->SetReference(true));
    eAnn3DDimensionOriginValue origin = eAnn3DDimensionOriginUnset;
    if (jt->getOrigin(code) && ValueOf(code, kOrigins, origin)) out.Merge(d->SetOrigin(origin));
    if (jt->getPatternCount(number)) out.Merge(d->SetPatternCount(number));
    if (jt->getStatistical(code) && code) d->AddStatistical();
    if (jt->getFreeState(code) && code) d->AddFreeState();
    eAnn3DDimensionStyleValue style = eAnn3DDimensionStyleUnset;
    if (jt->getStyle(code) && ValueOf(code, kDimensionStyles, style)) out.Merge(v->SetStyle(style));
    if (jt->getUnitText(number)) out.Merge(v->SetUnitText(number));
    if (jt->getLimitFitAlignment(code)) out.Merge(v->SetLimitFitAlignment(AlignmentOf(code)));
    eAnn3DDimensionLineSplitEnumValue split = eAnn3DDimensionLineSplitEnumUnset;
    if (jt->getDimensionLineSplit(code) && ValueOf(code, kDimensionLineSplits, split))
        out.Merge(v->SetDimensionLineSplit(split));
    if (jt->getNotToScale(code) && code) out.Merge(d->SetNotToScale(true));
    eAnn3DDimReferenceDisplayValue referenceDisplay = eAnn3DDimReferenceDisplayUnset;
    if (jt->getReferenceDisplay(code) && ValueOf(code, kReferenceDisplays, referenceDisplay))
        out.Merge(v->SetReferenceDisplay(referenceDisplay));
    // Same rule as for dimensions: no code or no word for it means no placement is written. The
    // inner value is the placement and hides the helper of that name above.
    auto placement = [&](auto get, auto set) {
        if (!get(code)) return;
        if (const auto value = Placement<eAnn3DDimDiameterPlacement>(code); value != eAnn3DDimDiameterPlacementUnset)
            out.Merge((v->*set)(value));
    };
    placement([jt](auto& x) { return jt->getDiameterPlacement(x); }, &FitDesignationDisplay::SetDiameterPlacement);
    placement([jt](auto& x) { return jt->getRadialPlacement(x); }, &FitDesignationDisplay::SetRadialPlacement);
    placement([jt](auto& x) { return jt->getLinearPlacement(x); }, &FitDesignationDisplay::SetLinearPlacement);
    if (jt->getLimitDisplay(code) && code == 1) out.Merge(v->SetLimitDisplay(eAnn3DLimitDisplayEnumLimitFit));
    // The template calls just getters and setters that both toolkit types and both display types
    // have, so a setting added there reaches dimensions and fit designations alike.
    ReadDisplayForm(out, jt, v);
    ReadToleranceTextFormat(*this, jt, v);
    if (jt->getFeatureOfSize(code) && code) out.Merge(d->SetFeatureOfSize(1));
    return out;
}

Result& JTReader::ConvertParameterFitDesignation(Result& out, TvxPMIAnnotation* entity, Annotation3D* definition,
                                                 Ann3DDisplay* display, Ann3DInstance* instance)
{
    auto* d = NxCast<ParameterFitDesignation>(definition);
    if (!d) return out;
    // The common part comes first; the parameter is then added to the same definition and reported
    // in the same result.
    ConvertFitDesignation(out, entity, definition, display, instance);
    auto* jt = TvxCast<TvxPMIParameterFitDesignation>(entity);
    int code = 0;
    if (jt && jt->getParameter(code)) {
        eAnn3DDimensionParameterEnum parameter = eAnn3DDimensionParameterEnumUnset;
        // Code 0 is stored as Diameter. A code outside the enumeration is stored as Unset rather
        // than skipped, since the setter runs whenever the toolkit gives a code.
        GetDimensionParameter(code, parameter);
        out.Merge(d->SetParameter(parameter));
    }
    return out;
}

// Runs as ConvertCalloutDimension does, with the fit designation as the shared part: first the
// common values, then the two factors if there is a matching display, then the parameters.
Result& JTReader::ConvertCalloutFitDesignation(Result& out, TvxPMIAnnotation* entity, Annotation3D* definition,
                                               Ann3DDisplay* display, Ann3DInstance* instance)
{
    if (!NxCast<CalloutFitDesignation>(definition)) return out;
    ConvertFitDesignation(out, entity, definition, display, instance);
    auto* jt = TvxCast<TvxPMICalloutFitDesignation>(entity);
    if (!jt) return out;
    double factor = 0;
    if (auto* calloutDisplay = NxCast<CalloutFitDesignationDisplay>(display)) {
        if (jt->getParameterSpaceFactor(factor)) out.Merge(calloutDisplay->SetParameterSpaceFactor(factor));
        if (jt->getParameterLineFactor(factor)) out.Merge(calloutDisplay->SetParameterLineFactor(factor));
    }
    // The parameters get virtual instances here, and they are attached through the same kind of
    // callout instance that dimensions use.
    for (int i = 0; i < jt->numParameters(); ++i)
        ConvertCalloutMember(jt->getParameter(i), NxCast<CalloutDimensionInstance>(instance), true);
    return out;
}

}  // namespace morvane
