#pragma once

#include "tervex/Tvx.h"

namespace morvane {

// What one GDE reference (first resolved, second empty) or one intersection
// reference (both resolved) became, with the relationship kind of the (first) one.
struct ConvertedPMITargets {
    ConvertedPMITargets(const TvxPMIReference& first, const TvxPMIReference& second, int kind)
        : first(first), second(second), kind(kind)
    {
    }
    TvxPMIReference first;
    TvxPMIReference second;
    int kind;
};

}  // namespace morvane
