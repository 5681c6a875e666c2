#pragma once

#include "frame/HeldJt.h"
#include "norix_api/Result.h"

namespace morvane {

// Turns the toolkit faults of a fault list (entries of other kinds are skipped) into
// errors of result, with the codes and severities of the adapter's fault table.
// Nothing happens for an empty holder or a null result.
void ReportToolkitFaults(const TvxEntityRef& faults, norix_api::Result* result);

}  // namespace morvane
