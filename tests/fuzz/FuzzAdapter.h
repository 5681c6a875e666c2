#pragma once

// The adapter as the fuzz targets drive it: the system's library linked in, the
// host's slots filled (support/Operations.h), and messages kept off the console.

#include "frame/JT.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "support/Operations.h"

namespace fuzzsupport {

inline void Quiet(const char*) {}

// A configuration whose message reporters swallow everything.
inline norix_api::Configuration QuietConfiguration()
{
    static norix_api::Array<void (*)(const char*)> reporters{Quiet, Quiet, Quiet, Quiet};
    norix_api::Configuration configuration;
    configuration.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &reporters);
    return configuration;
}

}  // namespace fuzzsupport
