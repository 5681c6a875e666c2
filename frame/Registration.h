#pragma once

#include "norix_api/Configuration.h"
#include "norix_api/Plugin.h"

namespace morvane {

// The descriptor the framework handed to DescribePlugin; null before that.
norix_api::PluginDescriptor* StoredDescriptor();

// The registration node's callback: 0 for a null descriptor, else fills it and returns 1.
int DescribePlugin(norix_api::PluginDescriptor* descriptor);
// A new adapter from the SDK's allocator; null when it has no memory.
norix_api::Adapter* CreateAdapter();
// Writes the adapter's six properties in their fixed order.
void DescribeProperties(void* context, norix_api::Configuration* properties);

// Builds the registration node and registers its destruction for unload.
void RegisterPlugin();

}  // namespace morvane
