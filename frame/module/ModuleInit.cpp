// The module's load and unload. Registrations run here in a fixed order; the
// unload handlers they leave run in reverse when the module is unloaded.

#include "frame/KernelSession.h"
#include "frame/MessageHandler.h"
#include "frame/Registration.h"
#include "frame/ToolkitSession.h"
#include "frame/ToolkitSetup.h"
#include "frame/Unload.h"

namespace {

struct ModuleLifetime {
    ModuleLifetime()
    {
        // Unload runs these in reverse: guard teardown, progress singleton, the
        // registration node, then the toolkit stop.
        morvane::AtUnload(morvane::StopToolkit);
        morvane::RegisterPlugin();
        morvane::AtUnload(morvanejt::DestroyJTCallback);
        morvane::AtUnload(morvane::KernelSessionGuard::TeardownAtUnload);
        // The optional signal handler lives in this module: the handlers it replaced
        // go back before the module's code goes away.
        morvane::AtUnload(morvane::RestoreSignalHandlers);
    }
    ~ModuleLifetime() { morvane::RunUnloadHandlers(); }
};

ModuleLifetime g_lifetime;

}  // namespace
