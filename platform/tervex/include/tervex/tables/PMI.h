#pragma once

// PMI entities. The PMI classes of annotations, references and views are added here,
// one CLASS line each, with a field list whose setters take the property visibility:
//
//     CLASS(TvxPMINote, TvxPMIAnnotation, 136, TVX_FIELDS_TvxPMINote, TVX_NONE)
//     #define TVX_FIELDS_TvxPMINote(F) F(PVAL, TvxString, Text) F(PVAL, double, TextHeight)
//
// gives TvxPMINote::setText(text, visibility), getText(text), getText(text, visibility),
// hasText(), with the file form, the dump and the test refusals.
//
// Type codes of concrete classes are the JT PMI type codes (136 note, 148 model view,
// 151 design group, 152 view set, 154 reference point ...); those of the abstract
// bases are ours.

#define TVX_CLASSES_PMI(CLASS)                                                                          \
    CLASS(TvxPMIEntity, TvxRefCounted, 117, TVX_FIELDS_TvxPMIEntity, TVX_NONE)                          \
    CLASS(TvxPMIGenericEntity, TvxPMIEntity, 118, TVX_FIELDS_TvxPMIGenericEntity,                       \
          TVX_EXTRAS_TvxPMIGenericEntity)                                                               \
    CLASS(TvxPMIVisualEntity, TvxPMIGenericEntity, 119, TVX_NONE, TVX_NONE)                             \
    CLASS(TvxPMIAnnotation, TvxPMIVisualEntity, 120, TVX_FIELDS_TvxPMIAnnotation,                        \
          TVX_EXTRAS_TvxPMIAnnotation)                                                                  \
    CLASS(TvxPMIReferenceGeometry, TvxPMIVisualEntity, 121, TVX_NONE, TVX_NONE)                         \
    CLASS(TvxPMINote, TvxPMIAnnotation, 136, TVX_NONE, TVX_NONE)                                        \
    CLASS(TvxPMIReferencePoint, TvxPMIReferenceGeometry, 154, TVX_NONE, TVX_NONE)                       \
    CLASS(TvxPMIModelView, TvxPMIGenericEntity, 148, TVX_NONE, TVX_NONE)                                \
    CLASS(TvxPMIDesignGroup, TvxPMIGenericEntity, 151, TVX_NONE, TVX_NONE)                              \
    CLASS(TvxPMIViewSet, TvxPMIGenericEntity, 152, TVX_NONE, TVX_NONE)

#define TVX_FIELDS_TvxPMIEntity(F) \
    F(VAL, int, Id)                \
    F(VAL, int, CadType)

// Attribute properties (named texts) and general attributes.
#define TVX_FIELDS_TvxPMIGenericEntity(F)                    \
    F(DATA, std::vector<TvxTextPair>, AttrProperties)        \
    F(DATA, TvxGeneralAttributes, GeneralAttributes)

#define TVX_EXTRAS_TvxPMIGenericEntity()                                                               \
    /* A second property of a key replaces the first. */                                              \
    int setAttrProperty(const TvxString& key, const TvxString& value);                                 \
    int getAttrProperty(const TvxString& key, TvxString& value) const;                                 \
    int numAttrProperties() const { return static_cast<int>(fAttrProperties.value.size()); }          \
    int addGeneralAttribute(const TvxString& name, const TvxString& value, const TvxString& unit,      \
                            const TvxString& category, int measure, int dataType, int editable,       \
                            int visibility);                                                           \
    int addGeneralAttributeListValue(int index, const TvxString& value, int visibility);               \
    int numGeneralAttributes() const { return static_cast<int>(fGeneralAttributes.value.size()); }    \
    /* The number of list values comes back with the attribute. */                                   \
    int getGeneralAttribute(int index, TvxString& name, TvxString& value, TvxString& unit,             \
                            TvxString& category, int& measure, int& dataType, int& editable,           \
                            int& listCount) const;                                                     \
    int getGeneralAttributeListValue(int index, int j, TvxString& value) const;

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
