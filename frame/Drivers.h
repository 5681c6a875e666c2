#pragma once

#include "norix_api/Plugin.h"
#include "norix_api/PluginProcessData.h"

namespace morvane {

// One driver per operation code of Process. A driver that is not built yet is
// declared as null, so its code reaches the base class.
constexpr void (*ReadJt)(norix_api::Adapter*, norix_api::PluginProcessData*) = nullptr;
void WriteJt(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
constexpr void (*ReadJtFromStream)(norix_api::Adapter*, norix_api::PluginProcessData*) = nullptr;
constexpr void (*LoadJtFile)(norix_api::Adapter*, norix_api::PluginProcessData*) = nullptr;
void SaveJtFile(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
constexpr void (*ResolveJtLocation)(norix_api::Adapter*, norix_api::PluginProcessData*) = nullptr;

}  // namespace morvane
