// The module's load and unload. Registrations run here in a fixed order; the
// unload handlers they leave run in reverse when the module is unloaded.

#include "frame/Registration.h"
#include "frame/Unload.h"

namespace {

struct ModuleLifetime {
    ModuleLifetime() { morvane::RegisterPlugin(); }
    ~ModuleLifetime() { morvane::RunUnloadHandlers(); }
};

ModuleLifetime g_lifetime;

}  // namespace
