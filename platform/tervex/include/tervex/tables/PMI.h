#pragma once

// PMI entities. The core classes every PMI entity derives from are here; each family
// of PMI classes has a header of its own (included below), with its CLASS lines and
// field lists, and the families add their fields to the core classes through the
// hooks TVX_FIELDS_PMIVisual, TVX_FIELDS_PMIAnnotationDisplay and the like, so that a
// family grows in its own header:
//
//     CLASS(TvxPMINote, TvxPMIAnnotation, 136, TVX_FIELDS_TvxPMINote, TVX_NONE)
//     #define TVX_FIELDS_TvxPMINote(F) F(PVAL, TvxString, Text) F(PVALS, TvxString, Line)
//
// gives TvxPMINote::setText(text, visibility), getText(text), hasText(), addLine(text,
// visibility), numLine(), getLine(i, text), with the file form, the dump and the test
// refusals. PMI setters take the property visibility after their value (PVAL, PVALS,
// PXYZ).
//
// Type codes of concrete classes are the JT PMI type codes (136 note, 148 model view,
// 151 design group, 152 view set, 154 reference point ...); those of the abstract
// bases (117 to 121) and of the helper objects (300 and up) are ours.

#include "tervex/tables/PMIDimensions.h"
#include "tervex/tables/PMIDisplay.h"
#include "tervex/tables/PMIFrames.h"
#include "tervex/tables/PMILeaders.h"
#include "tervex/tables/PMINotes.h"
#include "tervex/tables/PMIReferenceGeometry.h"
#include "tervex/tables/PMIReferences.h"
#include "tervex/tables/PMISections.h"
#include "tervex/tables/PMITables.h"
#include "tervex/tables/PMIViews.h"
#include "tervex/tables/PMIWelds.h"

// Base classes first, then the families (a family's held classes before their holders:
// the display family's texts, outlines and groups, which annotations hold, come first).
#define TVX_CLASSES_PMI(CLASS)            \
    TVX_CLASSES_PMI_DISPLAY(CLASS)        \
    TVX_CLASSES_PMI_LEADERS_HELD(CLASS)   \
    TVX_CLASSES_PMI_CORE(CLASS)           \
    TVX_CLASSES_PMI_LEADERS(CLASS)        \
    TVX_CLASSES_PMI_REFERENCE_GEOMETRY(CLASS) \
    TVX_CLASSES_PMI_DIMENSIONS(CLASS)     \
    TVX_CLASSES_PMI_NOTES(CLASS)          \
    TVX_CLASSES_PMI_FRAMES(CLASS)         \
    TVX_CLASSES_PMI_WELDS(CLASS)          \
    TVX_CLASSES_PMI_SECTIONS(CLASS)       \
    TVX_CLASSES_PMI_TABLES(CLASS)         \
    TVX_CLASSES_PMI_VIEWS(CLASS)

#define TVX_CLASSES_PMI_CORE(CLASS)                                                                    \
    CLASS(TvxPMIEntity, TvxRefCounted, 117, TVX_FIELDS_TvxPMIEntity, TVX_EXTRAS_TvxPMIEntity)           \
    CLASS(TvxPMIGenericEntity, TvxPMIEntity, 118, TVX_FIELDS_TvxPMIGenericEntity,                       \
          TVX_EXTRAS_TvxPMIGenericEntity)                                                               \
    CLASS(TvxPMIVisualEntity, TvxPMIGenericEntity, 119, TVX_FIELDS_TvxPMIVisualEntity,                  \
          TVX_EXTRAS_TvxPMIVisualEntity)                                                                \
    CLASS(TvxPMIAnnotation, TvxPMIVisualEntity, 120, TVX_FIELDS_TvxPMIAnnotation,                        \
          TVX_EXTRAS_TvxPMIAnnotation)                                                                  \
    CLASS(TvxPMIReferenceGeometry, TvxPMIVisualEntity, 121, TVX_FIELDS_PMIReferenceGeometry,            \
          TVX_EXTRAS_PMIReferenceGeometry)

// Every PMI entity has an id, a CAD type (set by the factory: 98 for model views,
// 99 for the others) and a name.
#define TVX_FIELDS_TvxPMIEntity(F) \
    F(VAL, int, Id)                \
    F(VAL, int, CadType)           \
    F(VAL, TvxString, Name)

#define TVX_EXTRAS_TvxPMIEntity() \
    /* The number of attribute properties (0 for entities that carry none). */ \
    virtual int numProperties() const { return 0; }                           \
    /* The node that holds the entity; null once the node is gone. */         \
    TvxUnitHierarchy* getOwnerNode() const                                    \
    {                                                                         \
        auto owner = ownerNode_.lock();                                       \
        return owner ? *owner : nullptr;                                      \
    }                                                                         \
                                                                              \
private:                                                                      \
    friend class TvxUnitHierarchy;                                            \
    std::weak_ptr<TvxUnitHierarchy*> ownerNode_;                              \
                                                                              \
public:

// Attribute properties (key, value, property visibility: duplicate keys are kept in
// the order added), the PMI type (a code and its text) and general attributes.
#define TVX_FIELDS_TvxPMIGenericEntity(F)                    \
    F(DATA, TvxKeyValueList, AttrProperties)                 \
    F(DATA, TvxPMITypeValue, PMIType)                        \
    F(DATA, TvxGeneralAttributes, GeneralAttributes)

#define TVX_EXTRAS_TvxPMIGenericEntity()                                                               \
    int addAttrProperty(const TvxString& key, const TvxString& value, int visibility);                 \
    /* The value of the first property of the key. */                                                \
    int getAttrProperty(const TvxString& key, TvxString& value) const;                                 \
    /* The property at a position. */                                                                \
    int getAttrProperty(int index, TvxString& key, TvxString& value) const;                            \
    int numProperties() const override { return static_cast<int>(fAttrProperties.value().size()); }    \
    int setPMIType(int code, const TvxString& text);                                                   \
    int getPMIType(int& code, TvxString& text) const;                                                  \
    int addGeneralAttribute(const TvxString& name, const TvxString& value, const TvxString& unit,      \
                            const TvxString& category, int measure, int dataType, int editable,       \
                            int visibility);                                                           \
    int addGeneralAttributeListValue(int index, const TvxString& value, int visibility);               \
    int numGeneralAttributes() const { return static_cast<int>(fGeneralAttributes.value().size()); }   \
    /* The number of list values comes back with the attribute. */                                   \
    int getGeneralAttribute(int index, TvxString& name, TvxString& value, TvxString& unit,             \
                            TvxString& category, int& measure, int& dataType, int& editable,           \
                            int& listCount) const;                                                     \
    int getGeneralAttributeListValue(int index, int j, TvxString& value) const;

// A visual entity's visual text and polylines, and its references.
#define TVX_FIELDS_TvxPMIVisualEntity(F) TVX_FIELDS_PMIVisual(F) TVX_FIELDS_PMIVisualReferences(F)
#define TVX_EXTRAS_TvxPMIVisualEntity() TVX_EXTRAS_PMIVisual() TVX_EXTRAS_PMIVisualReferences()

// What every annotation carries besides its kind's values: the common attributes, the
// validity and validation string, the validation values, and the display, text and
// leader fields of their families.
#define TVX_FIELDS_TvxPMIAnnotation(F)                       \
    F(PVAL, TvxTextPair, NameComponents)                     \
    F(PVALS, TvxString, Keyword)                             \
    F(PVAL, TvxString, SafetyClassification)                 \
    F(PVAL, TvxString, ValueToCustomer)                      \
    F(PVAL, int, AccountabilityId)                           \
    F(PVAL, TvxString, Group)                                \
    F(PVAL, TvxString, Usage)                                \
    F(PVALS, TvxString, UriRefs)                             \
    F(PVAL, TvxString, Description)                          \
    F(PVAL, TvxString, FeatureIdentification)                \
    F(PVAL, TvxString, RevisionModifier)                     \
    F(PVAL, int, Valid)                                      \
    F(VAL, TvxString, ValidationString)                      \
    F(DATA, TvxValidationPoints, ValidationCentroids)        \
    F(DATA, TvxValidationPoints, ValidationOrigins)          \
    F(DATA, TvxValidationMeasures, ValidationLengths)        \
    F(DATA, TvxValidationMeasures, ValidationAreas)          \
    TVX_FIELDS_PMIAnnotationDisplay(F)                       \
    TVX_FIELDS_PMIAnnotationLeaders(F)                       \
    TVX_FIELDS_PMIAnnotationReferences(F)

// Validation values by validation type: one centroid, length and area per type (a
// second add replaces the first), any number of origins.
#define TVX_EXTRAS_TvxPMIAnnotation()                                                      \
    /* The definition's and the display's name, as one value. */                          \
    int setNameComponents(const TvxString& definition, const TvxString& display, int visibility) \
    {                                                                                      \
        return setNameComponents(TvxTextPair{definition, display}, visibility);            \
    }                                                                                      \
    int getNameComponents(TvxString& definition, TvxString& display) const                 \
    {                                                                                      \
        TvxTextPair both;                                                                  \
        if (!getNameComponents(both)) return 0;                                            \
        definition = both[0];                                                              \
        display = both[1];                                                                 \
        return 1;                                                                          \
    }                                                                                      \
    /* An annotation keeps one validation string. */                                      \
    int addValidationString(const TvxString& text) { return setValidationString(text); }  \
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
    int getValidationArea(int type, double& value, int& unitCode) const;                   \
    TVX_EXTRAS_PMIAnnotationDisplay()                                                      \
    TVX_EXTRAS_PMIAnnotationLeaders()                                                      \
    TVX_EXTRAS_PMIAnnotationReferences()
