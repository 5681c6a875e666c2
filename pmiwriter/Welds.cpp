// Surface finishes, line welds and spot welds, and the maps of weld symbols that line
// welds and annotation texts share.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "frame/SharedFunctions.h"
#include "writer/JTWriter.h"

#include <cmath>

namespace morvane {

using norix_api::Result;
using norix_api::String;

namespace {

// One row of a lookup table: a source enum value beside the integer the toolkit takes for it. The
// codes are spelled out row by row, so they need not follow the order of the enum.
template <class Enum>
struct Code {
    // The raw enum type goes here, not the wrapper type the getters may return; CodeOf compares
    // the two with ==.
    Enum value;
    int code;
};

// Looks a value up by walking the table and returns false when no row matches. Value and Enum are
// deduced separately, so a getter's return type may differ from the table's as long as the two
// compare. On false, code keeps what it held before, so a caller that reuses one variable must
// test the return value first.
template <class Value, size_t N, class Enum>
bool CodeOf(const Code<Value> (&table)[N], const Enum& value, int& code)
{
    for (const auto& row : table)
        if (row.value == value) {
            code = row.code;
            return true;
        }
    return false;
}

using namespace norix60;

// A standard without a row here is not lost: ConvertSurfaceFinish writes its name as a text
// attribute instead.
constexpr Code<eAnn3DSurfaceFinishStandardTypeValue> kFinishStandards[] = {
    {eAnn3DSurfaceFinishStandardTypeJIS, 0},           {eAnn3DSurfaceFinishStandardTypeANSI, 1},
    {eAnn3DSurfaceFinishStandardTypeISO, 2},           {eAnn3DSurfaceFinishStandardTypeASME, 3},
    {eAnn3DSurfaceFinishStandardTypeDIN, 4},           {eAnn3DSurfaceFinishStandardTypeGB, 5},
    {eAnn3DSurfaceFinishStandardTypeISO_1302_2002, 6}, {eAnn3DSurfaceFinishStandardTypeESKD, 7},
    {eAnn3DSurfaceFinishStandardTypeDIN_EN_ISO_1302_2002, 8}, {eAnn3DSurfaceFinishStandardTypeJIS_1982, 9},
};
constexpr Code<eAnn3DSurfaceFinishValue> kFinishTypes[] = {
    {eAnn3DSurfaceFinishBasic, 0}, {eAnn3DSurfaceFinishMRR, 1}, {eAnn3DSurfaceFinishMRP, 2}};
constexpr Code<eAnn3DSurfaceFinishLayValue> kFinishLays[] = {
    {eAnn3DSurfaceFinishLayParallel, 0},    {eAnn3DSurfaceFinishLayMultidirectional, 1},
    {eAnn3DSurfaceFinishLayPerpendicular, 2}, {eAnn3DSurfaceFinishLayCircular, 3},
    {eAnn3DSurfaceFinishLayParticulate, 4}, {eAnn3DSurfaceFinishLayAngularBoth, 5},
    {eAnn3DSurfaceFinishLayRadial, 6},      {eAnn3DSurfaceFinishLayUserDefined, 7},
};
// The codes start at 1, and a value without a row is not written at all. The same holds for the
// zero tolerance displays below.
constexpr Code<eAnn3DParenthesisEnumValue> kParentheses[] = {
    {eAnn3DParenthesisEnumLeft, 1}, {eAnn3DParenthesisEnumRight, 2}, {eAnn3DParenthesisEnumBoth, 3}};
constexpr Code<eAnn3DDimensionZeroToleranceDisplayValue> kZeroToleranceDisplays[] = {
    {eAnn3DDimensionZeroToleranceDisplayBlank, 1},
    {eAnn3DDimensionZeroToleranceDisplaySuppressTrailingZero, 2},
    {eAnn3DDimensionZeroToleranceDisplayOmit, 3},
};

// The roughness and waviness texts, scaled like other lengths when they are numbers.
struct FinishText {
    // The three pointers describe one text: whether it is set, how to read it and how to write it.
    // A new text needs only a new row, provided its setter has this exact signature.
    bool (SurfaceFinish::*has)() const;
    String (SurfaceFinish::*get)() const;
    int (TvxPMISurfaceFinish::*set)(const TvxString&, int);
};
// The rows are written in this order, and before the direction.
constexpr FinishText kRoughnessTexts[] = {
    {&SurfaceFinish::HasRoughness, &SurfaceFinish::GetRoughness, &TvxPMISurfaceFinish::setRoughness},
    {&SurfaceFinish::HasMaxRoughness, &SurfaceFinish::GetMaxRoughness, &TvxPMISurfaceFinish::setMaxRoughness},
    {&SurfaceFinish::HasMinRoughness, &SurfaceFinish::GetMinRoughness, &TvxPMISurfaceFinish::setMinRoughness},
    {&SurfaceFinish::HasRoughnessSpacing, &SurfaceFinish::GetRoughnessSpacing,
     &TvxPMISurfaceFinish::setRoughnessSpacing},
    {&SurfaceFinish::HasRoughnessCutoff, &SurfaceFinish::GetRoughnessCutoff,
     &TvxPMISurfaceFinish::setRoughnessCutoff},
    {&SurfaceFinish::HasWavinessHeight, &SurfaceFinish::GetWavinessHeight, &TvxPMISurfaceFinish::setWavinessHeight},
    {&SurfaceFinish::HasWavinessSpacing, &SurfaceFinish::GetWavinessSpacing,
     &TvxPMISurfaceFinish::setWavinessSpacing},
};
// Kept apart from the first table because ConvertSurfaceFinish writes the direction between the
// two groups.
constexpr FinishText kSecondRoughnessTexts[] = {
    {&SurfaceFinish::HasRoughness2, &SurfaceFinish::GetRoughness2, &TvxPMISurfaceFinish::setRoughness2},
    {&SurfaceFinish::HasMaxRoughness2, &SurfaceFinish::GetMaxRoughness2, &TvxPMISurfaceFinish::setMaxRoughness2},
    {&SurfaceFinish::HasMinRoughness2, &SurfaceFinish::GetMinRoughness2, &TvxPMISurfaceFinish::setMinRoughness2},
    {&SurfaceFinish::HasRoughness3, &SurfaceFinish::GetRoughness3, &TvxPMISurfaceFinish::setRoughness3},
};

// Each text that is set is read, passed through ScaleLengthText and handed to its setter. What the
// setter returns is not looked at, so a refused text does not stop the ones after it.
template <size_t N>
void WriteFinishTexts(const FinishText (&texts)[N], const SurfaceFinish* source, TvxPMISurfaceFinish* target,
                      double scale)
{
    for (const FinishText& text : texts)
        if ((source->*text.has)()) (target->*text.set)(TvxText(ScaleLengthText((source->*text.get)(), scale)), 0);
}

}  // namespace

// Fills a toolkit surface finish from the definition, then from the display if it is a
// SurfaceFinishDisplay. If the definition or the entity is of another kind, nothing is written and
// the result is returned as it was created. Past that check, only the direction can end the
// conversion early.
Result JTPMIWriterNew::ConvertSurfaceFinish(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* finish = NxCast<SurfaceFinish>(definition);
    auto* target = TvxCast<TvxPMISurfaceFinish>(entity);
    if (!finish || !target) return r;
    // Shared by all the lookups below. Since a failed lookup does not reset it, each use stands
    // behind the test of its own lookup.
    int code = 0;
    if (Ann3DProcessText* text = finish->GetProcessText()) {
        TvxPMIText* made = nullptr;
        if (target->addProcessText(made) && made) r.Merge(ConvertText(text, made));
    }
    // Three cases: Unset writes nothing, a value in the table writes its code, and any other value
    // is kept as a "standard" attribute holding its name.
    if (const auto standard = finish->GetStandard(); standard != eAnn3DSurfaceFinishStandardTypeUnset) {
        if (CodeOf(kFinishStandards, standard, code))
            target->setStandard(code, 0);
        else
            target->addAttrProperty(TvxString("standard"), TvxText(standard.ToString()), 0);
    }
    if (CodeOf(kFinishTypes, finish->GetType(), code)) target->setType(code, 0);
    if (finish->HasModifier()) target->setModifier(finish->GetModifier(), 0);
    if (finish->HasAllAround()) target->setAllAround(finish->GetAllAround() ? 1 : 0, 0);
    if (CodeOf(kFinishLays, finish->GetLay(), code)) target->setLay(code, 0);
    // Lengths are multiplied by this factor for the writer's current units. With a factor of 1000,
    // an upper delta of 0.05 is written as 50.
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    if (finish->HasMachiningAllowance()) target->setMachiningAllowance(TvxText(finish->GetMachiningAllowance()), 0);
    if (finish->HasUpperDelta()) target->setUpperDelta(finish->GetUpperDelta() * scale, 0);
    if (finish->HasLowerDelta()) target->setLowerDelta(finish->GetLowerDelta() * scale, 0);
    WriteFinishTexts(kRoughnessTexts, finish, target, scale);
    // The components are written unscaled, because a direction has no length unit. The test below
    // looks at the merged result, which already includes that of the process text. On a failure
    // the values set so far stay in the target, and the second roughness group, the display
    // settings and the lay text are not reached.
    if (finish->HasDirection()) {
        norix_api::Vector direction;
        r.Merge(finish->GetDirection(direction));
        if (!r.Ok()) return r;
        target->setDirection(direction.x, direction.y, direction.z, 0);
    }
    WriteFinishTexts(kSecondRoughnessTexts, finish, target, scale);
    if (auto* shown = NxCast<SurfaceFinishDisplay>(display)) {
        // Here and in the similar lines below, a switch is written only when it is set and true;
        // an absent or false one leaves the toolkit's own value alone.
        if (shown->HasBottomExtensionLine() && shown->GetBottomExtensionLine()) target->setBottomExtensionLine(1, 1);
        if (shown->HasPrecision()) target->setPrecision(shown->GetPrecision(), 0);
        // The setter is called inside the condition, so an error is added only when the value has
        // a code and the toolkit returns 0 for it.
        if (MapToleranceType(shown->GetToleranceDisplay(), code) && !target->setToleranceDisplay(code, 1))
            r.AddError(518, 2, String("Failed to convert tolerance display attribute"));
        if (shown->HasSingleLine() && shown->GetSingleLine()) target->setSingleLine(1, 1);
        if (shown->HasInvertSymbol() && shown->GetInvertSymbol()) target->setInvertSymbol(1, 1);
        if (CodeOf(kParentheses, shown->GetParenthesis(), code)) target->setParenthesis(code, 1);
        // The two zero settings work the other way round from the switches above: only an explicit
        // false is written, as 0, while an absent or true one writes nothing.
        if (shown->HasToleranceTrailingZero() && !shown->GetToleranceTrailingZero())
            target->setToleranceTrailingZero(0, 1);
        if (shown->HasToleranceLeadingZero() && !shown->GetToleranceLeadingZero()) target->setToleranceLeadingZero(0, 1);
        if (shown->HasInvertText() && shown->GetInvertText()) target->setInvertText(1, 1);
        if (CodeOf(kZeroToleranceDisplays, shown->GetZeroToleranceDisplay(), code))
            target->setZeroToleranceDisplay(code, 1);
    }
    if (finish->GetAllAroundLeader()) target->setAllAroundLeader(1, 0);
    if (Ann3DLayText* text = finish->GetLayText()) {
        TvxPMIText* made = nullptr;
        if (target->addLayText(made) && made) ConvertText(text, made);
    }
    // A texture of 1 is the only value left out; any other number, such as 2, is written as it is.
    if (const int texture = finish->GetJisSurfaceTexture(); texture != 1)
        target->setJisSurfaceTexture(static_cast<unsigned>(texture), 1);
    return r;
}
namespace {

// These codes are not those of kFinishStandards: ISO is 1 here and 2 there, and JIS is 2 here and
// 0 there. The two tables cannot be merged or swapped.
constexpr Code<eAnn3DLineWeldStandardTypeValue> kWeldStandards[] = {
    {eAnn3DLineWeldStandardTypeANSI, 0}, {eAnn3DLineWeldStandardTypeISO, 1}, {eAnn3DLineWeldStandardTypeJIS, 2},
    {eAnn3DLineWeldStandardTypeDIN, 3},  {eAnn3DLineWeldStandardTypeESKD, 4}, {eAnn3DLineWeldStandardTypeGB, 5},
};
constexpr Code<eAnn3DLineWeldContourEnumValue> kWeldContours[] = {
    {eAnn3DLineWeldContourEnumClosed, 1}, {eAnn3DLineWeldContourEnumOpen, 2},
    {eAnn3DLineWeldContourEnumTrilateral, 3}, {eAnn3DLineWeldContourEnumAllAround, 4}};
// Inside has the code 0 and is still written, because CodeOf reports a match by its return value
// and not by a code other than 0.
constexpr Code<eAnn3DGrooveGapTextStyleEnumValue> kGrooveGapTextStyles[] = {
    {eAnn3DGrooveGapTextStyleEnumArrow, 2}, {eAnn3DGrooveGapTextStyleEnumInside, 0}};

// A line weld's texts (sizes, gaps, angles): written as they are, unscaled.
struct WeldText {
    bool (LineWeld::*has)() const;
    String (LineWeld::*get)() const;
    int (TvxPMILineWeld::*set)(const TvxString&, int);
    // Passed on as the last argument of the setter.
    int visibility;
    const char* failure;  // the message when the toolkit refuses it, or none
};
// Builds a row from one name: ArrowSideMainSize gives HasArrowSideMainSize, GetArrowSideMainSize
// and setArrowSideMainSize. All three must exist under that spelling, or the table does not
// compile.
#define WELD_TEXT(Name, visibility, failure) \
    {&LineWeld::Has##Name, &LineWeld::Get##Name, &TvxPMILineWeld::set##Name, visibility, failure}
// The only weld texts with a message, so a refused size shows up in the result. The rows of the
// three tables below pass nullptr, and their refusals add no error.
constexpr WeldText kWeldSizes[] = {
    WELD_TEXT(ArrowSideMainSize, 0, "Failed to convert arrow side main size"),
    WELD_TEXT(OtherSideMainSize, 0, "Failed to convert other side main size"),
    WELD_TEXT(ArrowSideLongitudinalSize, 0, "Failed to convert arrow side longitudinal size"),
    WELD_TEXT(OtherSideLongitudinalSize, 0, "Failed to convert other side longitudinal size"),
    WELD_TEXT(ArrowSideStaggeredSize, 0, "Failed to convert arrow side staggered size"),
    WELD_TEXT(OtherSideStaggeredSize, 0, "Failed to convert other side staggered size"),
};
constexpr WeldText kWeldGrooves[] = {
    WELD_TEXT(ArrowSideGrooveGap, 0, nullptr),   WELD_TEXT(OtherSideGrooveGap, 0, nullptr),
    WELD_TEXT(ArrowSideGrooveAngle, 0, nullptr), WELD_TEXT(OtherSideGrooveAngle, 0, nullptr),
};
// These are the only weld texts written with a visibility of 1. ConvertLineWeld writes them right
// after the compound weld switches.
constexpr WeldText kWeldCompoundSizes[] = {
    WELD_TEXT(ArrowSideCompoundMainSize, 1, nullptr),
    WELD_TEXT(OtherSideCompoundMainSize, 1, nullptr),
};
// Written near the end of ConvertLineWeld, after the second supplemental symbols and apart from
// the compound main sizes.
constexpr WeldText kWeldCompoundLengths[] = {
    WELD_TEXT(ArrowSideCompoundLongitudinalSize, 0, nullptr),
    WELD_TEXT(OtherSideCompoundLongitudinalSize, 0, nullptr),
    WELD_TEXT(ArrowSideCompoundStaggeredSize, 0, nullptr),
    WELD_TEXT(OtherSideCompoundStaggeredSize, 0, nullptr),
};
#undef WELD_TEXT

// The write itself happens inside the condition, and the order of the tests matters: a text that
// is not set is never read, and the message is tested last so that a row without one is still
// written. Testing it first would skip those texts altogether.
template <size_t N>
void WriteWeldTexts(const WeldText (&texts)[N], const LineWeld* source, TvxPMILineWeld* target, Result& r)
{
    for (const WeldText& text : texts)
        if ((source->*text.has)() && !(target->*text.set)(TvxText((source->*text.get)()), text.visibility) &&
            text.failure)
            r.AddError(518, 2, String(text.failure));
}

// A line weld's integer flags, written with the value read when it is not 0.
struct WeldFlag {
    bool (LineWeld::*has)() const;
    int (LineWeld::*get)() const;
    // Takes the integer by const reference, so these setters do not fit the text tables and need a
    // row type of their own.
    int (TvxPMILineWeld::*set)(const int&, int);
    const char* failure;
};
// The value goes over as read, so a 2 stays a 2 and is not turned into a 1.
constexpr WeldFlag kWeldFlags[] = {
    {&LineWeld::HasAllAround, &LineWeld::GetAllAround, &TvxPMILineWeld::setAllAround, "Failed to convert all around"},
    {&LineWeld::HasDelta, &LineWeld::GetDelta, &TvxPMILineWeld::setDelta, "Failed to convert delta"},
    {&LineWeld::HasFieldWeld, &LineWeld::GetFieldWeld, &TvxPMILineWeld::setFieldWeld, "Failed to convert field weld"},
    {&LineWeld::HasReferenceSign, &LineWeld::GetReferenceSign, &TvxPMILineWeld::setReferenceSign,
     "Failed to convert reference sign"},
};

// A symbol through its map, with the message when the toolkit refuses the code.
template <class Enum, class Set>
void WriteSymbol(int (*map)(Enum, int&), const Enum& value, TvxPMILineWeld* target, Set set, Result& r,
                 const char* failure)
{
    // A value the map does not know writes nothing and adds no error, which also covers Unset.
    // WriteSupplementalSymbol is stricter and reports such a value.
    int code = 0;
    if (map(value, code) && !(target->*set)(code, 0) && failure) r.AddError(518, 2, String(failure));
}

// The first supplemental symbol of a side: a value without a toolkit code is said.
void WriteSupplementalSymbol(eAnn3DLineWeldSupplementalSymbol value,
                             int (TvxPMILineWeld::*set)(const int&, int), TvxPMILineWeld* target, Result& r,
                             const char* side)
{
    // Must come before the map: Unset has no toolkit code, so without this return a weld that
    // simply has no supplemental symbol would be reported as not supported.
    if (value == eAnn3DLineWeldSupplementalSymbolUnset) return;
    int code = 0;
    const String failure = String("Failed to convert ") + side + " supplemental symbol";
    // The error number tells the two failures apart: 6 for a value without a code, 518 for a code
    // the toolkit refused. An unmapped value on the arrow side reads "Failed to convert arrow side
    // supplemental symbol, value not supported".
    if (!JTPMIWriterNew::MapWeldSupplementalSymbol(value, code))
        r.AddError(6, 2, failure + ", value not supported");
    else if (!(target->*set)(code, 0))
        r.AddError(518, 2, failure);
}

// Tells whether a factor is worth writing, with a tolerance for rounding: 1.001 differs from 1,
// while 1.00000000001 does not. A NaN gives false as well, since the comparison fails.
bool Differs(double factor) { return std::fabs(factor - 1.0) > 1e-10; }

}  // namespace

// The user values of the annotation's user data, as the entity's generic attributes.
void JTPMIWriterNew::ConvertUserDataAttributes(const Annotation3D* source, TvxPMIGenericEntity* target)
{
    // Attributes that are not user data, or that hold no values, are passed over. Of the others
    // only the first user value is written, under the type of the user data as its title; further
    // values are not read.
    for (size_t i = 0; i < source->NumberOfAttributes(); ++i) {
        auto* data = NxCast<UserData>(source->GetAttribute(i));
        if (!data || data->NumberOfUserValues() == 0) continue;
        if (const UserValue* value = data->GetUserValue(0))
            target->addAttrProperty(TvxText(data->GetType()), TvxText(value->GetValue()), 0);
    }
}

// Fills a toolkit line weld from the definition and, where there is one, the display. Once both
// casts succeed nothing returns early: errors gather in the result while the remaining values are
// still written, so one refused symbol does not cost the rest of the weld. Values at their usual
// setting, such as a flag of 0, are mostly left unwritten.
Result JTPMIWriterNew::ConvertLineWeld(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* weld = NxCast<LineWeld>(definition);
    auto* target = TvxCast<TvxPMILineWeld>(entity);
    if (!weld || !target) return r;
    // May be null. The weld's own data is converted all the same, so each use of the display has
    // to be guarded.
    auto* shown = NxCast<LineWeldDisplay>(display);
    int code = 0;
    WriteSymbol(&MapWeldSymbol, weld->GetArrowSideSymbol(), target, &TvxPMILineWeld::setArrowSideSymbol, r,
                "Failed to convert arrow side symbol");
    WriteSymbol(&MapWeldSymbol, weld->GetOtherSideSymbol(), target, &TvxPMILineWeld::setOtherSideSymbol, r,
                "Failed to convert other side symbol");
    WriteWeldTexts(kWeldSizes, weld, target, r);
    WriteSupplementalSymbol(weld->GetArrowSideSupplementalSymbol(), &TvxPMILineWeld::setArrowSideSupplementalSymbol,
                            target, r, "arrow side");
    WriteSupplementalSymbol(weld->GetOtherSideSupplementalSymbol(), &TvxPMILineWeld::setOtherSideSupplementalSymbol,
                            target, r, "other side");
    for (const WeldFlag& flag : kWeldFlags)
        if ((weld->*flag.has)())
            if (const int value = (weld->*flag.get)(); value && !(target->*flag.set)(value, 0))
                r.AddError(518, 2, String(flag.failure));
    WriteSymbol(&MapWeldFinishSymbol, weld->GetArrowSideFinishSymbol(), target,
                &TvxPMILineWeld::setArrowSideFinishSymbol, r, "Failed to convert arrow side finish symbol");
    WriteSymbol(&MapWeldFinishSymbol, weld->GetOtherSideFinishSymbol(), target,
                &TvxPMILineWeld::setOtherSideFinishSymbol, r, "Failed to convert other side finish symbol");
    if (weld->GetJisStaggeredFilletWeld()) target->setJisStaggeredFilletWeld(1, 0);
    if (weld->GetJisArrowSidePartialPenetrationGrooveWeld()) target->setJisArrowSidePartialPenetrationGrooveWeld(1, 0);
    if (weld->GetJisOtherSidePartialPenetrationGrooveWeld()) target->setJisOtherSidePartialPenetrationGrooveWeld(1, 0);
    WriteWeldTexts(kWeldGrooves, weld, target, r);
    if (CodeOf(kWeldStandards, weld->GetStandard(), code) && !target->setStandard(code, 0))
        r.AddError(518, 2, String("Failed to convert standard"));
    if (CodeOf(kWeldContours, weld->GetContour(), code)) target->setContour(code, 0);
    // Only exactly 1 counts, unlike the JIS switches above, where any value other than 0 does.
    // Solder and glue below are tested in the same way.
    if (weld->GetSymmetric() == 1) target->setSymmetric(1, 0);
    if (shown && shown->HasPrecision() && !target->setPrecision(shown->GetPrecision(), 0))
        r.AddError(518, 2, String("Failed to convert precision"));
    if (Ann3DProcessText* text = weld->GetProcessText()) {
        TvxPMIText* made = nullptr;
        if (target->addProcessText(made) && made) r.Merge(ConvertText(text, made));
    }
    ConvertCoordinatedEntities(weld->GetCoordinatedEntities(), target, r);
    ConvertUserDataAttributes(weld, target);
    if (weld->GetStaggeredWeld()) target->setStaggeredWeld(1, 1);
    if (weld->GetArrowSideCompoundWeld()) target->setArrowSideCompoundWeld(1, 1);
    if (weld->GetOtherSideCompoundWeld()) target->setOtherSideCompoundWeld(1, 1);
    WriteWeldTexts(kWeldCompoundSizes, weld, target, r);
    if (shown) {
        if (shown->GetReferenceSignType() == eAnn3DLineWeldReferenceSignEnumBox) target->setReferenceSignType(1, 1);
        if (shown->GetFieldWeldType() == eAnn3DLineWeldFieldWeldEnumEskd) target->setFieldWeldType(1, 1);
        if (shown->GetArrowSideAboveLine()) target->setArrowSideAboveLine(1, 1);
        if (shown->GetIdentificationLine()) target->setIdentificationLine(1, 1);
        if (shown->GetIdentificationBelowReference()) target->setIdentificationBelowReference(1, 1);
        // A factor of 1 changes nothing and is left out. The line gap below has no such test and
        // is written whenever it is set.
        if (shown->HasFieldSpaceFactor() && Differs(shown->GetFieldSpaceFactor()))
            target->setFieldSpaceFactor(shown->GetFieldSpaceFactor(), 1);
        if (shown->HasSymbolSizeFactor() && Differs(shown->GetSymbolSizeFactor()))
            target->setSymbolSizeFactor(shown->GetSymbolSizeFactor(), 0);
        if (shown->HasLineGap()) target->setLineGap(shown->GetLineGap(), 1);
    }
    if (weld->GetSolder() == 1) target->setSolder(1, 0);
    if (weld->GetGlue() == 1) target->setGlue(1, 0);
    if (shown) {
        if (shown->GetFieldWeldDirection() == eAnn3DFieldWeldDirectionEnumDown) target->setFieldWeldDirection(1, 1);
        if (CodeOf(kGrooveGapTextStyles, shown->GetGrooveGapTextStyle(), code)) target->setGrooveGapTextStyle(code, 1);
        // Both the wrapper and the format inside it must be there before a toolkit format is
        // added, so no empty one is left on the weld.
        if (Ann3DGrooveGapTextFormat* format = shown->GetGrooveGapTextFormat(); format && format->GetFormat()) {
            TvxPMITextFormat* made = nullptr;
            if (target->addGrooveGapTextFormat(made) && made) ConvertTextFormat(format->GetFormat(), made);
        }
    } else {
        // A weld without a display is reported here, not as an error in the result, and the
        // conversion goes on.
        ReportMissingDisplay(definition, missingDisplayKinds);
    }
    r.Merge(ConvertWeldSurfaceFinish(weld, target));
    // A second supplemental symbol without a toolkit code is dropped without a word.
    if (MapWeldSupplementalSymbol(weld->GetArrowSideSupplementalSymbol2(), code))
        target->setArrowSideSupplementalSymbol2(code, 0);
    if (MapWeldSupplementalSymbol(weld->GetOtherSideSupplementalSymbol2(), code))
        target->setOtherSideSupplementalSymbol2(code, 0);
    WriteWeldTexts(kWeldCompoundLengths, weld, target, r);
    // Null entries are skipped. Each remaining text gets a toolkit text of its own, in the order
    // of the list.
    for (Ann3DDimensionText* text : weld->GetLeaderTexts()) {
        TvxPMIDimensionText* made = nullptr;
        if (text && target->addLeaderText(made) && made) ConvertDimensionText(text, made);
    }
    return r;
}

// The surface finish a line weld carries: a virtual instance of a finish and its display.
Result JTPMIWriterNew::ConvertWeldSurfaceFinish(const LineWeld* weld, TvxPMILineWeld* target)
{
    // The path runs from the weld's URI to a virtual instance, and from there to the finish and
    // its display. A link that is missing or of another kind ends the method with nothing added
    // and no error.
    Result r;
    if (!weld->HasSurfaceFinishInstanceURI()) return r;
    auto* instance = NxCast<Ann3DVirtualInstance>(weld->ResolveSurfaceFinishInstanceURI());
    if (!instance) return r;
    auto* finish = NxCast<SurfaceFinish>(instance->ResolveInstancedURI());
    auto* finishDisplay = NxCast<SurfaceFinishDisplay>(instance->ResolveDisplayURI());
    // Both parts must be resolved before addSurfaceFinish is called; otherwise an unfilled finish
    // would remain on the weld.
    if (!finish || !finishDisplay) return r;
    TvxPMISurfaceFinish* made = nullptr;
    if (!target->addSurfaceFinish(made) || !made) return r;
    r.Merge(ConvertDisplayAttributes(finishDisplay, made, 0));
    r.Merge(ConvertSemantics(finish, finishDisplay, made, nullptr));
    return r;
}

// Fills a toolkit spot weld from the definition and the display. Unlike ConvertLineWeld it can
// stop midway: a position or direction that cannot be read ends it at once, leaving what was
// already written in the target and the failure in the result.
Result JTPMIWriterNew::ConvertSpotWeld(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* weld = NxCast<SpotWeld>(definition);
    auto* target = TvxCast<TvxPMISpotWeld>(entity);
    if (!weld || !target) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    // Only these two types have a code; for any other the type is not written.
    switch (weld->GetType()) {
        case eAnn3DSpotWeldResistance: target->setType(1, 0); break;
        case eAnn3DSpotWeldProjection: target->setType(2, 0); break;
        default: break;
    }
    if (weld->HasDiameter()) target->setDiameter(weld->GetDiameter() * scale, 0);
    if (weld->HasThickness()) target->setThickness(weld->GetThickness() * scale, 0);
    if (weld->HasThicknesses()) target->setThicknesses(weld->GetThicknesses(), 0);
    norix_api::Vector v;
    // The position is a point, so its coordinates are scaled, while the directions below are not.
    // With a factor of 1000, (0.1, 0, 0.02) becomes (100, 0, 20), but a direction of (0, 0, 1)
    // stays as it is.
    if (weld->HasPosition()) {
        r.Merge(weld->GetPosition(v));
        if (!r.Ok()) return r;
        target->setPosition(v.x * scale, v.y * scale, v.z * scale, 0);
    }
    // The three directions are handled alike, in this order. If one cannot be read, those after it
    // and everything further down, including the joint id and the process text, are not written.
    const struct {
        bool (SpotWeld::*has)() const;
        Result (SpotWeld::*get)(norix_api::Vector&) const;
        int (TvxPMISpotWeld::*set)(double, double, double, int);
    } directions[] = {
        {&SpotWeld::HasApproachDirection, &SpotWeld::GetApproachDirection, &TvxPMISpotWeld::setApproachDirection},
        {&SpotWeld::HasClampingDirection, &SpotWeld::GetClampingDirection, &TvxPMISpotWeld::setClampingDirection},
        {&SpotWeld::HasNormalDirection, &SpotWeld::GetNormalDirection, &TvxPMISpotWeld::setNormalDirection},
    };
    for (const auto& direction : directions)
        if ((weld->*direction.has)()) {
            r.Merge((weld->*direction.get)(v));
            if (!r.Ok()) return r;
            (target->*direction.set)(v.x, v.y, v.z, 0);
        }
    if (weld->HasJointId()) target->setJointId(TvxText(weld->GetJointId()), 0);
    if (weld->HasGroupId()) target->setGroupId(TvxText(weld->GetGroupId()), 0);
    if (weld->HasDelta()) target->setDelta(weld->GetDelta(), 0);
    // The result is not tested again from here on, so a failure in the process text is returned
    // but does not keep the display and user data from being written.
    if (Ann3DProcessText* text = weld->GetProcessText()) {
        TvxPMIText* made = nullptr;
        if (target->addProcessText(made) && made) r.Merge(ConvertText(text, made));
    }
    ConvertCoordinatedEntities(weld->GetCoordinatedEntities(), target, r);
    if (auto* shown = NxCast<SpotWeldDisplay>(display)) {
        if (shown->HasPrecision()) target->setPrecision(shown->GetPrecision(), 0);
        // Flat to surface is written as an explicit 0; a display type other than these two writes
        // nothing.
        switch (shown->GetDisplayType()) {
            case eAnn3DSpotWeldDisplayFlatToSurface: target->setDisplayType(0, 1); break;
            case eAnn3DSpotWeldDisplayFlatToScreen: target->setDisplayType(1, 1); break;
            default: break;
        }
    } else {
        ReportMissingDisplay(definition, missingDisplayKinds);
    }
    ConvertUserDataAttributes(weld, target);
    return r;
}

namespace {

// The toolkit codes of the weld enumerations follow their values: the first value
// after Unset is 1, and so on to the last.
template <class Enum, class Value>
int MapByPosition(Enum value, Value first, Value last, int& code)
{
    // Works only while the values from first to last are consecutive. If first were 4 and last 9,
    // a value of 6 would give 6 - 4 + 1 = 3, while 3 or 10 would return 0 and leave code
    // untouched. A value inserted in the middle of the enum would shift the codes of all that
    // follow.
    const int position = static_cast<int>(Value(value));
    if (position < first || position > last) return 0;
    code = position - first + 1;
    return 1;
}

}  // namespace

// The two names are the ends of the accepted range, not special cases. A value beyond IsoEdge
// returns 0, and WriteSymbol then skips it.
int JTPMIWriterNew::MapWeldSymbol(norix60::eAnn3DLineWeldSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldSymbolJisSeam, norix60::eAnn3DLineWeldSymbolIsoEdge, code);
}

// ConvertLineWeld uses this map in two ways: through WriteSupplementalSymbol, which reports a
// value without a code, and directly for the second symbols.
int JTPMIWriterNew::MapWeldSupplementalSymbol(norix60::eAnn3DLineWeldSupplementalSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldSupplementalSymbolConvex,
                         norix60::eAnn3DLineWeldSupplementalSymbolMeltThrough, code);
}

// Unspecified is the first value of the range and gets code 1, so it is written to the weld,
// whereas Unset is not.
int JTPMIWriterNew::MapWeldFinishSymbol(norix60::eAnn3DLineWeldFinishSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldFinishSymbolUnspecified,
                         norix60::eAnn3DLineWeldFinishSymbolRolling, code);
}

}  // namespace morvane
