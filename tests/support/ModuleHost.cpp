#include "support/ModuleHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

norix_api::PluginHost& Host()
{
    static norix_api::PluginHost* host = [] {
        auto* h = new norix_api::PluginHost();
        std::string error;
        if (!h->LoadModule(MORVANE_MODULE_PATH, &error)) {
            std::fprintf(stderr, "cannot load %s: %s\n", MORVANE_MODULE_PATH, error.c_str());
            std::abort();
        }
        // Unloaded when the program ends, so the module's unload handlers run under the sanitizers too.
        std::atexit([] { delete host; });
        return h;
    }();
    return *host;
}

void AdapterDeleter::operator()(norix_api::Adapter* a) const { Host().DestroyAdapter(a); }

AdapterPtr NewAdapter(const char* location)
{
    norix_api::Adapter* a = Host().CreateAdapter("JT");
    if (a && location) a->SetLocation(location);
    return AdapterPtr(a);
}

}  // namespace testsupport
