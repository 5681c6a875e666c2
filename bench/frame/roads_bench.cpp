// The two roads end to end on generated plants (bench/Plant.h) of 10,000 to 1,000,000
// part instances, flat and deep, as the host runs them:
//   write: load the PLM XML file, write it as JT (operation 2), delete the document;
//   read:  read the JT file written so (operation 1), release the JT objects
//          (operation 7), save the PLM XML file, delete the document.
// Floors, the plain work on the same bytes: for the write a pugixml parse of the same
// PLM XML file and one fwrite of the same JT bytes; for the read one fread of the JT
// file and a pugixml save of the same PLM XML text. Every run, ours and the floor's,
// happens in a fresh process of its own (the program started again), in pairs, so that
// the ratio holds on a busy machine and no state of the parent or of an earlier case
// (memory its allocator kept) can shape a run's time or peak; a case's seconds are the
// median of its pairs (fifteen up to 100,000 instances, five at 1,000,000). Each case
// prints its seconds, the floor's, the ratio (aim: at most 5), the peak memory the run
// adds against the PLM XML file (aim: at most 4) and the growth of the time per
// tenfold step (aim: at most 10.5). The 1,000,000 cases take minutes and gigabytes:
// they are built, not run by CI.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "bench/Floors.h"
#include "bench/Measure.h"
#include "bench/Plant.h"
#include "bench/reader/ModuleBench.h"
#include "norix60/Model.h"
#include "tools/HeldHandles.h"

namespace fs = std::filesystem;

namespace {

using benchsupport::Handles;
using benchsupport::InChild;
using benchsupport::Measure;

benchsupport::LoadedAdapter& TheSetting()
{
    static benchsupport::LoadedAdapter s("roads-bench");
    return s;
}

void WriteRoad(const fs::path& input, const fs::path& output)
{
    norix60::Document* loaded = nullptr;
    norix60::Document::Load(norix_api::String(input.string()), &loaded);
    if (!loaded) std::abort();
    TheSetting().Adapter()->SetLocation(output.string().c_str());
    Handles handles;
    handles.Append(norix_api::Handle(loaded));
    TheSetting().Run(2, handles);
    delete loaded;
}

void ReadRoad(const fs::path& input, const fs::path& output)
{
    TheSetting().Adapter()->SetLocation(input.string().c_str());
    Handles handles;
    TheSetting().Run(1, handles);
    if (handles.Count() != 1) std::abort();
    auto* document = static_cast<norix60::Document*>(handles[0].GetObject());
    // As the host does: the toolkit's tree goes before the document is saved.
    Handles held = plmxmljt::HeldHandles(document);
    TheSetting().Run(7, held);
    if (!document->Save(norix_api::String(output.string())).Ok()) std::abort();
    delete document;
}

// One plant: its PLM XML file and the JT file the write makes of it.
struct Plant {
    fs::path plmxml, jt;
};

const Plant& ThePlant(benchsupport::PlantShape shape, int instances)
{
    static std::map<std::pair<int, int>, Plant> plants;
    auto key = std::make_pair(static_cast<int>(shape), instances);
    if (auto it = plants.find(key); it != plants.end()) return it->second;
    const fs::path& dir = TheSetting().Folder();
    std::string stem = (shape == benchsupport::PlantShape::Flat ? "flat" : "deep") + std::to_string(instances);
    Plant plant{dir / (stem + ".plmxml"), dir / (stem + ".jt")};
    {
        std::ofstream out(plant.plmxml, std::ios::binary);
        benchsupport::WritePlant(out, {shape, instances, false});
    }
    InChild([&] { WriteRoad(plant.plmxml, plant.jt); });
    if (!fs::exists(plant.jt)) std::abort();
    return plants[key] = plant;
}

std::map<std::string, double>& SecondsByCase()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

// Ours and the floor in pairs; the counters of the case.
// plmxml is the PLM XML file of the road: the one the write reads, the one the read writes.
void Report(benchmark::State& state, const std::string& road, const Plant& plant, const fs::path& plmxml,
            const std::vector<std::string>& ours, const std::vector<std::string>& floor)
{
    const int instances = static_cast<int>(state.range(0));
    const benchsupport::Pair p = benchsupport::InFreshPairs(state, ours, floor);
    const double seconds = p.seconds, floorSeconds = p.floorSeconds, peak = p.peakBytes, floorPeak = p.floorPeakBytes;
    const double plmxmlBytes = static_cast<double>(fs::file_size(plmxml));
    state.counters["seconds"] = seconds;
    state.counters["floor_seconds"] = floorSeconds;
    state.counters["x_floor"] = seconds / floorSeconds;  // aim: at most 5
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["floor_peak_MB"] = floorPeak / 1e6;
    state.counters["plmxml_MB"] = plmxmlBytes / 1e6;
    state.counters["jt_MB"] = static_cast<double>(fs::file_size(plant.jt)) / 1e6;
    state.counters["peak_x_plmxml"] = peak / plmxmlBytes;  // aim: at most 4
    const std::string key = road + std::to_string(instances);
    SecondsByCase()[key] = seconds;
    if (auto smaller = SecondsByCase().find(road + std::to_string(instances / 10)); smaller != SecondsByCase().end())
        state.counters["x_per_tenfold"] = seconds / smaller->second;  // aim: at most 10.5
}

// A run in a fresh process (argv: the flag, the pipe's end, then these words): the
// road or its floor, with what it needs made ready before its time starts.
std::vector<std::string> Run(const char* what, const fs::path& in, const fs::path& out)
{
    return {what, in.string(), out.string()};
}

int AnswerRun(int argc, char** argv)
{
    const std::string what = argv[3];
    // The floors take the bytes of their other side as one more argument.
    if (argc < (what.ends_with("-floor") ? 7 : 6)) return 2;
    const fs::path in = argv[4], out = argv[5];
    if (what == "write" || what == "read") {
        TheSetting();  // the adapter loaded, as for every road the host runs
        return benchsupport::AnswerFreshRun(argv, [&] { what == "write" ? WriteRoad(in, out) : ReadRoad(in, out); });
    }
    if (what == "write-floor") {
        // The JT bytes the write makes, in memory before the floor writes them.
        const fs::path jt = argv[6];
        const std::vector<char> jtBytes = benchsupport::FileBytes(jt);
        return benchsupport::AnswerFreshRun(argv, [&] { benchsupport::WriteFloor(in, jtBytes, out); });
    }
    if (what == "read-floor") {
        // The PLM XML text the read writes, parsed before the floor saves it.
        const fs::path text = argv[6];
        pugi::xml_document xml;
        if (!xml.load_file(text.c_str())) std::abort();
        return benchsupport::AnswerFreshRun(argv, [&] { benchsupport::ReadFloor(in, xml, out); });
    }
    return 2;
}

void Write(benchmark::State& state, benchsupport::PlantShape shape, const char* road)
{
    const Plant& plant = ThePlant(shape, static_cast<int>(state.range(0)));
    const fs::path out = TheSetting().Folder() / "written.jt", floorOut = TheSetting().Folder() / "floor.jt";
    std::vector<std::string> floor = Run("write-floor", plant.plmxml, floorOut);
    floor.push_back(plant.jt.string());
    Report(state, road, plant, plant.plmxml, Run("write", plant.plmxml, out), floor);
    fs::remove(out);
    fs::remove(floorOut);
}

void Read(benchmark::State& state, benchsupport::PlantShape shape, const char* road)
{
    const Plant& plant = ThePlant(shape, static_cast<int>(state.range(0)));
    const fs::path out = TheSetting().Folder() / "read.plmxml", floorOut = TheSetting().Folder() / "floor.plmxml";
    // The floor saves the text the read writes: a read made before the runs.
    const fs::path text = TheSetting().Folder() / "read-floor-input.plmxml";
    InChild([&] { ReadRoad(plant.jt, text); });
    std::vector<std::string> floor = Run("read-floor", plant.jt, floorOut);
    floor.push_back(text.string());
    Report(state, road, plant, text, Run("read", plant.jt, out), floor);
    fs::remove(out);
    fs::remove(floorOut);
    fs::remove(text);
}

void BM_WriteFlat(benchmark::State& state) { Write(state, benchsupport::PlantShape::Flat, "write_flat"); }
void BM_WriteDeep(benchmark::State& state) { Write(state, benchsupport::PlantShape::Deep, "write_deep"); }
void BM_ReadFlat(benchmark::State& state) { Read(state, benchsupport::PlantShape::Flat, "read_flat"); }
void BM_ReadDeep(benchmark::State& state) { Read(state, benchsupport::PlantShape::Deep, "read_deep"); }

}  // namespace

// The short cases take more pairs, so that their medians hold on a busy machine.
#define ROAD_CASES(name)                                                                                            \
    BENCHMARK(name)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15); \
    BENCHMARK(name)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)
ROAD_CASES(BM_WriteFlat);
ROAD_CASES(BM_WriteDeep);
ROAD_CASES(BM_ReadFlat);
ROAD_CASES(BM_ReadDeep);

int main(int argc, char** argv)
{
    if (argc >= 6 && std::string(argv[1]) == benchsupport::kFreshRunFlag) return AnswerRun(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
