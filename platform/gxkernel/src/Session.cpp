// The session: callbacks, start, errors, memory and the entity table.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "Kernel.h"
#include "gxkernel/GxSupt.h"

namespace gx {

// Holds the kernel's one shared state and the services built on it. Entry points open a Call,
// which applies injected failures and the check for a running session, and end by passing or
// failing through it, so that errors are recorded and reported in one place. Entities live in an
// ordered table keyed by tag, which owns them; links between entities are tags looked up again at
// each use, so erasing one must also mend the lists that name it. Memory given to callers is
// tracked apart from the entities, with the means to release it.
Session& S()
{
    // Never destroyed: callers may still free arrays while the process ends.
    static Session* session = new Session;
    return *session;
}

// Puts every field back to its default except the block table. Arrays handed out earlier can
// therefore still be freed after a reset.
void Reset()
{
    Session& s = S();
    Session fresh;
    fresh.blocks.swap(s.blocks);
    s = std::move(fresh);
}

// An injected failure comes before the session check and goes through Fail, so the handler sees it
// as it would a real one. A call without a session only sets code_.
Call::Call(const char* function, bool anyTime) : function_(function)
{
    Session& s = S();
    if (!s.injections.empty()) {
        auto it = s.injections.find(function);
        if (it != s.injections.end()) {
            Injection& in = it->second;
            // With skip 2 and times 1, two calls pass, the third fails and the entry is dropped. A
            // negative times is never counted down, so it fails on until the entry is removed.
            if (in.skip > 0) {
                --in.skip;
            } else if (in.times != 0) {
                if (in.times > 0) --in.times;
                code_ = in.code;
                if (in.times == 0) s.injections.erase(it);
                Fail(code_);
                return;
            }
        }
    }
    if (!anyTime && !s.running) code_ = GX_ERROR_no_session;
}

// Records the code even when no handler is called, and returns it so that callers can write return
// call.Fail(...). What the handler answers is not used.
GX_ERROR_code_t Call::Fail(GX_ERROR_code_t code, GX_ENTITY_t entity)
{
    Session& s = S();
    s.lastError = code;
    if (s.running && s.errors.handler && !s.inHandler) {
        GX_ERROR_record_t record{};
        record.function = function_;
        record.code = code;
        record.severity = code == GX_ERROR_corrupt_file ? GX_ERROR_fatal : GX_ERROR_serious;
        record.entity = entity;
        record.result = code;
        // Errors from kernel calls made inside the handler are recorded but do not enter it again,
        // which prevents endless recursion.
        s.inHandler = true;
        s.errors.handler(&record);
        s.inHandler = false;
    }
    return code;
}

// ---- Entity table ----

bool IsCurve(int cls)
{
    return cls == GX_CLASS_line || cls == GX_CLASS_circle || cls == GX_CLASS_ellipse || cls == GX_CLASS_bcurve ||
           cls == GX_CLASS_pline;
}
bool IsSurface(int cls) { return cls == GX_CLASS_plane || cls == GX_CLASS_mesh; }
bool IsGeometry(int cls) { return cls == GX_CLASS_point || IsCurve(cls) || IsSurface(cls); }
bool IsTopology(int cls) { return cls >= GX_CLASS_vertex && cls <= GX_CLASS_region && cls != GX_CLASS_body; }

// Hands out one tag and keeps the next reserve tags unused behind it. Tags only rise and are not
// reused within a session; 0 means that the range of int would be exceeded.
int NewTag(int reserve)
{
    Session& s = S();
    if (reserve < 0 || s.nextTag > std::numeric_limits<int>::max() - 1 - reserve) return 0;
    int tag = s.nextTag;
    s.nextTag += 1 + reserve;
    return tag;
}

Entity* Find(int tag)
{
    auto& m = S().entities;
    auto it = m.find(tag);
    return it == m.end() ? nullptr : it->second.get();
}

// Facets have no table entry: their tags follow the mesh's own. A mesh with tag 40 and 12 facets
// covers 41 to 52, and tag 45 gives index 4.
const Mesh* FindFacet(int tag, int& index)
{
    auto& m = S().entities;
    // The last entity at or below the tag is the only mesh that could hold it, since the reserved
    // tags lie directly behind their mesh.
    auto it = m.upper_bound(tag);
    if (it == m.begin()) return nullptr;
    --it;
    auto* mesh = dynamic_cast<const Mesh*>(it->second.get());
    if (!mesh || tag == mesh->tag || tag > mesh->tag + mesh->Facets()) return nullptr;
    index = tag - mesh->tag - 1;
    return mesh;
}

// Takes ownership; on a null return the entity is already destroyed. A tag given by the caller is
// used as it is, without moving nextTag, and replaces whatever stood there.
Entity* Insert(std::unique_ptr<Entity> e, int cls, int partition, int tag)
{
    int reserve = 0;
    if (auto* mesh = dynamic_cast<Mesh*>(e.get())) reserve = mesh->Facets();
    if (!tag) tag = NewTag(reserve);
    if (!tag) return nullptr;
    e->tag = tag;
    e->cls = cls;
    e->partition = partition;
    Entity* raw = e.get();
    S().entities[tag] = std::move(e);
    return raw;
}

// Removes the entity and its attributes, and mends the attribute lists, use counts and definition
// names. Links from topology are left to the caller, and an unknown tag is ignored.
void Erase(int tag)
{
    Entity* e = Find(tag);
    if (!e) return;
    // Works on a copy, because each erased attribute takes itself out of this very list.
    for (int a : std::vector<int>(e->attribs)) Erase(a);
    if (auto* def = dynamic_cast<Attdef*>(e)) S().attdefs.erase(def->name);
    if (auto* a = dynamic_cast<Attrib*>(e)) {
        if (auto* def = As<Attdef>(a->attdef)) --def->uses;
        if (Entity* owner = Find(a->owner)) std::erase(owner->attribs, tag);
    }
    S().entities.erase(tag);
}

// Lists each tag once, parents before children, leaving out the body itself. Tag 0, used where an
// edge or face has no such part, is skipped.
void Collect(const Body& b, std::vector<int>& topology, std::vector<int>& geometry)
{
    std::set<int> seen;
    auto add = [&seen](std::vector<int>& list, int tag) {
        if (tag && seen.insert(tag).second) list.push_back(tag);
    };
    for (int r : b.regions) {
        add(topology, r);
        auto* region = As<Region>(r);
        if (!region) continue;
        for (int sh : region->shells) {
            add(topology, sh);
            auto* shell = As<Shell>(sh);
            if (!shell) continue;
            for (int f : shell->faces) {
                add(topology, f);
                auto* face = As<Face>(f);
                if (!face) continue;
                add(geometry, face->surf);
                for (int l : face->loops) {
                    add(topology, l);
                    if (auto* loop = As<Loop>(l))
                        for (int e : loop->edges) add(topology, e);
                }
            }
            for (int e : shell->edges) add(topology, e);
            for (int v : shell->vertices) add(topology, v);
        }
    }
    // Vertices and geometry of the edges, in edge order.
    for (std::size_t i = 0; i < topology.size(); ++i) {
        // The loop goes by index because adding vertices lengthens the list being walked and may
        // move its storage.
        if (auto* edge = As<Edge>(topology[i])) {
            add(geometry, edge->curve);
            for (int v : edge->v) add(topology, v);
        }
    }
    for (int t : topology)
        if (auto* vertex = As<Vertex>(t)) add(geometry, vertex->point);
    for (int g : b.geoms) add(geometry, g);
}

// Tags are gathered before anything is erased, since the walk needs the links that erasing
// destroys.
void EraseBody(int tag)
{
    auto* body = As<Body>(tag);
    if (!body) return;
    std::vector<int> topology, geometry;
    Collect(*body, topology, geometry);
    for (int t : topology) Erase(t);
    for (int g : geometry) Erase(g);
    Erase(tag);
}

void SetOwner(int tag, int owner, int partition)
{
    if (Entity* e = Find(tag)) {
        e->owner = owner;
        e->partition = partition;
        // Attributes must stay in the partition of the entity they hang on.
        for (int a : e->attribs)
            if (Entity* at = Find(a)) at->partition = partition;
    }
}

int PartitionOf(int tag)
{
    Entity* e = Find(tag);
    return e ? e->partition : 0;
}

// ---- Memory ----

GX_ERROR_code_t Allocate(std::size_t n_bytes, void** memory)
{
    *memory = nullptr;
    // Even an empty request yields a real pointer that can be tracked and freed. The upper limit
    // exists because the registered allocator takes its size as an int.
    if (n_bytes == 0) n_bytes = 1;
    if (n_bytes > std::size_t(std::numeric_limits<int>::max())) return GX_ERROR_memory_full;
    Session& s = S();
    int n = int(n_bytes);
    Block block{n, nullptr};
    void* p = nullptr;
    if (s.frustrum.allocate && s.frustrum.release) {
        char* got = nullptr;
        int status = 0;
        s.frustrum.allocate(&n, &got, &status);
        if (status != 0 || !got) return GX_ERROR_memory_full;
        p = got;
        // The release function is stored with the block, so memory goes back to the allocator it
        // came from even if other callbacks are registered in the meantime.
        block.release = s.frustrum.release;
    } else {
        p = std::malloc(n_bytes);
        if (!p) return GX_ERROR_memory_full;
    }
    s.blocks[p] = block;
    *memory = p;
    return 0;
}

// Pointers not in the table, null among them, are ignored.
void FreeBlock(void* memory)
{
    Session& s = S();
    auto it = s.blocks.find(memory);
    if (it == s.blocks.end()) return;
    Block block = it->second;
    s.blocks.erase(it);
    if (block.release) {
        char* p = static_cast<char*>(memory);
        int status = 0;
        block.release(&block.size, &p, &status);
    } else {
        std::free(memory);
    }
}

}  // namespace gx

using namespace gx;

extern "C" {

GX_ERROR_code_t GX_SESSION_ask_precision(double* precision)
{
    // Asked by callers to learn whether a session runs: no error handler for that answer.
    if (!precision) return GX_ERROR_null_argument;
    if (!S().running) return GX_ERROR_no_session;
    *precision = kPrecision;
    return 0;
}

GX_ERROR_code_t GX_SESSION_ask_frustrum(GX_SESSION_frustrum_t* record)
{
    GX_ENTER_ANY_TIME("GX_SESSION_ask_frustrum");
    GX_NEED(record);
    *record = S().frustrum;
    return 0;
}

GX_ERROR_code_t GX_SESSION_register_frustrum(const GX_SESSION_frustrum_t* record)
{
    GX_ENTER_ANY_TIME("GX_SESSION_register_frustrum");
    GX_NEED(record);
    S().frustrum = *record;
    return 0;
}

GX_ERROR_code_t GX_ERROR_ask_callbacks(GX_ERROR_callbacks_t* callbacks)
{
    GX_ENTER_ANY_TIME("GX_ERROR_ask_callbacks");
    GX_NEED(callbacks);
    *callbacks = S().errors;
    return 0;
}

GX_ERROR_code_t GX_ERROR_register_callbacks(const GX_ERROR_callbacks_t* callbacks)
{
    GX_ENTER_ANY_TIME("GX_ERROR_register_callbacks");
    GX_NEED(callbacks);
    S().errors = *callbacks;
    return 0;
}

GX_ERROR_code_t GX_DELTA_register_callbacks(const GX_DELTA_frustrum_t* callbacks)
{
    GX_ENTER_ANY_TIME("GX_DELTA_register_callbacks");
    GX_NEED(callbacks);
    S().delta = *callbacks;
    return 0;
}

GX_ERROR_code_t GX_DELTA_ask_callbacks(GX_DELTA_frustrum_t* callbacks)
{
    GX_ENTER_ANY_TIME("GX_DELTA_ask_callbacks");
    GX_NEED(callbacks);
    *callbacks = S().delta;
    return 0;
}

// Checks the options first, then starts the file callbacks, then makes the first partition and the
// system attribute definitions. The start is counted only when all of this has worked.
GX_ERROR_code_t GX_SESSION_start(const GX_SESSION_start_o_t* options)
{
    GX_ENTER_ANY_TIME("GX_SESSION_start");
    Session& s = S();
    if (s.running) return call.Fail(GX_ERROR_session_running);
    GX_SESSION_start_o_t o{1, nullptr, 0, 1};
    if (options) o = *options;
    if (o.version != 1 || (o.rollback != 0 && o.rollback != 1)) return call.Fail(GX_ERROR_bad_value);
    if (o.journal_file) return call.Fail(GX_ERROR_unsupported);
    if (s.frustrum.start_files) {
        int status = 0;
        s.frustrum.start_files(&status);
        if (status != 0) return call.Fail(GX_ERROR_file_error);
    }
    s.options = o;
    s.running = true;
    int partition = 0;
    if (GX_ERROR_code_t e = CreatePartition(partition)) {
        // Without this a later start would be refused as already running.
        s.running = false;
        s.entities.clear();
        return call.Fail(e);
    }
    s.currentPartition = partition;
    DefineSystemAttdefs();
    ++s.starts;
    return 0;
}

// Uses no Call, so it answers without a session and injected failures cannot touch the code being
// read.
GX_ERROR_code_t GX_ERROR_ask_last(GX_ERROR_code_t* code)
{
    if (!code) return GX_ERROR_null_argument;
    *code = S().lastError;
    return 0;
}

GX_ERROR_code_t GX_ERROR_clear_last(void)
{
    S().lastError = 0;
    return 0;
}

GX_ERROR_code_t GX_SESSION_ask_facet_geometry(int* setting)
{
    GX_ENTER("GX_SESSION_ask_facet_geometry");
    GX_NEED(setting);
    *setting = S().facetGeometry;
    return 0;
}

GX_ERROR_code_t GX_SESSION_set_facet_geometry(int setting)
{
    GX_ENTER("GX_SESSION_set_facet_geometry");
    if (setting < GX_facet_geometry_default || setting > GX_facet_geometry_plane) return call.Fail(GX_ERROR_bad_value);
    S().facetGeometry = setting;
    return 0;
}

GX_ERROR_code_t GX_MEMORY_alloc(int n_bytes, void** memory)
{
    GX_ENTER_ANY_TIME("GX_MEMORY_alloc");
    GX_NEED(memory);
    *memory = nullptr;
    if (n_bytes < 0) return call.Fail(GX_ERROR_bad_value);
    return call.Pass(Allocate(std::size_t(n_bytes), memory));
}

GX_ERROR_code_t GX_MEMORY_free(void* memory)
{
    GX_ENTER_ANY_TIME("GX_MEMORY_free");
    if (!memory) return 0;
    // Reported here because FreeBlock would pass over an unknown pointer silently; this also
    // catches a second free of the same block.
    if (!S().blocks.count(memory)) return call.Fail(GX_ERROR_bad_value);
    FreeBlock(memory);
    return 0;
}

GX_ERROR_code_t GX_ENTITY_is(GX_TAG_t tag, GX_logical_t* is_entity)
{
    GX_ENTER("GX_ENTITY_is");
    GX_NEED(is_entity);
    int index;
    *is_entity = Find(tag) || FindFacet(tag, index);
    return 0;
}

GX_ERROR_code_t GX_ENTITY_ask_class(GX_ENTITY_t entity, GX_CLASS_t* entity_class)
{
    GX_ENTER("GX_ENTITY_ask_class");
    GX_NEED(entity_class);
    if (Entity* e = Find(entity)) {
        *entity_class = e->cls;
        return 0;
    }
    int index;
    if (FindFacet(entity, index)) {
        *entity_class = GX_CLASS_mfacet;
        return 0;
    }
    return call.Fail(GX_ERROR_bad_tag, entity);
}

}  // extern "C"

namespace GxSupt {
void init(bool) { ++gx::S().suptCount; }
void fini(bool)
{
    // The count stops at 0, so a surplus fini does not cancel a later init.
    if (gx::S().suptCount > 0) --gx::S().suptCount;
}
}  // namespace GxSupt
