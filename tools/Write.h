#pragma once

#include "Options.h"
#include "norix_api/Host.h"

namespace plmxmljt {

// "write IN.plmxml OUT.jt": the document written as JT files through the adapter's
// operation 2, with its errors listed. 0 when the result is ok, 1 otherwise.
int WriteJtFiles(norix_api::PluginHost& host, const CommandLine& commandLine);

}  // namespace plmxmljt
