#pragma once

// What the JT reader's structure walk uses of the JT PMI reader.

#include "norix60/Model.h"
#include "tervex/Tvx.h"

namespace morvane {

// Registers every node below and including node in the reference map under each of
// its non-empty PLM identifiers of the kinds 6, 1, 3, 2, 4 and 5, descending through
// assemblies and through instances of assemblies.
void RegisterNodeIdentifiers(TvxHierarchy* node, TvxReferenceMap* referenceMap);

// The node-kind validation counts: the toolkit's count kind of each row and the PLM
// XML count it stands for.
struct ValidationCountRow {
    int code;
    norix60::eValidationCountEnumValue kind;
};
extern const ValidationCountRow NodeValidationCounts[];
extern const int NodeValidationCountRows;

}  // namespace morvane
