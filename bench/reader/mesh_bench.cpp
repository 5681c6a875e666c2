// Reading a part whose level of detail is a tri-strip set of 1,000,000 triangles into
// kernel mesh bodies through the loaded adapter (operation 1, with the tri-strip sets
// included and converted), beside the floor: the toolkit's plain import of the same
// file. Each prints its time and the peak memory it adds, measured in a child process
// of its own; ours also its ratio to the floor, and the facets of the bodies it made.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Measure.h"
#include "bench/reader/ModuleBench.h"
#include "gxkernel/gx.h"
#include "norix60/Model.h"
#include "tervex/Tvx.h"

namespace fs = std::filesystem;

namespace {

// A plate of 500 strips of 2,000 triangles each, 1 mm apart, 10 mm above the origin
// (the kernel measures an open surface made a solid by the volume below it, and a
// body of no amount would be left out).
constexpr int kStrips = 500, kColumns = 1000;

struct Setting : benchsupport::LoadedAdapter {
    std::string path;
    Setting() : LoadedAdapter("reader-mesh-bench") { path = Generate(); }

    std::string Generate() const
    {
        TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("plate"));
        part->setUnits(2);
        TvxTriStripSet* set = TvxEntityFactory::createTriStripSet(0);
        std::vector<float> strip;
        for (int s = 0; s < kStrips; ++s) {
            strip.clear();
            for (int c = 0; c <= kColumns; ++c)
                for (int side = 0; side < 2; ++side) strip.insert(strip.end(), {float(c), float(s + side), 10.0f});
            set->addPrimitive(strip.data(), int(strip.size() / 3), nullptr, 0, nullptr, 0, nullptr, 0, 0);
        }
        part->addShape(set, 0);
        part->setFileName("plate.jt");
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOutputDirectory(Folder().string().c_str());
        if (!exporter->exportNode(part.get())) std::abort();
        return (Folder() / "plate.jt").string();
    }
};
Setting& TheSetting()
{
    static Setting s;
    return s;
}

// One read into a document whose tri-strip sets become kernel mesh bodies.
norix60::Document* ReadOnce()
{
    Setting& s = TheSetting();
    s.Adapter()->SetLocation(s.path.c_str());
    norix_api::Configuration configuration;
    configuration.Set("adapters/JT/import/IncludeRepresentations", "TRISTRIPSET");
    configuration.Set("adapters/JT/import/ConvertRepresentations", "TRISTRIPSET");
    benchsupport::Handles handles;
    s.Run(1, handles, configuration);
    if (handles.Count() != 1) std::abort();
    return static_cast<norix60::Document*>(handles[0].GetObject());
}

// The facets of the mesh bodies behind the document's "XT" handles.
long Facets(norix60::Document* document)
{
    long facets = 0;
    for (norix_api::Object* o : document->GetElementsByClass("CompoundRep"))
        for (const norix_api::Handle& h : static_cast<norix60::CompoundRep*>(o)->GetHandles()) {
            if (h.GetType() != "XT") continue;
            int faceCount = 0;
            GX_FACE_t* faces = nullptr;
            if (GX_BODY_ask_faces(int(reinterpret_cast<std::uintptr_t>(h.GetData())), &faceCount, &faces) != 0)
                continue;
            for (int f = 0; f < faceCount; ++f) {
                GX_SURF_t surface = 0;
                int n = 0;
                if (GX_FACE_ask_surf(faces[f], &surface) == 0 && GX_MESH_ask_n_mfacets(surface, &n) == 0) facets += n;
            }
            GX_MEMORY_free(faces);
        }
    return facets;
}

void BM_ReadMillionTriangles(benchmark::State& state)
{
    const std::string path = TheSetting().path;
    benchsupport::Measure ours, floor;
    for (auto _ : state) {
        ours = benchsupport::InChild([] { ReadOnce(); });
        floor = benchsupport::InChild([&] {
            TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
            TvxEntityPtr<TvxHierarchy> loaded(importer->importFile(path.c_str()));
            if (!loaded) std::abort();
        });
        if (ours.seconds == 0 || floor.seconds == 0) state.SkipWithError("a read failed");
    }
    norix60::Document* document = ReadOnce();
    state.counters["facets"] = double(Facets(document));
    delete document;
    state.counters["read_ms"] = ours.seconds * 1e3;
    state.counters["read_peak_MB"] = ours.peakBytes / 1e6;
    state.counters["floor_ms"] = floor.seconds * 1e3;
    state.counters["floor_peak_MB"] = floor.peakBytes / 1e6;
    state.counters["time_ratio"] = ours.seconds / floor.seconds;
    state.counters["peak_ratio"] = ours.peakBytes / floor.peakBytes;
    state.counters["file_MB"] = double(fs::file_size(path)) / 1e6;
}

}  // namespace

BENCHMARK(BM_ReadMillionTriangles)->Unit(benchmark::kMillisecond)->Iterations(1);
