#pragma once

// PMI family: leaders, glyphs and the visual geometry of PMI entities (visual text,
// polylines, polygons). Its fields on every visual entity go into
// TVX_FIELDS_PMIVisual, those on every annotation into TVX_FIELDS_PMIAnnotationLeaders.

#define TVX_CLASSES_PMI_LEADERS(CLASS) \
    CLASS(TvxPMIGlyph, TvxRefCounted, 302, TVX_NONE, TVX_NONE)

// Visual text: one entry per text placed in the display (font or glyph-set id, text,
// box of three points in the display plane, colour with its count of components, and
// the display-area geometry group it belongs to, when it belongs to one).
#define TVX_FIELDS_PMIVisual(F)                   \
    F(DATA, TvxVisualTexts, VisualTextData)       \
    F(DATA, TvxVisualPolylines, VisualPolylines)  \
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
                           double*& colours, unsigned int*& ids) const;

#define TVX_FIELDS_PMIAnnotationLeaders(F)
// No leader is stored yet.
#define TVX_EXTRAS_PMIAnnotationLeaders() \
    int numLeaders() const { return 0; }
