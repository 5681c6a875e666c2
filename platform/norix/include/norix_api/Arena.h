#pragma once

#include "norix_api/Export.h"

namespace norix_api {

namespace internal {
class Arena;
}

// While a scope is open on a thread, the objects of the document model made there come
// from one arena: blocks that are given back all at once, when the last object made in
// them is gone (normally with the document). An object deleted before then still has its
// destructor run; its memory goes back with the rest. Building a large document so costs
// one allocation per block instead of several per element, and its teardown no free per
// element. Scopes nest; each has an arena of its own.
class NORIX_API ArenaScope {
public:
    ArenaScope();
    ~ArenaScope();
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;

private:
    internal::Arena* arena_;
    internal::Arena* previous_;
};

}  // namespace norix_api
