#pragma once

// PMI family: reference geometry (points, axes, planes, coordinate systems, circles,
// cylinders). Fields every piece of reference geometry carries go into
// TVX_FIELDS_PMIReferenceGeometry.

#define TVX_CLASSES_PMI_REFERENCE_GEOMETRY(CLASS) \
    CLASS(TvxPMIReferencePoint, TvxPMIReferenceGeometry, 154, TVX_NONE, TVX_NONE)

#define TVX_FIELDS_PMIReferenceGeometry(F)
#define TVX_EXTRAS_PMIReferenceGeometry()
