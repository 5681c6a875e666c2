#pragma once

// PMI family: notes and the annotations written like them (coordinate, attribute and
// bundle notes, balloons, e-markings, user-defined symbols, circle centres,
// specifications, organisations, tables).

#define TVX_CLASSES_PMI_NOTES(CLASS)                                                                  \
    CLASS(TvxAddress, TvxRefCounted, 304, TVX_FIELDS_TvxAddress, TVX_NONE)                            \
    CLASS(TvxPMINote, TvxPMIAnnotation, 136, TVX_NONE, TVX_NONE)                                      \
    CLASS(TvxPMICoordinateNote, TvxPMINote, 142, TVX_NONE, TVX_NONE)                                  \
    CLASS(TvxPMIAttributeNote, TvxPMINote, 143, TVX_FIELDS_TvxPMIAttributeNote, TVX_NONE)             \
    CLASS(TvxPMIBundleDressingNote, TvxPMINote, 144, TVX_FIELDS_TvxPMIBundleDressingNote, TVX_NONE)   \
    CLASS(TvxPMIBalloon, TvxPMINote, 137, TVX_FIELDS_TvxPMIBalloon, TVX_NONE)                         \
    CLASS(TvxPMIeMarking, TvxPMINote, 147, TVX_FIELDS_TvxPMIeMarking, TVX_NONE)                       \
    CLASS(TvxPMIUserDefinedSymbol, TvxPMIAnnotation, 140, TVX_NONE, TVX_NONE)                         \
    CLASS(TvxPMICircleCentre, TvxPMIAnnotation, 141, TVX_NONE, TVX_NONE)                              \
    CLASS(TvxPMIMaterialSpec, TvxPMIAnnotation, 132, TVX_NONE, TVX_NONE)                              \
    CLASS(TvxPMIProcessSpec, TvxPMIAnnotation, 133, TVX_NONE, TVX_NONE)                               \
    CLASS(TvxPMIPartSpec, TvxPMIAnnotation, 134, TVX_NONE, TVX_NONE)                                  \
    CLASS(TvxPMIOrganisation, TvxPMIAnnotation, 135, TVX_NONE, TVX_NONE)                              \
    CLASS(TvxPMITable, TvxPMIAnnotation, 265, TVX_NONE, TVX_NONE)

#define TVX_FIELDS_TvxPMIAttributeNote(F) \
    F(PVAL, int, Standard)                \
    F(PVALS, TvxString, AttributeName)    \
    F(PVAL, int, IncludeLabels)

#define TVX_FIELDS_TvxPMIeMarking(F) F(PVAL, int, Type)

#define TVX_FIELDS_TvxPMIBundleDressingNote(F) \
    F(PVAL, int, Standard)                     \
    F(PVAL, int, Type)                         \
    F(PVAL, double, LocationOnCurve)           \
    F(PVALS, TvxString, AttributeName)         \
    F(PVAL, int, Precision)                    \
    F(PVAL, int, IncludeLabels)

// The radius is in the part's units.
#define TVX_FIELDS_TvxPMIBalloon(F)  \
    F(PVAL, TvxString, BalloonId)    \
    F(PVAL, double, Radius)          \
    F(PVAL, int, Shape)              \
    F(PVAL, int, LeaderType)

// A postal address, as an organisation or its site carries it.
#define TVX_FIELDS_TvxAddress(F)           \
    F(PVAL, TvxString, InternalLocation)   \
    F(PVAL, TvxString, StreetNumber)       \
    F(PVAL, TvxString, Street)             \
    F(PVAL, TvxString, Town)               \
    F(PVAL, TvxString, Region)             \
    F(PVAL, TvxString, PostalCode)         \
    F(PVAL, TvxString, Country)            \
    F(PVAL, TvxString, EMailAddress)       \
    F(PVAL, TvxString, Telephone)          \
    F(PVAL, TvxString, Web)
