#pragma once

// PMI entities. The PMI classes of annotations, references and views are added here,
// one CLASS line each, with a field list whose setters take the property visibility:
//
//     CLASS(TvxPMINote, TvxPMIAnnotation, 136, TVX_FIELDS_TvxPMINote, TVX_NONE)
//     #define TVX_FIELDS_TvxPMINote(F) F(PVAL, TvxString, Text) F(PVAL, double, TextHeight)
//
// gives TvxPMINote::setText(text, visibility), getText(text), getText(text, visibility),
// hasText(), with the file form, the dump and the test refusals.

#define TVX_CLASSES_PMI(CLASS)                                                          \
    CLASS(TvxPMIEntity, TvxRefCounted, 117, TVX_FIELDS_TvxPMIEntity, TVX_NONE)           \
    CLASS(TvxPMIAnnotation, TvxPMIEntity, 118, TVX_FIELDS_TvxPMIAnnotation, TVX_EXTRAS_TvxPMIAnnotation)

#define TVX_FIELDS_TvxPMIEntity(F) \
    F(VAL, int, Id)                \
    F(VAL, int, CadType)

// Validation values of an annotation by validation type: one centroid, length and
// area per type (a second add replaces the first), any number of origins.
#define TVX_FIELDS_TvxPMIAnnotation(F)                       \
    F(DATA, TvxValidationPoints, ValidationCentroids)        \
    F(DATA, TvxValidationPoints, ValidationOrigins)          \
    F(DATA, TvxValidationMeasures, ValidationLengths)        \
    F(DATA, TvxValidationMeasures, ValidationAreas)

#define TVX_EXTRAS_TvxPMIAnnotation()                                                      \
    enum TvxValidationCentroidType { kCentroidPolyline = 0 };                              \
    enum TvxValidationLengthType { kLengthPolyline = 0, kLengthAttached = 1, kLengthAssociated = 2 }; \
    enum TvxValidationOriginType { kOriginAssociated = 0, kOriginAttached = 1 };           \
    enum TvxValidationAreaType { kAreaAttached = 0, kAreaAssociated = 1 };                 \
    int addValidationCentroid(int type, double x, double y, double z);                     \
    int getValidationCentroid(int type, double& x, double& y, double& z) const;            \
    int addValidationOrigin(int type, double x, double y, double z);                       \
    int numValidationOrigins(int type) const;                                              \
    int getValidationOrigin(int type, int index, double& x, double& y, double& z) const;   \
    /* Lengths and areas come with the length unit code of their value. */              \
    int addValidationLength(int type, double value, int unitCode);                         \
    int getValidationLength(int type, double& value, int& unitCode) const;                 \
    int addValidationArea(int type, double value, int unitCode);                           \
    int getValidationArea(int type, double& value, int& unitCode) const;
