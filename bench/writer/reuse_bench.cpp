// The writer's reuse of nodes when no earlier usage is equivalent: an assembly with
// n instances of one sub-assembly, every instance named differently, written with
// the nodes named by the hierarchy attribute (so that no two instances share a node).
// Each size prints the time of the write (operation 2) beside its floor (a pugixml
// parse of the same PLM XML file and one fwrite of the same JT bytes), the ratio, the
// time per instance and its growth per doubling of n (linear: about 2).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "bench/Floors.h"
#include "bench/Measure.h"
#include "bench/writer/WriteOnce.h"
#include "frame/JT.h"
#include "norix60/Model.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder()
{
    static const fs::path dir = benchsupport::ScratchFolder("reuse_bench");
    return dir;
}

fs::path Generate(int size)
{
    fs::path file = Folder() / ("reuse" + std::to_string(size) + ".plmxml");
    std::ofstream out(file, std::ios::binary);
    out << "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
           "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\"><Instance id=\"top\" partRef=\"#a\"/>"
           "<ProductRevisionView id=\"a\" name=\"Plant\" type=\"assembly\" instanceRefs=\"";
    for (int i = 0; i < size; ++i) out << (i ? " i" : "i") << i;
    out << "\"/><ProductRevisionView id=\"s\" name=\"Cell\" type=\"assembly\" instanceRefs=\"b\"/>"
           "<Instance id=\"b\" name=\"Bolt\" partRef=\"#p\"/><ProductRevisionView id=\"p\" name=\"Bolt\" type=\"solid\"/>";
    for (int i = 0; i < size; ++i)
        out << "<Instance id=\"i" << i << "\" name=\"Cell " << i << "\" partRef=\"#s\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 "
            << i << " 0 0 1</Transform></Instance>";
    out << "</InstanceGraph></ProductDef></PLMXML>";
    return file;
}

void WriteOnce(const fs::path& input, const fs::path& target)
{
    norix60::Document* d = nullptr;
    norix60::Document::Load(norix_api::String(input.string()), &d);
    std::unique_ptr<norix60::Document> document(d);
    if (!document) std::abort();
    norix_api::Configuration configuration;
    configuration.Set("adapters/JT/export/Nodenaming/Method", "USE_HIERARCHYATTRIBUTE");
    benchsupport::WriteOnce(document.get(), target, configuration);
}

void BM_WriteDistinctUsages(benchmark::State& state)
{
    static std::map<int, double> secondsBySize;
    const int size = static_cast<int>(state.range(0));
    const fs::path input = Generate(size), output = Folder() / "plant.jt", floorOutput = Folder() / "floor.jt";
    benchsupport::InChild([&] { WriteOnce(input, output); });
    const std::vector<char> jt = benchsupport::FileBytes(output);
    const benchsupport::Pair p = benchsupport::InChildPairs(
        state, [&] { WriteOnce(input, output); }, [&] { benchsupport::WriteFloor(input, jt, floorOutput); });
    const double seconds = p.seconds, floorSeconds = p.floorSeconds;
    secondsBySize[size] = seconds;
    state.counters["seconds"] = seconds;
    state.counters["floor_seconds"] = floorSeconds;
    state.counters["x_floor"] = seconds / floorSeconds;
    state.counters["us_per_usage"] = seconds * 1e6 / size;
    if (auto half = secondsBySize.find(size / 2); half != secondsBySize.end())
        state.counters["x_per_doubling"] = seconds / half->second;  // linear: about 2
}

BENCHMARK(BM_WriteDistinctUsages)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
