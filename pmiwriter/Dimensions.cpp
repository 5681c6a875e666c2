// Dimensions, fit designations and edge conditions, and the maps of dimension standards,
// tolerance displays and parameters that other converters share.

#include <cmath>

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/DimensionCodes.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;
using namespace norix60;
using namespace dimension_codes;

namespace {

// The document's defaults of a narrow dimension and of the text space factors, which
// the toolkit assumes too: values within 1e-10 of them are not written.
constexpr double kNarrowOffset = 0.01;
constexpr double kNarrowLeaderAngle = 1.0471975511965976;  // pi / 3
// Two pi radians. ConvertDimension compares an angle numerator with it exactly, not through
// Differs, so a value one rounding step away counts as different and is written.
constexpr double kFullTurn = 6.283185307179586;
// The tolerance is absolute: for a default of 0.01, a value of 0.01000000000005 is 5e-14 away and
// counts as equal, while 0.010001 is 1e-6 away and differs. A NaN compares false, so it counts as
// the default too.
bool Differs(double value, double from) { return std::fabs(value - from) > 1e-10; }

// A placement or text position by its word; unset and other words have no code.
bool PositionCode(const norix_api::EnumBase& position, int& code)
{
    // The code may be used only after a true result, which lets callers share one code variable
    // across many lookups without resetting it.
    return JTPMIWriterNew::MapTextPosition(position.ToString(), code) != 0;
}

// A refused setter adds the error of its value.
void Check(Result& r, int ok, const char* what)
{
    // The error is only collected in r. The caller goes on with the next value, so one refused
    // setter costs just its own value.
    if (!ok) r.AddError(518, 2, String("Failed to convert ") + what);
}

// A vector the document holds but that does not read is left out and reported.
bool ReadVector(Result& r, const Result& read, const char* what)
{
    // On false the caller must not use the vector. The outcome is decided by the read's result
    // alone, so a zero vector that reads well is passed on.
    if (read.Ok()) return true;
    String message = String("Failed to convert ") + what;
    // An unsuccessful result may carry no error entry, so GetError(0) is asked for only once the
    // result is known not to be empty.
    if (!read.IsEmpty()) message = message + ": " + read.GetError(0).message;
    r.AddError(518, 1, message);
    return false;
}

// The statistical and free-state markers: the attribute (any text but "unset") or the
// element.
bool Marked(const Dimension* d, const char* attribute, bool element)
{
    // The result of the read is not looked at: a text left empty counts as no marker. When the
    // element is present, the attribute's text no longer matters.
    String text;
    d->GetAttributeValue(String(attribute), text);
    return element || (!text.IsEmpty() && text != String("unset"));
}

// Texts placed beside a value: each added to the toolkit's list, then given its
// position word and its text there (the results of the texts merged).
template <class Texts, class T>
void WritePlacedTexts(JTPMIWriterNew& writer, Result& r, const Texts& texts, T* t, int (T::*add)(),
                      int (T::*count)(int&) const, int (T::*setPosition)(int, int, int),
                      int (T::*addText)(int, TvxPMIText*&))
{
    // The four member pointers must all belong to the same list of T, because the index taken from
    // count is what setPosition and addText use to reach the entry that add has just made. Texts
    // are handled in document order, and a skipped one does not stop those after it.
    for (Ann3DDimensionText* text : texts) {
        int index = 0;
        // The order of the tests matters: add must run before count, so that the new entry is
        // included. The comparison sees the count before index-- lowers it, so a count of 3 passes
        // and leaves index 2, the last entry, while a count of 0 skips the text.
        if (!text || !(t->*add)() || !(t->*count)(index) || index-- <= 0) continue;
        int code = 0;
        // A position without a code leaves the entry's position unset, but its text is still
        // written below.
        if (PositionCode(text->GetPosition(), code)) (t->*setPosition)(index, code, 0);
        r.Merge(
            writer.ConvertAddedText(text->GetText(), [&](TvxPMIText*& made) { return (t->*addText)(index, made); }));
    }
}

// The format of a value's tolerance, onto the format the toolkit's add gives.
template <class V, class T>
void WriteToleranceTextFormat(JTPMIWriterNew& writer, const V* v, T* t)
{
    // The add is tried only when there is a format to convert, so a value without one gets no
    // empty format in the toolkit. The test of made guards against an add that reports success but
    // gives no object.
    const Ann3DToleranceTextFormat* tolerance = v->GetToleranceTextFormat();
    TvxPMITextFormat* made = nullptr;
    if (tolerance && tolerance->GetFormat() && t->addToleranceTextFormat(made) && made)
        writer.ConvertTextFormat(tolerance->GetFormat(), made);
}

// The display values dimensions and fit designations share: the single-sided and
// narrow forms, text orientation and leader position, dimension lines, the fold and the
// inspection.
template <class V, class T>
void WriteDisplayForm(Result& r, const V* v, T* t)
{
    // One variable serves all the lookups here; each use of it follows a successful Lookup, so a
    // code from an earlier value is not written for a later one.
    int code = 0;
    if (v->HasSingleSided() && v->GetSingleSided()) t->setSingleSided(1, 1);
    // The reverse of the flag before it: here true is the value that needs no call, so only an
    // explicit false is written.
    if (v->HasSingleSideFirst() && !v->GetSingleSideFirst()) t->setSingleSideFirst(0, 1);
    if (v->HasSingleSideLength()) t->setSingleSideLength(v->GetSingleSideLength(), 1);
    if (Lookup(v->GetTextOrientationType(), kTextOrientations, code)) t->setTextOrientationType(code, 1);
    if (v->HasDimensionLineTrim() && v->GetDimensionLineTrim()) t->setDimensionLineTrim(1, 1);
    if (v->HasDimensionLineBetweenArrows() && v->GetDimensionLineBetweenArrows()) t->setDimensionLineBetweenArrows(1, 1);
    if (Lookup(v->GetTextLeaderPosition(), kTextLeaderPositions, code)) t->setTextLeaderPosition(code, 1);
    // The presence test comes first, so the getter's value for an absent offset is not compared
    // with the default.
    if (v->HasNarrowOffset() && Differs(v->GetNarrowOffset(), kNarrowOffset)) t->setNarrowOffset(v->GetNarrowOffset(), 1);
    if (v->HasNarrowLeaderAngle() && Differs(v->GetNarrowLeaderAngle(), kNarrowLeaderAngle))
        t->setNarrowLeaderAngle(v->GetNarrowLeaderAngle(), 1);
    // A fold location that does not read is reported and left out, and the inspection values after
    // it are still written.
    if (v->HasFoldLocation()) {
        norix_api::Vector fold;
        if (ReadVector(r, v->GetFoldLocation(fold), "fold location attribute"))
            t->setFoldLocation(fold.x, fold.y, fold.z, 0);
    }
    if (v->HasInspection() && v->GetInspection()) t->setInspection(1, 1);
    if (Lookup(v->GetInspectionDisplay(), kInspectionDisplays, code)) t->setInspectionDisplay(code, 1);
}

}  // namespace

// A non-zero result means that code holds the toolkit's value; on zero the callers here write no
// standard.
int JTPMIWriterNew::MapDimensionStandard(eAnn3DDimensionStandardType value, int& code)
{
    return Lookup(value, kStandards, code);
}

int JTPMIWriterNew::MapToleranceType(eAnn3DDimensionTolerance value, int& code)
{
    return Lookup(value, kToleranceDisplays, code);
}

// The outcome is told through code alone, as there is no return value: -1 means that the value has
// no toolkit code, and callers must test for it before writing.
void JTPMIWriterNew::MapDimensionParameter(eAnn3DDimensionParameterEnum value, int& code)
{
    // The toolkit's parameter codes follow the enumeration, from Diameter (0) to
    // ThreadTolerance (36).
    code = -1;
    // Taking the distance from Diameter makes the result independent of the number the enumeration
    // starts at: Diameter gives 0 and the value two above it gives 2. The check of both ends keeps
    // values outside the range, such as an unset one lying there, at -1.
    const int position = static_cast<int>(eAnn3DDimensionParameterEnumValue(value));
    if (position >= eAnn3DDimensionParameterEnumDiameter && position <= eAnn3DDimensionParameterEnumThreadTolerance)
        code = position - eAnn3DDimensionParameterEnumDiameter;
}

// Fills a text object that the caller has already made, unlike WritePlacedTexts, which adds its
// entries to a list by index. The result of the text conversion is not passed on, so a caller
// cannot learn from here whether the text was written.
void JTPMIWriterNew::ConvertDimensionText(Ann3DDimensionText* text, TvxPMIDimensionText* target)
{
    if (!text || !target) return;
    int code = 0;
    if (PositionCode(text->GetPosition(), code)) target->setPosition(code, 0);
    ConvertAddedText(text->GetText(), [target](TvxPMIText*& made) { return target->addText(made); });
}

// Writes a dimension's definition and, where there is one, its display onto the toolkit's entity.
// Definition and entity must both be of the dimension kind, otherwise the result comes back
// without errors and nothing is written. A missing display, or one of another kind, only leaves v
// null: the blocks guarded by v are skipped and the definition's values are still written. Apart
// from an unreadable direction, a value that fails does not stop the ones after it.
Result JTPMIWriterNew::ConvertDimension(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* d = NxCast<Dimension>(definition);
    auto* t = TvxCast<TvxPMIDimension>(entity);
    if (!d || !t) return r;
    auto* v = NxCast<DimensionDisplay>(display);
    int code = 0;

    WritePlacedTexts(*this, r, d->GetDimensionTexts(), t, &TvxPMIDimension::addDimensionText,
                     &TvxPMIDimension::numDimensionText, &TvxPMIDimension::setDimensionTextPosition,
                     &TvxPMIDimension::addDimensionTextText);
    // Dual texts have a list and a count of their own, so their indexes start again at 0 whatever
    // was added to the main list.
    WritePlacedTexts(*this, r, d->GetDualDimensionTexts(), t, &TvxPMIDimension::addDualDimensionText,
                     &TvxPMIDimension::numDualDimensionText, &TvxPMIDimension::setDualDimensionTextPosition,
                     &TvxPMIDimension::addDualDimensionTextText);
    // Either form in the document, attribute or element, leads to the same single marker in the
    // toolkit.
    if (Marked(d, "statistical", d->HasStatistical())) Check(r, t->addStatistical(0), "statistical attribute");
    if (Marked(d, "freeState", d->HasFreeState())) Check(r, t->addFreeState(0), "free state attribute");
    if (MapDimensionStandard(d->GetStandard(), code)) Check(r, t->setStandard(code, 0), "standard attribute");
    const eAnn3DDimension type = d->GetType();
    // A type that the table has no code for is not written, except Diametral: its word is then
    // kept as a text property named "Type", so that the kind of dimension is not lost.
    if (Lookup(type, kDimensionTypes, code)) Check(r, t->setType(code, 0), "type attribute");
    else if (type == eAnn3DDimensionDiametral)
        Check(r, t->addAttrProperty(TvxString("Type"), TvxText(type.ToString()), 0), "type attribute");
    // A direction that does not read ends the conversion here with the read's errors merged. The
    // texts, markers, standard and type set above stay on the entity, while the values, deltas and
    // display below are not written. ConvertFitDesignation instead reports the direction and goes
    // on.
    if (d->HasDirection()) {
        norix_api::Vector direction;
        const Result read = d->GetDirection(direction);
        r.Merge(read);
        if (!read.Ok()) return r;
        Check(r, t->setDirection(direction.x, direction.y, direction.z, 0), "direction attribute");
    }
    // Basic and reference are written whenever they are present, false included, unlike the flags
    // further down that are written only when true.
    if (d->HasBasic()) Check(r, t->setBasic(d->GetBasic(), 0), "basic attribute");
    if (d->HasReference()) t->setIsReference(d->GetReference(), 0);
    if (Lookup(d->GetOrigin(), kOrigins, code)) Check(r, t->setOrigin(code, 0), "origin attribute");
    if (Lookup(d->GetCausality(), kCausalities, code)) Check(r, t->setCausality(code, 0), "causality attribute");

    // Lengths into the part's units; angles stay as they are.
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    // Value and deltas must share one factor, or the tolerance would no longer fit its value. With
    // a scale of 1000, a length of 0.025 with an upper delta of 0.0001 becomes 25 with 0.1, while
    // an angular value of 0.5 stays 0.5.
    const double lengthScale = type == eAnn3DDimensionAngular ? 1.0 : scale;
    if (d->HasValue()) Check(r, t->setValue(d->GetValue() * lengthScale, 0), "value attribute");
    if (d->HasUpperDelta()) Check(r, t->setUpperDelta(d->GetUpperDelta() * lengthScale, 0), "upper delta attribute");
    if (d->HasLowerDelta()) Check(r, t->setLowerDelta(d->GetLowerDelta() * lengthScale, 0), "lower delta attribute");
    if (d->HasGrade()) Check(r, t->setGrade(d->GetGrade(), 0), "grade attribute");
    if (d->HasDeviation()) Check(r, t->setDeviation(TvxText(d->GetDeviation()), 0), "deviation attribute");
    if (d->HasPitchDiaGrade()) Check(r, t->setPitchDiaGrade(d->GetPitchDiaGrade(), 0), "pitch dia grade attribute");
    if (d->HasPitchDiaDeviation())
        Check(r, t->setPitchDiaDeviation(TvxText(d->GetPitchDiaDeviation()), 0), "pitch dia deviation attribute");
    if (d->HasFitGrade()) Check(r, t->setFitGrade(d->GetFitGrade(), 0), "fit grade attribute");
    if (d->HasThreadClass()) Check(r, t->setThreadClass(d->GetThreadClass(), 0), "thread class attribute");
    if (d->GetProjected() != 0) t->setProjected(1, 0);
    if (d->GetDocumentation() != 0) t->setDocumentation(1, 0);
    if (d->HasNotToScale() && d->GetNotToScale()) t->setNotToScale(1, 0);
    if (d->HasManual() && d->GetManual()) t->setManual(1, 0);
    // The lambda makes the toolkit's text on request and hands it back through made, so
    // ConvertAddedText can serve every kind of text without knowing which add belongs to it.
    r.Merge(ConvertAddedText(d->GetValueText(), [t](TvxPMIText*& made) { return t->addValueText(made); }));
    r.Merge(ConvertAddedText(d->GetDualValueText(), [t](TvxPMIText*& made) { return t->addDualValueText(made); }));
    if (d->GetAllAround() == 1) t->setAllAround(1, 1);
    if (d->GetAllOver() == 1) t->setAllOver(1, 1);

    // From here on the values come from the display. The setters called without Check can refuse a
    // value without leaving an error in r.
    if (v) {
        if (MapToleranceType(v->GetToleranceDisplay(), code))
            Check(r, t->setToleranceDisplay(code, 0), "tolerance display attribute");
        // A style of None is treated as no style and is skipped before the table is asked, so it
        // causes no call even if the table should have a code for it.
        if (v->GetStyle() != eAnn3DDimensionStyleNone && Lookup(v->GetStyle(), kDimensionStyles, code))
            t->setStyle(code, 1);
        if (v->HasUnitText() && v->GetUnitText()) t->setUnitText(1, 1);
        if (v->HasPrecision()) t->setPrecision(v->GetPrecision(), 0);
        if (Lookup(v->GetAngleFormat(), kAngleFormats, code)) t->setAngleFormat(code, 1);
        if (v->HasTolerancePrecision()) t->setTolerancePrecision(v->GetTolerancePrecision(), 0);
        // The plain text of the dual units goes first. If a referenced unit resolves and gives a
        // name that is not empty, that name is set after it and takes precedence; otherwise the
        // plain text stands.
        if (v->HasDualUnits()) t->setDualUnit(TvxText(v->GetDualUnits()), 0);
        norix_api::Handle unitHandle;
        // A reference that does not resolve, or that leads to something other than a unit, is
        // passed over without an error, and the dual unit text set above is kept.
        if (v->HasDualUnitURI() && v->ResolveDualUnitURI(unitHandle).Ok())
            if (auto* unit = NxCast<Unit>(unitHandle.GetObject())) {
                String name;
                norix_api::Array<Ann3DText*> symbols;
                ConvertAnn3DUnit(display, entity, unit, name, symbols);
                // The unit's symbols go in as separate texts, in the order ConvertAnn3DUnit lists
                // them, and problems with them count towards the dimension's result.
                for (Ann3DText* symbol : symbols)
                    r.Merge(ConvertAddedText(symbol, [t](TvxPMIText*& made) { return t->addDualUnitSymbol(made); }));
                if (!name.IsEmpty()) t->setDualUnit(TvxText(name), 0);
            }
        if (Lookup(v->GetDualType(), kDualTypes, code)) t->setDualType(code, 1);
        if (PositionCode(v->GetDualPlacement(), code)) t->setDualPlacement(code, 1);
        if (v->HasDualUnitText() && v->GetDualUnitText()) t->setDualUnitText(1, 1);
        if (v->HasDualPrecision()) t->setDualPrecision(v->GetDualPrecision(), 0);
        if (v->HasDualTolerancePrecision()) t->setDualTolerancePrecision(v->GetDualTolerancePrecision(), 0);
        // Unset makes no call at all, while a value that is set but has no code is written as 0.
        // The two cases therefore stay apart, and the conditional must not be folded into the
        // usual Lookup test.
        if (v->GetReferenceDisplay() != eAnn3DDimReferenceDisplayUnset)
            t->setReferenceDisplay(Lookup(v->GetReferenceDisplay(), kReferenceDisplays, code) ? code : 0, 1);
        if (PositionCode(v->GetStatisticalPlacement(), code)) t->setStatisticalPlacement(code, 1);
        if (PositionCode(v->GetDiameterPlacement(), code)) t->setDiameterPlacement(code, 1);
        if (PositionCode(v->GetRadialPlacement(), code)) t->setRadialPlacement(code, 1);
        if (PositionCode(v->GetLinearPlacement(), code)) t->setLinearPlacement(code, 1);
        if (Lookup(v->GetZeroToleranceDisplay(), kZeroToleranceDisplays, code)) t->setZeroToleranceDisplay(code, 1);
        if (v->HasDimensionLeadingZero()) t->setDimensionLeadingZero(v->GetDimensionLeadingZero(), 1);
        if (v->HasToleranceLeadingZero()) t->setToleranceLeadingZero(v->GetToleranceLeadingZero(), 1);
        if (v->HasDimensionTrailingZero()) t->setDimensionTrailingZero(v->GetDimensionTrailingZero(), 1);
        // LimitFitTolerance is left out here, as are None for the parentheses and Full for the
        // fraction size below: a document that states one of these gives the same output as one
        // that leaves it out.
        if (v->GetLimitFitOrder() != eAnn3DLimitFitOrderEnumValueLimitFitTolerance &&
            Lookup(v->GetLimitFitOrder(), kLimitFitOrders, code))
            t->setLimitFitOrder(code, 1);
        if (v->GetLimitFitParentheses() != eAnn3DLimitFitParenthesesEnumNone &&
            Lookup(v->GetLimitFitParentheses(), kLimitFitParentheses, code))
            t->setLimitFitParentheses(code, 1);
        if (v->GetLimitDisplay() == eAnn3DLimitDisplayEnumLimitFit) t->setLimitDisplay(1, 1);
        if (v->HasFraction() && v->GetFraction()) t->setFraction(1, 1);
        if (v->GetFractionSize() != eAnn3DFractionSizeEnumFull && Lookup(v->GetFractionSize(), kFractionSizes, code))
            t->setFractionSize(code, 1);
        // Each denominator is written on its own presence and does not depend on the fraction
        // flag, so it can be set even when setFraction is not called.
        if (v->HasValueDenominator()) t->setValueDenominator(v->GetValueDenominator(), 1);
        if (v->HasUpperDeltaDenominator()) t->setUpperDeltaDenominator(v->GetUpperDeltaDenominator(), 1);
        if (v->HasLowerDeltaDenominator()) t->setLowerDeltaDenominator(v->GetLowerDeltaDenominator(), 1);
        if (v->HasDualValueDenominator()) t->setDualValueDenominator(v->GetDualValueDenominator(), 1);
        if (v->HasDualUpperDeltaDenominator()) t->setDualUpperDeltaDenominator(v->GetDualUpperDeltaDenominator(), 1);
        if (v->HasDualLowerDeltaDenominator()) t->setDualLowerDeltaDenominator(v->GetDualLowerDeltaDenominator(), 1);
    }
    // The numerator has a meaning for angular dimensions only, and a full turn is left out. For
    // example, half a turn, about 3.14159, is written, while the same number on a linear dimension
    // is ignored.
    if (type == eAnn3DDimensionAngular && d->HasAngleNumerator() && d->GetAngleNumerator() != kFullTurn)
        t->setAngleNumerator(d->GetAngleNumerator(), 1);
    if (d->HasMajorAngle() && d->GetMajorAngle()) t->setMajorAngle(1, 0);
    if (d->HasFeatureOfSize() && d->GetFeatureOfSize()) t->setFeatureOfSize(1, 0);
    // The display is optional, so each later group of its values needs this test again; v does not
    // change between the groups.
    if (v) {
        if (AlignmentCode(v->GetAlignment(), code)) t->setAlignment(code, 1);
        if (Lookup(v->GetToleranceAngleFormat(), kAngleFormats, code)) t->setToleranceAngleFormat(code, 1);
        WriteDisplayForm(r, v, t);
        WriteToleranceTextFormat(*this, v, t);
        // Absent, the schema's default shows trailing zeros.
        if (v->HasToleranceTrailingZero() && v->GetToleranceTrailingZero() == 0) t->setToleranceTrailingZero(0, 1);
    }
    if (d->HasPatternCount()) t->setPatternCount(d->GetPatternCount(), 0);
    if (v) {
        // Present values are written both ways, true and false, and the comparison reduces them to
        // 1 or 0: anything but 1 becomes 0. Absent ones make no call.
        if (v->HasOrdinateBaselineZero()) t->setOrdinateBaselineZero(v->GetOrdinateBaselineZero() == 1 ? 1 : 0, 1);
        if (v->HasDualDimensionLineCenter())
            t->setDualDimensionLineCenter(v->GetDualDimensionLineCenter() == 1 ? 1 : 0, 1);
        if (v->GetReferenceContent() != eAnn3DReferenceContentEnumValueContent &&
            Lookup(v->GetReferenceContent(), kReferenceContents, code))
            t->setReferenceContent(code, 1);
        // The style text's result is not the dimension's.
        ConvertAddedText(v->GetStyleText(), [t](TvxPMIText*& made) { return t->addStyleText(made); });
    }
    // These texts belong to the definition, so they stand outside the display blocks and are
    // written for a dimension without a display as well.
    WritePlacedTexts(*this, r, d->GetReferenceTexts(), t, &TvxPMIDimension::addReferenceText,
                     &TvxPMIDimension::numReferenceText, &TvxPMIDimension::setReferenceTextPosition,
                     &TvxPMIDimension::addReferenceTextText);
    if (v) {
        // Absent, a space factor is the schema's 1.
        if (v->HasAppendedTextSpaceFactor() && Differs(v->GetAppendedTextSpaceFactor(), 1.0))
            t->setAppendedTextSpaceFactor(v->GetAppendedTextSpaceFactor(), 1);
        if (v->HasToleranceTextSpaceFactor() && Differs(v->GetToleranceTextSpaceFactor(), 1.0))
            t->setToleranceTextSpaceFactor(v->GetToleranceTextSpaceFactor(), 1);
    }
    // The chain runs from left to right: the toolkit's object is added only when the document has
    // a general tolerance, and the class is looked up only once that object exists. Where the
    // class has no code, the added object stays without one.
    TvxPMIDimensionGeneralToleranceISO* iso = nullptr;
    if (Ann3DDimensionGeneralToleranceISO* general = d->GetGeneralToleranceISO();
        general && t->addGeneralToleranceISO(iso) && iso && Lookup(general->GetToleranceClass(), kToleranceClasses, code))
        iso->setToleranceClass(code, 0);
    if (v && Lookup(v->GetZeroToleranceSign(), kZeroToleranceSigns, code)) t->setZeroToleranceSign(code, 1);
    return r;
}

// Follows the pattern of ConvertDimension with separate values for hole, shaft and pitch diameter.
// Lengths are not scaled to the part's units, and a refused setter is reported only for the
// tolerance display. ConvertParameterFitDesignation calls this first for the values it shares, so
// a change here changes its output too, provided its definition and entity pass both casts.
Result JTPMIWriterNew::ConvertFitDesignation(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* d = NxCast<FitDesignation>(definition);
    auto* t = TvxCast<TvxPMIFitDesignation>(entity);
    if (!d || !t) return r;
    auto* v = NxCast<FitDesignationDisplay>(display);
    int code = 0;

    // Values and deltas are written as the document gives them.
    if (d->HasValue()) t->setValue(d->GetValue(), 0);
    if (d->HasHoleUpperDelta()) t->setHoleUpperDelta(d->GetHoleUpperDelta(), 0);
    if (d->HasHoleLowerDelta()) t->setHoleLowerDelta(d->GetHoleLowerDelta(), 0);
    if (d->HasShaftUpperDelta()) t->setShaftUpperDelta(d->GetShaftUpperDelta(), 0);
    if (d->HasShaftLowerDelta()) t->setShaftLowerDelta(d->GetShaftLowerDelta(), 0);
    if (d->HasPitchDiameterUpperDelta()) t->setPitchDiameterUpperDelta(d->GetPitchDiameterUpperDelta(), 0);
    if (d->HasPitchDiameterLowerDelta()) t->setPitchDiameterLowerDelta(d->GetPitchDiameterLowerDelta(), 0);
    // Deviations are texts and go through TvxText, whereas the grades beside them are passed on as
    // the getters give them.
    if (d->HasHoleDeviation()) t->setHoleDeviation(TvxText(d->GetHoleDeviation()), 0);
    if (d->HasHoleGrade()) t->setHoleGrade(d->GetHoleGrade(), 0);
    if (d->HasShaftDeviation()) t->setShaftDeviation(TvxText(d->GetShaftDeviation()), 0);
    if (d->HasShaftGrade()) t->setShaftGrade(d->GetShaftGrade(), 0);
    if (d->HasPitchDiameterDeviation()) t->setPitchDiameterDeviation(TvxText(d->GetPitchDiameterDeviation()), 0);
    if (d->HasPitchDiameterGrade()) t->setPitchDiameterGrade(d->GetPitchDiameterGrade(), 0);
    WritePlacedTexts(*this, r, d->GetFitDesignationTexts(), t, &TvxPMIFitDesignation::addFitDesignationText,
                     &TvxPMIFitDesignation::numFitDesignationText, &TvxPMIFitDesignation::setFitDesignationTextPosition,
                     &TvxPMIFitDesignation::addFitDesignationTextText);
    if (d->HasManual() && d->GetManual()) t->setManual(1, 0);
    if (d->HasAllAround() && d->GetAllAround() == 1) t->setAllAround(1, 1);
    if (d->HasAllOver() && d->GetAllOver() == 1) t->setAllOver(1, 1);
    r.Merge(ConvertAddedText(d->GetValueText(), [t](TvxPMIText*& made) { return t->addValueText(made); }));
    if (v) {
        if (MapToleranceType(v->GetToleranceDisplay(), code))
            Check(r, t->setToleranceDisplay(code, 0), "tolerance display attribute");
        if (v->HasPrecision()) t->setPrecision(v->GetPrecision(), 0);
        if (v->HasTolerancePrecision()) t->setTolerancePrecision(v->GetTolerancePrecision(), 0);
        if (Lookup(v->GetZeroToleranceDisplay(), kZeroToleranceDisplays, code)) t->setZeroToleranceDisplay(code, 1);
        // The zero, tolerance and clearance switches are written whenever present, with the
        // document's own value, so an explicit false reaches the toolkit.
        if (v->HasValueLeadingZero()) t->setValueLeadingZero(v->GetValueLeadingZero(), 1);
        if (v->HasToleranceLeadingZero()) t->setToleranceLeadingZero(v->GetToleranceLeadingZero(), 1);
        if (v->HasValueTrailingZero()) t->setValueTrailingZero(v->GetValueTrailingZero(), 1);
        if (v->HasToleranceTrailingZero()) t->setToleranceTrailingZero(v->GetToleranceTrailingZero(), 1);
        if (v->HasDisplayTolerance()) t->setDisplayTolerance(v->GetDisplayTolerance(), 1);
        if (v->HasDisplayClearance()) t->setDisplayClearance(v->GetDisplayClearance(), 1);
        if (v->HasLimitFitSingleLine()) t->setLimitFitSingleLine(v->GetLimitFitSingleLine(), 1);
        // As with the reference display in ConvertDimension, a set value without a code becomes 0
        // and only Unset makes no call. This differs from the same property of a dimension, where
        // LimitFitTolerance and values without a code are left out.
        if (v->GetLimitFitOrder() != eAnn3DLimitFitOrderEnumUnset)
            t->setLimitFitOrder(Lookup(v->GetLimitFitOrder(), kLimitFitOrders, code) ? code : 0, 1);
        if (v->GetLimitFitParentheses() != eAnn3DLimitFitParenthesesEnumUnset)
            t->setLimitFitParentheses(Lookup(v->GetLimitFitParentheses(), kLimitFitParentheses, code) ? code : 0, 1);
        if (v->HasHorizontalLine() && !v->GetHorizontalLine()) t->setHorizontalLine(0, 1);
        if (AlignmentCode(v->GetAlignment(), code)) t->setAlignment(code, 1);
    }
    // ASME2003 causes no call, so in the output a document that names it cannot be told from one
    // without a standard. The radial type below is left out in the same way.
    if (d->GetStandard() != eAnn3DDimensionStandardTypeASME2003 && MapDimensionStandard(d->GetStandard(), code))
        t->setStandard(code, 0);
    if (d->GetType() != eAnn3DDimensionRadial && Lookup(d->GetType(), kDimensionTypes, code)) t->setType(code, 0);
    // The vector is passed on only after a successful read; otherwise the error is recorded and
    // the remaining values are still written.
    if (d->HasDirection()) {
        norix_api::Vector direction;
        if (ReadVector(r, d->GetDirection(direction), "direction attribute"))
            t->setDirection(direction.x, direction.y, direction.z, 0);
    }
    if (d->HasReference() && d->GetReference()) t->setIsReference(1, 0);
    if (Lookup(d->GetOrigin(), kOrigins, code)) t->setOrigin(code, 0);
    if (d->HasPatternCount()) t->setPatternCount(d->GetPatternCount(), 0);
    if (d->HasStatistical()) t->addStatistical(0);
    if (d->HasFreeState()) t->addFreeState(0);
    if (v) {
        // Two styles are left out: None, as for a dimension, and also Radial, which
        // ConvertDimension does write when the table has a code for it.
        if (v->GetStyle() != eAnn3DDimensionStyleRadial && v->GetStyle() != eAnn3DDimensionStyleNone &&
            Lookup(v->GetStyle(), kDimensionStyles, code))
            t->setStyle(code, 1);
        if (v->HasUnitText() && v->GetUnitText()) t->setUnitText(1, 1);
        // Middle is the one alignment written, as 0; other values make no call.
        if (v->GetLimitFitAlignment() == eAnn3DFitDesignationAlignmentEnumMiddle) t->setLimitFitAlignment(0, 1);
        if (Lookup(v->GetDimensionLineSplit(), kDimensionLineSplits, code)) t->setDimensionLineSplit(code, 1);
    }
    if (d->HasNotToScale() && d->GetNotToScale()) t->setNotToScale(1, 0);
    if (v) {
        // A reference display without a code is left out here, whereas ConvertDimension writes 0
        // for it.
        if (Lookup(v->GetReferenceDisplay(), kReferenceDisplays, code)) t->setReferenceDisplay(code, 1);
        if (PositionCode(v->GetDiameterPlacement(), code)) t->setDiameterPlacement(code, 1);
        if (PositionCode(v->GetRadialPlacement(), code)) t->setRadialPlacement(code, 1);
        if (PositionCode(v->GetLinearPlacement(), code)) t->setLinearPlacement(code, 1);
        if (v->GetLimitDisplay() == eAnn3DLimitDisplayEnumLimitFit) t->setLimitDisplay(1, 1);
        WriteDisplayForm(r, v, t);
        WriteToleranceTextFormat(*this, v, t);
    }
    if (d->GetFeatureOfSize() == 1) t->setFeatureOfSize(1, 0);
    return r;
}

// Writes the fit designation's shared values first and then adds the parameter that sets this kind
// apart. Unlike the other conversions here, it needs a display: without one nothing is written,
// not even the values of the definition.
Result JTPMIWriterNew::ConvertParameterFitDesignation(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* d = NxCast<ParameterFitDesignation>(definition);
    auto* t = TvxCast<TvxPMIParameterFitDesignation>(entity);
    // A callout's member without a display is reported where the callout is written.
    if (!d || !t || !display) return r;
    ConvertFitDesignation(definition, display, entity);
    // The -1 stands for "no parameter" in both cases: it stays when the parameter is unset, as the
    // map is then not called, and the map gives it back for a value outside its range. Diameter
    // has code 0, so the test below must compare with -1 and not with zero.
    int code = -1;
    if (d->GetParameter() != eAnn3DDimensionParameterEnumUnset) MapDimensionParameter(d->GetParameter(), code);
    if (code != -1) t->setParameter(code, 1);
    return r;
}

// Writes the first vertical, the first horizontal and the combined direction through one local
// helper, then the condition's own values. The display adds just the reference line switch, so it
// may be null.
Result JTPMIWriterNew::ConvertEdgeCondition(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* d = NxCast<EdgeCondition>(definition);
    auto* t = TvxCast<TvxPMIEdgeCondition>(entity);
    if (!d || !t) return r;
    // The toolkit holds one direction of each kind.
    auto direction = [&](Ann3DEdgeConditionDirection* from, size_t count, auto add, const char* kind) {
        // The error tells of directions that are dropped, and the first is still written: with
        // three verticals, one error is added and the other two are left out.
        if (count > 1)
            r.AddError(6, 1, String("Only the first ") + kind + " direction of edge condition " + d->GetId() +
                                 " is written");
        TvxPMIEdgeConditionDirection* to = nullptr;
        // The toolkit's direction is added only when the document has one, so a missing kind
        // leaves no empty direction behind. Errors from the limits are merged into the condition's
        // result.
        if (from && (t->*add)(to) && to) r.Merge(ConvertEdgeConditionLimits(from, to));
    };
    direction(d->GetVertical(0), d->NumberOfVerticals(), &TvxPMIEdgeCondition::addVertical, "vertical");
    direction(d->GetHorizontal(0), d->NumberOfHorizontals(), &TvxPMIEdgeCondition::addHorizontal, "horizontal");
    // The document gives a single combined direction, not a list. The count of 0 keeps the "only
    // the first" error from being raised for it, and whether it is written depends on the pointer
    // alone.
    direction(d->GetVerticalHorizontal(), 0, &TvxPMIEdgeCondition::addVerticalHorizontal, "vertical-horizontal");
    if (d->GetAllAround() != 0) t->setAllAround(1, 1);
    int code = 0;
    // An arrow terminator is left out, as is any terminator without a code.
    if (d->GetTerminator() != eAnn3DEdgeConditionTerminatorEnumArrow && Lookup(d->GetTerminator(), kTerminators, code))
        t->setTerminator(code, 0);
    auto* v = NxCast<EdgeConditionDisplay>(display);
    // Only an explicit 0 is written; any other value makes no call.
    if (v && v->GetExtendedReferenceLine() == 0) t->setExtendedReferenceLine(0, 1);
    return r;
}

// Copies the limits of one direction as texts, in the order the document lists them.
// ConvertEdgeCondition calls it once for each direction the toolkit has made.
Result JTPMIWriterNew::ConvertEdgeConditionLimits(Ann3DEdgeConditionDirection* direction,
                                                  TvxPMIEdgeConditionDirection* target)
{
    Result r;
    if (!direction || !target) return r;
    const norix_api::Array<StringField*> limits = direction->GetLimits();
    // Both bounds are needed: a direction with one limit adds one, and an empty list adds none and
    // raises no error. With five limits, those at index 0 and 1 are written and the error below
    // names 5.
    for (size_t i = 0; i < limits.Count() && i < 2; ++i) {
        String text;
        // The result is not tested, so a limit is added for each entry whatever its content gives,
        // and the second limit does not move into the first one's place.
        limits[i]->GetContent(text);
        target->addLimit(TvxText(text), 0);
    }
    if (limits.Count() > 2)
        r.AddError(6, 1, String("Only the first two limits of an edge condition direction are written, not ") +
                             String(std::to_string(limits.Count())));
    return r;
}

}  // namespace morvane
