#pragma once

#include <string>

#include "Diagnostics.h"
#include "norix_api/Configuration.h"
#include "norix_api/Host.h"

namespace plmxmljt {

// "write IN.plmxml OUT.jt": the document written as JT files through the adapter's
// operation 2. Representations the writer does not follow are named. 0 when the
// result is ok, 1 otherwise.
int WriteJtFiles(norix_api::PluginHost& host, const std::string& input, const std::string& output,
                 const norix_api::Configuration& configuration, const Diagnostics& diagnostics);

}  // namespace plmxmljt
