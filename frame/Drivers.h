#pragma once

#include "norix_api/Plugin.h"
#include "norix_api/PluginProcessData.h"

namespace morvane {

// One driver per operation code of Process. A driver that is not built yet is
// declared as null, so its code reaches the base class.
void ReadJt(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
constexpr void (*WriteJt)(norix_api::Adapter*, norix_api::PluginProcessData*) = nullptr;
void ReadJtFromStream(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
void LoadJtFile(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
constexpr void (*SaveJtFile)(norix_api::Adapter*, norix_api::PluginProcessData*) = nullptr;
void ResolveJtLocation(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);

}  // namespace morvane
