#pragma once

// PMI family: dimensions and what is written beside them (callouts and their
// parameters, chamfers, fit designations, edge conditions, centrelines).

#define TVX_CLASSES_PMI_DIMENSIONS(CLASS)                                                                \
    CLASS(TvxPMIDimension, TvxPMIAnnotation, 124, TVX_NONE, TVX_NONE)                                    \
    CLASS(TvxPMIParameterDimension, TvxPMIDimension, 166, TVX_FIELDS_TvxPMIParameterDimension, TVX_NONE) \
    CLASS(TvxPMICalloutDimension, TvxPMIDimension, 165, TVX_FIELDS_TvxPMICalloutDimension,                \
          TVX_EXTRAS_TvxPMICalloutDimension)                                                             \
    CLASS(TvxPMIChamfer, TvxPMIDimension, 167, TVX_NONE, TVX_NONE)                                       \
    CLASS(TvxPMIFitDesignation, TvxPMIAnnotation, 161, TVX_NONE, TVX_NONE)                               \
    CLASS(TvxPMIParameterFitDesignation, TvxPMIFitDesignation, 283, TVX_NONE, TVX_NONE)                  \
    CLASS(TvxPMICalloutFitDesignation, TvxPMIFitDesignation, 284, TVX_FIELDS_TvxPMICalloutFitDesignation, \
          TVX_EXTRAS_TvxPMICalloutFitDesignation)                                                        \
    CLASS(TvxPMIEdgeCondition, TvxPMIAnnotation, 286, TVX_NONE, TVX_NONE)                                \
    CLASS(TvxPMICenterline, TvxPMIAnnotation, 160, TVX_NONE, TVX_NONE)

#define TVX_FIELDS_TvxPMIParameterDimension(F) F(PVAL, int, Parameter)

// A callout holds its parameter dimensions; addParameterDimension makes one.
#define TVX_FIELDS_TvxPMICalloutDimension(F)                   \
    F(PVAL, double, ParameterLineFactor)                       \
    F(PVAL, double, ParameterSpaceFactor)                      \
    F(REFS, TvxPMIParameterDimension, Parameter)

#define TVX_EXTRAS_TvxPMICalloutDimension() TvxPMIParameterDimension* addParameterDimension();

#define TVX_FIELDS_TvxPMICalloutFitDesignation(F) F(REFS, TvxPMIParameterFitDesignation, Parameter)

#define TVX_EXTRAS_TvxPMICalloutFitDesignation() TvxPMIParameterFitDesignation* addParameterFitDesignation();
