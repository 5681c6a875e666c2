#pragma once

#include "norix_api/Plugin.h"

namespace morvane {

// The adapter. It has no fields of its own; every request arrives through Process.
class JT : public norix_api::Adapter {
public:
    norix_api::PluginDescriptor* GetPluginDescriptor() override;
    ~JT() override;
    void Process(norix_api::PluginProcessData* data) override;
};

}  // namespace morvane
