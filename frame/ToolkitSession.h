#pragma once

#include "gxkernel/gx.h"
#include "norix_api/Configuration.h"
#include "norix_api/Result.h"

namespace morvane {

// The toolkit session: started once per process by the first operation that needs
// it, unless the configuration says the host has started it; stopped only by this
// library and only when this library started it.
norix_api::Result InitToolkit(const norix_api::Configuration* configuration);
void StartToolkit(bool xtSharing);
void StopToolkit();
bool ToolkitStartedHere();
bool ToolkitXTSharing();

// Connects the host's output streams of the configuration to the toolkit.
void SetInfoStreams(const norix_api::Configuration* configuration);

// Saves, sets and restores the toolkit environment options of one operation:
// duplicate identifiers (36) from the configuration, option 17 switched off. Also
// sets option 0 to 2 for the rest of the process.
class ToolkitEnvironmentGuard {
public:
    explicit ToolkitEnvironmentGuard(const norix_api::Configuration* configuration);
    ~ToolkitEnvironmentGuard();
    ToolkitEnvironmentGuard(const ToolkitEnvironmentGuard&) = delete;
    ToolkitEnvironmentGuard& operator=(const ToolkitEnvironmentGuard&) = delete;

private:
    int switchedOff_ = 0;
    int savedMode_ = -1;
};

// Around toolkit loads and saves the kernel's file callbacks are JT core's.
void InstallJtFrustrum();
void RestoreFrustrum();

// Scoped form of the two: the saved callbacks come back on every way out.
class JtFrustrumScope {
public:
    JtFrustrumScope() { InstallJtFrustrum(); }
    ~JtFrustrumScope() { RestoreFrustrum(); }
    JtFrustrumScope(const JtFrustrumScope&) = delete;
    JtFrustrumScope& operator=(const JtFrustrumScope&) = delete;
};

}  // namespace morvane
