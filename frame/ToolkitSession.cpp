/*
 * Starts and stops the toolkit, connects its information streams, and swaps its environment
 * options and the kernel's file callbacks around an operation. Two flags record whether this
 * library did the start and in which mode, and StopToolkit undoes exactly that start. A host that
 * has started the toolkit itself is left alone: InitToolkit then returns before the start and the
 * streams, and StopToolkit finds nothing to do.
 */
#include "frame/ToolkitSession.h"

#include <cstring>
#include <ostream>

#include "frame/OptionTable.h"
#include "frame/TextConversions.h"
#include "gxkernel/GxSupt.h"
#include "jtcore/JtFrustrum.h"
#include "tervex/Tvx.h"

namespace morvane {

namespace {

bool g_started = false;
bool g_xtSharing = false;
// There is a single saved set, so each install has to be followed by its restore before the next
// install.
GX_SESSION_frustrum_t g_savedFrustrum{};

norix_api::String Text(const norix_api::Configuration* c, const char* key)
{
    norix_api::String v;
    if (c) c->Get(key, v);
    return v;
}

}  // namespace

norix_api::Result InitToolkit(const norix_api::Configuration* configuration)
{
    // Makes each operation work out the locale again, even when the host owns the toolkit.
    ResetPmiLocaleFontId();
    norix_api::String initialised = Text(configuration, "adapters/JT/Tervex/Initialised");
    if (initialised.IsEmpty()) initialised = Text(configuration, "adapters/JT/Initialised");
    if (initialised == norix_api::String("TRUE")) return norix_api::Result();  // the host owns the toolkit

    // Read as the exporter reads it, so that one text asks both for the sharing.
    ConfigOptionSet options;
    BuildOptions(&options, configuration);
    StartToolkit(FindOption(&options, "adapters/JT/export/XTSharingOption")->GetEnum() == 17);
    SetInfoStreams(configuration);
    return norix_api::Result();
}

void StartToolkit(bool xtSharing)
{
    // The first start fixes the mode; a later call asking for the other one changes nothing until
    // StopToolkit has run.
    if (g_started) return;
    if (xtSharing) {
        TvxEntityFactory::init(1, 0, nullptr);
        g_xtSharing = true;
    } else {
        TvxEntityFactory::init(0, 0, nullptr);
        GxSupt::init(false);
    }
    g_started = true;
}

void StopToolkit()
{
    if (!g_started) return;
    // Reverse order of the start, and GxSupt is closed only in the mode that opened it.
    if (!g_xtSharing) GxSupt::fini(false);
    TvxEntityFactory::fini();
    g_started = false;
    g_xtSharing = false;
}

bool ToolkitStartedHere() { return g_started; }
bool ToolkitXTSharing() { return g_xtSharing; }

void SetInfoStreams(const norix_api::Configuration* configuration)
{
    if (!configuration) return;
    auto stream = [configuration](const char* key) {
        return static_cast<std::ostream*>(configuration->GetPointer(key));
    };
    if (std::ostream* all = stream("adapters/JT/Tervex/InfoStreams/All")) {
        for (int code : {4096, 256, 1, 16}) TvxInfo::setStream(code, all);
        // The common stream takes all four codes, so the single keys are not read.
        return;
    }
    const struct {
        const char* key;
        int code;
    } singles[] = {
        {"adapters/JT/Tervex/InfoStreams/Error", 1},
        {"adapters/JT/Tervex/InfoStreams/Message", 256},
        {"adapters/JT/Tervex/InfoStreams/Warning", 16},
        {"adapters/JT/Tervex/InfoStreams/Debug", 4096},
    };
    for (const auto& s : singles)
        if (std::ostream* p = stream(s.key)) TvxInfo::setStream(s.code, p);
}

ToolkitEnvironmentGuard::ToolkitEnvironmentGuard(const norix_api::Configuration* configuration)
{
    norix_api::String mode = Text(configuration, "adapters/JT/Tervex/HierarchyDuplicateIds");
    if (!mode.IsEmpty()) {
        // Saved only when the configuration gives a mode. Otherwise the saved value stays -1,
        // which tells the destructor to leave option 36 alone.
        savedMode_ = TvxEnvironment::getOption(36);
        if (mode == norix_api::String("0")) TvxEnvironment::setOption(36, 0);
        else if (mode == norix_api::String("1")) TvxEnvironment::setOption(36, 1);
        else if (mode == norix_api::String("2")) TvxEnvironment::setOption(36, 2);
    }
    if (TvxEnvironment::getOption(17) != 0) {
        TvxEnvironment::setOption(17, 0);
        switchedOff_ = 1;
    }
    TvxEnvironment::setOption(0, 2);
}

ToolkitEnvironmentGuard::~ToolkitEnvironmentGuard()
{
    if (switchedOff_) TvxEnvironment::setOption(17, 1);
    if (savedMode_ != -1) TvxEnvironment::setOption(36, savedMode_);
}

void InstallJtFrustrum()
{
    std::memset(&g_savedFrustrum, 0, sizeof g_savedFrustrum);
    GX_SESSION_ask_frustrum(&g_savedFrustrum);
    // Starting from a copy keeps the callbacks that are not replaced below.
    GX_SESSION_frustrum_t swapped = g_savedFrustrum;
    swapped.start_files = startFileFrustrum;
    swapped.abort_files = abortFileFrustrum;
    swapped.stop_files = stopFileFrustrum;
    swapped.open_read = openReadFrustrumFile;
    swapped.open_write = openWriteFrustrumFile;
    swapped.close = closeFrustrumFile;
    swapped.read = readFromFrustrumFile;
    swapped.write = writeToFrustrumFile;
    GX_SESSION_register_frustrum(&swapped);
}

void RestoreFrustrum() { GX_SESSION_register_frustrum(&g_savedFrustrum); }

}  // namespace morvane
