/*
 * Lists the data of dimensions, fit designations, edge conditions and centrelines as macros, from
 * which the CLASS lines make types with stored fields and accessors. A field list says what is
 * stored; the matching extras add calls that make held objects or reshape arguments. Written text
 * sits several steps down: a dimension appends a placed-text entry, the entry's position and
 * TvxPMIText are filled by its index, and the string goes into the items of that text. Callouts
 * make and hold parameter objects that share their own base class. In the class list a base or
 * held class stands before the class that uses it, an order new lines must keep.
 */
#pragma once

// PMI family: dimensions and what is written beside them (callouts and their
// parameters, chamfers, fit designations, edge conditions, centrelines), and the texts
// placed beside a dimension, which datum feature symbols and welds use too.
//
// A dimension's lists of placed texts (its own, dual and reference texts) are
// addressed by their position: addX() appends one, setXPosition(i, code, visibility)
// and addXText(i, text) fill the i-th, numX(count), getXPosition(i, code) and
// getXText(i, text) read it back. A dimension's other texts (value, dual value, style
// and chamfer symbol texts, the tolerance's text format) are one each: addX(made) gives
// a new one in place of the one held; its dual unit's symbol texts are a list.

#define TVX_CLASSES_PMI_DIMENSIONS(CLASS)                                                                \
    CLASS(TvxPMIDimensionText, TvxRefCounted, 340, TVX_FIELDS_TvxPMIDimensionText,                      \
          TVX_EXTRAS_TvxPMIDimensionText)                                                                \
    CLASS(TvxPMIDimensionGeneralToleranceISO, TvxRefCounted, 341,                                        \
          TVX_FIELDS_TvxPMIDimensionGeneralToleranceISO, TVX_NONE)                                       \
    CLASS(TvxPMIEdgeConditionDirection, TvxRefCounted, 342, TVX_FIELDS_TvxPMIEdgeConditionDirection,     \
          TVX_NONE)                                                                                      \
    CLASS(TvxPMIDimension, TvxPMIAnnotation, 124, TVX_FIELDS_TvxPMIDimension, TVX_EXTRAS_TvxPMIDimension) \
    CLASS(TvxPMIParameterDimension, TvxPMIDimension, 166, TVX_FIELDS_TvxPMIParameterDimension, TVX_NONE) \
    CLASS(TvxPMICalloutDimension, TvxPMIDimension, 165, TVX_FIELDS_TvxPMICalloutDimension,                \
          TVX_EXTRAS_TvxPMICalloutDimension)                                                             \
    CLASS(TvxPMIChamfer, TvxPMIDimension, 167, TVX_FIELDS_TvxPMIChamfer, TVX_EXTRAS_TvxPMIChamfer)        \
    CLASS(TvxPMIFitDesignation, TvxPMIAnnotation, 161, TVX_FIELDS_TvxPMIFitDesignation,                   \
          TVX_EXTRAS_TvxPMIFitDesignation)                                                               \
    CLASS(TvxPMIParameterFitDesignation, TvxPMIFitDesignation, 283,                                      \
          TVX_FIELDS_TvxPMIParameterFitDesignation, TVX_NONE)                                            \
    CLASS(TvxPMICalloutFitDesignation, TvxPMIFitDesignation, 284, TVX_FIELDS_TvxPMICalloutFitDesignation, \
          TVX_EXTRAS_TvxPMICalloutFitDesignation)                                                        \
    CLASS(TvxPMIEdgeCondition, TvxPMIAnnotation, 286, TVX_FIELDS_TvxPMIEdgeCondition,                     \
          TVX_EXTRAS_TvxPMIEdgeCondition)                                                                \
    CLASS(TvxPMICenterline, TvxPMIAnnotation, 160, TVX_FIELDS_TvxPMICenterline, TVX_EXTRAS_TvxPMICenterline)

// A text placed before, above, below or after a dimension (positions 0 to 3), and
// the text it shows.
#define TVX_FIELDS_TvxPMIDimensionText(F) \
    F(PVAL, int, Position)                \
    F(REF, TvxPMIText, Text)

// Gives addText(made), by which the entry makes the TvxPMIText it holds. A second call puts a new
// text in place of the first, so a pointer kept from the first call no longer reaches what the
// entry shows. TVX_MAKE_MEMBER is defined in PMIDisplay.h, which PMI.h includes after this header;
// that works because a macro body is expanded where it is used, not where it is defined. The class
// list must therefore not be expanded before PMIDisplay.h is in.
#define TVX_EXTRAS_TvxPMIDimensionText() TVX_MAKE_MEMBER(TvxPMIText, Text)

// One code in an object of its own, which a dimension holds in its GeneralToleranceISO field.
// Setting it takes two steps: addGeneralToleranceISO(made) on the dimension, then
// setToleranceClass(code, visibility) on the object that comes back. The base is TvxRefCounted, so
// the object has none of the id, CAD type and name that PMI entities have.
#define TVX_FIELDS_TvxPMIDimensionGeneralToleranceISO(F) F(PVAL, int, ToleranceClass)

// The limits of an edge condition's direction, texts in order.
#define TVX_FIELDS_TvxPMIEdgeConditionDirection(F) F(PVALS, TvxString, Limit)

// Lengths (value, deltas) are in the part's units, angles in radians.
#define TVX_FIELDS_TvxPMIDimension(F)                  \
    F(REFS, TvxPMIDimensionText, DimensionText)        \
    F(REFS, TvxPMIDimensionText, DualDimensionText)    \
    F(REFS, TvxPMIDimensionText, ReferenceText)        \
    F(PVAL, int, Statistical)                          \
    F(PVAL, int, FreeState)                            \
    F(PVAL, int, Standard)                             \
    F(PVAL, int, Type)                                 \
    F(PXYZ, double, Direction)                         \
    F(PVAL, int, Basic)                                \
    F(PVAL, int, IsReference)                          \
    F(PVAL, int, Origin)                               \
    F(PVAL, int, Causality)                            \
    F(PVAL, double, Value)                             \
    F(PVAL, double, UpperDelta)                        \
    F(PVAL, double, LowerDelta)                        \
    F(PVAL, int, Grade)                                \
    F(PVAL, TvxString, Deviation)                      \
    F(PVAL, int, PitchDiaGrade)                        \
    F(PVAL, TvxString, PitchDiaDeviation)              \
    F(PVAL, int, FitGrade)                             \
    F(PVAL, int, ThreadClass)                          \
    F(PVAL, int, Projected)                            \
    F(PVAL, int, Documentation)                        \
    F(PVAL, int, NotToScale)                           \
    F(PVAL, int, Manual)                               \
    F(PVAL, int, AllAround)                            \
    F(PVAL, int, AllOver)                              \
    F(PVAL, int, ToleranceDisplay)                     \
    F(PVAL, int, Style)                                \
    F(PVAL, int, UnitText)                             \
    F(PVAL, int, Precision)                            \
    F(PVAL, int, AngleFormat)                          \
    F(PVAL, int, TolerancePrecision)                   \
    F(PVAL, TvxString, DualUnit)                       \
    F(PVAL, TvxString, DualUnits)                      \
    F(PVAL, int, DualType)                             \
    F(PVAL, int, DualPlacement)                        \
    F(PVAL, int, DualUnitText)                         \
    F(PVAL, int, DualPrecision)                        \
    F(PVAL, int, DualTolerancePrecision)               \
    F(PVAL, int, ReferenceDisplay)                     \
    F(PVAL, int, StatisticalPlacement)                 \
    F(PVAL, int, DiameterPlacement)                    \
    F(PVAL, int, RadialPlacement)                      \
    F(PVAL, int, LinearPlacement)                      \
    F(PVAL, int, ZeroToleranceDisplay)                 \
    F(PVAL, int, DimensionLeadingZero)                 \
    F(PVAL, int, ToleranceLeadingZero)                 \
    F(PVAL, int, DimensionTrailingZero)                \
    F(PVAL, int, ToleranceTrailingZero)                \
    F(PVAL, int, LimitFitOrder)                        \
    F(PVAL, int, LimitFitParentheses)                  \
    F(PVAL, int, LimitDisplay)                         \
    F(PVAL, int, Fraction)                             \
    F(PVAL, int, FractionSize)                         \
    F(PVAL, int, ValueDenominator)                     \
    F(PVAL, int, UpperDeltaDenominator)                \
    F(PVAL, int, LowerDeltaDenominator)                \
    F(PVAL, int, DualValueDenominator)                 \
    F(PVAL, int, DualUpperDeltaDenominator)            \
    F(PVAL, int, DualLowerDeltaDenominator)            \
    F(PVAL, double, AngleNumerator)                    \
    F(PVAL, int, MajorAngle)                           \
    F(PVAL, int, FeatureOfSize)                        \
    F(PVAL, int, TextOrientationType)                  \
    F(PVAL, int, DimensionLineTrim)                    \
    F(PVAL, int, DimensionLineBetweenArrows)           \
    F(PVAL, int, TextLeaderPosition)                   \
    F(PVAL, double, NarrowOffset)                      \
    F(PVAL, double, NarrowLeaderAngle)                 \
    F(PVAL, int, SingleSided)                          \
    F(PVAL, int, SingleSideFirst)                      \
    F(PVAL, double, SingleSideLength)                  \
    F(PVAL, int, Alignment)                            \
    F(PVAL, int, ToleranceAngleFormat)                 \
    F(PXYZ, double, FoldLocation)                      \
    F(PVAL, int, Inspection)                           \
    F(PVAL, int, InspectionDisplay)                    \
    F(PVAL, int, PatternCount)                         \
    F(PVAL, int, OrdinateBaselineZero)                 \
    F(PVAL, int, DualDimensionLineCenter)              \
    F(PVAL, int, ReferenceContent)                     \
    F(PVAL, double, AppendedTextSpaceFactor)           \
    F(PVAL, double, ToleranceTextSpaceFactor)          \
    F(REF, TvxPMIDimensionGeneralToleranceISO, GeneralToleranceISO) \
    F(PVAL, int, ZeroToleranceSign)                    \
    F(REF, TvxPMIText, ValueText)                      \
    F(REF, TvxPMIText, DualValueText)                  \
    F(REF, TvxPMIText, StyleText)                      \
    F(REFS, TvxPMIText, DualUnitSymbols)               \
    F(REF, TvxPMITextFormat, ToleranceTextFormat)

// Declares the six calls for one list of placed texts. Name is pasted into each, so DimensionText
// gives addDimensionText(), setDimensionTextPosition() and, with the word doubled,
// addDimensionTextText(). To write "2X" before a dimension, append an entry, set position code 0
// at its index, take its TvxPMIText from addDimensionTextText and call addItem(item, "2X",
// visibility) on that. The index picks the entry in the list; the code says where it stands beside
// the dimension. These are declarations, so a use with a new Name needs its own six bodies. The
// generated count of a REFS field ends in an extra s, which keeps it apart from
// numDimensionText(count).
#define TVX_POSITIONED_TEXTS(Name)                                                  \
    int add##Name();                                                           \
    int set##Name##Position(int index, int code, int visibility);             \
    int add##Name##Text(int index, TvxPMIText*& text);                        \
    int num##Name(int& count) const;                                           \
    int get##Name##Position(int index, int& code) const;                      \
    int get##Name##Text(int index, TvxPMIText*& text) const;

// The statistical and free-state markers are added, not set.
#define TVX_EXTRAS_TvxPMIDimension()                                            \
    TVX_POSITIONED_TEXTS(DimensionText)                                            \
    TVX_POSITIONED_TEXTS(DualDimensionText)                                        \
    TVX_POSITIONED_TEXTS(ReferenceText)                                            \
    int addStatistical(int visibility) { return setStatistical(1, visibility); } \
    int addFreeState(int visibility) { return setFreeState(1, visibility); }   \
    int addGeneralToleranceISO(TvxPMIDimensionGeneralToleranceISO*& made);     \
    TVX_MAKE_MEMBER(TvxPMIText, ValueText)                                     \
    TVX_MAKE_MEMBER(TvxPMIText, DualValueText)                                 \
    TVX_MAKE_MEMBER(TvxPMIText, StyleText)                                     \
    TVX_MAKE_MEMBER(TvxPMITextFormat, ToleranceTextFormat)                     \
    int addDualUnitSymbol(TvxPMIText*& text);                                  \
    int numDualUnitSymbol(int& count) const;                                   \
    int getDualUnitSymbol(int index, TvxPMIText*& text) const;

// Adds one integer to a full dimension, so a parameter carries its own value, deltas, grades and
// texts through the inherited fields. The name Parameter means something else on
// TvxPMICalloutDimension, where it is the list of these objects: getParameter there takes an index
// and gives a pointer, here it gives the integer.
#define TVX_FIELDS_TvxPMIParameterDimension(F) F(PVAL, int, Parameter)

// A callout holds its parameter dimensions; addParameterDimension makes one.
#define TVX_FIELDS_TvxPMICalloutDimension(F)                   \
    F(PVAL, double, ParameterLineFactor)                       \
    F(PVAL, double, ParameterSpaceFactor)                      \
    F(REFS, TvxPMIParameterDimension, Parameter)

// Returns the new parameter itself, unlike the add calls around it, which return an int and hand
// the object out through a reference argument. The callout holds the parameter in its Parameter
// list, and repeated calls make further ones instead of replacing the first.
// TvxPMIParameterDimension has its CLASS line before the callout's, so the type is known when this
// declaration is expanded.
#define TVX_EXTRAS_TvxPMICalloutDimension() TvxPMIParameterDimension* addParameterDimension();

// A chamfer is a dimension with these fields added, so its value, tolerances and placed texts come
// from TvxPMIDimension. ChamferSymbolType and ChamferSymbol are stored apart: the first is a code,
// the second a TvxPMIText object that the chamfer makes when addChamferSymbol is called.
// ChamferSpacing is likewise a field of its own, beside the inherited AppendedTextSpaceFactor and
// ToleranceTextSpaceFactor.
#define TVX_FIELDS_TvxPMIChamfer(F)             \
    F(PVAL, int, ChamferDisplayType)            \
    F(PVAL, int, ChamferLeaderType)             \
    F(PVAL, int, ChamferSymbolType)             \
    F(PVAL, int, ChamferSeparatorCapital)       \
    F(PVAL, double, ChamferSpacing)             \
    F(REF, TvxPMIText, ChamferSymbol)

// Gives addChamferSymbol(made), which hands out the text to fill, for example with addItem(item,
// "C", visibility). Keep the order make, then fill: calling it again replaces the held text, and
// items added to the earlier one do not move over. The inherited addValueText and addStyleText
// work on other fields and leave this one alone.
#define TVX_EXTRAS_TvxPMIChamfer() TVX_MAKE_MEMBER(TvxPMIText, ChamferSymbol)

// Values and deltas are as the document gives them (they are not in the part's units).
#define TVX_FIELDS_TvxPMIFitDesignation(F)               \
    F(PVAL, double, Value)                               \
    F(PVAL, double, HoleUpperDelta)                      \
    F(PVAL, double, HoleLowerDelta)                      \
    F(PVAL, double, ShaftUpperDelta)                     \
    F(PVAL, double, ShaftLowerDelta)                     \
    F(PVAL, double, PitchDiameterUpperDelta)             \
    F(PVAL, double, PitchDiameterLowerDelta)             \
    F(PVAL, TvxString, HoleDeviation)                    \
    F(PVAL, int, HoleGrade)                              \
    F(PVAL, TvxString, ShaftDeviation)                   \
    F(PVAL, int, ShaftGrade)                             \
    F(PVAL, TvxString, PitchDiameterDeviation)           \
    F(PVAL, int, PitchDiameterGrade)                     \
    F(REFS, TvxPMIDimensionText, FitDesignationText)     \
    F(PVAL, int, Manual)                                 \
    F(PVAL, int, AllAround)                              \
    F(PVAL, int, AllOver)                                \
    F(PVAL, int, ToleranceDisplay)                       \
    F(PVAL, int, Precision)                              \
    F(PVAL, int, TolerancePrecision)                     \
    F(PVAL, int, ZeroToleranceDisplay)                   \
    F(PVAL, int, ValueLeadingZero)                       \
    F(PVAL, int, ToleranceLeadingZero)                   \
    F(PVAL, int, ValueTrailingZero)                      \
    F(PVAL, int, ToleranceTrailingZero)                  \
    F(PVAL, int, DisplayTolerance)                       \
    F(PVAL, int, DisplayClearance)                       \
    F(PVAL, int, LimitFitSingleLine)                     \
    F(PVAL, int, LimitFitOrder)                          \
    F(PVAL, int, LimitFitParentheses)                    \
    F(PVAL, int, HorizontalLine)                         \
    F(PVAL, int, Alignment)                              \
    F(PVAL, int, Standard)                               \
    F(PVAL, int, Type)                                   \
    F(PXYZ, double, Direction)                           \
    F(PVAL, int, IsReference)                            \
    F(PVAL, int, Origin)                                 \
    F(PVAL, int, PatternCount)                           \
    F(PVAL, int, Statistical)                            \
    F(PVAL, int, FreeState)                              \
    F(PVAL, int, Style)                                  \
    F(PVAL, int, UnitText)                               \
    F(PVAL, int, LimitFitAlignment)                      \
    F(PVAL, int, DimensionLineSplit)                     \
    F(PVAL, int, NotToScale)                             \
    F(PVAL, int, ReferenceDisplay)                       \
    F(PVAL, int, DiameterPlacement)                      \
    F(PVAL, int, RadialPlacement)                        \
    F(PVAL, int, LinearPlacement)                        \
    F(PVAL, int, LimitDisplay)                           \
    F(PVAL, int, SingleSided)                            \
    F(PVAL, int, SingleSideFirst)                        \
    F(PVAL, double, SingleSideLength)                    \
    F(PVAL, int, TextOrientationType)                    \
    F(PVAL, int, DimensionLineTrim)                      \
    F(PVAL, int, DimensionLineBetweenArrows)             \
    F(PVAL, int, TextLeaderPosition)                     \
    F(PVAL, double, NarrowOffset)                        \
    F(PVAL, double, NarrowLeaderAngle)                   \
    F(PXYZ, double, FoldLocation)                        \
    F(PVAL, int, Inspection)                             \
    F(PVAL, int, InspectionDisplay)                      \
    F(PVAL, int, FeatureOfSize)                          \
    F(REF, TvxPMIText, ValueText)                        \
    F(REF, TvxPMITextFormat, ToleranceTextFormat)

// TvxPMIFitDesignation derives from TvxPMIAnnotation, not from TvxPMIDimension, so the markers,
// the value text and the tolerance text format are declared here again; a change to their form in
// the dimension's extras does not reach this class. addStatistical(visibility) and
// addFreeState(visibility) store 1 through the generated setters, so the caller chooses the
// visibility but not the value. The placed texts form one list here, with calls such as
// setFitDesignationTextPosition(index, code, visibility), where a dimension has three lists.
#define TVX_EXTRAS_TvxPMIFitDesignation()                                        \
    TVX_POSITIONED_TEXTS(FitDesignationText)                                        \
    int addStatistical(int visibility) { return setStatistical(1, visibility); } \
    int addFreeState(int visibility) { return setFreeState(1, visibility); }     \
    TVX_MAKE_MEMBER(TvxPMIText, ValueText)                                       \
    TVX_MAKE_MEMBER(TvxPMITextFormat, ToleranceTextFormat)

// A complete fit designation with one integer added, held by a callout fit designation. Its hole,
// shaft and pitch diameter values are its own, stored apart from those of the callout that holds
// it. As with dimensions, Parameter is an integer here and a list of objects on the callout.
#define TVX_FIELDS_TvxPMIParameterFitDesignation(F) F(PVAL, int, Parameter)

// The callout is itself a fit designation, so it has its own value and deltas beside those of the
// parameters it holds. The two factors belong to the callout, not to the single parameters. The
// field list matches that of TvxPMICalloutDimension except for the class of the held parameters,
// so a field meant for both callouts has to be added in both lists.
#define TVX_FIELDS_TvxPMICalloutFitDesignation(F)              \
    F(PVAL, double, ParameterLineFactor)                       \
    F(PVAL, double, ParameterSpaceFactor)                      \
    F(REFS, TvxPMIParameterFitDesignation, Parameter)

// Appends a parameter to the callout's Parameter list and returns it for the caller to fill, for
// example with setParameter(code, visibility) and setHoleGrade(grade, visibility). The result is a
// pointer and not a 1 or 0 status, so it must not be tested against 1 as the int calls are.
#define TVX_EXTRAS_TvxPMICalloutFitDesignation() TvxPMIParameterFitDesignation* addParameterFitDesignation();

// One direction of each kind; addX(made) gives a new one in place of the one held.
#define TVX_FIELDS_TvxPMIEdgeCondition(F)                          \
    F(REF, TvxPMIEdgeConditionDirection, Vertical)                 \
    F(REF, TvxPMIEdgeConditionDirection, Horizontal)               \
    F(REF, TvxPMIEdgeConditionDirection, VerticalHorizontal)       \
    F(PVAL, int, AllAround)                                        \
    F(PVAL, int, Terminator)                                       \
    F(PVAL, int, ExtendedReferenceLine)

// Each call makes the direction its name says and hands it out for its limits to be added. For two
// limits, call addVertical(made), then made->addLimit("0.3", visibility) and made->addLimit("0.1",
// visibility); they stay in that order. Adding the vertical direction again replaces the object
// together with its limits, so gather both limits on one object. The three directions are separate
// fields: VerticalHorizontal is stored on its own and is not put together from the other two.
#define TVX_EXTRAS_TvxPMIEdgeCondition()                                   \
    int addVertical(TvxPMIEdgeConditionDirection*& made);                 \
    int addHorizontal(TvxPMIEdgeConditionDirection*& made);               \
    int addVerticalHorizontal(TvxPMIEdgeConditionDirection*& made);

// Positions, the centre and the sizes (overrun, centre-cross size, short dash) are in
// the part's units; the line width as any line's.
#define TVX_FIELDS_TvxPMICenterline(F)              \
    F(PVALS, TvxVec3, Position)                     \
    F(PVAL, int, CenterlineType)                    \
    F(PVAL, int, IndividualExtensions)              \
    F(PVAL, int, FullCircle)                        \
    F(PVAL, double, Angle)                          \
    F(PVAL, double, Overrun)                        \
    F(PVAL, double, CentercrossSize)                \
    F(PVAL, double, ShortDash)                      \
    F(PXYZ, double, Center)                         \
    F(PVAL, int, CircularCenterlineMethod)          \
    F(PVAL, int, DisplayOption)                     \
    F(DATA, TvxLineWidth, Width)

// The coordinate forms wrap the generated accessors of the Position list, whose element is a whole
// TvxVec3: addPosition(1, 2, 3, visibility) packs {1, 2, 3} and passes on the result. The
// differing argument counts pick the generated overload, so the wrappers do not call themselves.
// getPosition reads into a local vector first; when that fails it returns 0 and leaves x, y and z
// as the caller had them. Width is a DATA field and gets its setters and getters from
// TVX_LINE_WIDTH_ACCESSORS.
#define TVX_EXTRAS_TvxPMICenterline()                                                   \
    TVX_LINE_WIDTH_ACCESSORS(Width)                                                     \
    int addPosition(double x, double y, double z, int visibility)                       \
    {                                                                                   \
        return addPosition(TvxVec3{x, y, z}, visibility);                               \
    }                                                                                   \
    int getPosition(int index, double& x, double& y, double& z) const                   \
    {                                                                                   \
        TvxVec3 v{};                                                                    \
        if (!getPosition(index, v)) return 0;                                           \
        x = v[0];                                                                       \
        y = v[1];                                                                       \
        z = v[2];                                                                       \
        return 1;                                                                       \
    }
