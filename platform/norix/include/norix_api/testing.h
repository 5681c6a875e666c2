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

// Failure injection in the document model. The next count creations of objects of the
// class (after skip successful ones) fail: new gives null, the Add... accessors give
// null and the XML reader reports an error. count -1 fails them all.
NORIX_API void FailCreation(const char* className, int skip = 0, int count = 1);
// Calls of an accessor by its name ("SetName", "AddInstance", "ResolvePartURI",
// "SetAttributeValue", "AddElement", "Save", ...) fail with kErrorRefused (null for an
// accessor that creates an element). With a class name only objects of that class or a
// subclass fail. skip calls succeed first; count -1 fails all later ones.
NORIX_API void FailAccessor(const char* accessor, const char* className = nullptr, int skip = 0, int count = -1);
// The same calls throw norix_api::Exception with the code instead of failing.
NORIX_API void ThrowFromAccessor(const char* accessor, int code, const char* className = nullptr, int skip = 0,
                                 int count = 1);
// Saves of documents fail from now on, as on a full disk, once bytes more were written;
// -1 (or ClearFailures) ends it.
NORIX_API void FailFileWritesAfter(long long bytes);
// Ends every failure asked for above.
NORIX_API void ClearFailures();

}  // namespace norix_api::testing
