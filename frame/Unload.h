#pragma once

namespace morvane {

// Handlers registered while the module loads run in reverse order when it unloads.
using UnloadHandler = void (*)();
void AtUnload(UnloadHandler handler);
void RunUnloadHandlers();

}  // namespace morvane
