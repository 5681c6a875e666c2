#pragma once

#include <memory>
#include <string>
#include <vector>

#include "norix_api/Configuration.h"
#include "norix_api/Export.h"
#include "norix_api/Plugin.h"

namespace norix_api {

// The host side of the plug-in framework: loads modules, finds their
// registrations, creates, chains and destroys adapters.
class NORIX_API PluginHost {
public:
    PluginHost() = default;
    ~PluginHost();  // destroys the adapters it made, then unloads its modules
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // Loads a module and describes the registrations it made. False with a reason on failure.
    bool LoadModule(const std::string& path, std::string* error = nullptr);
    // Destroys remaining adapters, then unloads modules in reverse order of loading.
    void UnloadModules();

    PluginDescriptor* FindDescriptor(const String& name) const;
    const std::vector<PluginDescriptor*>& Descriptors() const { return described_; }

    // A new adapter through the descriptor's instance function; null when it gives none.
    // The adapter's format is the "FORMAT" property of its plug-in.
    Adapter* CreateAdapter(const String& name);
    // Through the adapter's deleting destructor.
    void DestroyAdapter(Adapter* adapter);
    // The properties of a plug-in, in the order its properties function wrote them.
    Configuration GetProperties(const String& name) const;

    // Makes second follow first in a chain.
    static void Chain(Adapter* first, Adapter* second);

private:
    struct Module {
        void* handle;
        std::vector<std::unique_ptr<PluginDescriptor>> descriptors;
    };
    std::vector<Module> modules_;
    std::vector<PluginDescriptor*> described_;
    std::vector<LinkNode*> seen_;
};

}  // namespace norix_api
