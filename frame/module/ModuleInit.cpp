// The module's load and unload. Registrations run here in a fixed order; the
// unload handlers they leave run in reverse when the module is unloaded.

#include "frame/MessageHandler.h"
#include "frame/Registration.h"
#include "frame/Unload.h"

namespace {

struct ModuleLifetime {
    ModuleLifetime()
    {
        morvane::RegisterPlugin();
        // The optional signal handler lives in this module: the handlers it replaced
        // go back before the module's code goes away.
        morvane::AtUnload(morvane::RestoreSignalHandlers);
    }
    ~ModuleLifetime() { morvane::RunUnloadHandlers(); }
};

ModuleLifetime g_lifetime;

}  // namespace
