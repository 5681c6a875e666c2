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

// While it lives, root is known to pass CheckStructureLevels: the write that counted
// its levels saves it at once, with nothing between that could change it, and the
// save need not count them again.
class LevelsCheckedScope {
public:
    explicit LevelsCheckedScope(TvxHierarchy* root);
    ~LevelsCheckedScope();
    LevelsCheckedScope(const LevelsCheckedScope&) = delete;
    LevelsCheckedScope& operator=(const LevelsCheckedScope&) = delete;
    // Whether a scope of root is open on this thread.
    static bool Holds(TvxHierarchy* root);

private:
    TvxHierarchy* previous_;
};

// Runs work to its end on a stack of its own; what it throws is thrown here.
void RunOnWalkStack(const std::function<void()>& work);

}  // namespace morvane
