/*
 * Describes design features as macro tables instead of written-out classes: the class table hands
 * an outside CLASS macro one row per class, with its base, number, field table and extra members.
 * Field tables pass each field to F by kind, while the extras are pasted into the class body and
 * reach the stored data as f plus the field name, so renaming a field means changing its extras
 * too. In the table a base stands ahead of the classes derived from it, an order to keep for any
 * expansion that defines classes in turn. DATA fields hold lists or bundled values, and the extras
 * declare the calls that fill and read them.
 */
#pragma once

// Design features: the common feature data, groups, holes and threads, welds, joins,
// datums and surface-add features.

#define TVX_CLASSES_FEATURES(CLASS)                                                              \
    CLASS(TvxFeature, TvxRefCounted, 240, TVX_FIELDS_TvxFeature, TVX_EXTRAS_TvxFeature)          \
    CLASS(TvxFeatureGroup, TvxFeature, 263, TVX_FIELDS_TvxFeatureGroup, TVX_NONE)                \
    CLASS(TvxHolePosition, TvxRefCounted, 250, TVX_FIELDS_TvxHolePosition, TVX_NONE)             \
    CLASS(TvxThread, TvxRefCounted, 249, TVX_FIELDS_TvxThread, TVX_NONE)                         \
    CLASS(TvxHoleElement, TvxRefCounted, 245, TVX_FIELDS_TvxHoleElement, TVX_EXTRAS_TvxHoleElement) \
    CLASS(TvxHoleComponent, TvxHoleElement, 248, TVX_FIELDS_TvxHoleComponent, TVX_NONE)          \
    CLASS(TvxCounterBore, TvxHoleElement, 246, TVX_FIELDS_TvxCounterBore, TVX_EXTRAS_TvxCounterBore) \
    CLASS(TvxCounterSink, TvxHoleElement, 247, TVX_FIELDS_TvxCounterSink, TVX_NONE)              \
    CLASS(TvxHoleFeature, TvxFeature, 251, TVX_FIELDS_TvxHoleFeature, TVX_EXTRAS_TvxHoleFeature) \
    CLASS(TvxThreadedFeature, TvxFeature, 252, TVX_FIELDS_TvxThreadedFeature, TVX_EXTRAS_TvxThreadedFeature) \
    CLASS(TvxContinuousJoinFeature, TvxFeature, 254, TVX_FIELDS_TvxContinuousJoinFeature, TVX_NONE) \
    CLASS(TvxArcWeldFeature, TvxContinuousJoinFeature, 255, TVX_FIELDS_TvxArcWeldFeature,        \
          TVX_EXTRAS_TvxArcWeldFeature)                                                          \
    CLASS(TvxDatumFeature, TvxFeature, 256, TVX_FIELDS_TvxDatumFeature, TVX_EXTRAS_TvxDatumFeature) \
    CLASS(TvxDiscreteJoinFeature, TvxFeature, 257, TVX_FIELDS_TvxDiscreteJoinFeature,            \
          TVX_EXTRAS_TvxDiscreteJoinFeature)                                                     \
    CLASS(TvxResistanceWeldFeature, TvxDiscreteJoinFeature, 258, TVX_FIELDS_TvxResistanceWeldFeature, TVX_NONE) \
    CLASS(TvxSurfaceAddFeature, TvxFeature, 259, TVX_FIELDS_TvxSurfaceAddFeature, TVX_NONE)      \
    CLASS(TvxAdhesiveFillFeature, TvxSurfaceAddFeature, 260, TVX_FIELDS_TvxAdhesiveFillFeature, TVX_NONE) \
    CLASS(TvxSurfaceWeldFeature, TvxSurfaceAddFeature, 261, TVX_FIELDS_TvxSurfaceWeldFeature,    \
          TVX_EXTRAS_TvxSurfaceWeldFeature)                                                      \
    CLASS(TvxMeasurementLocatorFeature, TvxFeature, 262, TVX_NONE, TVX_NONE)

// Data inherited by every class that derives from TvxFeature, whatever its kind. SubType is a
// plain int meant for the SubType codes in the extras. It says more than the class does, since
// fillet, groove and plug-slot welds have codes 5, 6 and 7 but no class of their own in the table.
#define TVX_FIELDS_TvxFeature(F)                              \
    F(VAL, int, SubType)                                      \
    F(VAL, int, Id)                                           \
    F(VAL, TvxString, Name)                                   \
    F(VAL, TvxString, Description)                            \
    F(VAL, int, Editable)                                     \
    F(VAL, int, Suppressed)                                   \
    F(VAL, TvxString, Revision)                               \
    F(VAL, TvxString, StringId)                               \
    F(DATA, TvxKeyValueList, Properties)                      \
    F(DATA, TvxGeneralAttributes, GeneralAttributes)          \
    F(DATA, TvxGeometryRefList, AssociatedGeometry)           \
    F(DATA, TvxLabel, LabelParameters)                        \
    F(DATA, TvxPolylines, PolylineData)

// Comments inside this macro must use the slash-star form, because the lines are joined before
// comments are removed and a double slash would swallow the rest of the body. A list value is
// addressed by its attribute's index, so the attribute has to be added first. The polyline offsets
// have no closing entry, so the end of the last polyline follows from coordinateCount. Two
// polylines with five points in total, for example, take count 2, coordinateCount 15, two widths,
// two styles and, with colourSpec 4, eight colour floats.
#define TVX_EXTRAS_TvxFeature()                                                                  \
    /* Feature subtypes, as handed to TvxEntityFactory::createFeature. */                       \
    enum SubType {                                                                               \
        kThreaded = 0, kHole = 1, kContinuousJoin = 2, kAdhesiveBead = 3, kArcWeld = 4,          \
        kFilletWeld = 5, kGrooveWeld = 6, kPlugSlotWeld = 7, kDatum = 8, kPinDatum = 9,          \
        kSurfaceDatum = 10, kMeasurementLocator = 11, kDiscreteJoin = 12, kAdhesiveDollop = 13,  \
        kArcSpotWeld = 14, kMechanicalClinch = 15, kRivet = 16, kWeldNut = 17, kWeldStud = 18,   \
        kResistanceWeld = 19, kJointMark = 20, kAdhesiveFill = 21, kSurfaceWeld = 22, kGroup = 23 \
    };                                                                                           \
    int addProperty(const TvxString& key, const TvxString& value, int hidden);                   \
    int numProperty() const { return static_cast<int>(fProperties.value().size()); }             \
    int getProperty(int index, TvxString& key, TvxString& value, int& hidden) const;             \
    /* General attributes with their list values (by the attribute's index). */               \
    int addGeneralAttribute(const TvxString& name, const TvxString& value, const TvxString& unit, \
                            const TvxString& category, int measure, int dataType, int editable); \
    int addGeneralAttributeListValue(int index, const TvxString& value);                        \
    int numGeneralAttributes() const;                                                            \
    int getGeneralAttribute(int index, TvxString& name, TvxString& value, TvxString& unit,       \
                            TvxString& category, int& measure, int& dataType, int& editable) const; \
    int numGeneralAttributeListValues(int index) const;                                          \
    int getGeneralAttributeListValue(int index, int j, TvxString& value) const;                  \
    /* Geometry the feature refers to: entity id, entity type, path. */                       \
    int addAssociatedGeometry(int entityId, int entityType, const TvxString& path);              \
    int numAssociatedGeometry() const { return static_cast<int>(fAssociatedGeometry.value().size()); } \
    int getAssociatedGeometry(int index, int& entityId, int& entityType, TvxString& path) const; \
    int setLabelParameters(const TvxString& text, const double origin[3], const double xAxis[3], \
                           const double yAxis[3], int parallelToScreen, double textHeight);     \
    int getLabelParameters(TvxString& text, double origin[3], double xAxis[3], double yAxis[3],  \
                           int& parallelToScreen, double& textHeight) const;                    \
    /* Polylines: offsets (count entries, the first 0) into the points; coordinateCount      \
       floats, three per point; widths and styles one per polyline or null; colours         \
       colourSpec (3 or 4) floats per polyline or null. */                                    \
    int setPolylineData(int count, const int* offsets, int coordinateCount, const float* points, \
                        const int* widths, const int* styles, int colourSpec, const float* colours); \
    /* Copies released with TvxEntityFactory::deleteMemory; absent arrays come back null. */ \
    int getPolylineData(int& count, int*& offsets, int& coordinateCount, float*& points, int*& widths, \
                        int*& styles, int& colourSpec, float*& colours) const;

#define TVX_FIELDS_TvxFeatureGroup(F) F(REFS, TvxFeature, Feature)

// The underscore fills the type slot, because an XYZ entry names no type; an F macro has to accept
// it there without using it as one. Each position carries its own direction, separate from the
// Direction field of the hole feature that lists it.
#define TVX_FIELDS_TvxHolePosition(F) \
    F(XYZ, _, Position)               \
    F(XYZ, _, Direction)

// Thread data shared by hole elements and threaded features, which both keep lists of TvxThread.
// The diameters are separate fields and this table states no relation between them, so a caller
// fills in each one it needs. DesignateDiameter is text, unlike the other diameters, and must be
// converted before it can be calculated with.
#define TVX_FIELDS_TvxThread(F)               \
    F(VAL, TvxString, Type)                   \
    F(VAL, int, Extent)                       \
    F(VAL, double, Length)                    \
    F(VAL, double, Offset)                    \
    F(VAL, double, NominalDiameter)           \
    F(VAL, double, InternalDiameter)          \
    F(VAL, double, ExternalDiameter)          \
    F(VAL, TvxString, DesignateDiameter)      \
    F(VAL, double, EffectiveLength)           \
    F(VAL, double, Height)                    \
    F(VAL, double, TaperAngle)                \
    F(VAL, double, Pitch)                     \
    F(VAL, int, LeftHanded)                   \
    F(VAL, TvxString, Method)                 \
    F(VAL, int, Starts)                       \
    F(VAL, double, Angle)                     \
    F(VAL, double, TapDrillDiameter)          \
    F(VAL, double, ShaftDiameter)             \
    F(VAL, double, MinorDiameter)             \
    F(VAL, double, MajorDiameter)             \
    F(VAL, double, RadialEngagement)          \
    F(VAL, int, ExtendStart)

// Lists common to hole components, counterbores and countersinks, which inherit them from the
// element. Diameter and length are not here but in each derived table, so code holding only a
// TvxHoleElement pointer must get to the concrete class before it can read them.
#define TVX_FIELDS_TvxHoleElement(F)              \
    F(DATA, TvxFaceRefList, Faces)                \
    F(DATA, TvxRefList<TvxThread>, Threads)

// A face is recorded by entity id and path alone; the entity type that addAssociatedGeometry asks
// for is left out, since the list is for faces. addThread takes no values: the caller fills in the
// thread through the returned pointer. Indexes run from 0 to the matching count minus 1.
#define TVX_EXTRAS_TvxHoleElement()                                                              \
    int addFace(int entityId, const TvxString& path);                                            \
    int numFaces() const { return static_cast<int>(fFaces.value().size()); }                     \
    int getFace(int index, int& entityId, TvxString& path) const;                                \
    /* A new thread of the element. */                                                         \
    TvxThread* addThread();                                                                      \
    int numThreads() const { return static_cast<int>(fThreads.value().size()); }                 \
    TvxThread* getThread(int index) const;

// Adds the measures of a plain section of the hole to the inherited faces and threads. The angle
// at a blind end and the taper are separate fields, so one can be set without touching the other.
#define TVX_FIELDS_TvxHoleComponent(F)    \
    F(VAL, double, BlindHoleAngle)        \
    F(VAL, double, TaperAngle)            \
    F(VAL, double, Diameter)              \
    F(VAL, double, Length)                \
    F(VAL, int, Extent)

// Repeats the Diameter and Length names of the hole component, but as fields of this class. The
// two classes are siblings, so a change to one table does not reach the other.
#define TVX_FIELDS_TvxCounterBore(F) \
    F(VAL, double, Diameter)         \
    F(VAL, double, Length)

// Declaring getThread() here would hide the inherited getThread(int), because C++ stops looking
// for a name at the first class that declares it. The using line brings the indexed form back;
// without it, getThread(1) on a counterbore would not compile. The short form is the same as
// getThread(0), so with no threads its result is whatever the indexed call gives for index 0.
#define TVX_EXTRAS_TvxCounterBore()     \
    using TvxHoleElement::getThread;    \
    TvxThread* getThread() const { return TvxHoleElement::getThread(0); }

// Like the counterbore with an angle added, but without the short getThread(): the first thread of
// a countersink is read with getThread(0).
#define TVX_FIELDS_TvxCounterSink(F) \
    F(VAL, double, Diameter)         \
    F(VAL, double, Length)           \
    F(VAL, double, Angle)

// HoleElements is typed on the base class, so one list can hold components, counterbores and
// countersinks together and keep their order across kinds. Positions and elements are separate
// lists with separate counts: four positions may go with two elements.
#define TVX_FIELDS_TvxHoleFeature(F)                        \
    F(XYZ, _, Direction)                                    \
    F(VAL, int, Orientation)                                \
    F(DATA, TvxRefList<TvxHolePosition>, HolePositions)     \
    F(DATA, TvxRefList<TvxHoleElement>, HoleElements)

// The three element calls feed the same list, so the order of the calls decides the indexes. After
// addCounterBore() and then addHoleComponent(), getHoleElement(0) is the counterbore,
// getHoleElement(1) the component, and numHoleElements() is 2. Positions are counted apart from
// this, and adding one does not shift the elements.
#define TVX_EXTRAS_TvxHoleFeature()                                                              \
    /* New positions and elements of the hole, in order. */                                    \
    TvxHolePosition* addHolePosition();                                                          \
    TvxHoleComponent* addHoleComponent();                                                        \
    TvxCounterBore* addCounterBore();                                                            \
    TvxCounterSink* addCounterSink();                                                            \
    int numHolePositions() const { return static_cast<int>(fHolePositions.value().size()); }     \
    TvxHolePosition* getHolePosition(int index) const;                                           \
    int numHoleElements() const { return static_cast<int>(fHoleElements.value().size()); }       \
    TvxHoleElement* getHoleElement(int index) const;

// Threads and Faces are declared again here because this class derives from TvxFeature and not
// from TvxHoleElement. Start has the same list type as AssociatedGeometry, although setStart and
// getStart deal with a single reference.
#define TVX_FIELDS_TvxThreadedFeature(F)             \
    F(VAL, int, Inside)                              \
    F(XYZ, _, Direction)                             \
    F(VAL, int, Setting)                             \
    F(XYZ, _, Position)                              \
    F(DATA, TvxRefList<TvxThread>, Threads)          \
    F(DATA, TvxFaceRefList, Faces)                   \
    F(DATA, TvxGeometryRefList, Start)

// The thread and face calls have the same signatures as those of TvxHoleElement but no common
// base, so a change to one set has to be repeated in the other. Unlike addFace, setStart also
// takes an entity type.
#define TVX_EXTRAS_TvxThreadedFeature()                                                          \
    TvxThread* addThread();                                                                      \
    int numThreads() const { return static_cast<int>(fThreads.value().size()); }                 \
    TvxThread* getThread(int index) const;                                                       \
    int addFace(int entityId, const TvxString& path);                                            \
    int numFaces() const { return static_cast<int>(fFaces.value().size()); }                     \
    int getFace(int index, int& entityId, TvxString& path) const;                                \
    /* The start face: entity id, entity type, path. */                                       \
    int setStart(int entityId, int entityType, const TvxString& path);                           \
    int getStart(int& entityId, int& entityType, TvxString& path) const;

// Measures of a join that runs along a path; arc welds inherit both, which is why their own table
// lists neither length nor volume.
#define TVX_FIELDS_TvxContinuousJoinFeature(F) \
    F(VAL, double, Length)                     \
    F(VAL, double, Volume)

// GrooveType, JointType and Contour are plain ints that take the codes of the three enums in the
// extras. LightweightRepresentation is a REF field: it refers to a separate TvxTriStripSet entity
// instead of holding the mesh data itself.
#define TVX_FIELDS_TvxArcWeldFeature(F)                        \
    F(VAL, int, Continuous)                                    \
    F(VAL, TvxString, WeldProcess)                             \
    F(VAL, double, BeadRadius)                                 \
    F(VAL, int, TangentialPropagation)                         \
    F(VAL, int, GrooveType)                                    \
    F(VAL, double, Pitch)                                      \
    F(VAL, int, HasFillet)                                     \
    F(VAL, int, JointType)                                     \
    F(VAL, int, Staggered)                                     \
    F(VAL, int, Contour)                                       \
    F(REF, TvxTriStripSet, LightweightRepresentation)

// The enums are unscoped and the matching fields are ints, so the compiler will not notice a code
// from the wrong enum: 2 is a bevel as a groove, an edge as a joint and convex as a contour. Only
// the contour has a code for none; 0 means square for the groove and butt for the joint.
// Enumerator names share the class scope and must stay distinct across all three.
#define TVX_EXTRAS_TvxArcWeldFeature()                                                           \
    enum TvxGroove { kSquare = 0, kVGroove = 1, kBevel = 2, kUGroove = 3, kJGroove = 4, kFlaredV = 5, kFlaredBevel = 6 }; \
    enum TvxArcWeldJoint { kButt = 0, kCorner = 1, kEdge = 2, kLap = 3, kTee = 4 };               \
    enum TvxContour { kNone = 0, kFlush = 1, kConvex = 2, kConcave = 3 };

// The three DATA fields are bundles set and read as a whole through the calls in the extras.
// TvxMatrix is also the transform type of discrete joins, so a change to that type affects both
// features.
#define TVX_FIELDS_TvxDatumFeature(F)             \
    F(VAL, int, Derived)                          \
    F(DATA, TvxInt3, ControlDirections)           \
    F(DATA, TvxMatrix, Transform)                 \
    F(DATA, TvxSectionPlane, SectionPlane)

// Array parameters are really pointers, so the compiler does not check their lengths: callers must
// supply 16 doubles for a transform and 3 for each vector. Column order puts row r of column c at
// 4c + r, so element 6 is row 2 of column 1. The section plane takes x and z axes while
// setLabelParameters takes x and y, and passing the wrong axis still compiles.
#define TVX_EXTRAS_TvxDatumFeature()                                                             \
    int setControlDirections(int x, int y, int z);                                               \
    int getControlDirections(int& x, int& y, int& z) const;                                      \
    /* 16 doubles, column by column. */                                                        \
    int setTransform(const double elements[16]);                                                 \
    int getTransform(double elements[16]) const;                                                 \
    int setSectionPlane(const TvxString& name, const double origin[3], const double xAxis[3],   \
                        const double zAxis[3]);                                                  \
    int getSectionPlane(TvxString& name, double origin[3], double xAxis[3], double zAxis[3]) const;

// The two counts are unsigned, so a negative int passed in turns into a very large number instead
// of staying negative. Transform and WeldSymbol are bundles with their own calls in the extras.
#define TVX_FIELDS_TvxDiscreteJoinFeature(F)      \
    F(VAL, unsigned, NumberOfJoinsInGroup)        \
    F(VAL, int, Associative)                      \
    F(VAL, int, Checked)                          \
    F(VAL, unsigned, NumberOfSheetsJoined)        \
    F(VAL, TvxString, GroupId)                    \
    F(DATA, TvxMatrix, Transform)                 \
    F(DATA, TvxWeldSymbol, WeldSymbol)

// One call covers all four shapes, so every argument is passed even where the shape has no use for
// it: a sphere is fixed by its radius, while a number of sides matters to a prism. A six-sided
// prism of radius 2 and height 5 is setWeldSymbol(kPrism, 2.0, 5.0, 6), with the sides last.
#define TVX_EXTRAS_TvxDiscreteJoinFeature()                                                      \
    enum TvxSymbolType { kSphere = 0, kCylinder = 1, kCone = 2, kPrism = 3 };                   \
    int setTransform(const double elements[16]);                                                 \
    int getTransform(double elements[16]) const;                                                 \
    int setWeldSymbol(int shape, double radius, double height, unsigned sides);                  \
    int getWeldSymbol(int& shape, double& radius, double& height, unsigned& sides) const;

// Adds to the placement and symbol inherited from discrete joins. GoverningMetalThickness is text
// while WeldForce and Resistance are doubles, so the thickness needs converting before any
// calculation. Tolerance is unsigned and keeps no fraction: 0.5 converted to it becomes 0.
#define TVX_FIELDS_TvxResistanceWeldFeature(F)       \
    F(VAL, int, SpotDimensionalControl)              \
    F(VAL, TvxString, MetalCombination)              \
    F(VAL, double, WeldForce)                        \
    F(VAL, TvxString, SpotKPCJustification)          \
    F(VAL, TvxString, GoverningMetalThickness)       \
    F(VAL, TvxString, Stackup)                       \
    F(VAL, double, Resistance)                       \
    F(VAL, unsigned, Tolerance)                      \
    F(VAL, int, SpotKeyProductCharacteristic)        \
    F(VAL, TvxString, WeldClass)                     \
    F(VAL, int, SpotProcessControl)

// Shared by adhesive fills and surface welds. Volume has the same name as the field of continuous
// joins but is a separate one, as the two branches meet only at TvxFeature.
#define TVX_FIELDS_TvxSurfaceAddFeature(F) \
    F(VAL, double, Thickness)              \
    F(VAL, double, Volume)

// Length is added at this level, so surface welds, which share the base, do not have it.
#define TVX_FIELDS_TvxAdhesiveFillFeature(F) F(VAL, double, Length)

// SurfacingType takes a TvxSurfacing code as a plain int. WeldProcess is separate from the arc
// weld's field of that name, so code handling both kinds of weld cannot read it through a common
// base.
#define TVX_FIELDS_TvxSurfaceWeldFeature(F) \
    F(VAL, int, SurfacingType)              \
    F(VAL, TvxString, WeldProcess)

// There is no code for none: 0 already means buildup, so a zero in SurfacingType cannot be told
// apart from a type that was never chosen.
#define TVX_EXTRAS_TvxSurfaceWeldFeature() \
    enum TvxSurfacing { kBuildup = 0, kButtering = 1, kCladding = 2, kHardfacing = 3 };
