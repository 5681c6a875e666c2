// Our JT files: export and import of a part with 1,000,000 triangles, of a
// 10,000-node assembly and of deep plants of 100,000 and 1,000,000 instances. The
// floor of each is one plain fwrite or fread of the same JT file's bytes ("floor_ms",
// "x_floor"); the triangle floats alone are written and read plainly too.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tervex/Tvx.h"

namespace fs = std::filesystem;

namespace {

// Each benchmark here exports or imports a generated model and times a plain read or write of the
// same file in the same pass. The models are built once on first use and kept in function statics,
// so that export and import share them and building stays out of the timings. Those statics depend
// on the toolkit session: each builder calls TheSession first, so that the session is constructed
// earlier and destroyed later than the models. All files go to one scratch folder, which the
// session removes at exit.
constexpr int kTriangles = 1000000;
constexpr int kNodes = 10000;

// The process id in the name keeps two runs at the same time out of each other's files.
fs::path Folder()
{
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("tervex-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct Session {
    Session()
    {
        Folder();  // made first, so that it outlives the session
        TvxEntityFactory::init();
    }
    // The toolkit is shut down before its files are removed. The error code form of remove_all
    // keeps a failed removal from throwing out of the destructor.
    ~Session()
    {
        TvxEntityFactory::fini();
        std::error_code ignore;
        fs::remove_all(Folder(), ignore);
    }
};
Session& TheSession()
{
    static Session s;
    return s;
}

// The vertex and normal floats of the triangles, as the writer hands them over.
const std::vector<float>& TriangleFloats()
{
    static std::vector<float> floats = [] {
        std::vector<float> f;
        f.reserve(size_t(kTriangles) * 18);
        for (int t = 0; t < kTriangles; ++t) {
            float x = float(t % 1000), y = float(t / 1000);
            // Nine position floats come first, then nine normal floats, three for each corner.
            // Triangle 1234 starts at x = 234, y = 1. The third normal is tilted but still of unit
            // length, as 0.36 + 0.64 = 1.
            const float tri[18] = {x, y, 0, x + 1, y, 0, x, y + 1, 0.5f, 0, 0, 1, 0, 0, 1, 0, 0.6f, 0.8f};
            f.insert(f.end(), tri, tri + 18);
        }
        return f;
    }();
    return floats;
}

// The static pointer keeps the part, so callers get a plain pointer that they must not release.
TvxPart* TrianglePart()
{
    static TvxEntityPtr<TvxPart> part = [] {
        TheSession();
        TvxPart* p = TvxEntityFactory::createPart("mesh");
        p->setFileName("mesh.jt");
        TvxTriStripSet* set = TvxEntityFactory::createTriStripSet();
        const std::vector<float>& f = TriangleFloats();
        // Each triangle is added as a primitive of its own with three vertices; its normals start
        // 9 floats after its positions.
        for (int t = 0; t < kTriangles; ++t)
            set->addPrimitive(&f[size_t(t) * 18], 3, &f[size_t(t) * 18 + 9], 3, nullptr, 0, nullptr, 0, t % 7);
        p->addShape(set, 0);
        return TvxEntityPtr<TvxPart>(p);
    }();
    return part.get();
}

TvxAssembly* BigAssembly()
{
    static TvxEntityPtr<TvxAssembly> top = [] {
        TheSession();
        TvxAssembly* root = TvxEntityFactory::createAssembly("plant");
        root->setFileName("plant.jt");
        // The count starts at 1 for the root. A full line adds 100 nodes, itself and 99 parts, so
        // 99 full lines bring it to 9901; the last line then gets 98 parts and the total is
        // exactly 10,000.
        int made = 1;
        for (int a = 0; made < kNodes; ++a) {
            TvxAssembly* sub = TvxEntityFactory::createAssembly(("line " + std::to_string(a)).c_str(), 0, a);
            root->addChild(sub);
            ++made;
            for (int p = 0; p < 99 && made < kNodes; ++p, ++made) {
                TvxPart* part = TvxEntityFactory::createPart(("part " + std::to_string(made)).c_str(), 1, p);
                // The move sits in the last row of the matrix: parts step along x within a line,
                // and lines step along y.
                const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, double(p), double(a), 0, 1};
                part->addAttrib(TvxEntityFactory::createTransform(move));
                part->addProperty(TvxEntityFactory::createProperty("Material", "steel"));
                part->setUnits(2);
                sub->addChild(part);
            }
        }
        return TvxEntityPtr<TvxAssembly>(root);
    }();
    return top.get();
}

// A deep plant of about n part instances, as the writer builds one: assemblies of ten
// below the top, the last level's of 100 instances, each with its move, of 100 parts.
TvxAssembly* DeepPlant(int n)
{
    TheSession();  // first, so that the plants go before the session ends
    static std::map<int, TvxEntityPtr<TvxAssembly>> plants;
    // Plants are kept by size, so the import benchmark reuses the one that the export benchmark
    // built.
    if (auto it = plants.find(n); it != plants.end()) return it->second.get();
    // These 100 parts are shared by all the lowest assemblies; only the instances that refer to
    // them multiply.
    std::vector<TvxEntityPtr<TvxPart>> parts;
    for (int p = 0; p < 100; ++p) {
        parts.emplace_back(TvxEntityFactory::createPart(("Part " + std::to_string(p)).c_str(), 0));
        parts.back()->setUnits(2);
    }
    int id = 0;
    auto instanceOf = [&](TvxHierarchy* node, double x) {
        TvxInstance* instance = TvxEntityFactory::createInstance(node, ++id);
        const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
        instance->addAttrib(TvxEntityFactory::createTransform(move));
        return instance;
    };
    // The levels of ten above the leaves, so that the leaves hold n instances.
    std::function<void(TvxAssembly*, int)> fill = [&](TvxAssembly* a, int leaves) {
        // The argument counts the lowest assemblies still to be made under this one. For n =
        // 100,000 it runs 1000, 100, 10, 1, giving 1000 assemblies of 100 instances. The division
        // drops remainders, so an n that is not 100 times a power of ten is only approximated:
        // 50,000 also ends in 100,000 instances.
        if (leaves <= 1) {
            for (int k = 0; k < 100; ++k) a->addChild(instanceOf(parts[size_t(k)].get(), k));
            return;
        }
        for (int k = 0; k < 10; ++k) {
            TvxAssembly* sub = TvxEntityFactory::createAssembly(("Assembly " + std::to_string(id)).c_str(), 0);
            // The assembly is filled before its own instance is made, so instance numbers rise
            // from the bottom up.
            fill(sub, leaves / 10);
            a->addChild(instanceOf(sub, k));
        }
    };
    TvxAssembly* root = TvxEntityFactory::createAssembly("plant", 0);
    root->setFileName("deep.jt");
    fill(root, n / 100);
    return (plants[n] = TvxEntityPtr<TvxAssembly>(root)).get();
}

// The result is empty when the file cannot be opened or fully read; a missing file makes file_size
// throw first.
std::vector<char> Bytes(const fs::path& file)
{
    std::vector<char> bytes(fs::file_size(file));
    FILE* in = std::fopen(file.c_str(), "rb");
    if (!in || std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size()) bytes.clear();
    if (in) std::fclose(in);
    return bytes;
}

double Seconds(const std::function<void()>& work)
{
    auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The floor beside ours: the same file's bytes written or read plainly, as often.
void Report(benchmark::State& state, const fs::path& file, double ours, double floor)
{
    // Both times are sums over the passes. The floor is divided to give one pass, while the ratio
    // needs no division: 10 s against 0.5 s in 5 passes gives 100 ms and 20.
    state.counters["file_MB"] = double(fs::file_size(file)) / 1e6;
    state.counters["floor_ms"] = floor * 1e3 / double(state.iterations());
    state.counters["x_floor"] = ours / floor;
}

// The file argument must match the name set on the node with setFileName, since the exported file
// is read back under it.
void Export(benchmark::State& state, TvxUnitHierarchy* node, const char* file)
{
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    exporter->setOutputDirectory(Folder().string().c_str());
    double ours = 0, floor = 0;
    const fs::path plain = Folder() / "plain.bin";
    for (auto _ : state) {
        ours += Seconds([&] {
            if (!exporter->exportNode(node)) state.SkipWithError("export failed");
        });
        // Reading the file back and writing the floor's copy are kept off the benchmark's clock;
        // their own stopwatch times only the plain write.
        state.PauseTiming();
        const std::vector<char> bytes = Bytes(Folder() / file);
        floor += Seconds([&] {
            FILE* out = std::fopen(plain.c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        });
        state.ResumeTiming();
    }
    Report(state, Folder() / file, ours, floor);
}

void Import(benchmark::State& state, TvxUnitHierarchy* node, const char* file)
{
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    exporter->setOutputDirectory(Folder().string().c_str());
    // The file is exported here, untimed, so import does not depend on an export benchmark having
    // run before.
    exporter->exportNode(node);
    TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
    std::string path = (Folder() / file).string();
    double ours = 0, floor = 0;
    for (auto _ : state) {
        ours += Seconds([&] {
            // The imported root goes out of scope inside the timed work, so letting go of it
            // counts as part of the import.
            TvxEntityPtr<TvxHierarchy> root(importer->importFile(path.c_str()));
            if (!root) state.SkipWithError("import failed");
        });
        state.PauseTiming();
        floor += Seconds([&] { benchmark::DoNotOptimize(Bytes(path).data()); });
        state.ResumeTiming();
    }
    Report(state, path, ours, floor);
}

// The model is an argument, so it is complete before Export starts its loop.
void BM_ExportTriangles(benchmark::State& state) { Export(state, TrianglePart(), "mesh.jt"); }
void BM_ImportTriangles(benchmark::State& state) { Import(state, TrianglePart(), "mesh.jt"); }
void BM_ExportAssembly(benchmark::State& state) { Export(state, BigAssembly(), "plant.jt"); }
void BM_ImportAssembly(benchmark::State& state) { Import(state, BigAssembly(), "plant.jt"); }

// The deep plants of 100,000 and 1,000,000 instances: the time per instance should
// not grow from one to the other.
void BM_ExportDeepPlant(benchmark::State& state) { Export(state, DeepPlant(int(state.range(0))), "deep.jt"); }
// Both sizes use the same file name, which works because Import writes its own plant before
// reading.
void BM_ImportDeepPlant(benchmark::State& state) { Import(state, DeepPlant(int(state.range(0))), "deep.jt"); }

// The floor: the triangle floats in one fwrite and one fread.
void BM_FloorFwrite(benchmark::State& state)
{
    const std::vector<float>& f = TriangleFloats();
    std::string path = (Folder() / "floor.bin").string();
    for (auto _ : state) {
        FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(f.data(), sizeof(float), f.size(), out);
        // Closing is timed too, since it flushes what stdio still buffers. Opening with "wb"
        // empties the file on each pass, so its size stays that of one copy, 72 MB.
        std::fclose(out);
    }
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}

void BM_FloorFread(benchmark::State& state)
{
    const std::vector<float>& f = TriangleFloats();
    std::string path = (Folder() / "floor.bin").string();
    // The input is written before the loop, so this benchmark can run alone.
    FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(f.data(), sizeof(float), f.size(), out);
    std::fclose(out);
    std::vector<float> back(f.size());
    for (auto _ : state) {
        FILE* in = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(back.data(), sizeof(float), back.size(), in));
        std::fclose(in);
    }
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}

}  // namespace

BENCHMARK(BM_FloorFwrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportTriangles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloorFread)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportTriangles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportAssembly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportAssembly)->Unit(benchmark::kMillisecond)->Iterations(5);
// The two arguments arrive as state.range(0) and set the plant's size. The pass count is fixed, so
// both sizes run equally often.
BENCHMARK(BM_ExportDeepPlant)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_ImportDeepPlant)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(100000)->Arg(1000000);
