// The dump command: reads a JT file through the toolkit and lists what it holds.

#include "Dump.h"

#include <cstdio>

#include "gxkernel/gx.h"
#include "jtcore/JtFrustrum.h"
#include "tervex/Tvx.h"
#include "tervex/TvxDump.h"

namespace plmxmljt {

namespace {

void PrintFaults(TvxEntityList* faults)
{
    for (int i = 0; faults && i < faults->count(); ++i) {
        auto* fault = dynamic_cast<TvxFault*>((*faults)[i]);
        if (!fault) continue;
        int code = 0, severity = 0;
        TvxString message;
        fault->getCode(code);
        fault->getSeverity(severity);
        fault->getMessage(message);
        std::fprintf(stderr, "fault %d (severity %d): %s\n", code, severity, message.toUtf8().c_str());
    }
}

void PrintLayers()
{
    TvxLayerManager* layers = TvxEntityFactory::getLayerManager();
    if (!layers) return;
    for (int i = 0; i < layers->numLayers(); ++i) {
        TvxLayer* layer = layers->getLayer(i);
        std::printf("layer %d: %d entities\n", layer->getNumber(), layer->numEntities());
    }
    for (int i = 0; i < layers->numLayerFilters(); ++i) {
        TvxLayerFilter* filter = layers->getLayerFilter(i);
        TvxString name;
        filter->getName(name);
        std::printf("layer filter \"%s\"%s:", name.toUtf8().c_str(), filter->isCurrent() ? " (current)" : "");
        for (int k = 0; k < filter->numLayers(); ++k)
            if (TvxLayer* layer = filter->getLayer(k)) std::printf(" %d", layer->getNumber());
        std::printf("\n");
    }
}

}  // namespace

int DumpJtFile(const std::string& path, const Diagnostics& diagnostics)
{
    // Kernel bodies come through the kernel, with the JT core library's file functions
    // as its callbacks while the file is read.
    double precision = 0;
    if (GX_SESSION_ask_precision(&precision) == GX_ERROR_no_session) {
        GX_SESSION_start_o_t options{1, nullptr, 0, 0};
        GX_SESSION_start(&options);
    }
    GX_SESSION_frustrum_t saved{}, core{};
    GX_SESSION_ask_frustrum(&saved);
    core = saved;
    JtFrustrumStore::fill(core);
    GX_SESSION_register_frustrum(&core);
    TvxEntityFactory::init();
    int status = 1;
    {
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        TvxEntityList* faults = nullptr;
        TvxEntityPtr<TvxHierarchy> root(importer ? importer->importFile(path.c_str(), faults) : nullptr);
        TvxEntityPtr<TvxEntityList> holdFaults(faults);
        if (root) {
            std::printf("%s\n%s", path.c_str(), TvxDump::text(root.get()).c_str());
            PrintLayers();
            status = 0;
        } else {
            diagnostics.Error("cannot read " + path);
        }
        // The faults are the cause of a failure, and notes when the file was read.
        if (!root || diagnostics.Level() != Verbosity::Quiet) PrintFaults(faults);
    }
    TvxEntityFactory::fini();
    GX_SESSION_register_frustrum(&saved);
    return status;
}

}  // namespace plmxmljt
