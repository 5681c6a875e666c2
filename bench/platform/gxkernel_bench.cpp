// Receive of a transmit file of a mesh body with 1,000,000 facets, beside a
// plain read of the same file's bytes (the floor: "floor_ms", "x_floor").

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "gxkernel/testing.h"

namespace {

// Stdio callbacks give the kernel its file access, and a generated grid gives it a mesh to write
// out. TransmitFile builds that mesh on its first call, feeding it strip by strip through Supply,
// and leaves a file on disk whose path both benchmarks then share. One benchmark times the
// kernel's receive of the file, the other a plain read of it. The session must be started before
// any kernel call, and TransmitFile does this, so each benchmark calls it before its loop.
std::map<int, std::FILE*> g_streams;
int g_next = 1;

void OpenRead(const int*, const int*, const char* name, const int* length, const int*, int* stream, int* status)
{
    // The name is cut to the given length, so it need not end in a zero.
    std::FILE* f = std::fopen(std::string(name, size_t(*length)).c_str(), "rb");
    *status = f ? 0 : 2;
    // The number is handed out and used as the map key in one step. Numbers start at 1 and are not
    // reused after a close; when the open fails, the caller's stream number is left unwritten.
    if (f) g_streams[*stream = g_next++] = f;
}
void OpenWrite(const int*, const int*, const char* name, const int* length, const char*, const int*, int* stream,
               int* status)
{
    std::FILE* f = std::fopen(std::string(name, size_t(*length)).c_str(), "wb");
    *status = f ? 0 : 10;
    if (f) g_streams[*stream = g_next++] = f;
}
void Close(const int*, const int* stream, const int*, int* status)
{
    std::fclose(g_streams[*stream]);
    g_streams.erase(*stream);
    *status = 0;
}
// A short read still succeeds with status 0. Only a read that yields no bytes, as at the end of
// the file, gives 4.
void Read(const int*, const int* stream, const int* max, char* buffer, int* count, int* status)
{
    *count = int(std::fread(buffer, 1, size_t(*max), g_streams[*stream]));
    *status = *count ? 0 : 4;
}
void Write(const int*, const int* stream, const int* count, const char* chars, int* status)
{
    *status = std::fwrite(chars, 1, size_t(*count), g_streams[*stream]) == size_t(*count) ? 0 : 12;
}

// Blocks point into these vectors rather than copying them, so the grid must stay alive and
// unchanged while facets are being supplied. The next field is the row that the following Supply
// call hands out.
struct Grid {
    std::vector<double> positions, normals;
    std::vector<int> strip;
    std::vector<std::vector<int>> rows;
    int next = 0;
};

// One strip a row of a 1000 by 500 grid of squares, two facets each.
void Supply(void* context, GX_MESH_facet_data_t* record, int* status)
{
    auto* g = static_cast<Grid*>(context);
    auto* block = new GX_MESH_strip_block_t{};
    block->first_block = g->next == 0;
    // Only the first block carries the vertices; later ones hold just indices into them.
    if (block->first_block) {
        block->n_vertices = int(g->positions.size() / 3);
        block->positions = g->positions.data();
        block->normals = g->normals.data();
    }
    block->n_indices = int(g->rows[size_t(g->next)].size());
    block->indices = g->rows[size_t(g->next)].data();
    record->tag = GX_MESH_strip_block_tag;
    record->data = block;
    *status = ++g->next == int(g->rows.size()) ? GX_MESH_facets_stop : GX_MESH_facets_continue;
}
// Frees the block that Supply allocated for this record; the vertex and index arrays stay with the
// Grid.
void Release(GX_MESH_facet_data_t* record) { delete static_cast<GX_MESH_strip_block_t*>(record->data); }

// The file, written once, removed when the program ends.
struct File {
    std::string path;
    ~File()
    {
        if (!path.empty()) std::filesystem::remove(path);
    }
};

const std::string& TransmitFile()
{
    static File file;
    std::string& path = file.path;
    // A filled path means that the session is running and the file was made, so later calls return
    // here.
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() / "gxkernel_bench_mesh.xmt").string();
    GX_TEST_reset();
    GX_SESSION_frustrum_t record{};
    record.open_read = OpenRead;
    record.open_write = OpenWrite;
    record.close = Close;
    record.read = Read;
    record.write = Write;
    GX_TEST_start_host_session(&record, nullptr);
    const int nx = 1000, ny = 500;
    Grid g;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            // The height cycles through eleven steps from 0 to 0.001, so the grid is not flat: i =
            // 2, j = 0 gives 14 % 11 = 3, a height of 0.0003.
            g.positions.insert(g.positions.end(), {i * 0.001, j * 0.001, 0.0001 * ((i * 7 + j * 3) % 11)});
            g.normals.insert(g.normals.end(), {0.0, 0.0, 1.0});
        }
    for (int j = 0; j < ny; ++j) {
        std::vector<int> row;
        // Indices alternate between the row's lower and upper edge: row 0 begins 0, 1001, 1, 1002.
        // Its 2002 indices make 2000 facets, and 500 rows make 1,000,000.
        for (int i = 0; i <= nx; ++i) row.insert(row.end(), {j * (nx + 1) + i, (j + 1) * (nx + 1) + i});
        g.rows.push_back(row);
    }
    GX_MESH_create_from_facets_o_t options{2, Release, GX_MESH_data_strip_blocks};
    GX_MESH_t mesh = 0;
    GX_MESH_create_from_facets(Supply, &g, &options, &mesh);
    GX_MESH_make_bodies_o_t make{1, 0.0, 0, GX_BODY_type_sheet};
    int n = 0;
    GX_BODY_t* bodies = nullptr;
    GX_MESH_make_bodies(mesh, &make, &n, &bodies);
    GX_PART_transmit(1, bodies, path.c_str(), nullptr);
    GX_ENTITY_delete(n, bodies);
    GX_MEMORY_free(bodies);
    return path;
}

// The floor's work: the file's bytes read plainly, in pieces of 64 KiB as the kernel reads.
std::string ReadBytes(const std::string& path)
{
    std::vector<char> buffer(1 << 16);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string bytes;
    if (!f) return bytes;
    // The loop ends when fread returns 0, and each piece appends only the bytes actually read.
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) bytes.append(buffer.data(), got);
    std::fclose(f);
    return bytes;
}

void BM_ReceiveMillionFacets(benchmark::State& state)
{
    const std::string& path = TransmitFile();
    int facets = 0;
    for (auto _ : state) {
        int n = 0;
        GX_PART_t* parts = nullptr;
        if (GX_PART_receive(path.c_str(), nullptr, &n, &parts) != 0 || n != 1) {
            state.SkipWithError("receive failed");
            break;
        }
        // Counting the facets and deleting the part happen off the clock, so the loop times the
        // receive alone.
        state.PauseTiming();
        int nf = 0;
        GX_FACE_t* faces = nullptr;
        GX_SURF_t surf = 0;
        GX_BODY_ask_faces(parts[0], &nf, &faces);
        GX_FACE_ask_surf(faces[0], &surf);
        GX_MESH_ask_n_mfacets(surf, &facets);
        GX_MEMORY_free(faces);
        GX_ENTITY_delete(n, parts);
        GX_MEMORY_free(parts);
        state.ResumeTiming();
    }
    state.counters["facets"] = facets;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
    // Ours and the floor, once each, paired.
    auto seconds = [](auto&& work) {
        auto t0 = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    // This single run also takes in deleting the part, which the loop above leaves out.
    const double ours = seconds([&] {
        int n = 0;
        GX_PART_t* parts = nullptr;
        if (GX_PART_receive(path.c_str(), nullptr, &n, &parts) != 0) return;
        GX_ENTITY_delete(n, parts);
        GX_MEMORY_free(parts);
    });
    const double floor = seconds([&] { benchmark::DoNotOptimize(ReadBytes(path).data()); });
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["x_floor"] = ours / floor;
}
BENCHMARK(BM_ReceiveMillionFacets)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytes(benchmark::State& state)
{
    const std::string& path = TransmitFile();
    for (auto _ : state) benchmark::DoNotOptimize(ReadBytes(path).data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

}  // namespace
