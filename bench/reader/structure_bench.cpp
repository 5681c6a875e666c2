// Two structures whose reading must stay linear in what the JT file holds:
//   instanced levels: a chain of assemblies, each holding two instances of the next
//     one (a file of 3 nodes a level whose occurrences double with every level);
//   layered parts: an assembly of n parts, each on a layer of its own and with a
//     layer filter of its own.
// Each prints the time of a read (operation 1, its save and release) beside its floor
// (one fread of the same JT file and a pugixml save of the same PLM XML text), the
// ratio, and the growth per step: four levels more (linear: about (levels + 4) /
// levels) or twice the parts (linear: about 2).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/Floors.h"
#include "bench/Measure.h"
#include "bench/reader/ModuleBench.h"
#include "norix60/Model.h"
#include "tervex/Tvx.h"

namespace fs = std::filesystem;

namespace {

benchsupport::LoadedAdapter& TheSetting()
{
    static benchsupport::LoadedAdapter s("reader-structure-bench");
    return s;
}

fs::path Export(TvxUnitHierarchy* root, const std::string& name)
{
    root->setFileName(name.c_str());
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    exporter->setOutputDirectory(TheSetting().Folder().string().c_str());
    if (!exporter->exportNode(root)) std::abort();
    return TheSetting().Folder() / name;
}

fs::path InstancedLevels(int levels)
{
    TheSetting();
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("bolt"));
    part->setUnits(2);
    TvxHierarchy* below = part.get();
    std::vector<TvxEntityPtr<TvxAssembly>> held;  // instances do not hold the node they instance
    TvxAssembly* level = nullptr;
    for (int l = levels; l > 0; --l) {
        level = TvxEntityFactory::createAssembly(("level " + std::to_string(l)).c_str());
        held.emplace_back(level);
        level->setUnits(2);
        for (int k = 0; k < 2; ++k) {
            const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, double(k), double(l), 0, 1};
            TvxInstance* instance = TvxEntityFactory::createInstance(below);
            instance->addAttrib(TvxEntityFactory::createTransform(move));
            level->addChild(instance);
        }
        below = level;
    }
    return Export(level, "levels" + std::to_string(levels) + ".jt");
}

fs::path LayeredParts(int parts)
{
    TheSetting();
    TvxEntityPtr<TvxAssembly> root(TvxEntityFactory::createAssembly("plant"));
    root->setUnits(2);
    TvxLayerManager* layers = TvxEntityFactory::getLayerManager();
    for (int p = 0; p < parts; ++p) {
        TvxPart* part = TvxEntityFactory::createPart(("part " + std::to_string(p)).c_str());
        part->setUnits(2);
        root->addChild(part);
        TvxLayer* layer = layers->getLayerByNumber(p);
        layer->addEntity(part);
        layers->getLayerFilter(part, TvxString("own"))->addLayer(layer);
    }
    return Export(root.get(), "layers" + std::to_string(parts) + ".jt");
}

void ReadOnce(const fs::path& jt, const fs::path& out)
{
    TheSetting().Adapter()->SetLocation(jt.string().c_str());
    benchsupport::Handles handles;
    TheSetting().Run(1, handles);
    if (handles.Count() != 1) std::abort();
    auto* document = static_cast<norix60::Document*>(handles[0].GetObject());
    if (!document->Save(norix_api::String(out.string())).Ok()) std::abort();
    benchsupport::Handles held;
    for (norix_api::Object* o : document->GetElementsByClass("ExternalFile")) {
        norix_api::Handle h;
        if (static_cast<norix60::ExternalFile*>(o)->ResolveLocationURI(h).Ok() && h.GetType() == "JT") held.Append(h);
    }
    TheSetting().Run(7, held);
    delete document;
}

void Report(benchmark::State& state, const fs::path& jt, std::map<int, double>& secondsBySize, int step, bool doubling)
{
    const int size = static_cast<int>(state.range(0));
    const fs::path out = TheSetting().Folder() / "read.plmxml", floorOut = TheSetting().Folder() / "floor.plmxml";
    benchsupport::InChild([&] { ReadOnce(jt, out); });
    pugi::xml_document parsed;
    if (!parsed.load_file(out.c_str())) std::abort();
    const benchsupport::Pair p = benchsupport::InChildPairs(
        state, [&] { ReadOnce(jt, out); }, [&] { benchsupport::ReadFloor(jt, parsed, floorOut); });
    const double seconds = p.seconds, floorSeconds = p.floorSeconds;
    secondsBySize[size] = seconds;
    state.counters["seconds"] = seconds;
    state.counters["floor_seconds"] = floorSeconds;
    state.counters["x_floor"] = seconds / floorSeconds;
    if (auto smaller = secondsBySize.find(doubling ? size / 2 : size - step); smaller != secondsBySize.end())
        state.counters[doubling ? "x_per_doubling" : "x_per_4_levels"] = seconds / smaller->second;
}

void BM_ReadInstancedLevels(benchmark::State& state)
{
    static std::map<int, double> secondsBySize;
    Report(state, InstancedLevels(static_cast<int>(state.range(0))), secondsBySize, 4, false);
}

void BM_ReadLayeredParts(benchmark::State& state)
{
    static std::map<int, double> secondsBySize;
    Report(state, LayeredParts(static_cast<int>(state.range(0))), secondsBySize, 0, true);
}

}  // namespace

BENCHMARK(BM_ReadInstancedLevels)->DenseRange(8, 24, 4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadLayeredParts)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
