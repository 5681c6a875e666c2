/*
 * Keeps a list of handlers and runs it from the back, emptying it on the way.
 */
#include "frame/Unload.h"

#include <vector>

namespace morvane {

namespace {
std::vector<UnloadHandler>& Handlers()
{
    // Built on first use, so handlers can be registered during static initialisation in whatever
    // order.
    static std::vector<UnloadHandler> handlers;
    return handlers;
}
}  // namespace

void AtUnload(UnloadHandler handler) { Handlers().push_back(handler); }

void RunUnloadHandlers()
{
    auto& handlers = Handlers();
    while (!handlers.empty()) {
        UnloadHandler h = handlers.back();
        // Removed before the call, so a handler may itself register another, which then runs next.
        handlers.pop_back();
        h();
    }
}

}  // namespace morvane
