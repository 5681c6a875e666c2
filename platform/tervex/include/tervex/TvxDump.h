#pragma once

// A readable listing of an entity and everything it holds: one block per entity with
// its set fields, nested under the entity that first names it. The short form shows
// the first values of long arrays; the full form shows them all (and leaves out kernel
// body tags, which change with every session), so equal trees give equal texts.

#include <string>

#include "tervex/Tvx.h"

class TVX_API TvxDump {
public:
    static std::string text(const TvxEntity* entity, bool full = false);
};
