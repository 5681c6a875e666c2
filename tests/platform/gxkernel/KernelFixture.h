/*
 * Runs kernel tests against one shared Host object that stands in for files, memory and rollback
 * storage. The kernel calls plain static functions without a context argument, so each callback
 * that needs state fetches it through Host::Get(). KernelTest resets the kernel, replaces the
 * Host, registers both callback tables and only then starts the session; its teardown compares the
 * counts of arrays and bytes. The helpers expect success, copy returned arrays into vectors and
 * free them at once, so a test that uses them has nothing to give back.
 */
#pragma once

// A host for the kernel: files kept in memory behind the file callbacks, memory
// callbacks that count, rollback callbacks over a table of byte strings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "gxkernel/testing.h"

namespace kerneltest {

struct Host {
    // An open stream holds the file's name and not its bytes; Read and Write look the content up
    // in files each time.
    struct Stream {
        std::string name;
        bool writing = false;
        std::size_t pos = 0;
        int guise = 0;
    };
    std::map<std::string, std::string> files;
    std::map<int, Stream> streams;
    // Counts up and is not reused, so a closed stream's number stays unknown to later calls.
    int nextStream = 100;
    // What the kernel passed to the opens.
    int lastGuise = 0, lastFormat = 0, lastSkip = -1;
    std::string lastPart2;
    std::vector<int> closeActions;
    // Negative means no limit. With 2, two writes succeed and count down to 0, and the third and
    // later ones fail with status 12.
    int writeFailsAfter = -1; // writes that succeed before they fail
    long allocations = 0, releases = 0, liveBytes = 0;
    std::map<int, std::string> deltas;
    std::map<int, bool> deltaOpen;
    std::map<int, std::size_t> deltaPos;
    int nextDelta = 1;
    // The keys passed to DeltaOpenWrite, in call order; the delta numbered 1 belongs to the first
    // entry.
    std::vector<GX_PMARK_t> deltaKeys;

    static Host& Get();
    static std::string Header(const std::string& part2) { return "**HEADER\n" + part2 + "\n**END_OF_HEADER\n"; }

    static void OpenRead(const int* guise, const int* format, const char* name, const int* length, const int* skip,
                         int* stream, int* status)
    {
        Host& h = Get();
        h.lastGuise = *guise;
        h.lastFormat = *format;
        h.lastSkip = *skip;
        // The name comes with a length and need not end in a null character, so the string is
        // built from both.
        std::string n(name, size_t(*length));
        auto it = h.files.find(n);
        if (it == h.files.end()) {
            *status = 2;
            return;
        }
        Stream s{n, false, 0, *guise};
        // Only a skip of 1 on a file that starts with '*' moves the start past the header; other
        // files are read from their first byte. A header without its end line fails the open with
        // status 10.
        if (*skip == 1 && !it->second.empty() && it->second[0] == '*') {
            std::size_t end = it->second.find("**END_OF_HEADER\n");
            if (end == std::string::npos) {
                *status = 10;
                return;
            }
            // 16 is the length of the end line with its newline, so the first read begins at the
            // byte after it.
            s.pos = end + 16;
        }
        *stream = h.nextStream++;
        h.streams[*stream] = s;
        *status = 0;
    }
    static void OpenWrite(const int* guise, const int* format, const char* name, const int* length,
                          const char* part2, const int* part2Length, int* stream, int* status)
    {
        Host& h = Get();
        h.lastGuise = *guise;
        h.lastFormat = *format;
        h.lastPart2.assign(part2, size_t(*part2Length));
        std::string n(name, size_t(*length));
        // Assigning replaces a file of the same name, so an open for writing starts from the
        // header alone and Write appends behind it.
        h.files[n] = Header(h.lastPart2);
        *stream = h.nextStream++;
        h.streams[*stream] = Stream{n, true, 0, *guise};
        *status = 0;
    }
    static void Close(const int*, const int* stream, const int* action, int* status)
    {
        Host& h = Get();
        auto it = h.streams.find(*stream);
        if (it == h.streams.end()) {
            *status = 14;
            return;
        }
        h.closeActions.push_back(*action);
        // An aborted write leaves no file behind, while aborting a read must not remove the file
        // it was reading.
        if (it->second.writing && *action == GX_close_abort) h.files.erase(it->second.name);
        h.streams.erase(it);
        *status = 0;
    }
    static void Read(const int*, const int* stream, const int* max, char* buffer, int* count, int* status)
    {
        Host& h = Get();
        *count = 0;
        auto it = h.streams.find(*stream);
        if (it == h.streams.end()) {
            *status = 13;
            return;
        }
        const std::string& f = h.files[it->second.name];
        // Hands out what is left when less than the maximum remains: with 10 bytes left and a
        // maximum of 8, the calls give 8, then 2, then none with status 4 for the end of the file.
        std::size_t n = std::min(std::size_t(*max), f.size() - it->second.pos);
        std::memcpy(buffer, f.data() + it->second.pos, n);
        it->second.pos += n;
        *count = int(n);
        *status = n ? 0 : 4;
    }
    static void Write(const int*, const int* stream, const int* count, const char* chars, int* status)
    {
        Host& h = Get();
        auto it = h.streams.find(*stream);
        if (it == h.streams.end() || h.writeFailsAfter == 0) {
            *status = 12;
            return;
        }
        if (h.writeFailsAfter > 0) --h.writeFailsAfter;
        h.files[it->second.name].append(chars, size_t(*count));
        *status = 0;
    }
    static void Allocate(const int* n, char** memory, int* status)
    {
        Host& h = Get();
        *memory = static_cast<char*>(std::malloc(size_t(*n)));
        *status = *memory ? 0 : 15;
        ++h.allocations;
        // Release subtracts the size it is told, so the balance returns to zero only if the kernel
        // names the same size for a block both times.
        h.liveBytes += *n;
    }
    static void Release(const int* n, char** memory, int* status)
    {
        Host& h = Get();
        std::free(*memory);
        ++h.releases;
        h.liveBytes -= *n;
        *status = 0;
    }
    // Needs to do nothing but report success, and serves the start, abort and stop entries of the
    // record alike.
    static void StartFiles(int* status) { *status = 0; }

    static int DeltaOpenWrite(GX_PMARK_t key, int* number)
    {
        // Numbers start at 1 and are not reused, so a deleted delta's number is refused by the
        // other callbacks with 565.
        Host& h = Get();
        *number = h.nextDelta++;
        h.deltas[*number].clear();
        h.deltaOpen[*number] = true;
        h.deltaKeys.push_back(key);
        return 0;
    }
    static int DeltaOpenRead(int number)
    {
        Host& h = Get();
        // Fails with 565 for an unknown number and for a delta still open, so one being written
        // must be closed before it is read. The count is tested first, which keeps the [] lookup
        // from adding an entry for an unknown number.
        if (!h.deltas.count(number) || h.deltaOpen[number]) return 565;
        h.deltaOpen[number] = true;
        // Reading starts again from the first byte at each open.
        h.deltaPos[number] = 0;
        return 0;
    }
    static int DeltaClose(int number)
    {
        Host& h = Get();
        if (!h.deltas.count(number) || !h.deltaOpen[number]) return 565;
        h.deltaOpen[number] = false;
        return 0;
    }
    static int DeltaWrite(int number, unsigned n, const char* bytes)
    {
        Host& h = Get();
        if (!h.deltas.count(number)) return 565;
        h.deltas[number].append(bytes, n);
        return 0;
    }
    static int DeltaRead(int number, unsigned n, char* bytes)
    {
        Host& h = Get();
        if (!h.deltas.count(number)) return 565;
        std::size_t& pos = h.deltaPos[number];
        // A read past the end fails as a whole and leaves the position alone: with 3 bytes left,
        // asking for 4 gives 1082 and a following read of 3 still works.
        if (pos + n > h.deltas[number].size()) return 1082;
        // A null buffer skips n bytes: the position moves on and nothing is copied.
        if (bytes) std::memcpy(bytes, h.deltas[number].data() + pos, n);
        pos += n;
        return 0;
    }
    static int DeltaDelete(int number)
    {
        Host& h = Get();
        // An open delta cannot be deleted; it has to be closed first.
        if (!h.deltas.count(number) || h.deltaOpen[number]) return 565;
        h.deltas.erase(number);
        return 0;
    }

    static GX_SESSION_frustrum_t Record()
    {
        // Value-initialised, so callbacks not set below stay null.
        GX_SESSION_frustrum_t r{};
        r.start_files = StartFiles;
        r.abort_files = StartFiles;
        r.stop_files = StartFiles;
        r.allocate = Allocate;
        r.release = Release;
        r.open_read = OpenRead;
        r.open_write = OpenWrite;
        r.close = Close;
        r.read = Read;
        r.write = Write;
        return r;
    }
    static GX_DELTA_frustrum_t Deltas()
    {
        // Filled by position, so the order must match the members of the kernel's struct.
        return {DeltaOpenWrite, DeltaOpenRead, DeltaClose, DeltaWrite, DeltaRead, DeltaDelete};
    }
};

inline Host& Host::Get()
{
    // One object for the whole program, even when several test files include this header. SetUp
    // assigns a fresh Host to it, so its address stays the same between tests.
    static Host host;
    return host;
}

// Triangle strips over one vertex list, for the facet supply.
struct Strips {
    // Three numbers per vertex in one flat list. The normals may be left empty, in which case
    // Supply passes null for them.
    std::vector<double> positions, normals;
    std::vector<std::vector<int>> strips;
    // The index of the strip that Supply hands out next. It only moves forward, so a used Strips
    // value cannot feed a second mesh.
    int next = 0;
};

// A fresh kernel session with the host's callbacks; at the end every array the
// kernel handed out must have come back.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the Host is replaced, so whatever it releases is booked on the
        // old Host and the new counts start at zero.
        GX_TEST_reset();
        Host::Get() = Host{};
        // The baseline that TearDown compares with; only arrays left over by this test count as a
        // failure.
        liveArrays_ = GX_TEST_ask_live_arrays();
        GX_SESSION_frustrum_t record = Host::Record();
        ASSERT_EQ(GX_SESSION_register_frustrum(&record), 0);
        GX_DELTA_frustrum_t deltas = Host::Deltas();
        ASSERT_EQ(GX_DELTA_register_callbacks(&deltas), 0);
        if (Start()) {
            ASSERT_EQ(GX_SESSION_start(nullptr), 0);
        }
    }
    void TearDown() override
    {
        // The arrays must be counted before the reset, the bytes after it, so that memory a
        // running session rightly holds is not taken for a leak.
        EXPECT_EQ(GX_TEST_ask_live_arrays(), liveArrays_) << "arrays not freed";
        GX_TEST_reset();
        EXPECT_EQ(Host::Get().liveBytes, 0);
    }
    // A fixture that returns false gets registered callbacks but no running session, and its tests
    // start one themselves.
    virtual bool Start() const { return true; }
    int liveArrays_ = 0;

    // The tags of a returned array, freed.
    static std::vector<int> Take(int n, int* tags)
    {
        // Copies before freeing, since the array belongs to the kernel's allocator. The tags are
        // ints, so one helper serves faces, edges, vertices, bodies and parts.
        std::vector<int> out(tags, tags + n);
        EXPECT_EQ(GX_MEMORY_free(tags), 0);
        return out;
    }
    static std::vector<int> Faces(GX_BODY_t b)
    {
        int n = 0;
        GX_FACE_t* f = nullptr;
        EXPECT_EQ(GX_BODY_ask_faces(b, &n, &f), 0);
        return Take(n, f);
    }
    static std::vector<int> Edges(GX_BODY_t b)
    {
        int n = 0;
        GX_EDGE_t* e = nullptr;
        EXPECT_EQ(GX_BODY_ask_edges(b, &n, &e), 0);
        return Take(n, e);
    }
    static std::vector<int> Vertices(GX_BODY_t b)
    {
        int n = 0;
        GX_VERTEX_t* v = nullptr;
        EXPECT_EQ(GX_BODY_ask_vertices(b, &n, &v), 0);
        return Take(n, v);
    }
    static GX_BODY_t Block(double x = 0.01, double y = 0.02, double z = 0.03)
    {
        GX_BODY_t b = 0;
        EXPECT_EQ(GX_BODY_create_solid_block(x, y, z, nullptr, &b), 0);
        return b;
    }
    // A mesh from triangle strips over one vertex list, through the facet supply.
    static void Supply(void* context, GX_MESH_facet_data_t* record, int* status)
    {
        auto* s = static_cast<Strips*>(context);
        // Reached when there are no strips at all or on a call after the last one; the record is
        // left untouched.
        if (s->next >= int(s->strips.size())) {
            *status = GX_MESH_facets_stop;
            return;
        }
        auto* block = new GX_MESH_strip_block_t{};
        // The vertex list travels with the first block alone. Later blocks keep null positions,
        // and their indices refer to the vertices already given.
        block->first_block = s->next == 0;
        if (block->first_block) {
            block->n_vertices = int(s->positions.size() / 3);
            block->positions = s->positions.data();
            block->normals = s->normals.empty() ? nullptr : s->normals.data();
        }
        std::vector<int>& strip = s->strips[size_t(s->next)];
        block->n_indices = int(strip.size());
        // The block borrows the strip and vertex storage of the Strips value; only the block
        // itself is on the heap, for ReleaseBlock to delete.
        block->indices = strip.data();
        record->tag = GX_MESH_strip_block_tag;
        // The last strip is delivered together with the stop status: with two strips the first
        // call moves next to 1 and says continue, the second moves it to 2 and says stop, both
        // with data.
        record->data = block;
        *status = ++s->next == int(s->strips.size()) ? GX_MESH_facets_stop : GX_MESH_facets_continue;
    }
    static void ReleaseBlock(GX_MESH_facet_data_t* record)
    {
        delete static_cast<GX_MESH_strip_block_t*>(record->data);
        record->data = nullptr;
    }
    static GX_MESH_t MakeMesh(Strips s)
    {
        GX_MESH_create_from_facets_o_t options{2, ReleaseBlock, GX_MESH_data_strip_blocks};
        GX_MESH_t mesh = 0;
        // s is a by-value parameter, so the storage that the blocks point into lives until the
        // creation call has returned.
        EXPECT_EQ(GX_MESH_create_from_facets(Supply, &s, &options, &mesh), 0);
        return mesh;
    }
    static GX_BODY_t MeshBody(Strips s, int type = GX_BODY_type_sheet)
    {
        GX_MESH_t mesh = MakeMesh(std::move(s));
        GX_MESH_make_bodies_o_t options{1, 4.0, 0, type};
        int n = 0;
        GX_BODY_t* bodies = nullptr;
        EXPECT_EQ(GX_MESH_make_bodies(mesh, &options, &n, &bodies), 0);
        std::vector<int> list = Take(n, bodies);
        // Gives the first body's tag, or 0 if none was made; further bodies stay in the session
        // without their tags being passed on.
        return list.empty() ? 0 : list[0];
    }
    // A unit square of two triangles in z = 0, shifted along x.
    static Strips Square(double x0 = 0)
    {
        // The strip 0, 1, 2, 3 stands for the triangles 0-1-2 and 1-2-3, which share the diagonal
        // between vertices 1 and 2. With x0 = 2 the square covers x from 2 to 3.
        return {{x0, 0, 0, x0 + 1, 0, 0, x0, 1, 0, x0 + 1, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {{0, 1, 2, 3}}};
    }

    // The transmit text of bodies, without the host's header.
    static std::string Transmit(const std::vector<int>& bodies, const char* key = "part")
    {
        EXPECT_EQ(GX_PART_transmit(int(bodies.size()), bodies.data(), key, nullptr), 0);
        // The key is also the file's name in the host, because the kernel opens the file through
        // OpenWrite.
        const std::string& f = Host::Get().files[key];
        std::size_t end = f.find("**END_OF_HEADER\n");
        // 16 is again the length of the end line. Dropping the header leaves text that can be
        // compared between transmits whose headers differ.
        return end == std::string::npos ? f : f.substr(end + 16);
    }
    static std::vector<int> Receive(const char* key = "part", GX_ERROR_code_t expect = 0)
    {
        int n = -1;
        GX_PART_t* parts = nullptr;
        EXPECT_EQ(GX_PART_receive(key, nullptr, &n, &parts), expect);
        // Runs after an expected error as well, so the kernel must set n and parts even when the
        // receive fails; n starts at -1 and would otherwise be no valid length.
        return Take(n, parts);
    }
};

}  // namespace kerneltest
