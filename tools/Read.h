#pragma once

#include "Options.h"
#include "norix_api/Host.h"

namespace plmxmljt {

// "read IN.jt OUT.plmxml": operation 1 on an adapter whose location is IN.jt, then the
// new document saved. Every error of the result is printed with its code and
// severity; 1 when the result is not ok or nothing could be saved, 0 otherwise.
int ReadJtFile(norix_api::PluginHost& host, const CommandLine& commandLine);

}  // namespace plmxmljt
