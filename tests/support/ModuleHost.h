#pragma once

#include <memory>

#include "norix_api/Host.h"
#include "norix_api/Plugin.h"

namespace testsupport {

// The framework with the real adapter module loaded, shared by the tests of one program.
norix_api::PluginHost& Host();

// An adapter made by the framework, destroyed through the framework.
struct AdapterDeleter {
    void operator()(norix_api::Adapter* a) const;
};
using AdapterPtr = std::unique_ptr<norix_api::Adapter, AdapterDeleter>;
AdapterPtr NewAdapter(const char* location = nullptr);

}  // namespace testsupport
