/*
 * Describes six annotation classes as macro tables, so one set of rows can be expanded with
 * whatever CLASS and F macros the user of the table supplies. A CLASS row gives the class, its
 * base, its type code and the names of its field and extras macros. Those names are passed without
 * arguments and stay unexpanded until CLASS applies them, which is why they may be defined below
 * the table. A new class needs a row and both macros, even if the extras are empty. Backslashes
 * join the rows before comments are stripped, so a // comment between rows would swallow all that
 * follow.
 */
#pragma once

// PMI family: surface finishes, line and spot welds, fasteners, locators and
// measurement points.

#define TVX_CLASSES_PMI_WELDS(CLASS)                                     \
    CLASS(TvxPMISurfaceFinish, TvxPMIAnnotation, 126, TVX_FIELDS_TvxPMISurfaceFinish, TVX_EXTRAS_TvxPMISurfaceFinish) \
    CLASS(TvxPMILineWeld, TvxPMIAnnotation, 131, TVX_FIELDS_TvxPMILineWeld, TVX_EXTRAS_TvxPMILineWeld) \
    CLASS(TvxPMISpotWeld, TvxPMIAnnotation, 130, TVX_FIELDS_TvxPMISpotWeld, TVX_EXTRAS_TvxPMISpotWeld) \
    CLASS(TvxPMIFastener, TvxPMIAnnotation, 125, TVX_FIELDS_TvxPMIFastener, TVX_EXTRAS_TvxPMIFastener)      \
    CLASS(TvxPMILocator, TvxPMIAnnotation, 139, TVX_FIELDS_TvxPMILocator, TVX_EXTRAS_TvxPMILocator)       \
    CLASS(TvxPMIMeasurementPoint, TvxPMIAnnotation, 138, TVX_FIELDS_TvxPMIMeasurementPoint, TVX_EXTRAS_TvxPMIMeasurementPoint)

// A surface finish: codes of standard, type and lay; roughness and waviness as texts.
#define TVX_FIELDS_TvxPMISurfaceFinish(F)      \
    F(PVAL, int, Standard)                     \
    F(PVAL, int, Type)                         \
    F(PVAL, int, Modifier)                     \
    F(PVAL, int, AllAround)                    \
    F(PVAL, int, Lay)                          \
    F(PVAL, TvxString, MachiningAllowance)     \
    F(PVAL, double, UpperDelta)                \
    F(PVAL, double, LowerDelta)                \
    F(PVAL, TvxString, Roughness)              \
    F(PVAL, TvxString, MaxRoughness)           \
    F(PVAL, TvxString, MinRoughness)           \
    F(PVAL, TvxString, RoughnessSpacing)       \
    F(PVAL, TvxString, RoughnessCutoff)        \
    F(PVAL, TvxString, WavinessHeight)         \
    F(PVAL, TvxString, WavinessSpacing)        \
    F(PXYZ, double, Direction)                 \
    F(PVAL, TvxString, Roughness2)             \
    F(PVAL, TvxString, MaxRoughness2)          \
    F(PVAL, TvxString, MinRoughness2)          \
    F(PVAL, TvxString, Roughness3)             \
    F(PVAL, int, BottomExtensionLine)          \
    F(PVAL, int, Precision)                    \
    F(PVAL, int, ToleranceDisplay)             \
    F(PVAL, int, SingleLine)                   \
    F(PVAL, int, InvertSymbol)                 \
    F(PVAL, int, Parenthesis)                  \
    F(PVAL, int, ToleranceTrailingZero)        \
    F(PVAL, int, ToleranceLeadingZero)         \
    F(PVAL, int, InvertText)                   \
    F(PVAL, int, ZeroToleranceDisplay)         \
    F(PVAL, int, AllAroundLeader)              \
    F(PVAL, unsigned, JisSurfaceTexture)       \
    F(REF, TvxPMIText, ProcessText)            \
    F(REF, TvxPMIText, LayText)

// Extras are pasted into the class body beside what the field rows produce. The two lines here
// repeat the type and name of the two REF rows, ProcessText and LayText, so a rename or a change
// of type must be made in both places. The other fields are plain values or a direction and get
// everything from their F rows. The empty parentheses matter: without them the name would be an
// object-like macro, expanded as soon as the table passes it on instead of where CLASS applies it.
#define TVX_EXTRAS_TvxPMISurfaceFinish()  \
    TVX_MAKE_MEMBER(TvxPMIText, ProcessText) \
    TVX_MAKE_MEMBER(TvxPMIText, LayText)

// A line weld: symbol codes per side, sizes, gaps and angles as texts; its texts and
// an embedded surface finish.
#define TVX_FIELDS_TvxPMILineWeld(F)                       \
    F(PVAL, int, Standard)                                 \
    F(PVAL, int, Contour)                                  \
    F(PVAL, int, ArrowSideSymbol)                          \
    F(PVAL, int, ArrowSideSupplementalSymbol)              \
    F(PVAL, int, ArrowSideSupplementalSymbol2)             \
    F(PVAL, int, ArrowSideFinishSymbol)                    \
    F(PVAL, int, OtherSideSymbol)                          \
    F(PVAL, int, OtherSideSupplementalSymbol)              \
    F(PVAL, int, OtherSideSupplementalSymbol2)             \
    F(PVAL, int, OtherSideFinishSymbol)                    \
    F(PVAL, TvxString, ArrowSideMainSize)                  \
    F(PVAL, TvxString, OtherSideMainSize)                  \
    F(PVAL, TvxString, ArrowSideLongitudinalSize)          \
    F(PVAL, TvxString, OtherSideLongitudinalSize)          \
    F(PVAL, TvxString, ArrowSideStaggeredSize)             \
    F(PVAL, TvxString, OtherSideStaggeredSize)             \
    F(PVAL, TvxString, ArrowSideGrooveGap)                 \
    F(PVAL, TvxString, OtherSideGrooveGap)                 \
    F(PVAL, TvxString, ArrowSideGrooveAngle)               \
    F(PVAL, TvxString, OtherSideGrooveAngle)               \
    F(PVAL, TvxString, ArrowSideCompoundMainSize)          \
    F(PVAL, TvxString, OtherSideCompoundMainSize)          \
    F(PVAL, TvxString, ArrowSideCompoundLongitudinalSize)  \
    F(PVAL, TvxString, OtherSideCompoundLongitudinalSize)  \
    F(PVAL, TvxString, ArrowSideCompoundStaggeredSize)     \
    F(PVAL, TvxString, OtherSideCompoundStaggeredSize)     \
    F(PVAL, int, AllAround)                                \
    F(PVAL, int, Delta)                                    \
    F(PVAL, int, FieldWeld)                                \
    F(PVAL, int, ReferenceSign)                            \
    F(PVAL, int, Symmetric)                                \
    F(PVAL, int, Solder)                                   \
    F(PVAL, int, Glue)                                     \
    F(PVAL, int, JisStaggeredFilletWeld)                   \
    F(PVAL, int, JisArrowSidePartialPenetrationGrooveWeld) \
    F(PVAL, int, JisOtherSidePartialPenetrationGrooveWeld) \
    F(PVAL, int, StaggeredWeld)                            \
    F(PVAL, int, ArrowSideCompoundWeld)                    \
    F(PVAL, int, OtherSideCompoundWeld)                    \
    F(PVAL, int, Precision)                                \
    F(PVAL, int, ReferenceSignType)                        \
    F(PVAL, int, FieldWeldType)                            \
    F(PVAL, int, ArrowSideAboveLine)                       \
    F(PVAL, int, IdentificationLine)                       \
    F(PVAL, int, IdentificationBelowReference)             \
    F(PVAL, double, FieldSpaceFactor)                      \
    F(PVAL, double, SymbolSizeFactor)                      \
    F(PVAL, double, LineGap)                               \
    F(PVAL, int, FieldWeldDirection)                       \
    F(PVAL, int, GrooveGapTextStyle)                       \
    F(REF, TvxPMIText, ProcessText)                        \
    F(REFS, TvxPMIText, CoordinatedEntitys)                \
    F(REFS, TvxPMIDimensionText, LeaderTexts)              \
    F(REF, TvxPMITextFormat, GrooveGapTextFormat)          \
    F(REF, TvxPMISurfaceFinish, SurfaceFinish)

// TVX_TEXT_LIST takes a name but no element type, and the fields it serves in this table hold
// TvxPMIText. The leader texts are TvxPMIDimensionText, so their members are written out by hand.
// numLeaderText and getLeaderText only forward, to give singular names to a field whose own name
// is already plural: the accessors they call are spelled from LeaderTexts, with one more s in
// numLeaderTextss. Renaming the field means changing both forwards. addLeaderText takes the
// pointer by reference, so it can change the caller's pointer. The three single references,
// ProcessText, GrooveGapTextFormat and SurfaceFinish, each differ in type, so each line names its
// own.
#define TVX_EXTRAS_TvxPMILineWeld()                       \
    TVX_MAKE_MEMBER(TvxPMIText, ProcessText)              \
    TVX_TEXT_LIST(CoordinatedEntity)                      \
    int addLeaderText(TvxPMIDimensionText*& text);        \
    int numLeaderText() const { return numLeaderTextss(); } \
    int getLeaderText(int index, TvxPMIDimensionText*& text) const { return getLeaderTexts(index, text); } \
    TVX_MAKE_MEMBER(TvxPMITextFormat, GrooveGapTextFormat) \
    TVX_MAKE_MEMBER(TvxPMISurfaceFinish, SurfaceFinish)

// A spot weld: lengths in the part's units, directions as they are.
#define TVX_FIELDS_TvxPMISpotWeld(F)        \
    F(PVAL, int, Type)                      \
    F(PVAL, double, Diameter)               \
    F(PVAL, double, Thickness)              \
    F(PVAL, int, Thicknesses)               \
    F(PXYZ, double, Position)               \
    F(PXYZ, double, ApproachDirection)      \
    F(PXYZ, double, ClampingDirection)      \
    F(PXYZ, double, NormalDirection)        \
    F(PVAL, TvxString, JointId)             \
    F(PVAL, TvxString, GroupId)             \
    F(PVAL, int, Delta)                     \
    F(REF, TvxPMIText, ProcessText)         \
    F(REFS, TvxPMIText, CoordinatedEntitys) \
    F(PVAL, int, Precision)                 \
    F(PVAL, int, DisplayType)

// The list is named CoordinatedEntity here but CoordinatedEntitys in its REFS row; the argument
// must stay the field name without its final s. Nothing separates the two macro calls, so each has
// to expand to complete declarations. Thickness and Thicknesses are two separate fields, a double
// and an int, and neither needs a line here because only fields that refer to other entities have
// extras.
#define TVX_EXTRAS_TvxPMISpotWeld() TVX_MAKE_MEMBER(TvxPMIText, ProcessText) TVX_TEXT_LIST(CoordinatedEntity)

// A fastener: diameters and depths one by one, lengths in the part's units.
#define TVX_FIELDS_TvxPMIFastener(F)        \
    F(PVAL, TvxString, SymbolType)          \
    F(PVAL, int, Threaded)                  \
    F(PVAL, int, Counterbored)              \
    F(PVALS, double, Diameter)              \
    F(PVALS, double, Depth)                 \
    F(PXYZ, double, AxisDirection)          \
    F(PXYZ, double, IndexDirection)         \
    F(PXYZ, double, OptDirection)           \
    F(PVAL, TvxString, Type)                \
    F(PVAL, TvxString, FastenerSubType)     \
    F(PXYZ, double, Position)               \
    F(REF, TvxPMIText, GeneralText)         \
    F(REFS, TvxPMIText, CoordinatedEntitys) \
    F(PVAL, int, Precision)                 \
    F(PVAL, int, DisplayType)

// The single text of a fastener is GeneralText, where the welds have ProcessText, so code that
// handles both kinds cannot use one member name. Diameter and Depth are PVALS rows, holding
// several doubles each, unlike the single PVAL of a spot weld's Diameter. They have no extras, so
// their access by position depends on the PVALS kind alone. Type and FastenerSubType are strings
// here, while the Type of a spot weld or surface finish is an int code.
#define TVX_EXTRAS_TvxPMIFastener() TVX_MAKE_MEMBER(TvxPMIText, GeneralText) TVX_TEXT_LIST(CoordinatedEntity)

// A locator: the codes of its symbol and types, its directions and hot spot.
#define TVX_FIELDS_TvxPMILocator(F)         \
    F(PVAL, int, Symbol)                    \
    F(PVAL, int, MainRectSlotFreeformType)  \
    F(PVAL, int, MainEdgeType)              \
    F(PVAL, int, MainHoleType)              \
    F(PVAL, int, MainSurfaceType)           \
    F(PVAL, int, SubType)                   \
    F(PVAL, int, CoordinatePlane)           \
    F(PVAL, int, ChangeLevel)               \
    F(PVAL, TvxString, FunctionalSubscript) \
    F(PXYZ, double, PunchDirection)         \
    F(PXYZ, double, PinDirection)           \
    F(PXYZ, double, NormalDirection)        \
    F(PXYZ, double, HotSpotPosition)        \
    F(REF, TvxPMIText, PartNumber)          \
    F(REF, TvxPMIText, Note)                \
    F(REFS, TvxPMIText, CoordinatedEntitys) \
    F(PVAL, int, Precision)

// A locator has two single texts and therefore two TVX_MAKE_MEMBER calls, one for each REF row.
// PartNumber is a TvxPMIText entity despite its name, so it is reached through a pointer and can
// be absent, whereas FunctionalSubscript is a plain TvxString held as a value.
#define TVX_EXTRAS_TvxPMILocator()                                             \
    TVX_MAKE_MEMBER(TvxPMIText, PartNumber) TVX_MAKE_MEMBER(TvxPMIText, Note) \
    TVX_TEXT_LIST(CoordinatedEntity)

// A measurement point: its level, directions and position.
#define TVX_FIELDS_TvxPMIMeasurementPoint(F)\
    F(PVAL, TvxString, Level)               \
    F(PXYZ, double, MeasurementDirection)   \
    F(PXYZ, double, CoordinationDirection)  \
    F(PXYZ, double, NormalDirection)        \
    F(PXYZ, double, Position)               \
    F(REFS, TvxPMIText, CoordinatedEntitys) \
    F(PVAL, int, DisplayType)

// A measurement point has no REF row, so there is no single text to make and the coordinated
// entities are its only extras. Level is a TvxString value and needs nothing here. If a REF field
// is added, its TVX_MAKE_MEMBER line belongs in this macro, as in the tables above.
#define TVX_EXTRAS_TvxPMIMeasurementPoint() TVX_TEXT_LIST(CoordinatedEntity)
