#pragma once

// Geometry: curves, the B-rep and its topology, wireframes, tessellated shapes with
// their face groups, and primitive sets.

#define TVX_CLASSES_GEOMETRY(CLASS)                                                         \
    CLASS(TvxCurve, TvxRefCounted, 100, TVX_NONE, TVX_NONE)                                 \
    CLASS(TvxLineCurve, TvxCurve, 103, TVX_FIELDS_TvxLineCurve, TVX_NONE)                   \
    CLASS(TvxCircleCurve, TvxCurve, 104, TVX_FIELDS_TvxCircleCurve, TVX_NONE)               \
    CLASS(TvxEllipseCurve, TvxCurve, 105, TVX_FIELDS_TvxEllipseCurve, TVX_NONE)             \
    CLASS(TvxXYZCurve, TvxCurve, 106, TVX_FIELDS_TvxXYZCurve, TVX_EXTRAS_TvxXYZCurve)       \
    CLASS(TvxEdge, TvxRefCounted, 39, TVX_FIELDS_TvxEdge, TVX_EXTRAS_TvxEdge)               \
    CLASS(TvxWire, TvxEdge, 11, TVX_NONE, TVX_NONE)                                         \
    CLASS(TvxCoEdge, TvxRefCounted, 10, TVX_FIELDS_TvxCoEdge, TVX_NONE)                     \
    CLASS(TvxLoop, TvxRefCounted, 9, TVX_FIELDS_TvxLoop, TVX_NONE)                          \
    CLASS(TvxFace, TvxRefCounted, 7, TVX_FIELDS_TvxFace, TVX_NONE)                          \
    CLASS(TvxShell, TvxRefCounted, 8, TVX_FIELDS_TvxShell, TVX_NONE)                        \
    CLASS(TvxRegion, TvxRefCounted, 6, TVX_FIELDS_TvxRegion, TVX_NONE)                      \
    CLASS(TvxBrep, TvxRefCounted, 5, TVX_FIELDS_TvxBrep, TVX_EXTRAS_TvxBrep)                \
    CLASS(TvxWireframe, TvxRefCounted, 49, TVX_FIELDS_TvxWireframe, TVX_NONE)               \
    CLASS(TvxShape, TvxRefCounted, 82, TVX_FIELDS_TvxShape, TVX_EXTRAS_TvxShape)            \
    CLASS(TvxTriStripSet, TvxShape, 21, TVX_NONE, TVX_NONE)                                 \
    CLASS(TvxPointSet, TvxShape, 22, TVX_NONE, TVX_NONE)                                    \
    CLASS(TvxLineStripSet, TvxShape, 23, TVX_FIELDS_TvxLineStripSet, TVX_EXTRAS_TvxLineStripSet) \
    CLASS(TvxPolygonSet, TvxShape, 24, TVX_NONE, TVX_NONE)                                  \
    CLASS(TvxTessGroup, TvxRefCounted, 114, TVX_FIELDS_TvxTessGroup, TVX_EXTRAS_TvxTessGroup) \
    CLASS(TvxTessAssociation, TvxRefCounted, 113, TVX_FIELDS_TvxTessAssociation,            \
          TVX_EXTRAS_TvxTessAssociation)                                                    \
    CLASS(TvxPrimitiveSet, TvxRefCounted, 54, TVX_FIELDS_TvxPrimitiveSet, TVX_EXTRAS_TvxPrimitiveSet) \
    CLASS(TvxBoxSet, TvxPrimitiveSet, 81, TVX_NONE, TVX_NONE)                               \
    CLASS(TvxCylinderSet, TvxPrimitiveSet, 83, TVX_NONE, TVX_NONE)                          \
    CLASS(TvxPyramidSet, TvxPrimitiveSet, 84, TVX_NONE, TVX_NONE)                           \
    CLASS(TvxSphereSet, TvxPrimitiveSet, 85, TVX_NONE, TVX_NONE)                            \
    CLASS(TvxTriPrismSet, TvxPrimitiveSet, 86, TVX_NONE, TVX_NONE)

#define TVX_FIELDS_TvxLineCurve(F) \
    F(XYZ, _, Start)               \
    F(XYZ, _, End)

#define TVX_FIELDS_TvxCircleCurve(F) \
    F(XYZ, _, Start)                 \
    F(XYZ, _, End)                   \
    F(XYZ, _, Centre)                \
    F(XYZ, _, Normal)

#define TVX_FIELDS_TvxEllipseCurve(F) \
    F(XYZ, _, Start)                  \
    F(XYZ, _, End)                    \
    F(XYZ, _, Centre)                 \
    F(VAL, double, MajorRadius)       \
    F(VAL, double, MinorRadius)       \
    F(XYZ, _, Normal)                 \
    F(XYZ, _, MajorAxis)

// A NURBS curve: degree, control points of dimension 3 (or 4 with the weight last)
// and control-point count + degree + 1 knots.
#define TVX_FIELDS_TvxXYZCurve(F)        \
    F(VAL, int, Degree)                  \
    F(VAL, int, NumControlPoints)        \
    F(VAL, int, Dimension)               \
    F(DATA, std::vector<double>, ControlPoints) \
    F(DATA, std::vector<double>, Knots)

#define TVX_EXTRAS_TvxXYZCurve()                                                           \
    /* Control-point count + degree + 1 values. */                                        \
    int setKnotVector(const double* knots);                                                \
    /* Control-point count points of the dimension (3, or 4 with the weight last). */    \
    int setControlPoints(const double* points, int dimension);                             \
    /* Copies released with TvxEntityFactory::deleteMemory; 1 on success, 0 as well when  \
       the arrays do not hold what the counts promise (a damaged file). */                 \
    int getNurbsData(int& degree, int& numControlPoints, double*& controlPoints, double*& knots, \
                     int& dimension) const;

// Edges and wires: identifier (-1 none), curve, material, line style (style code,
// width code, width value), visibility (1 visible).
#define TVX_FIELDS_TvxEdge(F)             \
    F(VAL, int, Id)                       \
    F(REF, TvxCurve, Curve)               \
    F(REF, TvxMaterial, Material)         \
    F(DATA, TvxLineStyle, LineStyle)      \
    F(VAL, int, Visibility)

#define TVX_EXTRAS_TvxEdge()                                                               \
    int setLineStyle(int style, int widthCode, float width);                               \
    int getLineStyle(int& style, int& widthCode, float& width) const;                      \
    /* The curve in NURBS form, when it is one. */                                        \
    int getNurbsCurve(TvxXYZCurve*& curve) const;

#define TVX_FIELDS_TvxCoEdge(F) \
    F(REF, TvxEdge, Edge)       \
    F(VAL, int, Sense)

#define TVX_FIELDS_TvxLoop(F) F(REFS, TvxCoEdge, CoEdge)

#define TVX_FIELDS_TvxFace(F)           \
    F(VAL, int, Id)                     \
    F(REF, TvxMaterial, Material)       \
    F(REF, TvxTexImage, Texture)        \
    F(REFS, TvxLoop, Loop)

#define TVX_FIELDS_TvxShell(F) F(REFS, TvxFace, Face)

#define TVX_FIELDS_TvxRegion(F) F(REFS, TvxShell, Shell)

#define TVX_FIELDS_TvxBrep(F)     \
    F(VAL, int, Id)               \
    F(REFS, TvxRegion, Region)    \
    F(REFS, TvxWire, Wire)

#define TVX_EXTRAS_TvxBrep()                                                               \
    /* Topological entities of the type code (or derived from it), in the order regions,   \
       shells, faces, loops, coedges, edges, then wires. */                                \
    int numEntities(int type) const;                                                       \
    TvxEntity* getEntity(int type, int index) const;

#define TVX_FIELDS_TvxWireframe(F) F(REFS, TvxEdge, Edge)

// A tessellated shape: strips (primitives) over one vertex list, with normals,
// colours (three components) and texture coordinates (two) per vertex when the
// set has them, an id per strip and attributes. Bindings: normal, colour, texture.
#define TVX_FIELDS_TvxShape(F)                     \
    F(DATA, TvxInt3, Bindings)                     \
    F(DATA, std::vector<float>, Vertices)          \
    F(DATA, std::vector<float>, Normals)           \
    F(DATA, std::vector<float>, Colours)           \
    F(DATA, std::vector<float>, TexCoords)         \
    F(DATA, std::vector<int32_t>, StripStarts)     \
    F(DATA, std::vector<int32_t>, StripIds)        \
    F(DATA, TvxShortRefList<TvxAttrib>, Attribs)

#define TVX_EXTRAS_TvxShape()                                                              \
    /* One strip: counts are vertices; normals, colours and texture coordinates are absent \
       (null, 0) or one per vertex, as in the strips before; one colour colours the strip. */ \
    int addPrimitive(const float* vertices, int numVertices, const float* normals, int numNormals, \
                     const float* colours, int numColours, const float* texCoords, int numTexCoords, \
                     int id);                                                              \
    int numPrimitives() const;                                                             \
    /* Drops every strip and its vertex data (the bindings and attributes stay). */       \
    int clearPrimitives();                                                                 \
    int numVertices() const { return static_cast<int>(fVertices.value().size() / 3); }     \
    /* The data of strip k, copies released with TvxEntityFactory::deleteMemory. */      \
    int getPrimitive(int index, float*& vertices, int& numVertices, float*& normals, int& numNormals, \
                     float*& colours, int& numColours, float*& texCoords, int& numTexCoords) const; \
    int getPrimitiveId(int index, int& id) const;                                          \
    /* Indices of strip k into the vertex list; throws Jt::StdException for a strip that \
       does not exist. */                                                                  \
    int getPrimitiveIndices(int index, int& count, int*& indices) const;                   \
    /* The whole vertex list (texture channel 0 holds the coordinates); throws            \
       Jt::StdException for another channel. */                                            \
    int getVertices(float*& vertices, int& numVertices, float*& normals, int& numNormals,  \
                    float*& colours, int& numColours, float*& texCoords, int& numTexCoords, \
                    int texChannel = 0) const;                                             \
    /* The same for the listed vertices, in list order; 0 for an index outside the list. */ \
    int getVertices(const int* indices, int count, float*& vertices, int& numVertices, float*& normals, \
                    int& numNormals, float*& colours, int& numColours, float*& texCoords,  \
                    int& numTexCoords, int texChannel = 0) const;                          \
    /* The last material attribute. */                                                    \
    int getMaterial(TvxMaterial*& material) const;                                         \
    int setBindings(int normal, int colour, int texture);                                  \
    int getBindings(int& normal, int& colour, int& texture) const;                         \
    TVX_ATTRIB_OWNER_EXTRAS                                                                \
                                                                                           \
private:                                                                                   \
    bool stripRange(int index, size_t& first, size_t& count) const;

#define TVX_FIELDS_TvxLineStripSet(F) F(DATA, TvxStyleWidth, LineStyle)

#define TVX_EXTRAS_TvxLineStripSet()                                                       \
    int setLineStyle(int style, float width);                                              \
    int getLineStyle(int& style, float& width) const;

// A face group: strips of one tri-strip set.
#define TVX_FIELDS_TvxTessGroup(F)               \
    F(REF, TvxTriStripSet, Set)                  \
    F(VAL, int, GroupId)                         \
    F(DATA, std::vector<int32_t>, Strips)

#define TVX_EXTRAS_TvxTessGroup()                                                          \
    int numPrimitives() const { return static_cast<int>(fStrips.value().size()); }         \
    int addPrimitiveIndex(int setIndex);                                                   \
    int clearPrimitiveIndices();                                                           \
    /* The index in the owning set of the group's strip k. */                            \
    int getPrimitiveIndex(int k, int& setIndex) const;                                     \
    TvxShape* getShape() const;

// Face groups of tri-strip sets: built from a list of sets, one group per strip id.
#define TVX_FIELDS_TvxTessAssociation(F) F(REFS, TvxTessGroup, FaceGroup)

#define TVX_EXTRAS_TvxTessAssociation()                                                    \
    /* 1 when the list held at least one tri-strip set. */                               \
    int build(TvxEntityList* sets);                                                        \
    int numItems() const { return numFaceGroups(); }                                       \
    TvxTessGroup* getItem(int index, int& ok) const;                                       \
    /* Records the association on the part (or sub-part) that holds its shapes. */        \
    int apply(TvxUnitHierarchy* target);

#define TVX_FIELDS_TvxPrimitiveSet(F)                 \
    F(DATA, TvxFloatLists, Primitives)                \
    F(DATA, TvxShortRefList<TvxAttrib>, Attribs)

#define TVX_EXTRAS_TvxPrimitiveSet()                                                       \
    /* One primitive: its parameters (placement and size). */                             \
    int addPrimitive(int count, const float* parameters);                                  \
    int numPrimitives() const { return static_cast<int>(fPrimitives.value().size()); }     \
    /* A copy released with TvxEntityFactory::deleteMemory. */                           \
    int getPrimitive(int index, int& count, float*& parameters) const;                     \
    TVX_ATTRIB_OWNER_EXTRAS
