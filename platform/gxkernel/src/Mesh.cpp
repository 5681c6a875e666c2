// Meshes: facet supply, repair and splitting, mesh bodies, facet walks; sewing
// and mass properties of faceted and planar bodies.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>

#include <absl/container/flat_hash_map.h>

#include "Kernel.h"
#include "Topology.h"

namespace gx {

const std::vector<double>& Mesh::Normals() const
{
    if (!nrm.empty()) return nrm;
    if (derived.empty()) {
        derived.assign(pos.size(), 0.0);
        for (int f = 0; f < Facets(); ++f) {
            const int* t = &tri[size_t(3 * f)];
            Vec n = Cross(P(t[1]) - P(t[0]), P(t[2]) - P(t[0])); // its length weighs by area
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c) derived[size_t(3 * t[k] + c)] += n[size_t(c)];
        }
        for (size_t v = 0; v < derived.size(); v += 3) {
            Vec n{derived[v], derived[v + 1], derived[v + 2]};
            double l = Length(n);
            if (l > 0)
                for (int c = 0; c < 3; ++c) derived[v + size_t(c)] /= l;
        }
    }
    return derived;
}

namespace {

// Positions compared on a grid, so that equal points meet whatever mesh they belong to.
struct Key {
    long long v[6];
    bool operator==(const Key& o) const { return std::equal(v, v + 6, o.v); }
};
std::size_t HashWords(const long long* v, std::size_t n)
{
    std::size_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ std::size_t(v[i])) * 1099511628211ull;
    return h;
}
struct KeyHash {
    std::size_t operator()(const Key& k) const { return HashWords(k.v, 6); }
};
struct CellHash {
    std::size_t operator()(const std::array<long long, 3>& c) const { return HashWords(c.data(), 3); }
};

std::array<long long, 3> Cell(const Vec& p, double grid)
{
    return {std::llround(p[0] / grid), std::llround(p[1] / grid), std::llround(p[2] / grid)};
}

Key EdgeKey(const Vec& a, const Vec& b, double grid)
{
    auto ca = Cell(a, grid), cb = Cell(b, grid);
    if (cb < ca) std::swap(ca, cb);
    return {{ca[0], ca[1], ca[2], cb[0], cb[1], cb[2]}};
}

// llround of a quotient below 2^52 in magnitude, without the library call: the
// truncation and the fraction left are exact, so the result is llround's.
inline long long RoundHalfAway(double q)
{
    long long t = static_cast<long long>(q);
    double rest = q - double(t);
    return t + (rest >= 0.5) - (rest <= -0.5);
}

std::uint64_t CellMix(long long x, long long y, long long z)
{
    std::uint64_t h = std::uint64_t(x) * 0x9e3779b97f4a7c15ull ^ std::uint64_t(y) * 0xc2b2ae3d27d4eb4full ^
                      std::uint64_t(z) * 0x165667b19e3779f9ull;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

// Working memory that the passes over one mesh take in turn: fresh pages cost more
// than the work done on them, so the weld's buckets and the sides' buckets share them.
class Scratch {
public:
    template <typename T>
    T* Take(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes > size_) {
            data_.reset();
            data_.reset(new std::byte[bytes]);
            size_ = bytes;
        }
        return reinterpret_cast<T*>(data_.get());
    }

private:
    std::unique_ptr<std::byte[]> data_;
    std::size_t size_ = 0;
};

// A vertex and its cell, as the weld's buckets hold them.
template <typename C>
struct Placed {
    C cell[3];
    int vertex;
};

// Each vertex's first vertex in the same cell of the grid. The vertices are spread by
// the top bits of a hash of their cell into a few hundred buckets (a counting sort, in
// vertex order within a bucket): few enough that each bucket fills in sequence, and
// each bucket small enough that a table of its cells stays in cache while the bucket
// is matched. The cells are worked out twice (to count the buckets, then to fill
// them) rather than kept twice; 32-bit cells serve while every cell fits, which is the
// common case.
template <typename C>
bool WeldByCellAs(const Mesh& m, double grid, Scratch& scratch, std::vector<int>& weld)
{
    const std::size_t n = m.pos.size() / 3;
    const double* p = m.pos.data();
    constexpr double kFits = double(std::numeric_limits<C>::max() - 1);
    constexpr double kLimit = kFits < 0x1p52 ? kFits : 0x1p52;
    int bits = 0;
    while ((std::size_t(4096) << bits) < n && bits < 10) ++bits;
    auto bucketOf = [bits](std::uint64_t h) { return bits ? std::size_t(h >> (64 - bits)) : std::size_t(0); };
    std::vector<int> start((std::size_t(1) << bits) + 1, 0);
    for (std::size_t v = 0; v < n; ++v) {
        const double x = p[3 * v] / grid, y = p[3 * v + 1] / grid, z = p[3 * v + 2] / grid;
        if (!(std::fabs(x) < kLimit && std::fabs(y) < kLimit && std::fabs(z) < kLimit)) return false;
        ++start[bucketOf(CellMix(RoundHalfAway(x), RoundHalfAway(y), RoundHalfAway(z))) + 1];
    }
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    weld.resize(n);
    // The vertices with their cells in bucket order, so that the buckets read in sequence.
    Placed<C>* sorted = scratch.Take<Placed<C>>(n);
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (std::size_t v = 0; v < n; ++v) {
            const long long x = RoundHalfAway(p[3 * v] / grid), y = RoundHalfAway(p[3 * v + 1] / grid),
                            z = RoundHalfAway(p[3 * v + 2] / grid);
            sorted[size_t(next[bucketOf(CellMix(x, y, z))]++)] = {{C(x), C(y), C(z)}, int(v)};
        }
    }
    // An open-addressed table of a bucket's distinct cells (their places in sorted); the
    // first vertex of a cell in the bucket is its first of all.
    std::vector<int> table;
    for (std::size_t b = 0; b + 1 < start.size(); ++b) {
        const int from = start[b], to = start[b + 1];
        std::size_t size = 16;
        while (size < 2 * std::size_t(to - from)) size *= 2;
        const std::size_t mask = size - 1;
        table.assign(size, -1);
        for (int at = from; at < to; ++at) {
            const Placed<C>& c = sorted[size_t(at)];
            std::size_t slot = std::size_t(CellMix(c.cell[0], c.cell[1], c.cell[2])) & mask;
            for (;; slot = (slot + 1) & mask) {
                const int f = table[slot];
                if (f < 0) {
                    table[slot] = at;
                    weld[size_t(c.vertex)] = c.vertex;
                    break;
                }
                if (const Placed<C>& d = sorted[size_t(f)];
                    d.cell[0] == c.cell[0] && d.cell[1] == c.cell[1] && d.cell[2] == c.cell[2]) {
                    weld[size_t(c.vertex)] = d.vertex;
                    break;
                }
            }
        }
    }
    return true;
}

std::vector<int> WeldByCell(const Mesh& m, double grid, Scratch& scratch)
{
    std::vector<int> weld;
    if (WeldByCellAs<std::int32_t>(m, grid, scratch, weld)) return weld;
    weld.clear();
    if (WeldByCellAs<long long>(m, grid, scratch, weld)) return weld;
    // Quotients beyond 2^52 in magnitude: the library's rounding, cell by cell.
    const std::size_t n = m.pos.size() / 3;
    absl::flat_hash_map<std::array<long long, 3>, int, CellHash> first;
    weld.resize(n);
    for (std::size_t v = 0; v < n; ++v) weld[v] = first.emplace(Cell(m.P(int(v)), grid), int(v)).first->second;
    return weld;
}

struct Unions {
    std::vector<int> parent;
    explicit Unions(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    int Root(int i)
    {
        while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
        return i;
    }
    // The lower index stays the root, so groups keep the order of their first member.
    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
    }
    // Every member straight under its root, in one pass: each parent comes before its
    // member, so it is done when the member is.
    void Flatten()
    {
        for (int& p : parent) p = parent[size_t(p)];
    }
};

// Copies n values that must all be finite, checking each piece while it is in cache.
bool TakeFinite(const double* from, std::size_t n, std::vector<double>& to)
{
    to.clear();
    to.reserve(n);
    constexpr std::size_t kPiece = 2048;
    for (std::size_t at = 0; at < n; at += kPiece) {
        const std::size_t end = std::min(n, at + kPiece);
        bool finite = true;
        for (std::size_t i = at; i < end; ++i) finite &= Finite(from[i]);
        if (!finite) return false;
        to.insert(to.end(), from + at, from + end);
    }
    return true;
}

GX_ERROR_code_t TakeBlock(const GX_MESH_strip_block_t& block, bool first, Mesh& m)
{
    if (block.first_block != first || block.n_vertices < 0 || block.n_indices < 0) return GX_ERROR_bad_value;
    if (!first && block.n_vertices != 0) return GX_ERROR_bad_value;
    if (first && block.n_vertices > 0) {
        if (!block.positions) return GX_ERROR_null_argument;
        std::size_t n = std::size_t(block.n_vertices) * 3;
        if (!TakeFinite(block.positions, n, m.pos) || (block.normals && !TakeFinite(block.normals, n, m.nrm)))
            return GX_ERROR_bad_value;
    }
    if (block.n_indices > 0 && !block.indices) return GX_ERROR_null_argument;
    int nv = int(m.pos.size() / 3);
    // Strips make about a facet per vertex: room for them at once (pages never written
    // cost nothing), and the usual growth beyond.
    if (first && m.tri.capacity() == 0) m.tri.reserve(std::size_t(nv) * 3);
    for (int i = 2; i < block.n_indices; ++i) {
        int a = block.indices[i - 2], b = block.indices[i - 1], c = block.indices[i];
        if ((i - 2) % 2) std::swap(a, b);
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv || a == b || b == c || a == c) continue;
        if (m.tri.size() / 3 >= std::size_t(std::numeric_limits<int>::max() / 3)) return GX_ERROR_memory_full;
        m.tri.insert(m.tri.end(), {a, b, c});
    }
    return 0;
}

// Whether a facet's altitude (its doubled area over its longest side) is at most tol.
// The squares are compared first, with a margin far wider than their rounding; only a
// facet within a hair of the tolerance takes the roots and the division, so the answer
// is always the one of the altitude itself. The root of the largest square is the
// largest root (the root is monotone and correctly rounded).
bool Degenerate(const Vec& a, const Vec& b, const Vec& c, double tol)
{
    const Vec ab = b - a, bc = c - b, ca = a - c;
    const double l2 = std::max({Dot(ab, ab), Dot(bc, bc), Dot(ca, ca)});
    const Vec n = Cross(b - a, c - a);
    const double c2 = Dot(n, n);
    const double t2 = tol * tol * l2;
    constexpr double kLow = 1e-290, kHigh = 1e290;  // far from underflow and overflow
    if (c2 >= kLow && c2 <= kHigh && l2 >= kLow && l2 <= kHigh && t2 >= kLow && t2 <= kHigh) {
        if (c2 > t2 * (1 + 1e-9)) return false;
        if (c2 < t2 * (1 - 1e-9)) return true;
    }
    const double longest = std::sqrt(l2);
    return (longest > 0 ? std::sqrt(c2) / longest : 0) <= tol;
}

// A new mesh of the given facets, with the vertices they use in first-use order.
int SubMesh(const Mesh& m, const std::vector<int>& facets)
{
    auto out = std::make_unique<Mesh>();
    std::vector<int> remap(m.pos.size() / 3, -1);
    for (int f : facets)
        for (int k = 0; k < 3; ++k) {
            int v = m.tri[size_t(3 * f + k)];
            if (remap[size_t(v)] < 0) {
                remap[size_t(v)] = int(out->pos.size() / 3);
                out->pos.insert(out->pos.end(), m.pos.begin() + 3 * v, m.pos.begin() + 3 * v + 3);
                if (!m.nrm.empty()) out->nrm.insert(out->nrm.end(), m.nrm.begin() + 3 * v, m.nrm.begin() + 3 * v + 3);
            }
            out->tri.push_back(remap[size_t(v)]);
        }
    Entity* e = Insert(std::move(out), GX_CLASS_mesh, m.partition);
    return e ? e->tag : 0;
}

// Amount (area or volume) and its first moment, of one face; a solid's area and a
// sheet's volume are never asked for.
struct Measure {
    bool solid = false;
    double area = 0, volume = 0;
    Vec areaMoment{0, 0, 0}, volumeMoment{0, 0, 0};
    void Triangle(const Vec& a, const Vec& b, const Vec& c)
    {
        if (!solid) {
            double ar = Length(Cross(b - a, c - a)) / 2;
            area += ar;
            areaMoment = areaMoment + (a + b + c) * (ar / 3);
        } else {
            double v = Dot(a, Cross(b, c)) / 6; // the tetrahedron with the origin
            volume += v;
            volumeMoment = volumeMoment + (a + b + c) * (v / 4);
        }
    }
};

// The corners of a loop in order, from its edges' vertices, whichever way each edge runs.
std::vector<Vec> Corners(const Loop& l)
{
    std::vector<Vec> out;
    std::vector<std::array<int, 2>> ends;
    for (int e : l.edges)
        if (auto* edge = As<Edge>(e)) ends.push_back({edge->v[0], edge->v[1]});
    if (ends.empty()) return out;
    // Start at the end of the first edge that the second one does not touch.
    int at = ends[0][0];
    if (ends.size() > 1 && (ends[1][0] == at || ends[1][1] == at)) at = ends[0][1];
    for (auto [a, b] : ends) {
        if (b == at) std::swap(a, b);
        if (auto* v = As<Vertex>(a))
            if (auto* p = As<PointG>(v->point)) out.push_back(p->pos);
        at = b;
    }
    return out;
}

void MeasureFace(const Face& f, Measure& m)
{
    if (auto* mesh = As<Mesh>(f.surf)) {
        for (int i = 0; i < mesh->Facets(); ++i) {
            const int* t = &mesh->tri[size_t(3 * i)];
            m.Triangle(mesh->P(t[0]), mesh->P(t[1]), mesh->P(t[2]));
        }
        return;
    }
    auto* plane = As<Plane>(f.surf);
    for (int l : f.loops) {
        auto* loop = As<Loop>(l);
        if (!loop) continue;
        std::vector<Vec> c = Corners(*loop);
        if (c.size() < 3) continue;
        // Turn the fan so that it faces along the plane's normal.
        Vec n{0, 0, 0};
        for (std::size_t i = 0; i < c.size(); ++i) n = n + Cross(c[i], c[(i + 1) % c.size()]);
        if (plane && Dot(n, plane->axis) < 0) std::reverse(c.begin(), c.end());
        for (std::size_t i = 1; i + 1 < c.size(); ++i) m.Triangle(c[0], c[i], c[i + 1]);
    }
}

}  // namespace

}  // namespace gx

using namespace gx;

extern "C" {

GX_ERROR_code_t GX_MESH_create_from_facets(GX_MESH_facet_supply_f_t supply, void* context,
                                           const GX_MESH_create_from_facets_o_t* options, GX_MESH_t* mesh)
{
    GX_ENTER("GX_MESH_create_from_facets");
    GX_NEED(mesh);
    *mesh = 0;
    GX_NEED(supply);
    GX_MESH_create_from_facets_o_t o{2, nullptr, GX_MESH_data_strip_blocks};
    if (options) o = *options;
    if (o.data_format != GX_MESH_data_strip_blocks) return call.Fail(GX_ERROR_bad_value);
    Session& s = S();
    s.suppliedBlocks = s.releasedBlocks = 0;
    auto m = std::make_unique<Mesh>();
    for (int blocks = 0;; ++blocks) {
        GX_MESH_facet_data_t record{0, nullptr};
        int status = GX_MESH_facets_abort;
        supply(context, &record, &status);
        GX_ERROR_code_t bad = 0;
        bool delivered = record.data != nullptr;
        if (delivered) {
            ++s.suppliedBlocks;
            bad = record.tag == GX_MESH_strip_block_tag
                      ? TakeBlock(*static_cast<const GX_MESH_strip_block_t*>(record.data), blocks == 0, *m)
                      : GX_ERROR_bad_value;
            if (o.release) {
                o.release(&record);
                ++s.releasedBlocks;
            }
        }
        if (bad) return call.Fail(bad);
        if (status == GX_MESH_facets_stop) break;
        // Asking for more without giving any would never end.
        if (status != GX_MESH_facets_continue) return call.Fail(GX_ERROR_stopped);
        if (!delivered) return call.Fail(GX_ERROR_bad_value);
    }
    if (m->tri.empty()) return call.Fail(GX_ERROR_failed);
    Entity* e = Insert(std::move(m), GX_CLASS_mesh, s.currentPartition);
    if (!e) return call.Fail(GX_ERROR_memory_full);
    *mesh = e->tag;
    return 0;
}


GX_ASK_ONE(GX_MESH_ask_n_mfacets, Mesh, int, e->Facets())

GX_ERROR_code_t GX_MESH_fix_defects(GX_MESH_t mesh, const GX_MESH_fix_defects_o_t* options, int* status,
                                    int* n_meshes, GX_MESH_t** meshes, GX_MESH_defect_t** defects)
{
    GX_ENTER("GX_MESH_fix_defects");
    GX_NEED(status);
    GX_NEED(n_meshes);
    GX_NEED(meshes);
    GX_NEED(defects);
    Mesh* m;
    if (GX_ERROR_code_t e = Get(mesh, m)) return call.Fail(e, mesh);
    GX_MESH_fix_defects_o_t o{};
    o.default_vertex_tol = o.default_degenerate_tol = o.default_sliver_tol = o.default_gap_tol = 1;
    o.repair = GX_MESH_repair_yes;
    o.split = GX_MESH_split_yes;
    if (options) o = *options;
    double vertexTol = o.default_vertex_tol ? kPrecision : o.vertex_tolerance;
    double degenerateTol = o.default_degenerate_tol ? kPrecision : o.degenerate_tolerance;
    if (!Finite(vertexTol) || !Finite(degenerateTol) || vertexTol <= 0 || degenerateTol < 0)
        return call.Fail(GX_ERROR_bad_value);

    // The facets kept, listed only once one goes: until then the i-th is facet i.
    const std::size_t facets = size_t(m->Facets());
    std::vector<int> keptList;
    std::size_t kept = 0;
    int removed = 0;
    for (std::size_t f = 0; f < facets; ++f) {
        const int* t = &m->tri[3 * f];
        if (Degenerate(m->P(t[0]), m->P(t[1]), m->P(t[2]), degenerateTol) && o.repair == GX_MESH_repair_yes) {
            if (!removed++) {
                keptList.reserve(facets - 1);
                for (std::size_t i = 0; i < kept; ++i) keptList.push_back(int(i));
            }
        } else {
            if (removed) keptList.push_back(int(f));
            ++kept;
        }
    }
    auto facetOf = [&](std::size_t i) { return removed ? keptList[i] : int(i); };
    // Facets join across an edge whose ends are at the same positions: vertices in one
    // cell of the vertex tolerance's grid are one, and an edge is the pair of its ends.
    // One block for the weld's buckets, then for the sides' buckets and their starts.
    Scratch scratch;
    const std::size_t vertices = m->pos.size() / 3;
    scratch.Take<int>(std::max(4 * vertices, 3 * kept + vertices + 1));
    std::vector<int> weld = WeldByCell(*m, vertexTol, scratch);
    // Every facet side, bucketed by its lower end (a counting sort, in the order of the
    // facets), and within the bucket matched by its other end, so that the sides of one
    // edge meet in the order of their facets. Each edge joins its facets and counts, for
    // the facets, their open sides and the sides where a facet first meets an edge of
    // more than two.
    Unions pieces(kept);
    std::vector<std::uint8_t> openSides(kept, 0), crowdedSides(kept, 0);
    {
        // The welded ends of side 3 * i + k of kept facet i, from corner k to the next.
        constexpr int kNext[3] = {1, 2, 0};
        auto ends = [&](std::size_t side) {
            const int* t = &m->tri[3 * size_t(facetOf(side / 3))];
            const std::size_t k = side % 3;
            return std::minmax(weld[size_t(t[k])], weld[size_t(t[kNext[k]])]);
        };
        // The sides by number in bucket order, then the buckets' starts, where the weld's
        // buckets were.
        const std::size_t sides = 3 * kept;
        int* bucketed = scratch.Take<int>(sides + vertices + 1);
        int* start = bucketed + sides;
        std::fill(start, start + vertices + 1, 0);
        for (std::size_t side = 0; side < sides; ++side) ++start[size_t(ends(side).first) + 1];
        for (std::size_t v = 0; v < vertices; ++v) start[v + 1] += start[v];
        // Filling moves each bucket's start to the next one's; the buckets then begin
        // one entry earlier in start.
        for (std::size_t side = 0; side < sides; ++side)
            bucketed[size_t(start[size_t(ends(side).first)]++)] = int(side);
        // The edges of a bucket in the order they first appear, each with its first
        // facet (the first side's), its sides, and the sides of its first facet.
        struct EdgeRun {
            int other, firstFacet, uses, firstSides;
        };
        std::vector<EdgeRun> runs;
        for (std::size_t v = 0, from = 0; v < vertices; ++v) {
            const std::size_t to = size_t(start[v]);
            runs.clear();
            // Buckets are small (the sides of a vertex): a search of the edges seen, from
            // the last one, which a fan around the vertex meets again at once.
            for (std::size_t at = from; at < to; ++at) {
                const int side = bucketed[at];
                const int facet = side / 3;
                const int other = ends(size_t(side)).second;
                EdgeRun* run = nullptr;
                for (auto r = runs.rbegin(); r != runs.rend(); ++r)
                    if (r->other == other) {
                        run = &*r;
                        break;
                    }
                if (!run) {
                    runs.push_back({other, facet, 1, 1});
                    continue;
                }
                ++run->uses;
                if (facet == run->firstFacet) ++run->firstSides;
                else if (o.split == GX_MESH_split_yes) pieces.Join(facet, run->firstFacet);
            }
            from = to;
            for (const EdgeRun& r : runs) {
                if (r.uses == 1) ++openSides[size_t(r.firstFacet)];
                if (r.uses > 2) crowdedSides[size_t(r.firstFacet)] += std::uint8_t(r.firstSides);
            }
        }
    }
    // The pieces in the order of their first facets, with the defects of each. A piece's
    // root is its first facet, so its group is known before any other of its facets.
    int* groupOf = scratch.Take<int>(kept);  // in the sides' room, free now
    std::vector<int> groupSizes;
    if (o.split == GX_MESH_split_yes) pieces.Flatten();
    for (std::size_t i = 0; i < kept; ++i) {
        const std::size_t root = o.split == GX_MESH_split_yes ? size_t(pieces.parent[i]) : 0;
        if (root == i) {
            groupOf[i] = int(groupSizes.size());
            groupSizes.push_back(0);
        } else {
            groupOf[i] = groupOf[root];
        }
        ++groupSizes[size_t(groupOf[i])];
    }
    std::vector<GX_MESH_defect_t> report(groupSizes.size(), GX_MESH_defect_t{0, 0});
    // Summed per run of facets of one group (the groups' facets mostly stand together).
    for (std::size_t i = 0; i < kept;) {
        const int g = groupOf[i];
        int open = 0, crowded = 0;
        for (; i < kept && groupOf[i] == g; ++i) {
            open += openSides[i];
            crowded += crowdedSides[i];
        }
        report[size_t(g)].n_open_edges += open;
        report[size_t(g)].n_defects += crowded;
    }

    std::vector<int> out;
    int result;
    if (groupSizes.empty()) {
        result = GX_MESH_fix_failed;
    } else if (groupSizes.size() == 1 && removed == 0) {
        result = GX_MESH_fix_unchanged;
        out.push_back(mesh);
    } else {
        result = groupSizes.size() > 1 ? (removed ? GX_MESH_fix_split_repaired : GX_MESH_fix_split) : GX_MESH_fix_repaired;
        std::vector<std::vector<int>> groups(groupSizes.size());
        for (std::size_t g = 0; g < groups.size(); ++g) groups[g].reserve(size_t(groupSizes[g]));
        for (std::size_t i = 0; i < kept; ++i) groups[size_t(groupOf[i])].push_back(facetOf(i));
        for (const auto& g : groups) {
            int tag = SubMesh(*m, g);
            if (!tag) {
                for (int t : out) Erase(t);
                return call.Fail(GX_ERROR_memory_full);
            }
            out.push_back(tag);
        }
    }
    int n, nd;
    GX_MESH_defect_t* d = nullptr;
    GX_MESH_t* list = nullptr;
    if (GX_ERROR_code_t e = Arrays().Add(report, &nd, &d).Add(out, &n, &list).Done()) {
        if (result != GX_MESH_fix_unchanged)
            for (int t : out) Erase(t);
        return call.Fail(e);
    }
    *status = result;
    *n_meshes = n;
    *meshes = list;
    *defects = d;
    return 0;
}

GX_ERROR_code_t GX_MESH_make_bodies(GX_MESH_t mesh, const GX_MESH_make_bodies_o_t* options, int* n_bodies,
                                    GX_BODY_t** bodies)
{
    GX_ENTER("GX_MESH_make_bodies");
    GX_NEED(n_bodies);
    GX_NEED(bodies);
    *n_bodies = 0;
    *bodies = nullptr;
    Mesh* m;
    if (GX_ERROR_code_t e = Get(mesh, m)) return call.Fail(e, mesh);
    if (m->owner) return call.Fail(GX_ERROR_in_use, mesh);
    GX_MESH_make_bodies_o_t o{1, 0.0, 0, GX_BODY_type_solid};
    if (options) o = *options;
    if (o.split_at_creases) return call.Fail(GX_ERROR_unsupported);
    if (o.body_type != GX_BODY_type_solid && o.body_type != GX_BODY_type_sheet) return call.Fail(GX_ERROR_bad_value);
    BodyBuilder b(o.body_type, m->partition);
    b.AddFace(mesh, {});
    if (!b.ok()) return call.Fail(GX_ERROR_memory_full);
    std::vector<int> out{b.tag()};
    if (GX_ERROR_code_t e = ReturnArray(out, n_bodies, bodies)) {
        // The mesh goes back to being free.
        As<Face>(Faces(*b.body())[0])->surf = 0;
        SetOwner(mesh, 0, As<Mesh>(mesh)->partition);
        b.Abandon();
        return call.Fail(e);
    }
    return 0;
}

GX_ERROR_code_t GX_MESH_do_for_all_mfacets(GX_MESH_t mesh, GX_MESH_mfacet_f_t callback, void* context)
{
    GX_ENTER("GX_MESH_do_for_all_mfacets");
    GX_NEED(callback);
    Mesh* m;
    if (GX_ERROR_code_t e = Get(mesh, m)) return call.Fail(e, mesh);
    int n = m->Facets();
    for (int i = 0; i < n; ++i) {
        int status = GX_MESH_facets_continue;
        callback(mesh + 1 + i, context, &status);
        if (status != GX_MESH_facets_continue) return call.Fail(GX_ERROR_stopped, mesh);
        // The callback may have deleted the mesh.
        if (!As<Mesh>(mesh)) return call.Fail(GX_ERROR_bad_tag, mesh);
    }
    return 0;
}

GX_ERROR_code_t GX_MFACET_ask_positions(GX_MFACET_t mfacet, GX_VECTOR_t positions[3])
{
    GX_ENTER("GX_MFACET_ask_positions");
    GX_NEED(positions);
    int i;
    const Mesh* m = FindFacet(mfacet, i);
    if (!m) return call.Fail(Find(mfacet) ? GX_ERROR_wrong_class : GX_ERROR_bad_tag, mfacet);
    for (int k = 0; k < 3; ++k) positions[k] = ToGx(m->P(m->tri[size_t(3 * i + k)]));
    return 0;
}

GX_ERROR_code_t GX_MFACET_ask_mvx_normals(GX_MFACET_t mfacet, const GX_MFACET_ask_mvx_normals_o_t* options,
                                          GX_VECTOR_t normals[3])
{
    GX_ENTER("GX_MFACET_ask_mvx_normals");
    GX_NEED(normals);
    int i;
    const Mesh* m = FindFacet(mfacet, i);
    if (!m) return call.Fail(Find(mfacet) ? GX_ERROR_wrong_class : GX_ERROR_bad_tag, mfacet);
    const std::vector<double>& n = m->Normals();
    for (int k = 0; k < 3; ++k) {
        size_t v = size_t(m->tri[size_t(3 * i + k)]);
        normals[k] = {{n[3 * v], n[3 * v + 1], n[3 * v + 2]}};
    }
    return 0;
}

GX_ERROR_code_t GX_BODY_sew_bodies(int n_bodies, const GX_BODY_t* bodies, double gap_width,
                                   const GX_BODY_sew_bodies_o_t* options, int* n_sewn, GX_BODY_t** sewn,
                                   int* n_unsewn, GX_BODY_t** unsewn, int* n_problems,
                                   GX_BODY_sew_problem_t** problems)
{
    GX_ENTER("GX_BODY_sew_bodies");
    GX_NEED(n_sewn);
    GX_NEED(sewn);
    GX_NEED(n_unsewn);
    GX_NEED(unsewn);
    GX_NEED(n_problems);
    GX_NEED(problems);
    *n_sewn = *n_unsewn = *n_problems = 0;
    *sewn = *unsewn = nullptr;
    *problems = nullptr;
    GX_NEED(bodies);
    if (n_bodies < 1 || !Finite(gap_width) || gap_width < 0) return call.Fail(GX_ERROR_bad_value);
    std::vector<Body*> list;
    for (int i = 0; i < n_bodies; ++i) {
        Body* b;
        if (GX_ERROR_code_t e = Get(bodies[i], b)) return call.Fail(e, bodies[i]);
        for (Body* other : list)
            if (other == b || other->partition != b->partition) return call.Fail(GX_ERROR_bad_value, bodies[i]);
        if (Faces(*b).empty()) return call.Fail(GX_ERROR_sew_failed, bodies[i]);
        list.push_back(b);
    }
    double grid = std::max(gap_width, 1e-9);
    Unions groups(list.size());
    absl::flat_hash_map<Key, int, KeyHash> owner;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto meet = [&](const Vec& a, const Vec& b) {
            auto [it, fresh] = owner.emplace(EdgeKey(a, b, grid), int(i));
            if (!fresh) groups.Join(int(i), it->second);
        };
        for (int f : Faces(*list[i])) {
            auto* face = As<Face>(f);
            if (auto* m = As<Mesh>(face->surf)) {
                for (int k = 0; k < m->Facets(); ++k) {
                    const int* t = &m->tri[size_t(3 * k)];
                    for (int c = 0; c < 3; ++c) meet(m->P(t[c]), m->P(t[(c + 1) % 3]));
                }
            }
            for (int l : face->loops)
                for (int e : As<Loop>(l)->edges) {
                    auto* edge = As<Edge>(e);
                    auto* v0 = As<Vertex>(edge->v[0]);
                    auto* v1 = As<Vertex>(edge->v[1]);
                    auto* p0 = v0 ? As<PointG>(v0->point) : nullptr;
                    auto* p1 = v1 ? As<PointG>(v1->point) : nullptr;
                    if (p0 && p1) meet(p0->pos, p1->pos);
                }
        }
    }
    std::vector<std::vector<int>> members(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) members[size_t(groups.Root(int(i)))].push_back(int(i));
    std::vector<int> sewnList, unsewnList;
    for (std::size_t r = 0; r < list.size(); ++r) {
        const std::vector<int>& g = members[r];
        if (g.empty()) continue;
        if (g.size() == 1) {
            unsewnList.push_back(list[size_t(g[0])]->tag);
            continue;
        }
        Body* keeper = list[size_t(g[0])];
        Shell* into = nullptr;
        for (int r : keeper->regions)
            if (auto* region = As<Region>(r); region && !into)
                for (int sh : region->shells)
                    if (!into) into = As<Shell>(sh);
        for (std::size_t k = 1; k < g.size(); ++k) {
            Body* other = list[size_t(g[k])];
            std::vector<int> topology, geometry;
            Collect(*other, topology, geometry);
            for (int t : topology) {
                if (auto* sh = As<Shell>(t)) {
                    into->faces.insert(into->faces.end(), sh->faces.begin(), sh->faces.end());
                    into->edges.insert(into->edges.end(), sh->edges.begin(), sh->edges.end());
                    into->vertices.insert(into->vertices.end(), sh->vertices.begin(), sh->vertices.end());
                }
            }
            for (int t : topology)
                if (!As<Shell>(t) && !As<Region>(t)) SetOwner(t, keeper->tag, keeper->partition);
            for (int geom : geometry) SetOwner(geom, keeper->tag, keeper->partition);
            keeper->geoms.insert(keeper->geoms.end(), other->geoms.begin(), other->geoms.end());
            for (int t : topology)
                if (As<Shell>(t) || As<Region>(t)) Erase(t);
            Erase(other->tag);
        }
        sewnList.push_back(keeper->tag);
    }
    return call.Pass(Arrays().Add(unsewnList, n_unsewn, unsewn).Add(sewnList, n_sewn, sewn).Done());
}

GX_ERROR_code_t GX_TOPOL_eval_mass_props(int n_topols, const GX_TOPOL_t* topols, double accuracy,
                                         const GX_TOPOL_eval_mass_props_o_t* options, double* amount, double* mass,
                                         GX_VECTOR_t* c_of_g)
{
    GX_ENTER("GX_TOPOL_eval_mass_props");
    GX_NEED(amount);
    *amount = 0;
    GX_NEED(topols);
    if (n_topols < 1 || !Finite(accuracy) || accuracy < 0) return call.Fail(GX_ERROR_bad_value);
    double total = 0;
    Vec moment{0, 0, 0};
    int faces = 0;
    for (int i = 0; i < n_topols; ++i) {
        Entity* e = Find(topols[i]);
        if (!e) return call.Fail(GX_ERROR_bad_tag, topols[i]);
        std::vector<int> list;
        bool solid = false;
        if (auto* b = dynamic_cast<Body*>(e)) {
            list = Faces(*b);
            solid = b->type == GX_BODY_type_solid;
        } else if (e->cls == GX_CLASS_face) {
            list = {e->tag};
        } else {
            return call.Fail(GX_ERROR_wrong_class, topols[i]);
        }
        Measure m;
        m.solid = solid;
        for (int f : list) MeasureFace(*As<Face>(f), m);
        faces += int(list.size());
        if (solid) {
            double sign = m.volume < 0 ? -1 : 1;
            total += m.volume * sign;
            moment = moment + m.volumeMoment * sign;
        } else {
            total += m.area;
            moment = moment + m.areaMoment;
        }
    }
    *amount = total;
    GX_TOPOL_eval_mass_props_o_t o{};
    if (options) o = *options;
    double density = o.use_density ? o.density : 1.0;
    if (mass) *mass = o.mass == GX_mass_mass_yes ? total * density : 0.0;
    if (c_of_g) *c_of_g = ToGx(o.c_of_g == GX_mass_c_of_g_yes && total > 0 ? moment * (1.0 / total) : Vec{0, 0, 0});
    return faces ? 0 : call.Fail(GX_ERROR_mass_props_undefined, topols[0]);
}

}  // extern "C"
