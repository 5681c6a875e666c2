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

long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    return 0;
}

// The peak resident memory that work adds, in bytes, measured in a child process.
double PeakBytes(const std::function<void()>& work)
{
    int fds[2];
    if (pipe(fds) != 0) return 0;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Memory the parent freed must not be reused unseen: give it back, and start
        // the peak from here.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        long before = StatusKb("VmRSS:");
        work();
        long peak = (StatusKb("VmHWM:") - before) * 1024;
        if (write(fds[1], &peak, sizeof peak) != sizeof peak) _exit(1);
        _exit(0);
    }
    close(fds[1]);
    long peak = 0;
    if (read(fds[0], &peak, sizeof peak) != sizeof peak) peak = 0;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return static_cast<double>(peak);
}

double Seconds(const std::function<void()>& work)
{
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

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
