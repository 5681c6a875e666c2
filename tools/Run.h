#pragma once

// What read and write share: the adapter's operations and the checks of the paths
// they are given.

#include <string>

#include "Diagnostics.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/Plugin.h"
#include "norix_api/Result.h"

namespace plmxmljt {

// One operation on the result, configuration and handle slots; an exception that
// passes the adapter becomes a severe error of the result.
void RunOperation(norix_api::Adapter* adapter, int operation, norix_api::Result& result,
                  norix_api::Configuration& configuration, norix_api::Array<norix_api::Handle>& handles);

// False, with the reason told, when the output may not be written: it is the input
// file (under any name) or a folder. Checked before anything is written.
bool OutputAllowed(const std::string& input, const std::string& output, const Diagnostics& diagnostics);

// Makes the output's missing parent folders; false, with the reason told, when one
// cannot be made.
bool MakeParentFolders(const std::string& output, const Diagnostics& diagnostics);

// Progress lines on standard error, shown only when it is a terminal.
void ShowProgress(const std::string& text);
void EndProgress();

}  // namespace plmxmljt
