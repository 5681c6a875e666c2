#pragma once

// PMI family: sections and cutting-plane symbols, crosshatches and regions.

#define TVX_CLASSES_PMI_SECTIONS(CLASS)                                                       \
    CLASS(TvxPMICrosshatchPattern, TvxRefCounted, 300, TVX_FIELDS_TvxPMICrosshatchPattern, TVX_NONE) \
    CLASS(TvxPMIRegionArea, TvxRefCounted, 301, TVX_FIELDS_TvxPMIRegionArea, TVX_NONE)          \
    CLASS(TvxPMICuttingPlaneSymbol, TvxPMIAnnotation, 145, TVX_NONE, TVX_NONE)                  \
    CLASS(TvxPMICrosshatch, TvxPMIAnnotation, 146, TVX_NONE, TVX_NONE)                          \
    CLASS(TvxPMIRegion, TvxPMIAnnotation, 158, TVX_FIELDS_TvxPMIRegion, TVX_EXTRAS_TvxPMIRegion)  \
    CLASS(TvxPMISection, TvxPMIVisualEntity, 159, TVX_FIELDS_TvxPMISection, TVX_EXTRAS_TvxPMISection) \
    CLASS(TvxPMISectionGroup, TvxPMISection, 204, TVX_NONE, TVX_NONE)

#define TVX_FIELDS_TvxPMICrosshatchPattern(F) \
    F(PVAL, int, Rotate)                      \
    F(PVAL, int, Pattern)                     \
    F(PVAL, double, Angle)                    \
    F(PVAL, double, Spacing)

// One area of a region; the region's setters address it by its position.
#define TVX_FIELDS_TvxPMIRegionArea(F) \
    F(PVAL, int, Type)                 \
    F(PVAL, double, Length)            \
    F(PVAL, double, Width)             \
    F(PVAL, double, Diameter)          \
    F(PVAL, double, InnerDiameter)     \
    F(PVAL, double, Height)            \
    F(PXYZ, double, InsidePoint)       \
    F(PVAL, int, OriginAnchor)         \
    F(PXYZ, double, PlaneOrigin)       \
    F(PXYZ, double, PlaneXAxis)        \
    F(PXYZ, double, PlaneZAxis)

#define TVX_FIELDS_TvxPMIRegion(F)                 \
    F(PVAL, int, ConformsToFaces)                  \
    F(REFS, TvxPMICrosshatchPattern, Pattern)      \
    F(REFS, TvxPMIRegionArea, Area)

// addPattern and addArea make the pattern or area; the area setters take the area's
// position first and fail for a position that holds none.
#define TVX_EXTRAS_TvxPMIRegion()                                                          \
    TvxPMICrosshatchPattern* addPattern();                                                 \
    int addArea();                                                                         \
    int setAreaType(int area, int type, int visibility);                                   \
    int setAreaLength(int area, double value, int visibility);                             \
    int setAreaWidth(int area, double value, int visibility);                              \
    int setAreaDiameter(int area, double value, int visibility);                           \
    int setAreaInnerDiameter(int area, double value, int visibility);                      \
    int setAreaHeight(int area, double value, int visibility);                             \
    int setAreaInsidePoint(int area, double x, double y, double z, int visibility);        \
    int setAreaOriginAnchor(int area, int anchor, int visibility);                         \
    int setAreaPlaneOrigin(int area, double x, double y, double z, int visibility);        \
    int setAreaPlaneXAxis(int area, double x, double y, double z, int visibility);         \
    int setAreaPlaneZAxis(int area, double x, double y, double z, int visibility);

// What a section cuts: its components (id and path of each) and its curves (id,
// entity type, path and property visibility).
#define TVX_FIELDS_TvxPMISection(F)                          \
    F(DATA, TvxFaceRefList, ComponentReferences)             \
    F(DATA, TvxPMICurveReferences, CurveReferences)

#define TVX_EXTRAS_TvxPMISection()                                                                         \
    int addComponentReference(int id, const TvxString& path);                                              \
    int numComponentReferences() const { return static_cast<int>(fComponentReferences.value().size()); }     \
    int getComponentReference(int index, int& id, TvxString& path) const;                                  \
    int addCurveReference(int id, int entityType, const TvxString& path, int visibility);                  \
    int numCurveReferences() const { return static_cast<int>(fCurveReferences.value().size()); }             \
    int getCurveReference(int index, int& id, int& entityType, TvxString& path) const;
