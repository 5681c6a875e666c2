#pragma once

// PMI family: leaders, glyphs and the visual geometry of PMI entities (visual text,
// polylines, polygons). Its fields on every visual entity go into
// TVX_FIELDS_PMIVisual, those on every annotation into TVX_FIELDS_PMIAnnotationLeaders.

#define TVX_CLASSES_PMI_LEADERS(CLASS)                                                                 \
    CLASS(TvxPMIGlyph, TvxRefCounted, 302, TVX_FIELDS_TvxPMIGlyph, TVX_EXTRAS_TvxPMIGlyph)                \
    CLASS(TvxPMIOutlineGlyph, TvxPMIGlyph, 318, TVX_FIELDS_TvxPMIOutlineGlyph, TVX_EXTRAS_TvxPMIOutlineGlyph) \
    CLASS(TvxPMIPolygonGlyph, TvxPMIGlyph, 123, TVX_FIELDS_TvxPMIPolygonGlyph, TVX_EXTRAS_TvxPMIPolygonGlyph)

// Glyphs of the glyph sets (TvxPMIGlyphSetTable), made by TvxEntityFactory::createGlyph
// with their dimension (2, or 3 for polygon glyphs).
#define TVX_FIELDS_TvxPMIGlyph(F) F(VAL, int, Dimension)
#define TVX_EXTRAS_TvxPMIGlyph() \
    int getDimension() const     \
    {                            \
        int d = 0;               \
        getDimension(d);         \
        return d;                \
    }

// An outline glyph: closed loops, each with its fill flag, its segment counts as given,
// and its points (x, y).
#define TVX_FIELDS_TvxPMIOutlineGlyph(F) F(DATA, TvxGlyphLoops, OutlineLoops)
#define TVX_EXTRAS_TvxPMIOutlineGlyph()                                                                    \
    int addOutlineLoop(int filled, int segmentCount, const int* segmentKinds, const int* segmentStarts,    \
                       int pointCount, const double* xy);                                                 \
    int numOutlineLoops() const { return static_cast<int>(fOutlineLoops.value().size()); }                \
    /* The loop's points (2 per point) for TvxEntityFactory::deleteMemory. */                             \
    int getOutlineLoop(int index, int& filled, int& pointCount, double*& xy) const;

// A polygon glyph: primitives (0 triangles, 1 strip, 2 fan, 3 a filled outline), each a
// run of vertices of the glyph's dimension, with normals (3), colours (3) and texture
// coordinates (2) per vertex as its bindings say (normal, colour, texture; 1 per vertex).
#define TVX_FIELDS_TvxPMIPolygonGlyph(F)  \
    F(VAL, TvxInt3, Bindings)              \
    F(DATA, TvxGlyphPrimitives, Primitives)
#define TVX_EXTRAS_TvxPMIPolygonGlyph()                                                                     \
    int setBindings(int normal, int colour, int texture) { return setBindings(TvxInt3{normal, colour, texture}); } \
    int addPrimitive(int kind, int count, const float* positions, const float* normals, const float* colours, \
                     const float* textureCoordinates);                                                     \
    int addPrimitive(int kind, int count, const float* positions)                                          \
    {                                                                                                     \
        return addPrimitive(kind, count, positions, nullptr, nullptr, nullptr);                            \
    }                                                                                                     \
    /* The primitives as polygon data: dimension, boundary count, run count, vertex      \
       count; runs (end, kind pairs), boundaries and vertex indices; positions (dimension \
       per vertex), normals, colours and texture coordinates (null when not bound). Every \
       array is the caller's (TvxEntityFactory::deleteMemory). */                         \
    int getInternals(int& dimension, int& boundaryCount, int& runCount, int& vertexCount, int*& runs,        \
                     int*& boundaries, int*& indices, float*& positions, float*& normals, float*& colours,   \
                     float*& textureCoordinates) const;                                                    \
    /* The primitives as loops: loopStarts holds loopCount + 1 vertex numbers. */         \
    int getOutline(int& dimension, int& loopCount, int*& loopStarts, float*& points) const;

// Leaders are held by annotations, so their class comes before them.
#define TVX_CLASSES_PMI_LEADERS_HELD(CLASS) \
    CLASS(TvxPMILeader, TvxRefCounted, 317, TVX_FIELDS_TvxPMILeader, TVX_EXTRAS_TvxPMILeader)

// One leader of an annotation: its line, arrow, extension line, stub and jogs. Colours
// are texts "0x00BBGGRR"; line types and thicknesses are the codes of outlines.
#define TVX_FIELDS_TvxPMILeader(F)                  \
    F(PVAL, double, tParm)                          \
    F(PVAL, TvxDouble2, uvParm)                     \
    F(PXYZ, double, Terminator)                     \
    F(PVAL, int, StubDirection)                     \
    F(PVAL, double, StubLength)                     \
    F(PVAL, TvxString, Colour)                      \
    F(PVAL, int, LineType)                          \
    F(PVAL, int, LineThickness)                     \
    F(DATA, TvxLineWidth, Width)                    \
    F(PVAL, int, ArrowType)                         \
    F(PVAL, TvxString, ArrowColour)                 \
    F(PVAL, int, ArrowLineType)                     \
    F(PVAL, int, ArrowLineThickness)                \
    F(DATA, TvxLineWidth, ArrowWidth)               \
    F(PVAL, double, ArrowAngle)                     \
    F(PVAL, double, ArrowLength)                    \
    F(PVAL, double, DotDiameter)                    \
    F(PVAL, int, ArrowPlacement)                    \
    F(PVAL, double, ArrowOutsideLength)             \
    F(PVAL, double, LineTextGap)                    \
    F(PVAL, double, ExtensionLineGap)               \
    F(PVAL, TvxString, ExtensionLineColour)         \
    F(PVAL, int, ExtensionLineType)                 \
    F(PVAL, int, ExtensionLineThickness)            \
    F(DATA, TvxLineWidth, ExtensionWidth)           \
    F(PVAL, double, ExtensionLineExtension)         \
    F(PVAL, int, RadiusToCentre)                    \
    F(PVAL, int, Suppressed)                        \
    F(PVAL, int, PerpendicularToStub)               \
    F(PVAL, int, PerpendicularToTerminator)         \
    F(PVAL, int, LeaderAttachment)                  \
    F(PVAL, int, ExtensionJogging)                  \
    F(PVAL, int, ExtensionJogDefinition)            \
    F(PVAL, int, ExtensionJogOut)                   \
    F(PVAL, double, ExtensionJogStart)              \
    F(PVAL, double, ExtensionJogEnd)                \
    F(PVAL, double, ExtensionJogAngle)              \
    F(PVAL, int, OffsetCentre)                      \
    F(PVALS, TvxVec3, Jog)                          \
    F(PVAL, double, AllAroundSymbolSize)            \
    F(PVAL, int, HalfArrow)                         \
    F(PXYZ, double, Direction)                      \
    F(PVAL, double, TextOverStubFactor)             \
    F(PVAL, double, TextOverLeaderFactor)           \
    F(PVAL, int, StubAttachment)                    \
    F(DATA, TvxLeaderReference, Reference)

// The reference of a leader: what it points at, or the two targets where it points
// at their meeting (the second then not empty).
#define TVX_EXTRAS_TvxPMILeader()                                                                      \
    TVX_LINE_WIDTH_ACCESSORS(Width)                                                                    \
    TVX_LINE_WIDTH_ACCESSORS(ArrowWidth)                                                               \
    TVX_LINE_WIDTH_ACCESSORS(ExtensionWidth)                                                           \
    int setReference(const TvxPMIReference& first, int visibility)                                     \
    {                                                                                                  \
        return setReference(first, TvxPMIReference(), visibility);                                     \
    }                                                                                                  \
    int setReference(const TvxPMIReference& first, const TvxPMIReference& second, int visibility)      \
    {                                                                                                  \
        if (TVX_REFUSED("setLeaderReference")) return 0;                                               \
        fReference.value() = TvxLeaderReference(first, second, visibility);                            \
        fReference.mark(true);                                                                         \
        return 1;                                                                                      \
    }                                                                                                  \
    int getReference(TvxPMIReference& first, TvxPMIReference& second) const                            \
    {                                                                                                  \
        if (!fReference.isSet() || TVX_REFUSED("getLeaderReference")) return 0;                        \
        first = std::get<0>(fReference.value());                                                       \
        second = std::get<1>(fReference.value());                                                      \
        return 1;                                                                                      \
    }

// The annotation addresses its leaders by index: setLeaderX(index, value...,
// visibility) and getLeaderX(index, value...) forward to the leader's own field.
#define TVX_LEADER_FORWARD(Kind, T, Name) TVX_LEADER_FORWARD_##Kind(T, Name)
#define TVX_LEADER_FORWARD_PVAL(T, Name)                                                  \
    int setLeader##Name(int index, const T& v, int visibility)                            \
    {                                                                                     \
        TvxPMILeader* leader = getLeader(index);                                          \
        return leader ? leader->set##Name(v, visibility) : 0;                             \
    }                                                                                     \
    int getLeader##Name(int index, T& v) const                                            \
    {                                                                                     \
        const TvxPMILeader* leader = getLeader(index);                                    \
        return leader ? leader->get##Name(v) : 0;                                         \
    }
#define TVX_LEADER_FORWARD_PXYZ(T, Name)                                                  \
    int setLeader##Name(int index, double x, double y, double z, int visibility)          \
    {                                                                                     \
        TvxPMILeader* leader = getLeader(index);                                          \
        return leader ? leader->set##Name(x, y, z, visibility) : 0;                       \
    }                                                                                     \
    int getLeader##Name(int index, double& x, double& y, double& z) const                 \
    {                                                                                     \
        const TvxPMILeader* leader = getLeader(index);                                    \
        return leader ? leader->get##Name(x, y, z) : 0;                                   \
    }
// Jogs: points added one after another.
#define TVX_LEADER_FORWARD_PVALS(T, Name)                                                 \
    int addLeader##Name(int index, double x, double y, double z, int visibility)          \
    {                                                                                     \
        TvxPMILeader* leader = getLeader(index);                                          \
        return leader ? leader->add##Name(T{x, y, z}, visibility) : 0;                    \
    }                                                                                     \
    int numLeader##Name##s(int index) const                                               \
    {                                                                                     \
        const TvxPMILeader* leader = getLeader(index);                                    \
        return leader ? leader->num##Name() : 0;                                          \
    }                                                                                     \
    int getLeader##Name(int index, int j, double& x, double& y, double& z) const          \
    {                                                                                     \
        const TvxPMILeader* leader = getLeader(index);                                    \
        T v{};                                                                            \
        if (!leader || !leader->get##Name(j, v)) return 0;                                \
        x = v[0];                                                                         \
        y = v[1];                                                                         \
        z = v[2];                                                                         \
        return 1;                                                                         \
    }
// Values of more than one part (line widths, the reference): whatever the leader's own
// accessors take.
#define TVX_LEADER_FORWARD_DATA(T, Name)                                                  \
    template <class... A>                                                                 \
    int setLeader##Name(int index, A&&... a)                                              \
    {                                                                                     \
        TvxPMILeader* leader = getLeader(index);                                          \
        return leader ? leader->set##Name(std::forward<A>(a)...) : 0;                     \
    }                                                                                     \
    template <class... A>                                                                 \
    int getLeader##Name(int index, A&&... a) const                                        \
    {                                                                                     \
        const TvxPMILeader* leader = getLeader(index);                                    \
        return leader ? leader->get##Name(std::forward<A>(a)...) : 0;                     \
    }

// Visual text: one entry per text placed in the display (font or glyph-set id, text,
// box of three points in the display plane, colour with its count of components, and
// the display-area geometry group it belongs to, when it belongs to one).
#define TVX_FIELDS_PMIVisual(F)                   \
    F(DATA, TvxVisualTexts, VisualTextData)       \
    F(DATA, TvxVisualPolylines, VisualPolylines)  \
    F(DATA, TvxVisualPolygons, VisualPolygonData) \
    TVX_FIELDS_PMIVisualDisplay(F)

#define TVX_EXTRAS_PMIVisual()                                                                   \
    TVX_EXTRAS_PMIVisualDisplay()                                                                \
    int addVisualTextData(int fontId, const TvxString& text, const double box[6], int colourCount, \
                          const double* colour, int inGroup, unsigned int groupIndex);           \
    int numVisualTextData() const { return static_cast<int>(fVisualTextData.value().size()); }   \
    /* colour receives four components (red below 0 when the entry has none). */              \
    int getVisualTextData(int index, int& fontId, TvxString& text, double box[6], double colour[4], \
                          int& inGroup, unsigned int& groupIndex) const;                     \
    /* Visual polylines: n offsets cut the points (dimension values each) into n - 1     \
       polylines; ranges are pairs of ints; widths, styles, colours (colourComponents     \
       per polyline) and ids go per polyline and may be null. */                          \
    int setVisualPolylines(int dimension, int n, int rangeCount, const int* offsets, const int* ranges, \
                           const double* coordinates, const int* widths, const int* styles,           \
                           int colourComponents, const double* colours, const unsigned int* ids);     \
    /* The arrays are the caller's (TvxEntityFactory::deleteMemory); those not given come \
       back null. Data that does not fit (offsets past the points) gives failure. */    \
    int getVisualPolylines(int& dimension, int& n, int*& offsets, int& rangeCount, int*& ranges,      \
                           double*& coordinates, int*& widths, int*& styles, int& colourComponents,   \
                           double*& colours, unsigned int*& ids) const;                               \
    /* Visual polygons: runs (end, kind pairs over the polygons), boundaryCount         \
       boundaries into the vertex indices, the vertices (dimension floats each) and      \
       normals, colours (3 per vertex) and texture coordinates (2) as the flags say; ids  \
       one per polygon, or null. The indices are kept as given; the reader checks them. */ \
    int setVisualPolygonData(int dimension, int boundaryCount, int runCount, int vertexCount, const int* runs,  \
                             const int* boundaries, const int* indices, int hasNormals, int hasColours,        \
                             int hasTextureCoordinates, const float* positions, const float* normals,          \
                             const float* colours, const float* textureCoordinates, const unsigned int* ids);  \
    /* The same back, as arrays of the caller's; data whose arrays do not hold what its  \
       counts say (a boundary past the indices) gives failure. */                        \
    int getVisualPolygonData(int& dimension, int& boundaryCount, int& runCount, int& vertexCount, int*& runs,    \
                             int*& boundaries, int*& indices, int& hasNormals, int& hasColours,                \
                             int& hasTextureCoordinates, float*& positions, float*& normals, float*& colours,  \
                             float*& textureCoordinates, unsigned int*& ids) const;                            \
    /* Each polygon as a loop of its vertices: boundaries holds count + 1 vertex numbers; \
       polygons that name vertices outside the data are left out. */                     \
    int getVisualPolygonDataOutline(int& dimension, int& count, int*& boundaries, float*& positions) const;     \
    /* Glyph sets of a file that take other ids in this session (the file reader). */  \
    void renumberVisualTextFonts(const std::vector<std::pair<int, int>>& fromTo);

#define TVX_FIELDS_PMIAnnotationLeaders(F) F(REFS, TvxPMILeader, Leader)

// addLeader() appends a new leader, whose index is numLeaders() - 1 then.
#define TVX_EXTRAS_PMIAnnotationLeaders()                                      \
    int addLeader();                                                           \
    TVX_FIELDS_TvxPMILeader(TVX_LEADER_FORWARD)                                \
    int setLeaderuvParm(int index, double u, double v, int visibility)         \
    {                                                                          \
        return setLeaderuvParm(index, TvxDouble2{u, v}, visibility);           \
    }                                                                          \
    int getLeaderuvParm(int index, double& u, double& v) const                 \
    {                                                                          \
        TvxDouble2 both{};                                                     \
        if (!getLeaderuvParm(index, both)) return 0;                           \
        u = both[0];                                                           \
        v = both[1];                                                           \
        return 1;                                                              \
    }
