#pragma once

// Saving one JT tree as JT files (operation 5), and the toolkit's faults as errors.

#include "frame/HeldJt.h"
#include "norix_api/Result.h"
#include "tervex/Tvx.h"

namespace morvane {

// Puts the part files of a tree saved per part into the folder directoryName: every
// part, and every assembly with a file of its own, below node (not through instances).
norix_api::Result NamePerPartFiles(TvxHierarchy* node, const TvxString& directoryName);
// Error 524 when a file of the tree would have a path of 260 characters or more.
norix_api::Result CheckExportPathLength(int directoryLength, TvxHierarchy* node, bool root);
// Every toolkit fault of the list becomes an error of result, by the fixed tables of
// codes and severities.
void ReportToolkitFaults(const TvxEntityRef& faults, norix_api::Result* result);

}  // namespace morvane
