#pragma once

// The toolkit's codes of the enumerations of dimensions, fit designations and their
// kin: one table per enumeration, which the PMI writer reads from value to code and the
// JT PMI reader from code to value. Where a road leaves a value out, it says so where
// it reads the table.

#include <cstddef>

#include "norix60/Model.h"

namespace morvane::dimension_codes {

template <class V>
struct Code {
    V value;
    int code;
};

// The code of value; false (code untouched) for a value the table does not list.
template <class E, class V, std::size_t N>
bool Lookup(const E& value, const Code<V> (&table)[N], int& code)
{
    for (const Code<V>& row : table)
        if (value == row.value) {
            code = row.code;
            return true;
        }
    return false;
}

// The value of a code; false (value untouched) for a code the table does not list.
template <class V, std::size_t N>
bool ValueOf(int code, const Code<V> (&table)[N], V& value)
{
    for (const Code<V>& row : table)
        if (code == row.code) {
            value = row.value;
            return true;
        }
    return false;
}

// The word of a placement or text position code (0 "before" to 3 "after"), "unset"
// for any other.
inline const char* PositionWord(int code)
{
    static const char* const kWords[] = {"before", "above", "below", "after"};
    return code >= 0 && code < 4 ? kWords[code] : "unset";
}

// An alignment: bottom 1, any other set value but middle -1; middle and unset have
// none.
inline bool AlignmentCode(norix60::eAnn3DFitDesignationAlignmentEnum alignment, int& code)
{
    if (alignment == norix60::eAnn3DFitDesignationAlignmentEnumUnset ||
        alignment == norix60::eAnn3DFitDesignationAlignmentEnumMiddle)
        return false;
    code = alignment == norix60::eAnn3DFitDesignationAlignmentEnumBottom ? 1 : -1;
    return true;
}

// The alignment of a toolkit code: 0 middle, 1 bottom, any other none.
inline norix60::eAnn3DFitDesignationAlignmentEnumValue AlignmentOf(int code)
{
    return code == 0   ? norix60::eAnn3DFitDesignationAlignmentEnumMiddle
           : code == 1 ? norix60::eAnn3DFitDesignationAlignmentEnumBottom
                       : norix60::eAnn3DFitDesignationAlignmentEnumUnset;
}

using namespace norix60;

inline constexpr Code<eAnn3DDimensionStandardTypeValue> kStandards[] = {
    {eAnn3DDimensionStandardTypeASME, 0},     {eAnn3DDimensionStandardTypeJIS, 1},
    {eAnn3DDimensionStandardTypeISO, 2},      {eAnn3DDimensionStandardTypeBS, 3},
    {eAnn3DDimensionStandardTypeANSI, 4},     {eAnn3DDimensionStandardTypeASME2003, 5},
    {eAnn3DDimensionStandardTypeDIN, 6},      {eAnn3DDimensionStandardTypeGMAddendum, 7},
    {eAnn3DDimensionStandardTypeASME2009, 8}, {eAnn3DDimensionStandardTypeGB, 9},
};
inline constexpr Code<eAnn3DDimensionToleranceValue> kToleranceDisplays[] = {
    {eAnn3DDimensionToleranceLowerLimit1, 0},     {eAnn3DDimensionToleranceBilateral, 1},
    {eAnn3DDimensionToleranceUpperLimit1, 2},     {eAnn3DDimensionToleranceUpperLimit2, 3},
    {eAnn3DDimensionToleranceEqualBilateral, 4},  {eAnn3DDimensionToleranceLowerLimit2, 5},
    {eAnn3DDimensionToleranceUpperUnilateral, 6}, {eAnn3DDimensionToleranceLowerUnilateral, 7},
};
inline constexpr Code<eAnn3DDimensionValue> kDimensionTypes[] = {
    {eAnn3DDimensionCurveLength, 0}, {eAnn3DDimensionLinear, 1}, {eAnn3DDimensionAngular, 2},
    {eAnn3DDimensionRadial, 3},
};
inline constexpr Code<eAnn3DDimensionOriginValue> kOrigins[] = {
    {eAnn3DDimensionOriginFirst, 0}, {eAnn3DDimensionOriginSecond, 1},
};
inline constexpr Code<eAnn3DDimensionCausalityValue> kCausalities[] = {
    {eAnn3DDimensionCausalityKey, 0},        {eAnn3DDimensionCausalityFunctional, 1},
    {eAnn3DDimensionCausalityReference, 2},  {eAnn3DDimensionCausalityAssociated, 3},
    {eAnn3DDimensionCausalityPmi, 4},
};
// The writer leaves None out.
inline constexpr Code<eAnn3DDimensionStyleValue> kDimensionStyles[] = {
    {eAnn3DDimensionStyleLinearDiametral, 0},    {eAnn3DDimensionStyleRadial, 1},
    {eAnn3DDimensionStyleControlledRadial, 2},   {eAnn3DDimensionStyleDiametral, 3},
    {eAnn3DDimensionStyleLimits, 4},             {eAnn3DDimensionStyleOrdinate, 5},
    {eAnn3DDimensionStyleSphericalRadial, 6},    {eAnn3DDimensionStyleSphericalDiametral, 7},
    {eAnn3DDimensionStyleNarrow, 8},             {eAnn3DDimensionStyleNone, 9},
};
inline constexpr Code<eAnn3DAngleFormatValue> kAngleFormats[] = {
    {eAnn3DAngleFormatDegrees, 0}, {eAnn3DAngleFormatSeconds, 1}, {eAnn3DAngleFormatMinutes, 2},
    {eAnn3DAngleFormatWholeDegrees, 3},
};
inline constexpr Code<eAnn3DDimensionDualValue> kDualTypes[] = {
    {eAnn3DDimensionDualPositional, 0}, {eAnn3DDimensionDualBracket, 1}, {eAnn3DDimensionDualLineSeparated, 2},
};
inline constexpr Code<eAnn3DDimReferenceDisplayValue> kReferenceDisplays[] = {
    {eAnn3DDimReferenceDisplayParenthesis, 0}, {eAnn3DDimReferenceDisplayReference, 1},
    {eAnn3DDimReferenceDisplayMatched, 2},
};
inline constexpr Code<eAnn3DDimensionZeroToleranceDisplayValue> kZeroToleranceDisplays[] = {
    {eAnn3DDimensionZeroToleranceDisplayDisplayZero, 0}, {eAnn3DDimensionZeroToleranceDisplayBlank, 1},
    {eAnn3DDimensionZeroToleranceDisplaySuppressTrailingZero, 2}, {eAnn3DDimensionZeroToleranceDisplayOmit, 3},
};
// The writer leaves ValueLimitFitTolerance out (a fit designation writes 0 for it).
inline constexpr Code<eAnn3DLimitFitOrderEnumValue> kLimitFitOrders[] = {
    {eAnn3DLimitFitOrderEnumValueLimitFitTolerance, 0}, {eAnn3DLimitFitOrderEnumToleranceValueLimitFit, 1},
    {eAnn3DLimitFitOrderEnumValueToleranceLimitFit, 2},
};
// The writer leaves None out (a fit designation writes 0 for it).
inline constexpr Code<eAnn3DLimitFitParenthesesEnumValue> kLimitFitParentheses[] = {
    {eAnn3DLimitFitParenthesesEnumNone, 0},     {eAnn3DLimitFitParenthesesEnumValueLimitFit, 1},
    {eAnn3DLimitFitParenthesesEnumLimitFit, 2}, {eAnn3DLimitFitParenthesesEnumTolerance, 3},
};
// The writer leaves Full out.
inline constexpr Code<eAnn3DFractionSizeEnumValue> kFractionSizes[] = {
    {eAnn3DFractionSizeEnumFull, 0}, {eAnn3DFractionSizeEnumTwoThirds, 1}, {eAnn3DFractionSizeEnumThreeQuarters, 2},
};
// Horizontal is the toolkit's default: written by no code, read from any other.
inline constexpr Code<eAnn3DTextOrientationEnumValue> kTextOrientations[] = {
    {eAnn3DTextOrientationEnumAligned, 1}, {eAnn3DTextOrientationEnumAbove, 2},
    {eAnn3DTextOrientationEnumPerpendicular, 3}, {eAnn3DTextOrientationEnumUserDefined, 4},
};
// Above the stub is the toolkit's default: written by no code, read from any other.
inline constexpr Code<eAnn3DTextLeaderPositionEnumValue> kTextLeaderPositions[] = {
    {eAnn3DTextLeaderPositionEnumNone, 0}, {eAnn3DTextLeaderPositionEnumAboveLeader, 1},
    {eAnn3DTextLeaderPositionEnumAfterLeader, 2}, {eAnn3DTextLeaderPositionEnumAfterStub, 4},
};
inline constexpr Code<eAnn3DInspectionDisplayEnumValue> kInspectionDisplays[] = {
    {eAnn3DInspectionDisplayEnumBefore, 2}, {eAnn3DInspectionDisplayEnumAfter, 3},
    {eAnn3DInspectionDisplayEnumBeforeAfter, 4}, {eAnn3DInspectionDisplayEnumAll, 5},
};
// The writer leaves the value itself out.
inline constexpr Code<eAnn3DReferenceContentEnumValue> kReferenceContents[] = {
    {eAnn3DReferenceContentEnumValueContent, 0}, {eAnn3DReferenceContentEnumPrefix, 1},
    {eAnn3DReferenceContentEnumTolerance, 2},
};
inline constexpr Code<eAnn3DDimensionToleranceClassISOEnumValue> kToleranceClasses[] = {
    {eAnn3DDimensionToleranceClassISOEnumFine, 0}, {eAnn3DDimensionToleranceClassISOEnumMedium, 1},
    {eAnn3DDimensionToleranceClassISOEnumCoarse, 2}, {eAnn3DDimensionToleranceClassISOEnumVeryCoarse, 3},
};
inline constexpr Code<eAnn3DZeroToleranceSignEnumValue> kZeroToleranceSigns[] = {
    {eAnn3DZeroToleranceSignEnumNone, 0}, {eAnn3DZeroToleranceSignEnumPlus, 1}, {eAnn3DZeroToleranceSignEnumMinus, 2},
};
inline constexpr Code<eAnn3DDimensionLineSplitEnumValue> kDimensionLineSplits[] = {
    {eAnn3DDimensionLineSplitEnumLimitFit, 1}, {eAnn3DDimensionLineSplitEnumValueLimitFit, 2},
};
// The writer leaves the plain arrow out.
inline constexpr Code<eAnn3DEdgeConditionTerminatorEnumValue> kTerminators[] = {
    {eAnn3DEdgeConditionTerminatorEnumArrow, 1}, {eAnn3DEdgeConditionTerminatorEnumArrowExternal, 2},
    {eAnn3DEdgeConditionTerminatorEnumArrowInternal, 3},
};
// The writer leaves Symbol out.
inline constexpr Code<eAnn3DChamferDisplayTypeEnumValue> kChamferDisplayTypes[] = {
    {eAnn3DChamferDisplayTypeEnumSize, 1}, {eAnn3DChamferDisplayTypeEnumSizeAngle, 2},
    {eAnn3DChamferDisplayTypeEnumAngleSize, 3},
};
// The writer leaves Perpendicular out.
inline constexpr Code<eAnn3DChamferLeaderTypeEnumValue> kChamferLeaderTypes[] = {
    {eAnn3DChamferLeaderTypeEnumParallel, 1}, {eAnn3DChamferLeaderTypeEnumLinear, 2},
};
// The writer leaves Prefix out.
inline constexpr Code<eAnn3DChamferSymbolTypeEnumValue> kChamferSymbolTypes[] = {
    {eAnn3DChamferSymbolTypeEnumNone, 0}, {eAnn3DChamferSymbolTypeEnumSuffix, 2},
};

// The writer leaves Circle out.
inline constexpr Code<eAnn3DBalloonShapeEnumValue> kBalloonShapes[] = {
    {eAnn3DBalloonShapeEnumCircle, 1},         {eAnn3DBalloonShapeEnumDividedCircle, 2},
    {eAnn3DBalloonShapeEnumTriangleDown, 3},   {eAnn3DBalloonShapeEnumTriangleUp, 4},
    {eAnn3DBalloonShapeEnumSquare, 5},         {eAnn3DBalloonShapeEnumDividedSquare, 6},
    {eAnn3DBalloonShapeEnumHexagon, 7},        {eAnn3DBalloonShapeEnumDividedHexagon, 8},
    {eAnn3DBalloonShapeEnumQuadrantCircle, 9}, {eAnn3DBalloonShapeEnumRoundedBox, 10},
    {eAnn3DBalloonShapeEnumUnderline, 11},
};
// The writer leaves the plain leader out.
inline constexpr Code<eAnn3DBalloonLeaderEnumValue> kBalloonLeaders[] = {
    {eAnn3DBalloonLeaderEnumPlain, 1}, {eAnn3DBalloonLeaderEnumExtension, 2}, {eAnn3DBalloonLeaderEnumWithoutStub, 3},
};
inline constexpr Code<eAnn3DBundleOrDressingNoteValue> kBundleNoteTypes[] = {
    {eAnn3DBundleOrDressingNoteBundleNote, 0}, {eAnn3DBundleOrDressingNoteDressingNote, 1},
};
inline constexpr Code<eAnn3DCenterlineEnumValue> kCenterlineTypes[] = {
    {eAnn3DCenterlineEnumCenterline2D, 0},           {eAnn3DCenterlineEnumCenterline3D, 1},
    {eAnn3DCenterlineEnumCentermark, 2},             {eAnn3DCenterlineEnumCircularCenterline, 3},
    {eAnn3DCenterlineEnumBoltCircleCenterline, 4},   {eAnn3DCenterlineEnumSymmetricCenterline, 5},
    {eAnn3DCenterlineEnumOffsetCenterpoint, 6},
};
inline constexpr Code<eAnn3DCircularCenterlineMethodEnumValue> kCircularCenterlineMethods[] = {
    {eAnn3DCircularCenterlineMethodEnumCenter, 0}, {eAnn3DCircularCenterlineMethodEnumPoints, 1},
};
inline constexpr Code<eAnn3DCenterlineDisplayEnumValue> kCenterlineDisplays[] = {
    {eAnn3DCenterlineDisplayEnumNone, 0}, {eAnn3DCenterlineDisplayEnumCenterline, 1},
    {eAnn3DCenterlineDisplayEnumCenterlineWithExtension, 2}, {eAnn3DCenterlineDisplayEnumCenterpoint, 3},
};

}  // namespace morvane::dimension_codes
