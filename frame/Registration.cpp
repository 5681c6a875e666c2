/*
 * Makes the JT adapter known to the framework through a link node that carries the describing
 * callback. When the callback runs, it fills the descriptor it is given with the name, the factory
 * and the property writer, and keeps the pointer for later lookups. The node and the descriptor
 * pointer are the only shared state, and the node stays alive until the unload step destroys it.
 */
#include "frame/Registration.h"

#include <new>

#include "frame/JT.h"
#include "frame/Unload.h"
#include "norix_api/Allocator.h"

namespace morvane {

namespace {

norix_api::PluginDescriptor* g_descriptor = nullptr;
norix_api::LinkNode* g_node = nullptr;

struct Property {
    const char* key;
    const char* value;
};

constexpr Property kProperties[] = {
    {"VERSION", "morvane 11.2.2.0 18/07/2022 03:53:50"},
    {"FORMAT", "JT"},
    {"DESCRIPTION", "JT Format"},
    {"FILE_EXTENSIONS", "jt"},
    {"BUILD_DATE", MORVANE_BUILD_DATE},
    {"PRODUCT_VERSION", "11.2.2.0"},
};

void DestroyNode()
{
    if (!g_node) return;
    // The node was built in allocator memory by placement new, so its destructor is called by hand
    // before the memory goes back to the same allocator.
    g_node->~LinkNode();
    norix_api::Allocator::deallocate(g_node);
    g_node = nullptr;
}

}  // namespace

norix_api::PluginDescriptor* StoredDescriptor() { return g_descriptor; }

int DescribePlugin(norix_api::PluginDescriptor* descriptor)
{
    if (!descriptor) return 0;
    descriptor->SetType(1);
    descriptor->SetName("JT");
    descriptor->SetBase(norix_api::Adapter::GetStaticPluginDescriptor());
    descriptor->SetInstanceFunction(CreateAdapter);
    descriptor->SetPropertiesFunction(DescribeProperties);
    g_descriptor = descriptor;
    return 1;
}

norix_api::Adapter* CreateAdapter()
{
    void* memory = norix_api::Allocator::allocate(sizeof(JT));
    if (!memory) return nullptr;
    return new (memory) JT();
}

void DescribeProperties(void*, norix_api::Configuration* properties)
{
    if (!properties) return;
    for (const Property& p : kProperties) properties->Set(p.key, p.value);
}

void RegisterPlugin()
{
    void* memory = norix_api::Allocator::allocate(sizeof(norix_api::LinkNode));
    if (!memory) return;  // no registration: the framework will not find the adapter
    g_node = new (memory) norix_api::LinkNode(DescribePlugin, 1);
    AtUnload(DestroyNode);
}

}  // namespace morvane
