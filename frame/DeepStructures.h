#pragma once

// Deep product structures: one limit for both roads, so that what the writer writes
// the reader reads, and a stack for the walks that holds the deepest structure the
// limit lets through, whatever stack the host calls the adapter on.

#include <functional>

#include "norix_api/Result.h"
#include "tervex/Tvx.h"

namespace morvane {

// The most levels a structure may have: the root is the first, an instance and the
// node it instances are one level.
constexpr int kMaxStructureLevels = 2000;

// The error both roads give for a deeper structure.
norix_api::Result StructureTooDeep();

// StructureTooDeep() when the JT tree below root has more than kMaxStructureLevels
// levels or holds itself; counted without recursion, each node once.
norix_api::Result CheckStructureLevels(TvxHierarchy* root);

// Runs work to its end on a stack of its own; what it throws is thrown here.
void RunOnWalkStack(const std::function<void()>& work);

}  // namespace morvane
