#pragma once

// PMI entities. The PMI classes of annotations, references and views are added here,
// one CLASS line each, with their fields.

#define TVX_CLASSES_PMI(CLASS) \
    CLASS(TvxPMIEntity, TvxRefCounted, 117, TVX_FIELDS_TvxPMIEntity, TVX_NONE)

#define TVX_FIELDS_TvxPMIEntity(F) \
    F(VAL, int, Id)                \
    F(VAL, int, CadType)
