#pragma once

// Test hooks of the SDK stand-in. Only tests include this header.

#include <cstddef>

#include "norix_api/Export.h"

namespace norix_api {
class Adapter;
}

namespace norix_api::testing {

// From now, the next n allocations succeed and the following fail; -1 never fails.
NORIX_API void FailAllocationsAfter(long n);
NORIX_API std::size_t AllocationCount();   // allocations asked since the last reset
NORIX_API std::size_t LiveAllocations();   // allocated and not yet freed
NORIX_API void ResetAllocator();

// Blocks that reached the base adapter's Process, and the last code seen there.
NORIX_API std::size_t BaseProcessCalls();
NORIX_API int LastBaseOperation();

// Called by the base adapter's destructor with the adapter being destroyed; null stops it.
NORIX_API void SetAdapterDestroyHook(void (*hook)(Adapter*));

}  // namespace norix_api::testing
