// Writing a part whose level of detail is a mesh body of 1,000,000 facets through
// operation 2 (the JT writer and the save), beside the floor: one fwrite of the same
// JT bytes ("floor_ms", "x_floor"). For scale it also shows the toolkit's own export
// of the same triangles, built straight into a tri-strip set, and ours against that
// (aim: at most 3). Each prints its time and the peak memory it adds. Every run
// happens in a child process of its own.

#include <benchmark/benchmark.h>


#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/Floors.h"
#include "bench/Measure.h"
#include "bench/writer/WriteOnce.h"
#include "frame/JT.h"
#include "gxkernel/gx.h"
#include "norix60/Model.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "tervex/Tvx.h"

namespace {

namespace fs = std::filesystem;

// A plate of 500 by 1000 squares, two triangles each, 1 mm apart.
constexpr int kRows = 500, kColumns = 1000;

const fs::path& Folder()
{
    static const fs::path dir = benchsupport::ScratchFolder("mesh_bench");
    return dir;
}

struct Plate {
    std::vector<double> positions;  // metres
    std::vector<int> triangles;
};

const Plate& ThePlate()
{
    static const Plate plate = [] {
        Plate p;
        for (int r = 0; r <= kRows; ++r)
            for (int c = 0; c <= kColumns; ++c) p.positions.insert(p.positions.end(), {c * 0.001, r * 0.001, 0.0});
        auto at = [](int r, int c) { return r * (kColumns + 1) + c; };
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                p.triangles.insert(p.triangles.end(), {at(r, c), at(r, c + 1), at(r + 1, c), at(r, c + 1),
                                                       at(r + 1, c + 1), at(r + 1, c)});
        return p;
    }();
    return plate;
}

// The plate as one mesh face of a body in a kernel session of this process.
GX_BODY_t PlateBody()
{
    static const GX_BODY_t body = [] {
        if (GX_SESSION_start(nullptr) != 0) std::abort();
        const Plate& plate = ThePlate();
        // One block per triangle; the first carries the vertices.
        struct Supply {
            const Plate* plate;
            size_t next = 0;
            GX_MESH_strip_block_t block{};
        } supply{&plate};
        auto next = [](void* context, GX_MESH_facet_data_t* record, int* status) {
            auto* s = static_cast<Supply*>(context);
            s->block = {};
            s->block.first_block = s->next == 0;
            if (s->block.first_block) {
                s->block.n_vertices = int(s->plate->positions.size() / 3);
                s->block.positions = const_cast<double*>(s->plate->positions.data());
            }
            s->block.n_indices = 3;
            s->block.indices = const_cast<int*>(s->plate->triangles.data()) + 3 * s->next;
            record->tag = GX_MESH_strip_block_tag;
            record->data = &s->block;
            ++s->next;
            *status = 3 * s->next < s->plate->triangles.size() ? GX_MESH_facets_continue : GX_MESH_facets_stop;
        };
        GX_MESH_create_from_facets_o_t options{2, nullptr, GX_MESH_data_strip_blocks};
        GX_MESH_t mesh = 0;
        if (GX_MESH_create_from_facets(next, &supply, &options, &mesh) != 0) std::abort();
        int facets = 0;
        GX_MESH_ask_n_mfacets(mesh, &facets);
        if (facets != 2 * kRows * kColumns) std::abort();
        GX_MESH_make_bodies_o_t make{1, 0.0, 0, GX_BODY_type_sheet};
        int n = 0;
        GX_BODY_t* bodies = nullptr;
        if (GX_MESH_make_bodies(mesh, &make, &n, &bodies) != 0 || n != 1) std::abort();
        GX_BODY_t made = bodies[0];
        GX_MEMORY_free(bodies);
        return made;
    }();
    return body;
}

std::unique_ptr<norix60::Document> PlateDocument()
{
    const std::string text =
        "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
        "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"plate\">"
        "<ProductRevisionView id=\"plate\" name=\"Plate\" type=\"solid\">"
        "<PropertyGroup><DisplayPreferences unitRef=\"#mm\"/></PropertyGroup>"
        "<Representation id=\"lod\" name=\"Plate_LOD0\" format=\"XT\"/></ProductRevisionView>"
        "</InstanceGraph></ProductDef><Unit id=\"mm\"><Metre prefix=\"milli\"/></Unit></PLMXML>";
    norix60::Document* d = nullptr;
    norix60::Document::LoadFromBuffer(text.data(), text.size(), "plate.plmxml", &d);
    if (!d) std::abort();
    auto* rep = static_cast<norix60::Representation*>(d->ResolveId("lod"));
    rep->AddHandle(norix_api::Handle(reinterpret_cast<void*>(static_cast<std::uintptr_t>(PlateBody())), "XT"));
    return std::unique_ptr<norix60::Document>(d);
}

void WriteOnce(norix60::Document* document) { benchsupport::WriteOnce(document, Folder() / "plate.jt"); }

// The floor: the same triangles (three vertices and their normals each, in
// millimetres) into a tri-strip set of a part, and the toolkit's export of it.
void ExportPlainly()
{
    if (TvxEntityFactory::init() < 1) std::abort();
    {
        const Plate& plate = ThePlate();
        TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("Plate"));
        TvxEntityPtr<TvxTriStripSet> set(TvxEntityFactory::createTriStripSet(1, 0, 0));
        const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        float vertices[9];
        for (size_t t = 0; t + 2 < plate.triangles.size(); t += 3) {
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j)
                    vertices[3 * k + j] =
                        static_cast<float>(plate.positions[3 * size_t(plate.triangles[t + size_t(k)]) + size_t(j)] * 1000);
            set->addPrimitive(vertices, 3, normals, 3, nullptr, 0, nullptr, 0, 1);
        }
        part->setUnits(2);
        part->addShape(set.get(), 0);
        part->setFileName("plain.jt");
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOutputDirectory(Folder().string().c_str());
        if (!exporter->exportNode(part.get())) std::abort();
    }
    TvxEntityFactory::fini();
}

using benchsupport::InChild;
using benchsupport::Measure;

Measure g_floor;

void Report(benchmark::State& state, const std::function<void()>& work, Measure& kept)
{
    double total = 0, peak = 0;
    Folder();  // one folder for the parent and its children
    for (auto _ : state) {
        Measure m = InChild(work);
        for (const char* file : {"plate.jt", "plain.jt"}) fs::remove(Folder() / file);
        state.SetIterationTime(m.seconds);
        total += m.seconds;
        peak = std::max(peak, m.peakBytes);
    }
    kept.seconds = total / static_cast<double>(state.iterations());
    kept.peakBytes = peak;
    state.counters["seconds"] = kept.seconds;
    state.counters["peak_MB"] = peak / 1e6;
}

void BM_ToolkitExportOfTheTriangles(benchmark::State& state)
{
    ThePlate();
    Report(state, ExportPlainly, g_floor);
}

void BM_WriteMeshPart(benchmark::State& state)
{
    auto document = PlateDocument();
    Measure ours;
    Report(state, [&] { WriteOnce(document.get()); }, ours);
    if (g_floor.seconds > 0) {
        state.counters["x_toolkit_time"] = ours.seconds / g_floor.seconds;  // aim: at most 3
        state.counters["x_toolkit_memory"] = ours.peakBytes / g_floor.peakBytes;
    }
    InChild([&] { WriteOnce(document.get()); });
    const std::vector<char> bytes = benchsupport::FileBytes(Folder() / "plate.jt");
    const Measure floor = InChild([&] {
        std::FILE* f = std::fopen((Folder() / "floor.jt").c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    });
    for (const char* file : {"plate.jt", "floor.jt"}) fs::remove(Folder() / file);
    state.counters["floor_ms"] = floor.seconds * 1e3;
    state.counters["x_floor"] = ours.seconds / floor.seconds;
}

BENCHMARK(BM_ToolkitExportOfTheTriangles)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteMeshPart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
