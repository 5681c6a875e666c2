// Loading and saving a generated PLM XML document of 100,000 instances, beside a plain
// pugixml parse and save of the same file (the floor). "vs_floor" is the time against
// the floor; "peak_vs_file" the peak memory of one load and save against the file size
// (each measured in a child process, so that one measurement cannot hide another).

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <pugixml.hpp>

#include "bench/Measure.h"
#include "norix60/Model.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInstances = 100000;
constexpr int kParts = 1000;

const fs::path& Folder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("norix_xml_bench_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The generated document: an assembly of kInstances instances of kParts parts, each
// instance with a name and a transform, each part with a representation and user data.
const fs::path& Input()
{
    static const fs::path file = [] {
        fs::path f = Folder() / "large.plmxml";
        std::ofstream out(f);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\" author=\"bench\">\n"
               "<ProductDef id=\"pd\" name=\"Plant\"><InstanceGraph id=\"ig\" rootRefs=\"top\">\n"
               "<Instance id=\"top\" partRef=\"#asm\"/>\n<ProductRevisionView id=\"asm\" name=\"Plant\" type=\"assembly\" instanceRefs=\"";
        for (int i = 0; i < kInstances; ++i) out << (i ? " i" : "i") << i;
        out << "\"/>\n";
        for (int p = 0; p < kParts; ++p)
            out << "<ProductRevisionView id=\"p" << p << "\" name=\"Part " << p << "\" type=\"solid\">"
                << "<UserData type=\"TvxProperties\"><UserValue title=\"Number\" value=\"" << 1000 + p << "\" type=\"int\"/></UserData>"
                << "<Representation format=\"XT\" location=\"parts/p" << p << ".xt\"/></ProductRevisionView>\n";
        for (int i = 0; i < kInstances; ++i)
            out << "<Instance id=\"i" << i << "\" name=\"Part " << i % kParts << " #" << i << "\" partRef=\"#p" << i % kParts
                << "\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 " << (i % 317) * 0.01 << " " << (i / 317) * 0.01 << " 0 1</Transform></Instance>\n";
        out << "</InstanceGraph></ProductDef>\n</PLMXML>\n";
        return f;
    }();
    return file;
}

void Floor()
{
    pugi::xml_document doc;
    if (!doc.load_file(Input().c_str())) std::abort();
    if (!doc.save_file((Folder() / "floor.plmxml").c_str(), "  ")) std::abort();
}

void LoadAndSave()
{
    norix60::Document* d = nullptr;
    norix_api::Result r = norix60::Document::Load(norix_api::String(Input().string()), &d);
    if (!d || !r.Ok()) std::abort();
    if (!d->Save(norix_api::String((Folder() / "saved.plmxml").string())).Ok()) std::abort();
    delete d;
}

using benchsupport::PeakBytes;
using benchsupport::Seconds;

void Report(benchmark::State& state, const std::function<void()>& work)
{
    double size = static_cast<double>(fs::file_size(Input()));
    double peak = PeakBytes(work);
    state.counters["file_MB"] = size / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_vs_file"] = peak / size;
}

void BM_PugixmlParseAndSave(benchmark::State& state)
{
    Input();
    for (auto _ : state) Floor();
    Report(state, Floor);
}

void BM_DocumentLoadAndSave(benchmark::State& state)
{
    Input();
    double floor = Seconds(Floor);
    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        LoadAndSave();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["vs_floor"] = total / static_cast<double>(state.iterations()) / floor;
    Report(state, LoadAndSave);
}

BENCHMARK(BM_PugixmlParseAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DocumentLoadAndSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
