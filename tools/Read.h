#pragma once

#include <string>

#include "Diagnostics.h"
#include "norix_api/Configuration.h"
#include "norix_api/Host.h"

namespace plmxmljt {

// "read IN.jt OUT.plmxml": operation 1 on an adapter whose location is IN.jt, then the
// new document saved, and every JT object the document holds released through
// operation 7. 0 when the result is ok and the document saved, 1 otherwise.
int ReadJtFile(norix_api::PluginHost& host, const std::string& input, const std::string& output,
               const norix_api::Configuration& configuration, const Diagnostics& diagnostics);

}  // namespace plmxmljt
