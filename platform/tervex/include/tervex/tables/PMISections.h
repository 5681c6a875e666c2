/*
 * Declares, as macro tables, the PMI classes for cutting-plane symbols, sections, crosshatches and
 * regions. The class list hands a CLASS macro each class with its base, its number, its fields
 * macro and its extras macro, or TVX_NONE where there are no extras; a fields macro in turn hands
 * its entries to the F it is given. Larger entities hold the small TvxRefCounted classes through
 * REF and REFS fields, and their extras add the calls that make, fill and read them. TvxPMISection
 * stands before TvxPMISectionGroup in the list, since C++ needs a complete base class.
 */
#pragma once

// PMI family: sections and cutting-plane symbols, crosshatches and regions.

#define TVX_CLASSES_PMI_SECTIONS(CLASS)                                                       \
    CLASS(TvxPMICrosshatchPattern, TvxRefCounted, 300, TVX_FIELDS_TvxPMICrosshatchPattern, TVX_NONE) \
    CLASS(TvxPMIRegionArea, TvxRefCounted, 301, TVX_FIELDS_TvxPMIRegionArea, TVX_NONE)          \
    CLASS(TvxPMISectionPlane, TvxRefCounted, 360, TVX_FIELDS_TvxPMISectionPlane, TVX_NONE)      \
    CLASS(TvxPMICuttingPlane, TvxRefCounted, 361, TVX_FIELDS_TvxPMICuttingPlane, TVX_NONE)      \
    CLASS(TvxPMICuttingPlaneSymbol, TvxPMIAnnotation, 145, TVX_FIELDS_TvxPMICuttingPlaneSymbol, \
          TVX_EXTRAS_TvxPMICuttingPlaneSymbol)                                                  \
    CLASS(TvxPMICrosshatch, TvxPMIAnnotation, 146, TVX_FIELDS_TvxPMICrosshatch, TVX_EXTRAS_TvxPMICrosshatch) \
    CLASS(TvxPMIRegion, TvxPMIAnnotation, 158, TVX_FIELDS_TvxPMIRegion, TVX_EXTRAS_TvxPMIRegion)  \
    CLASS(TvxPMISection, TvxPMIVisualEntity, 159, TVX_FIELDS_TvxPMISection, TVX_EXTRAS_TvxPMISection) \
    CLASS(TvxPMISectionGroup, TvxPMISection, 204, TVX_FIELDS_TvxPMISectionGroup, TVX_EXTRAS_TvxPMISectionGroup)

// One class serves two holders: a crosshatch annotation keeps one pattern in a REF field, a region
// keeps a list in a REFS field. Both call that field Pattern, while Pattern in here is an int
// inside the pattern itself, so check which level a call is on. The first argument of F picks the
// kind of field, and the third is pasted into identifiers, as ComponentReferences becomes
// fComponentReferences in the section's extras; renaming an entry therefore renames what the
// extras and callers use.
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

// Type, sizes and plane data are kept in the TvxPMIRegionArea objects, and the region's extras
// mirror that class entry for entry: Length there is setAreaLength and getAreaLength here. A new
// area property therefore needs an entry in TVX_FIELDS_TvxPMIRegionArea as well as a setter and a
// getter in the extras, with their definitions. Pattern and Area are both lists, yet addPattern
// returns the new object and addArea an int, so a caller fills a pattern through its pointer and
// an area through its position.
#define TVX_FIELDS_TvxPMIRegion(F)                 \
    F(PVAL, int, ConformsToFaces)                  \
    F(REFS, TvxPMICrosshatchPattern, Pattern)      \
    F(REFS, TvxPMIRegionArea, Area)

// addPattern and addArea make the pattern or area; the area setters and getters take
// the area's position first and fail for a position that holds none.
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
    int setAreaPlaneZAxis(int area, double x, double y, double z, int visibility);         \
    int getPattern(TvxPMICrosshatchPattern*& pattern) const;                               \
    int getAreaType(int area, int& type) const;                                            \
    int getAreaLength(int area, double& value) const;                                      \
    int getAreaWidth(int area, double& value) const;                                       \
    int getAreaDiameter(int area, double& value) const;                                    \
    int getAreaInnerDiameter(int area, double& value) const;                               \
    int getAreaHeight(int area, double& value) const;                                      \
    int getAreaInsidePoint(int area, double& x, double& y, double& z) const;               \
    int getAreaOriginAnchor(int area, int& anchor) const;                                  \
    int getAreaPlaneOrigin(int area, double& x, double& y, double& z) const;               \
    int getAreaPlaneXAxis(int area, double& x, double& y, double& z) const;                \
    int getAreaPlaneZAxis(int area, double& x, double& y, double& z) const;

// A crosshatch annotation holds one pattern, made by addPattern.
#define TVX_FIELDS_TvxPMICrosshatch(F) F(REF, TvxPMICrosshatchPattern, Pattern)
// Returns the pattern so that the caller can set rotation, pattern, angle and spacing on the
// object itself; these extras add no forwarding setters, unlike those for the areas of a region.
// The empty parentheses after the macro name matter: a function-like macro expands only when
// parentheses follow it, so the bare name can travel through the class list as an argument and be
// expanded later, inside the class that needs it.
#define TVX_EXTRAS_TvxPMICrosshatch() TvxPMICrosshatchPattern* addPattern();

// One plane of a cutting-plane symbol: origin, axes and the side the material is on.
#define TVX_FIELDS_TvxPMICuttingPlane(F) \
    F(PXYZ, double, Origin)              \
    F(PXYZ, double, XAxis)               \
    F(PXYZ, double, ZAxis)               \
    F(PVAL, int, MaterialSide)

// The symbol's cutter (CuttingPlaneSymbol: 0 planes, 1 open, 2 closed) with its
// planes, or the one constraint plane of an open or closed cutter; lengths in the
// part's units.
#define TVX_FIELDS_TvxPMICuttingPlaneSymbol(F)       \
    F(REF, TvxPMIText, CpsLetters)                   \
    F(PVAL, int, Standard)                           \
    F(PVAL, int, CuttingPlaneSymbol)                 \
    F(REFS, TvxPMICuttingPlane, CuttingPlanes)       \
    F(PVAL, int, MaterialSide)                       \
    F(PXYZ, double, PlaneOrigin)                     \
    F(PXYZ, double, PlaneXAxis)                      \
    F(PXYZ, double, PlaneZAxis)                      \
    F(PVAL, int, ClosedCutterAftThroughAll)          \
    F(PVAL, double, ClosedCutterAftDistance)         \
    F(PVAL, int, ClosedCutterForeThroughAll)         \
    F(PVAL, double, ClosedCutterForeDistance)        \
    F(PVAL, int, TwoArrows)                          \
    F(PVAL, int, ArrowTowardsCutter)                 \
    F(PVAL, TvxString, PlaneColour)                  \
    F(PVAL, int, ShadedPlane)                        \
    F(PVAL, int, LineStyle)                          \
    F(PVAL, int, TextPlaneOrientation)               \
    F(PVAL, int, ArrowPlacement1)                    \
    F(PVAL, int, ArrowPlacement2)                    \
    F(PVAL, int, SizeBasedOnCut)                     \
    F(PVAL, double, MarginFraction)                  \
    F(PVAL, double, ArrowRotation)

// addPlane appends a plane (origin, x axis, z axis, three values each); numPlanes
// gives the count, getPlane(index, ...) a plane back.
#define TVX_EXTRAS_TvxPMICuttingPlaneSymbol()                                                              \
    TVX_MAKE_MEMBER(TvxPMIText, CpsLetters)                                                                \
    int addPlane(const double origin[3], const double xAxis[3], const double zAxis[3], int materialSide,  \
                 int visibility);                                                                          \
    int numPlanes(int& count) const;                                                                       \
    int getPlane(int index, double origin[3], double xAxis[3], double zAxis[3], int& materialSide) const;

// One plane of a section group: origin, normal and reference axis.
#define TVX_FIELDS_TvxPMISectionPlane(F) \
    F(PXYZ, double, Origin)              \
    F(PXYZ, double, Normal)              \
    F(PXYZ, double, ReferenceAxis)

// A group is also a TvxPMISection, so it inherits that class's single Position, Normal and
// ReferenceAxis besides the list of planes here. The two are separate storage: with two planes
// added, the group holds two TvxPMISectionPlane objects and still one inherited Position. The
// base's fields macro stands further down, which does no harm, because macros are expanded where
// they are used and not where they are defined.
#define TVX_FIELDS_TvxPMISectionGroup(F) \
    F(PVAL, int, GeometryType)           \
    F(REFS, TvxPMISectionPlane, SectionPlanes)

// A plane is built in two steps: addPlane takes origin and normal, then setPlaneReferenceAxis adds
// the axis, given the index of a plane already in the group. Reading is split the same way, so
// code that copies a plane must call both getPlane and getPlaneReferenceAxis or it loses the axis.
// Parameters written as [3] are plain pointers in C++; the compiler does not check the length, and
// each must point at three doubles. A // comment inside this continued body would swallow the
// lines after it, so use the block form there.
#define TVX_EXTRAS_TvxPMISectionGroup()                                                          \
    int addPlane(const double origin[3], const double normal[3], int visibility);               \
    int setPlaneReferenceAxis(int index, const double axis[3], int visibility);                 \
    int getPlane(int index, double origin[3], double normal[3]) const;                          \
    int getPlaneReferenceAxis(int index, double axis[3]) const;

// What a section cuts: its components (id and path of each) and its curves (id,
// entity type, path and property visibility); the cutting-plane symbol it derives
// from (its id and CAD type); its plane (position in the part's units), how it is
// shown and its crosshatch (method and pattern, spacing in the part's units and angle
// in degrees).
#define TVX_FIELDS_TvxPMISection(F)                          \
    F(DATA, TvxFaceRefList, ComponentReferences)             \
    F(DATA, TvxPMICurveReferences, CurveReferences)          \
    F(PVAL, int, CuttingPlaneSymbolId)                       \
    F(PVAL, int, CuttingPlaneSymbolCadType)                  \
    F(PXYZ, double, Position)                                \
    F(PXYZ, double, Normal)                                  \
    F(PXYZ, double, ReferenceAxis)                           \
    F(PVAL, int, Display)                                    \
    F(PVAL, int, Render)                                     \
    F(PVAL, int, CapDisplay)                                 \
    F(PVAL, TvxString, CapColour)                            \
    F(PVAL, int, CurveDisplay)                               \
    F(PVAL, TvxString, CurveColour)                          \
    F(PVAL, int, CrosshatchMethod)                           \
    F(REF, TvxCrosshatchPattern, CrosshatchPattern)          \
    F(REF, TvxCrosshatchPattern, CrosshatchDefaultMaterialPattern) \
    F(PVAL, double, CrosshatchSpacing)                       \
    F(PVAL, double, CrosshatchAngle)                         \
    F(PVAL, int, CrosshatchRotate)                           \
    F(PVAL, TvxString, CrosshatchColour)                     \
    F(PVAL, int, NameFromCps)                                \
    F(PVAL, int, RemoveCoincidentEntities)                   \
    F(PVAL, int, CapColourFromBody)                          \
    F(PVAL, int, CurveColourFromBody)                        \
    F(PVAL, int, ClipWireframeEntities)                      \
    F(PVAL, double, AssemblyCrosshatchAdjacency)             \
    F(PVAL, int, AssemblyCrosshatchMethod)

// The cutting-plane symbol goes in as an entity pointer but comes back as an id and a CAD type,
// matching the two int fields that record it, so reaching the symbol again takes a lookup by those
// numbers. Crosshatch patterns here are TvxCrosshatchPattern objects supplied by the caller, a
// different class from the TvxPMICrosshatchPattern that addPattern makes. setCrosshatchParameters
// takes two doubles the compiler cannot tell apart, spacing first: 2.5, 45 means 2.5 part units at
// 45 degrees.
#define TVX_EXTRAS_TvxPMISection()                                                                         \
    int addComponentReference(int id, const TvxString& path);                                              \
    int numComponentReferences() const { return static_cast<int>(fComponentReferences.value().size()); }     \
    int getComponentReference(int index, int& id, TvxString& path) const;                                  \
    int addCurveReference(int id, int entityType, const TvxString& path, int visibility);                  \
    int numCurveReferences() const { return static_cast<int>(fCurveReferences.value().size()); }             \
    int getCurveReference(int index, int& id, int& entityType, TvxString& path) const;                    \
    int setDerivesFromCuttingPlaneSymbol(const TvxPMIEntity* symbol, int visibility);                      \
    int getDerivesFromCuttingPlaneSymbol(int& id, int& cadType) const;                                     \
    int setCrosshatchMethod(int method, TvxCrosshatchPattern* pattern, int visibility);                    \
    int getCrosshatchMethod(int& method, TvxCrosshatchPattern*& pattern) const;                            \
    int setCrosshatchDefaultMaterialPattern(TvxCrosshatchPattern* pattern, int visibility);                \
    int setCrosshatchParameters(double spacing, double degrees, int visibility);                           \
    int getCrosshatchParameters(double& spacing, double& degrees) const;
