#pragma once

// What the JT reader's structure walk uses of the JT PMI reader.

#include "norix60/Model.h"
#include "pmireader/ValidationTables.h"
#include "tervex/Tvx.h"

namespace morvane {

// Registers every node below and including node in the reference map under each of
// its non-empty PLM identifiers of the kinds 6, 1, 3, 2, 4 and 5, descending through
// assemblies and through instances of assemblies.
void RegisterNodeIdentifiers(TvxHierarchy* node, TvxReferenceMap* referenceMap);

}  // namespace morvane
