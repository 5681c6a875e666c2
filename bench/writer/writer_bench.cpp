// Writing generated assemblies of 1,000, 10,000 and 100,000 instances of 100 parts
// through operation 2 (the JT writer and the save): into one JT file, and into a
// file per part. Each size prints its time, the peak memory the write adds and the
// growth of the time against the size ten times smaller (the aim: at most 11x); the
// per-part write also prints the files written, which reuse of the parts' nodes
// keeps at the number of distinct parts (and the assembly's own file). The document
// is loaded before; the floor is one fwrite of the bytes of every file written
// ("floor_seconds", "x_floor"). Every write runs in a child process of its
// own, so that no write inherits the heap another one left.

#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

constexpr int kParts = 100;  // each part is used size / kParts times

const fs::path& Folder()
{
    static const fs::path dir = benchsupport::ScratchFolder("writer_bench");
    return dir;
}

// An assembly of size instances of kParts parts, each instance named and placed.
std::string GenerateText(int size)
{
    std::ostringstream out;
    out << "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
           "<ProductDef id=\"pd\" name=\"Plant\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
           "<Instance id=\"top\" partRef=\"#asm\"/><ProductRevisionView id=\"asm\" name=\"Plant\" type=\"assembly\" "
           "instanceRefs=\"";
    for (int i = 0; i < size; ++i) out << (i ? " i" : "i") << i;
    out << "\"/>";
    for (int p = 0; p < kParts; ++p)
        out << "<ProductRevisionView id=\"p" << p << "\" name=\"Part " << p << "\" type=\"solid\"/>";
    for (int i = 0; i < size; ++i)
        out << "<Instance id=\"i" << i << "\" name=\"Part " << i % kParts << " #" << i << "\" partRef=\"#p" << i % kParts
            << "\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 " << (i % 317) * 0.01 << " " << (i / 317) * 0.01
            << " 0 1</Transform></Instance>";
    out << "</InstanceGraph></ProductDef></PLMXML>";
    return out.str();
}

std::unique_ptr<norix60::Document> Generate(const std::string& text)
{
    norix60::Document* d = nullptr;
    norix60::Document::LoadFromBuffer(text.data(), text.size(), "generated.plmxml", &d);
    if (!d) std::abort();
    return std::unique_ptr<norix60::Document>(d);
}

void WriteOnce(norix60::Document* document, const fs::path& target, bool perPart)
{
    norix_api::Configuration configuration;
    if (perPart) configuration.Set("adapters/JT/export/FileFormat", "PER_PART");
    benchsupport::WriteOnce(document, target, configuration);
}

using benchsupport::InChild;
using benchsupport::Measure;

// Seconds per size, for each way of writing.
std::map<int, double>& SecondsBySize(bool perPart)
{
    static std::map<int, double> seconds[2];
    return seconds[perPart ? 1 : 0];
}

void Write(benchmark::State& state, bool perPart)
{
    int size = static_cast<int>(state.range(0));
    const std::string text = GenerateText(size);
    auto document = Generate(text);
    const fs::path dir = Folder() / (perPart ? "per_part" : "one_file");
    double total = 0, floorTotal = 0, peak = 0, files = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Measure m = InChild([&] { WriteOnce(document.get(), dir / "plant.jt", perPart); });
        state.SetIterationTime(m.seconds);
        total += m.seconds;
        peak = std::max(peak, m.peakBytes);
        files = 0;
        std::vector<std::vector<char>> written;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) {
                ++files;
                written.push_back(benchsupport::FileBytes(e.path()));
            }
        floorTotal += InChild([&] {
                          const fs::path plain = Folder() / "floor.bin";
                          for (const std::vector<char>& bytes : written) {
                              std::FILE* f = std::fopen(plain.c_str(), "wb");
                              if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
                              std::fclose(f);
                          }
                      }).seconds;
    }
    double seconds = total / static_cast<double>(state.iterations());
    state.counters["floor_seconds"] = floorTotal / static_cast<double>(state.iterations());
    state.counters["x_floor"] = total / floorTotal;
    SecondsBySize(perPart)[size] = seconds;
    state.counters["seconds"] = seconds;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["files"] = files;
    state.counters["distinct_parts"] = kParts;
    if (auto smaller = SecondsBySize(perPart).find(size / 10); smaller != SecondsBySize(perPart).end())
        state.counters["x_per_tenfold"] = seconds / smaller->second;  // aim: at most 11
}

void BM_WriteAssembly(benchmark::State& state) { Write(state, false); }
void BM_WriteFilePerPart(benchmark::State& state) { Write(state, true); }

BENCHMARK(BM_WriteAssembly)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteFilePerPart)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
