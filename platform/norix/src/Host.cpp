/*
 * Loads plug-in modules as shared libraries, has each newly registered node describe itself, and
 * makes adapters by descriptor name. LoadModule fills described_, which the lookups search and
 * whose pointers belong to the entries of modules_. CreateAdapter records each adapter in its
 * descriptor, so that UnloadModules can destroy it while the code behind it is still mapped.
 */
#include "norix_api/Host.h"

#include <dlfcn.h>

#include <algorithm>

namespace norix_api {

PluginHost::~PluginHost() { UnloadModules(); }

bool PluginHost::LoadModule(const std::string& path, std::string* error)
{
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) *error = dlerror();
        return false;
    }
    Module module{handle, {}};
    // The module's static initialisers have built their nodes by now.
    for (LinkNode* node : LinkNode::Registered()) {
        // The registry lists the nodes of earlier modules too. With two nodes seen and three
        // registered, only the third is asked for a description.
        if (std::find(seen_.begin(), seen_.end(), node) != seen_.end()) continue;
        seen_.push_back(node);
        auto descriptor = std::make_unique<PluginDescriptor>();
        if (node->GetDescribeFunction() && node->GetDescribeFunction()(descriptor.get()) == 1) {
            described_.push_back(descriptor.get());
            module.descriptors.push_back(std::move(descriptor));
        }
    }
    if (module.descriptors.empty()) {
        if (error) *error = "the module registers no plug-in";
        dlclose(handle);
        return false;
    }
    modules_.push_back(std::move(module));
    return true;
}

void PluginHost::UnloadModules()
{
    while (!modules_.empty()) {
        Module& m = modules_.back();
        for (auto& d : m.descriptors) {
            while (!d->GetInstances().IsEmpty()) DestroyAdapter(d->GetInstances().Last());
            // described_ holds plain pointers, so the entry must go before pop_back frees the
            // descriptor.
            described_.erase(std::remove(described_.begin(), described_.end(), d.get()), described_.end());
        }
        // Closing comes after the adapters are destroyed, since their destructors may be code of
        // this module.
        dlclose(m.handle);
        modules_.pop_back();
    }
    // Nodes of unloaded modules are gone; forget them so their addresses may be reused.
    auto live = LinkNode::Registered();
    seen_.erase(std::remove_if(seen_.begin(), seen_.end(), [&](LinkNode* n) { return !live.Contains(n); }), seen_.end());
}

PluginDescriptor* PluginHost::FindDescriptor(const String& name) const
{
    for (PluginDescriptor* d : described_)
        if (d->GetName() == name) return d;
    return nullptr;
}

Adapter* PluginHost::CreateAdapter(const String& name)
{
    PluginDescriptor* d = FindDescriptor(name);
    if (!d || !d->GetInstanceFunction()) return nullptr;
    Adapter* adapter = d->GetInstanceFunction()();
    if (!adapter) return nullptr;
    String format;
    // A plug-in that states no FORMAT leaves the adapter's own format untouched.
    if (GetProperties(name).Get("FORMAT", format)) adapter->SetFormat(format);
    d->AddInstance(adapter);
    return adapter;
}

void PluginHost::DestroyAdapter(Adapter* adapter)
{
    if (!adapter) return;
    bool owned = false;
    for (PluginDescriptor* d : described_)
        if (d->GetInstances().Contains(adapter)) owned = true;
    delete adapter;  // the adapter's destructor takes it out of its descriptor's instances
    if (owned)
        for (PluginDescriptor* d : described_) d->RemoveInstance(adapter);
}

Configuration PluginHost::GetProperties(const String& name) const
{
    Configuration properties;
    PluginDescriptor* d = FindDescriptor(name);
    // An unknown name or a plug-in without a properties function yields an empty configuration,
    // not an error.
    if (d && d->GetPropertiesFunction()) d->GetPropertiesFunction()(nullptr, &properties);
    return properties;
}

void PluginHost::Chain(Adapter* first, Adapter* second)
{
    // Either end may be null: Chain(a, nullptr) just clears a's next.
    if (first) first->SetNext(second);
    if (second) second->SetPrevious(first);
}

}  // namespace norix_api
