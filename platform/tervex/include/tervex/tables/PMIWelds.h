#pragma once

// PMI family: surface finishes, line and spot welds, fasteners, locators and
// measurement points.

#define TVX_CLASSES_PMI_WELDS(CLASS)                                     \
    CLASS(TvxPMISurfaceFinish, TvxPMIAnnotation, 126, TVX_FIELDS_TvxPMISurfaceFinish, TVX_EXTRAS_TvxPMISurfaceFinish) \
    CLASS(TvxPMILineWeld, TvxPMIAnnotation, 131, TVX_NONE, TVX_NONE)      \
    CLASS(TvxPMISpotWeld, TvxPMIAnnotation, 130, TVX_NONE, TVX_NONE)      \
    CLASS(TvxPMIFastener, TvxPMIAnnotation, 125, TVX_NONE, TVX_NONE)      \
    CLASS(TvxPMILocator, TvxPMIAnnotation, 139, TVX_NONE, TVX_NONE)       \
    CLASS(TvxPMIMeasurementPoint, TvxPMIAnnotation, 138, TVX_NONE, TVX_NONE)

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

#define TVX_EXTRAS_TvxPMISurfaceFinish()  \
    TVX_MAKE_MEMBER(TvxPMIText, ProcessText) \
    TVX_MAKE_MEMBER(TvxPMIText, LayText)
