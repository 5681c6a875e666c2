#pragma once

// The family tables, in the order their classes are defined (base classes and the
// classes that fields hold come first).

#include "tervex/tables/Attributes.h"
#include "tervex/tables/CAD.h"
#include "tervex/tables/Core.h"
#include "tervex/tables/Features.h"
#include "tervex/tables/Geometry.h"
#include "tervex/tables/Layers.h"
#include "tervex/tables/PMI.h"
#include "tervex/tables/Structure.h"

#define TVX_ALL_CLASSES(CLASS)        \
    TVX_CLASSES_CORE(CLASS)           \
    TVX_CLASSES_ATTRIBUTES(CLASS)     \
    TVX_CLASSES_GEOMETRY(CLASS)       \
    TVX_CLASSES_FEATURES(CLASS)       \
    TVX_CLASSES_PMI(CLASS)            \
    TVX_CLASSES_STRUCTURE(CLASS)      \
    TVX_CLASSES_LAYERS(CLASS)         \
    TVX_CLASSES_CAD(CLASS)
