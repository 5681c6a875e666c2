#pragma once

// PMI family: surface finishes, line and spot welds, fasteners, locators and
// measurement points.

#define TVX_CLASSES_PMI_WELDS(CLASS)                                     \
    CLASS(TvxPMISurfaceFinish, TvxPMIAnnotation, 126, TVX_NONE, TVX_NONE) \
    CLASS(TvxPMILineWeld, TvxPMIAnnotation, 131, TVX_NONE, TVX_NONE)      \
    CLASS(TvxPMISpotWeld, TvxPMIAnnotation, 130, TVX_NONE, TVX_NONE)      \
    CLASS(TvxPMIFastener, TvxPMIAnnotation, 125, TVX_NONE, TVX_NONE)      \
    CLASS(TvxPMILocator, TvxPMIAnnotation, 139, TVX_NONE, TVX_NONE)       \
    CLASS(TvxPMIMeasurementPoint, TvxPMIAnnotation, 138, TVX_NONE, TVX_NONE)
