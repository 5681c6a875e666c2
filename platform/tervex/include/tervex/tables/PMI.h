#pragma once

// PMI entities. The PMI classes of annotations, references and views are added here,
// one CLASS line each, with a field list whose setters take the property visibility:
//
//     CLASS(TvxPMINote, TvxPMIAnnotation, 136, TVX_FIELDS_TvxPMINote, TVX_NONE)
//     #define TVX_FIELDS_TvxPMINote(F) F(PVAL, TvxString, Text) F(PVAL, double, TextHeight)
//
// gives TvxPMINote::setText(text, visibility), getText(text), getText(text, visibility),
// hasText(), with the file form, the dump and the test refusals.

#define TVX_CLASSES_PMI(CLASS) \
    CLASS(TvxPMIEntity, TvxRefCounted, 117, TVX_FIELDS_TvxPMIEntity, TVX_NONE)

#define TVX_FIELDS_TvxPMIEntity(F) \
    F(VAL, int, Id)                \
    F(VAL, int, CadType)
