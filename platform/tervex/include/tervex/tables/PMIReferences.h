#pragma once

// PMI family: references of PMI entities to geometry and to other PMI. Every visual
// entity keeps its references (TVX_FIELDS_PMIVisualReferences), every annotation its
// references to where two targets meet (TVX_FIELDS_PMIAnnotationReferences).

#define TVX_FIELDS_PMIVisualReferences(F) F(DATA, TvxPMIReferences, References)

// A reference with its kind (the relationship: 10 associated, 11 attached, 99 linked
// ...) and its origin flag.
#define TVX_EXTRAS_PMIVisualReferences()                                                      \
    int addReference(const TvxPMIReference& reference, int kind, int origin);                  \
    int numReferences() const { return static_cast<int>(fReferences.value().size()); }          \
    int getReference(int index, TvxPMIReference& reference, int& kind, int& origin) const;

#define TVX_FIELDS_PMIAnnotationReferences(F) F(DATA, TvxPMIIntersectionReferences, IntersectionReferences)

#define TVX_EXTRAS_PMIAnnotationReferences()                                                            \
    int addIntersectionReference(const TvxPMIReference& first, const TvxPMIReference& second, int kind,   \
                                 int origin);                                                            \
    int numIntersectionReferences() const { return static_cast<int>(fIntersectionReferences.value().size()); } \
    int getIntersectionReference(int index, TvxPMIReference& first, TvxPMIReference& second, int& kind,  \
                                 int& origin) const;
