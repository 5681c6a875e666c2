// Writing and reading generated documents of 100, 1,000 and 10,000 parts with ten
// annotations each (five notes and five dimensions, each with a display: a plane, the
// text's origin, height, font and colour), through operations 2 and 1, with
// the PMI option on ("PART_AND_ASM") and off ("NONE"); and the same documents without
// annotations. Each size prints its time, the peak memory the operation adds and the
// growth of the time against the size ten times smaller (aim: at most 11x); the runs
// with PMI on also print their time against PMI off (aim for documents without
// annotations: at most 2x). Every operation runs in a child process of its own.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>

#include "bench/Measure.h"
#include "frame/JT.h"
#include "norix60/Model.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAnnotationsPerPart = 10;
constexpr int kPartsPerModelView = 10;

const fs::path& Folder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("pmi_bench_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A result that is not ok ends the program, with its errors.
void Check(const norix_api::Result& result)
{
    if (result.Ok()) return;
    for (const norix_api::Error& e : result) std::fprintf(stderr, "%d %s\n", e.code, e.message.ToUtf8().c_str());
    std::abort();
}

// An assembly of parts distinct parts, each with its annotations when annotated, and
// then a model view for every tenth part.
std::unique_ptr<norix60::Document> Generate(int parts, bool annotated)
{
    std::ostringstream out;
    out << "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
           "<ProductDef id=\"pd\" name=\"Plant\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
           "<Instance id=\"top\" partRef=\"#asm\"/><ProductRevisionView id=\"asm\" name=\"Plant\" type=\"assembly\" "
           "instanceRefs=\"";
    for (int i = 0; i < parts; ++i) out << (i ? " i" : "i") << i;
    out << "\"/>";
    for (int p = 0; p < parts; ++p) {
        out << "<Instance id=\"i" << p << "\" partRef=\"#p" << p << "\"/>"
            << "<ProductRevisionView id=\"p" << p << "\" name=\"Part " << p << "\" type=\"solid\"";
        if (annotated) {
            out << " gdeInstanceRefs=\"";
            for (int a = 0; a < kAnnotationsPerPart; ++a) out << (a ? " a" : "a") << p << "_" << a;
            out << "\"";
        }
        out << "/>";
        for (int a = 0; annotated && a < kAnnotationsPerPart; ++a) {
            const char* kind = a % 2 ? "Dimension" : "Note";
            out << "<" << kind << " id=\"d" << p << "_" << a << "\" name=\"A" << a << "\"/><" << kind
                << "Display id=\"v" << p << "_" << a << "\" textOrigin=\"0.01 0.02 0\" textHeight=\"0.0035\" "
                << "font=\"Arial\" textColour=\"0 0 0 1\"><Plane origin=\"0 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/></"
                << kind << "Display><Ann3DInstance id=\"a" << p << "_" << a << "\" instancedRef=\"#d" << p << "_" << a
                << "\" displayRef=\"#v" << p << "_" << a << "\"/>";
        }
    }
    out << "</InstanceGraph>";
    // One model view for every tenth part, showing its first annotation.
    for (int p = 0; annotated && p < parts; p += kPartsPerModelView)
        out << "<ProductView id=\"mv" << p << "\" name=\"View " << p << "\" usage=\"modelView\" rootRefs=\"r" << p
            << "\"><Occurrence id=\"r" << p << "\" partRef=\"#p" << p << "\"/><Ann3DOccurrence id=\"o" << p
            << "\" instanceRefs=\"#a" << p << "_0\"/></ProductView>";
    out << "</ProductDef></PLMXML>";
    std::string text = out.str();
    norix60::Document* d = nullptr;
    Check(norix60::Document::LoadFromBuffer(text.data(), text.size(), "generated.plmxml", &d));
    return std::unique_ptr<norix60::Document>(d);
}

void Ignore(const char*) {}

norix_api::Result Run(int code, const fs::path& location, norix_api::Array<norix_api::Handle>& handles, bool pmi)
{
    morvane::JT adapter;
    adapter.SetLocation(norix_api::String(location.string()));
    norix_api::Configuration configuration;
    configuration.Set("adapters/JT/general/PMIOption", pmi ? "PART_AND_ASM" : "NONE");
    configuration.Set("adapters/JT/import/ModelViews", pmi ? "TRUE" : "FALSE");
    // The adapter's messages go to nobody here.
    static norix_api::Array<void (*)(const char*)> quiet{Ignore, Ignore, Ignore, Ignore};
    configuration.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &quiet);
    norix_api::Result result;
    norix_api::PluginProcessData block;
    block.operation = code;
    block.Set(0, &result);
    block.Set(1, &configuration);
    block.Set(10, &handles);
    adapter.Process(&block);
    return result;
}

void WriteOnce(norix60::Document* document, const fs::path& target, bool pmi)
{
    norix_api::Array<norix_api::Handle> handles;
    handles.Append(norix_api::Handle(document));
    Check(Run(2, target, handles, pmi));
}

void ReadOnce(const fs::path& source, bool pmi)
{
    norix_api::Array<norix_api::Handle> handles;
    Check(Run(1, source, handles, pmi));
    if (handles.Count() != 1) std::abort();
    delete static_cast<norix60::Document*>(handles[0].GetObject());
}

// The file written with PMI on for the size, made once.
fs::path Written(int parts, bool annotated)
{
    fs::path dir = Folder() / ((annotated ? "annotated_" : "plain_") + std::to_string(parts));
    fs::path file = dir / "plant.jt";
    if (!fs::exists(file)) {
        fs::create_directories(dir);
        auto document = Generate(parts, annotated);
        WriteOnce(document.get(), file, true);
    }
    return file;
}

using Key = std::tuple<bool, bool, bool, int>;  // read, pmi, annotated, parts
std::map<Key, double>& SecondsOf()
{
    static std::map<Key, double> seconds;
    return seconds;
}

void Report(benchmark::State& state, bool read, bool pmi, bool annotated, int parts, double seconds, double peak)
{
    SecondsOf()[{read, pmi, annotated, parts}] = seconds;
    state.counters["seconds"] = seconds;
    state.counters["peak_MB"] = peak / 1e6;
    if (auto smaller = SecondsOf().find({read, pmi, annotated, parts / 10}); smaller != SecondsOf().end())
        state.counters["x_per_tenfold"] = seconds / smaller->second;  // aim: at most 11
    if (auto off = SecondsOf().find({read, false, annotated, parts}); pmi && off != SecondsOf().end())
        state.counters["x_pmi_off"] = seconds / off->second;  // aim without annotations: at most 2
}

// Arguments: parts, PMI on, annotated.
void BM_Write(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const bool pmi = state.range(1) != 0, annotated = state.range(2) != 0;
    auto document = Generate(parts, annotated);
    const fs::path dir = Folder() / "write";
    double total = 0, peak = 0;
    for (auto _ : state) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        benchsupport::Measure m = benchsupport::InChild([&] { WriteOnce(document.get(), dir / "plant.jt", pmi); });
        state.SetIterationTime(m.seconds);
        total += m.seconds;
        peak = std::max(peak, m.peakBytes);
    }
    Report(state, false, pmi, annotated, parts, total / double(state.iterations()), peak);
}

void BM_Read(benchmark::State& state)
{
    const int parts = int(state.range(0));
    const bool pmi = state.range(1) != 0, annotated = state.range(2) != 0;
    const fs::path file = Written(parts, annotated);
    double total = 0, peak = 0;
    for (auto _ : state) {
        benchsupport::Measure m = benchsupport::InChild([&] { ReadOnce(file, pmi); });
        state.SetIterationTime(m.seconds);
        total += m.seconds;
        peak = std::max(peak, m.peakBytes);
    }
    Report(state, true, pmi, annotated, parts, total / double(state.iterations()), peak);
}

// PMI off before on, smaller sizes before larger, so that each run finds its references.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (int annotated : {1, 0})
        for (int pmi : {0, 1})
            for (int parts : {100, 1000, 10000}) b->Args({parts, pmi, annotated});
}

BENCHMARK(BM_Write)
    ->Apply(Sizes)
    ->ArgNames({"parts", "pmi", "annotated"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Read)
    ->Apply(Sizes)
    ->ArgNames({"parts", "pmi", "annotated"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
