// The host's allocator settings, for every program that links the host's allocator.

#include <cstdlib>

#include <mimalloc.h>

namespace {

// A road frees much that it soon takes again (the toolkit's tree before the document is
// saved, then the save's buffers) and ends by freeing a whole document. Giving freed pages
// back to the system after 25 ms, the allocator's default, makes the next allocations
// fault in fresh zeroed pages: a large read faults a tenth more pages. Kept a second,
// they are reused. A delay the user sets in the environment (under its older name or
// its newer one) stays.
const bool kDecommitDelaySet = [] {
    if (!std::getenv("MIMALLOC_DECOMMIT_DELAY") && !std::getenv("MIMALLOC_PURGE_DELAY"))
        mi_option_set(mi_option_decommit_delay, 1000);
    return true;
}();

}  // namespace
