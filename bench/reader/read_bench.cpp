// Reading generated JT assemblies of 1,000, 10,000 and 100,000 nodes through the
// loaded adapter (operation 1, which loads the file through operation 4). Prints the
// time, the peak memory of one read, and the growth of both per tenfold step (aim:
// at most 11x). "load_ms" is the toolkit's own import of the same file, "convert_ms"
// the rest of the read (the conversion into PLM XML) with its own growth. The floor
// is one fread of the same JT file and a pugixml parse of the PLM XML text of the
// document the read gives, the plain way to the same tree ("floor_ms", "x_floor").

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench/Floors.h"
#include "bench/Measure.h"
#include "bench/reader/ModuleBench.h"
#include "norix60/Model.h"
#include "norix_api/Host.h"
#include "norix_api/PluginProcessData.h"
#include "tervex/Tvx.h"

namespace fs = std::filesystem;

namespace {

using benchsupport::Handles;

benchsupport::LoadedAdapter& TheSetting()
{
    static benchsupport::LoadedAdapter s("reader-bench");
    return s;
}
fs::path Folder() { return TheSetting().Folder(); }
void Run(int code, Handles& handles) { TheSetting().Run(code, handles); }

// An assembly of nodes nodes: groups of one assembly and 99 parts, every part placed
// in millimetres, every tenth one an instance of the part before it.
std::string Generate(int nodes)
{
    std::string path = (Folder() / ("plant" + std::to_string(nodes) + ".jt")).string();
    if (fs::exists(path)) return path;
    TheSetting();
    TvxEntityPtr<TvxAssembly> root(TvxEntityFactory::createAssembly("plant"));
    root->setUnits(2);
    int made = 1;
    for (int g = 0; made < nodes; ++g) {
        TvxAssembly* group = TvxEntityFactory::createAssembly(("group " + std::to_string(g)).c_str(), 1, g);
        root->addChild(group);
        ++made;
        TvxPart* previous = nullptr;
        for (int p = 0; p < 99 && made < nodes; ++p, ++made) {
            TvxHierarchy* child;
            if (previous && p % 10 == 0) {
                child = TvxEntityFactory::createInstance(previous);
            } else {
                previous = TvxEntityFactory::createPart(("part " + std::to_string(made)).c_str(), 1, p);
                previous->setUnits(2);
                child = previous;
            }
            const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, double(p), double(g), 0, 1};
            child->addAttrib(TvxEntityFactory::createTransform(move));
            group->addChild(child);
        }
    }
    root->setFileName(fs::path(path).filename().string().c_str());
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    exporter->setOutputDirectory(Folder().string().c_str());
    if (!exporter->exportNode(root.get())) std::abort();
    return path;
}

// One read into a document, and what the document holds given back; text, when
// given, receives the document's PLM XML.
void ReadOnce(const std::string& path, std::string* text = nullptr)
{
    TheSetting().Adapter()->SetLocation(path.c_str());
    Handles handles;
    Run(1, handles);
    if (handles.Count() != 1) std::abort();
    auto* document = static_cast<norix60::Document*>(handles[0].GetObject());
    if (text) document->SaveToString(*text);
    Handles held;
    for (norix_api::Object* o : document->GetElementsByClass("ExternalFile")) {
        norix_api::Handle h;
        if (static_cast<norix60::ExternalFile*>(o)->ResolveLocationURI(h).Ok()) held.Append(h);
    }
    Run(7, held);
    delete document;
}

struct Measured {
    double seconds;
    double peak;
    double convert;
};
std::map<int, Measured>& Results()
{
    static std::map<int, Measured> results;
    return results;
}

void BM_ReadAssembly(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    const std::string path = Generate(nodes);
    double total = 0;
    for (auto _ : state) total += benchsupport::Seconds([&] { ReadOnce(path); });
    const double seconds = total / double(state.iterations());

    TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
    const double load = benchsupport::Seconds([&] { TvxEntityPtr<TvxHierarchy> loaded(importer->importFile(path.c_str())); });
    const double peak = benchsupport::PeakBytes([&] { ReadOnce(path); });
    std::string text;
    ReadOnce(path, &text);
    const double floor = benchsupport::Seconds([&] {
        benchmark::DoNotOptimize(benchsupport::FileBytes(path).data());
        pugi::xml_document xml;
        if (!xml.load_buffer(text.data(), text.size())) std::abort();
    });
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["x_floor"] = seconds / floor;
    Results()[nodes] = {seconds, peak, seconds - load};
    state.counters["nodes"] = nodes;
    state.counters["read_ms"] = seconds * 1e3;
    state.counters["load_ms"] = load * 1e3;
    state.counters["convert_ms"] = (seconds - load) * 1e3;
    state.counters["us_per_node"] = seconds * 1e6 / nodes;
    state.counters["peak_MB"] = peak / 1e6;
    if (auto previous = Results().find(nodes / 10); previous != Results().end()) {
        state.counters["time_growth"] = seconds / previous->second.seconds;
        state.counters["peak_growth"] = peak / previous->second.peak;
        state.counters["convert_growth"] = (seconds - load) / previous->second.convert;
        state.counters["aim_growth"] = 11;
    }
}

}  // namespace

BENCHMARK(BM_ReadAssembly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
