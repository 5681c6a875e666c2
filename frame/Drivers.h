/*
 * Declares the functions that JT::Process reaches through its operation table for codes 1 to 6;
 * they share one signature so that a single function pointer type can hold each of them.
 */
#pragma once

#include "norix_api/Plugin.h"
#include "norix_api/PluginProcessData.h"

namespace morvane {

// One driver per operation code of Process.
void ReadJt(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
void WriteJt(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
void ReadJtFromStream(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
void LoadJtFile(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
void SaveJtFile(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);
void ResolveJtLocation(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);

}  // namespace morvane
