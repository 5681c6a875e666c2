#pragma once

// PMI family: feature control frames (single and composite), datum feature symbols
// and datum targets.

#define TVX_CLASSES_PMI_FRAMES(CLASS)                                                                   \
    CLASS(TvxPMIFeatureControlFrame, TvxPMIAnnotation, 127, TVX_NONE, TVX_NONE)                         \
    CLASS(TvxPMICompositeFeatureControlFrame, TvxPMIAnnotation, 162,                                    \
          TVX_FIELDS_TvxPMICompositeFeatureControlFrame, TVX_EXTRAS_TvxPMICompositeFeatureControlFrame) \
    CLASS(TvxPMIDatumFeatureSymbol, TvxPMIAnnotation, 128, TVX_FIELDS_TvxPMIDatumFeatureSymbol,          \
          TVX_EXTRAS_TvxPMIDatumFeatureSymbol)                                                          \
    CLASS(TvxPMIDatumTarget, TvxPMIAnnotation, 129, TVX_NONE, TVX_NONE)

// A composite holds its frames; addFeatureControlFrame makes one.
#define TVX_FIELDS_TvxPMICompositeFeatureControlFrame(F) F(REFS, TvxPMIFeatureControlFrame, Frame)

#define TVX_EXTRAS_TvxPMICompositeFeatureControlFrame() TvxPMIFeatureControlFrame* addFeatureControlFrame();

// The datum targets a symbol refers to: id, CAD type and path of each.
#define TVX_FIELDS_TvxPMIDatumFeatureSymbol(F) F(DATA, TvxGeometryRefList, DatumTargetReferences)

#define TVX_EXTRAS_TvxPMIDatumFeatureSymbol()                                                        \
    int addDatumTargetReference(int id, int cadType, const TvxString& path, int visibility);         \
    int numDatumTargetReferences() const { return static_cast<int>(fDatumTargetReferences.value().size()); } \
    int getDatumTargetReference(int index, int& id, int& cadType, TvxString& path) const;
