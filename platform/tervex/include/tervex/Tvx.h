#pragma once

// The JT toolkit: every entity class, grown from the family tables, and the factory,
// environment and message streams.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "jtcore/JtString.h"
#include "tervex/TvxEntity.h"
#include "tervex/TvxReference.h"
#include "tervex/TvxValues.h"

// Attributes of nodes, shapes and primitive sets: type 0 stands for any attribute.
#define TVX_ATTRIB_OWNER_EXTRAS                                                        \
    int addAttrib(TvxAttrib* attrib);                                                  \
    int numAttribs(int type = 0) const;                                                \
    int getAttrib(int index, TvxAttrib*& attrib, int type = 0) const;                  \
    /* Removes the first attribute of the type; 0 when there is none. */              \
    int removeAttrib(int type);

TVX_ALL_CLASSES(TVX_DEFINE_CLASS)

#include "tervex/TvxEntityFactory.h"
#include "tervex/TvxEnvironment.h"
#include "tervex/TvxInfo.h"
#include "tervex/TvxPMIGlyphSetTable.h"
