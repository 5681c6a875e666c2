// The dump command: reads a JT file through the toolkit and lists what it holds.

#include "Dump.h"

#include <cstdio>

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
        std::printf("fault %d (severity %d): %s\n", code, severity, message.toUtf8().c_str());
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

int DumpJtFile(const std::string& path)
{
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
            std::fprintf(stderr, "plmxml-jt: cannot read %s\n", path.c_str());
        }
        PrintFaults(faults);
    }
    TvxEntityFactory::fini();
    return status;
}

}  // namespace plmxmljt
