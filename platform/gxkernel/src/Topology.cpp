// Bodies and their topology: blocks, wire and point bodies, the topology
// queries, construction geometry and deletion.

#include <algorithm>
#include <cmath>
#include <set>

#include "Kernel.h"
#include "Topology.h"

namespace gx {

// Builds bodies as a tree of tags: a body holds a region, the region a shell, and the shell faces,
// wire edges and lone vertices, while loops and edges hang below the faces. The builder adds parts
// bottom up; a failed insertion abandons the body and turns later additions into no-ops, so
// callers check once at the end. Each part names the body, not its direct parent, as owner.
// Queries walk the tree downwards and return copies of the tag lists. Creation and deletion check
// all their input before they change anything.
BodyBuilder::BodyBuilder(int type, int partition) : partition_(partition)
{
    auto b = std::make_unique<Body>();
    b->type = type;
    body_ = static_cast<Body*>(Insert(std::move(b), GX_CLASS_body, partition));
    if (!body_) return;
    auto* region = static_cast<Region*>(Insert(std::make_unique<Region>(), GX_CLASS_region, partition));
    if (!region) {
        // Abandoning here takes the part already in the table out again and leaves the builder not
        // ok.
        Abandon();
        return;
    }
    region->owner = body_->tag;
    body_->regions.push_back(region->tag);
    auto* shell = static_cast<Shell*>(Insert(std::make_unique<Shell>(), GX_CLASS_shell, partition));
    if (!shell) {
        Abandon();
        return;
    }
    shell->owner = body_->tag;
    region->shells.push_back(shell->tag);
    shell_ = shell;
}

// Ties geometry to the body and moves it to the body's partition, after which it no longer counts
// as free. Tag 0 is passed through for parts without geometry.
int BodyBuilder::Adopt(int geom)
{
    if (geom) SetOwner(geom, body_->tag, partition_);
    return geom;
}

// Only a lone vertex is listed on the shell; the others are found through their edges. The result
// is 0 once the builder has failed.
int BodyBuilder::AddVertex(int point, bool lone)
{
    if (!ok()) return 0;
    auto v = std::make_unique<Vertex>();
    v->point = Adopt(point);
    Entity* e = Insert(std::move(v), GX_CLASS_vertex, partition_);
    if (!e) return Abandon();
    e->owner = body_->tag;
    if (lone) shell_->vertices.push_back(e->tag);
    return e->tag;
}

// A wire edge is listed on the shell because no loop leads to it. Edges of faces are found through
// the loops passed to AddFace.
int BodyBuilder::AddEdge(int curve, double t0, double t1, int v0, int v1, bool wire)
{
    if (!ok()) return 0;
    auto ed = std::make_unique<Edge>();
    ed->curve = Adopt(curve);
    ed->t0 = t0;
    ed->t1 = t1;
    ed->v[0] = v0;
    ed->v[1] = v1;
    Entity* e = Insert(std::move(ed), GX_CLASS_edge, partition_);
    if (!e) return Abandon();
    e->owner = body_->tag;
    if (wire) shell_->edges.push_back(e->tag);
    return e->tag;
}

int BodyBuilder::AddFace(int surf, const std::vector<std::vector<int>>& loops)
{
    if (!ok()) return 0;
    auto f = std::make_unique<Face>();
    f->surf = Adopt(surf);
    auto* face = static_cast<Face*>(Insert(std::move(f), GX_CLASS_face, partition_));
    if (!face) return Abandon();
    face->owner = body_->tag;
    // The face joins the shell before its loops are made, and each loop joins the face at once, so
    // that Abandon can reach them if a later loop fails.
    shell_->faces.push_back(face->tag);
    for (const auto& edges : loops) {
        auto l = std::make_unique<Loop>();
        l->edges = edges;
        Entity* e = Insert(std::move(l), GX_CLASS_loop, partition_);
        if (!e) return Abandon();
        e->owner = body_->tag;
        face->loops.push_back(e->tag);
    }
    return face->tag;
}

// Erases what hangs on the body and returns 0, so a failing step can return it directly. Callers
// also use it to drop a finished body that they then refuse.
int BodyBuilder::Abandon()
{
    if (body_) EraseBody(body_->tag);
    body_ = nullptr;
    shell_ = nullptr;
    return 0;
}

std::vector<int> Faces(const Body& b)
{
    std::vector<int> out;
    for (int r : b.regions)
        if (auto* region = As<Region>(r))
            for (int s : region->shells)
                if (auto* shell = As<Shell>(s)) out.insert(out.end(), shell->faces.begin(), shell->faces.end());
    return out;
}

// Edges of faces come first, wire edges after them, each once. In a block each edge lies in two
// loops, so 24 loop entries give 12 edges.
std::vector<int> Edges(const Body& b)
{
    std::vector<int> out;
    std::set<int> seen;
    auto add = [&](int e) {
        if (seen.insert(e).second) out.push_back(e);
    };
    for (int f : Faces(b))
        if (auto* face = As<Face>(f))
            for (int l : face->loops)
                if (auto* loop = As<Loop>(l))
                    for (int e : loop->edges) add(e);
    for (int r : b.regions)
        if (auto* region = As<Region>(r))
            for (int s : region->shells)
                if (auto* shell = As<Shell>(s))
                    for (int e : shell->edges) add(e);
    return out;
}

// Follows the order of Edges, start before end, with lone vertices last. An end without a vertex
// holds 0 and is skipped; the 24 edge ends of a block give 8 vertices.
std::vector<int> Vertices(const Body& b)
{
    std::vector<int> out;
    std::set<int> seen;
    for (int e : Edges(b))
        if (auto* edge = As<Edge>(e))
            for (int v : edge->v)
                if (v && seen.insert(v).second) out.push_back(v);
    for (int r : b.regions)
        if (auto* region = As<Region>(r))
            for (int s : region->shells)
                if (auto* shell = As<Shell>(s))
                    for (int v : shell->vertices)
                        if (seen.insert(v).second) out.push_back(v);
    return out;
}

}  // namespace gx

using namespace gx;

namespace {

// The shared body of the list queries. The outputs are cleared before the tag is looked up, so a
// bad tag or wrong class leaves an empty list.
template <class T>
GX_ERROR_code_t AskList(Call& call, int tag, int* n, int** out, std::vector<int> (*list)(const T&))
{
    if (!n || !out) return call.Fail(GX_ERROR_null_argument);
    *n = 0;
    *out = nullptr;
    T* e;
    if (GX_ERROR_code_t code = Get(tag, e)) return call.Fail(code, tag);
    return call.Pass(ReturnArray(list(*e), n, out));
}

std::vector<int> RegionsOf(const Body& b) { return b.regions; }
std::vector<int> ShellsOf(const Body& b)
{
    std::vector<int> out;
    for (int r : b.regions)
        if (auto* region = As<Region>(r)) out.insert(out.end(), region->shells.begin(), region->shells.end());
    return out;
}
std::vector<int> ShellsOfRegion(const Region& r) { return r.shells; }
std::vector<int> FacesOfShell(const Shell& s) { return s.faces; }
std::vector<int> LoopsOf(const Face& f) { return f.loops; }
std::vector<int> EdgesOfLoop(const Loop& l) { return l.edges; }
std::vector<int> GeomsOf(const Body& b) { return b.geoms; }

// Free means that no body owns it; a null entity is not free.
bool FreeGeometry(const Entity* e) { return e && IsGeometry(e->cls) && e->owner == 0; }

}  // namespace

extern "C" {

GX_ERROR_code_t GX_BODY_create_solid_block(double x, double y, double z, const GX_AXIS2_sf_t* basis_set,
                                           GX_BODY_t* body)
{
    GX_ENTER("GX_BODY_create_solid_block");
    GX_NEED(body);
    *body = 0;
    // Written as !(x > ...) so that NaN is refused too, as every comparison with it is false.
    if (!(x > kPrecision) || !(y > kPrecision) || !(z > kPrecision) || !Finite(x) || !Finite(y) || !Finite(z))
        return call.Fail(GX_ERROR_bad_value);
    Vec loc{0, 0, 0}, Z{0, 0, 1}, X{1, 0, 0};
    if (basis_set && CheckAxis2(*basis_set, loc, Z, X)) return call.Fail(GX_ERROR_bad_value);
    Vec Y = Cross(Z, X);
    const Vec axes[3] = {X, Y, Z};
    const double size[3] = {x, y, z};
    int partition = S().currentPartition;
    BodyBuilder b(GX_BODY_type_solid, partition);
    Vec corner[8];
    int vertex[8];
    for (int c = 0; c < 8; ++c) {
        corner[c] = loc;
        // Bit a of the corner number picks the side along axis a, and loc is the centre of the
        // block. Corner 5, binary 101, lies at +x/2, -y/2, +z/2.
        for (int a = 0; a < 3; ++a) corner[c] = corner[c] + axes[a] * (((c >> a) & 1) ? size[a] / 2 : -size[a] / 2);
        vertex[c] = b.AddVertex(NewPoint(corner[c], partition));
    }
    // Edge between corner c and c with bit a set.
    int edge[3][8] = {};
    // Only entries whose corner has bit a clear are filled, four for each axis. edge[1][4] runs
    // along Y from corner 4 to corner 6. The line starts at the lower corner, so its parameters
    // run from 0 to the size.
    for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 8; ++c)
            if (!((c >> a) & 1))
                edge[a][c] = b.AddEdge(NewLine(corner[c], axes[a], partition), 0.0, size[a], vertex[c],
                                       vertex[c | (1 << a)]);
    for (int a = 0; a < 3; ++a) {
        int u = (a + 1) % 3, v = (a + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            int base = side << a;
            // Around the face: along u, along v, back along u, back along v.
            std::vector<int> loop{edge[u][base], edge[v][base | (1 << u)], edge[u][base | (1 << v)], edge[v][base]};
            Vec normal = side ? axes[a] : axes[a] * -1.0;
            Vec centre = loc + axes[a] * (side ? size[a] / 2 : -size[a] / 2);
            b.AddFace(NewPlane(centre, normal, axes[u], partition), {loop});
        }
    }
    // One check is enough, since any failed addition has already abandoned the body.
    if (!b.ok()) return call.Fail(GX_ERROR_memory_full);
    *body = b.tag();
    return 0;
}















// The interval expression needs its outer parentheses: without them the preprocessor would split
// it at the comma inside the braces.
GX_ASK_ONE(GX_BODY_ask_type, Body, int, e->type)
GX_ASK_ONE(GX_FACE_ask_surf, Face, GX_SURF_t, e->surf)
GX_ASK_ONE(GX_EDGE_ask_curve, Edge, GX_CURVE_t, e->curve)
GX_ASK_ONE(GX_EDGE_find_interval, Edge, GX_INTERVAL_t, (GX_INTERVAL_t{{e->t0, e->t1}}))
GX_ASK_ONE(GX_VERTEX_ask_point, Vertex, GX_POINT_t, e->point)

#define GX_ASK_LIST(name, Type, list)                          \
    GX_ERROR_code_t name(GX_TAG_t tag, int* n, GX_TAG_t** out) \
    {                                                          \
        GX_ENTER(#name);                                       \
        return AskList<Type>(call, tag, n, out, list);         \
    }
GX_ASK_LIST(GX_BODY_ask_regions, Body, RegionsOf)
GX_ASK_LIST(GX_BODY_ask_shells, Body, ShellsOf)
GX_ASK_LIST(GX_BODY_ask_faces, Body, Faces)
GX_ASK_LIST(GX_BODY_ask_edges, Body, Edges)
GX_ASK_LIST(GX_BODY_ask_vertices, Body, Vertices)
GX_ASK_LIST(GX_REGION_ask_shells, Region, ShellsOfRegion)
GX_ASK_LIST(GX_SHELL_ask_faces, Shell, FacesOfShell)
GX_ASK_LIST(GX_FACE_ask_loops, Face, LoopsOf)
GX_ASK_LIST(GX_LOOP_ask_edges, Loop, EdgesOfLoop)
GX_ASK_LIST(GX_PART_ask_geoms, Body, GeomsOf)

GX_ERROR_code_t GX_EDGE_ask_vertices(GX_EDGE_t edge, GX_VERTEX_t vertices[2])
{
    GX_ENTER("GX_EDGE_ask_vertices");
    GX_NEED(vertices);
    Edge* e;
    if (GX_ERROR_code_t code = Get(edge, e)) return call.Fail(code, edge);
    // Either entry may be 0 where the edge has no vertex at that end.
    vertices[0] = e->v[0];
    vertices[1] = e->v[1];
    return 0;
}


GX_ERROR_code_t GX_TOPOL_ask_body(GX_TOPOL_t topol, GX_BODY_t* body)
{
    GX_ENTER("GX_TOPOL_ask_body");
    GX_NEED(body);
    Entity* e = Find(topol);
    if (!e) return call.Fail(GX_ERROR_bad_tag, topol);
    if (e->cls == GX_CLASS_body) {
        *body = topol;
        return 0;
    }
    // The owner can be returned as it is because the builder writes the body's tag into every
    // part. Geometry is refused, even when a body owns it.
    if (!IsTopology(e->cls)) return call.Fail(GX_ERROR_wrong_class, topol);
    *body = e->owner;
    return 0;
}

GX_ERROR_code_t GX_PART_add_geoms(GX_PART_t part, int n_geoms, const GX_GEOM_t* geoms)
{
    GX_ENTER("GX_PART_add_geoms");
    Body* b;
    if (GX_ERROR_code_t e = Get(part, b)) return call.Fail(e, part);
    if (n_geoms < 0) return call.Fail(GX_ERROR_bad_value);
    if (n_geoms > 0) GX_NEED(geoms);
    // The whole list is checked before the first change, so a refused call leaves the body and all
    // geometry as they were. A tag given twice counts as in use, because its first entry would
    // already have claimed it.
    std::set<int> seen;
    for (int i = 0; i < n_geoms; ++i) {
        Entity* e = Find(geoms[i]);
        if (!e) return call.Fail(GX_ERROR_bad_tag, geoms[i]);
        if (!IsGeometry(e->cls)) return call.Fail(GX_ERROR_wrong_class, geoms[i]);
        if (!FreeGeometry(e) || !seen.insert(geoms[i]).second) return call.Fail(GX_ERROR_in_use, geoms[i]);
        if (e->partition != b->partition) return call.Fail(GX_ERROR_bad_value, geoms[i]);
    }
    for (int i = 0; i < n_geoms; ++i) {
        // Owner and geoms must change together: deletion tells construction geometry from the
        // geometry of faces and edges by its place in geoms.
        SetOwner(geoms[i], b->tag, b->partition);
        b->geoms.push_back(geoms[i]);
    }
    return 0;
}

GX_ERROR_code_t GX_POINT_make_minimum_body(GX_POINT_t point, GX_BODY_t* body)
{
    GX_ENTER("GX_POINT_make_minimum_body");
    GX_NEED(body);
    *body = 0;
    PointG* p;
    if (GX_ERROR_code_t e = Get(point, p)) return call.Fail(e, point);
    // The point itself becomes part of the body, not a copy, so it must be free, and the body is
    // made in the point's partition.
    if (p->owner) return call.Fail(GX_ERROR_in_use, point);
    BodyBuilder b(GX_BODY_type_point, p->partition);
    b.AddVertex(point, true);
    if (!b.ok()) return call.Fail(GX_ERROR_memory_full);
    *body = b.tag();
    return 0;
}

GX_ERROR_code_t GX_CURVE_make_wire_body_2(int n_curves, const GX_CURVE_t* curves, const GX_INTERVAL_t* intervals,
                                          const GX_CURVE_make_wire_body_o_t* options, GX_BODY_t* body,
                                          int* n_new_edges, int** edge_index, GX_EDGE_t** new_edges)
{
    GX_ENTER("GX_CURVE_make_wire_body_2");
    GX_NEED(body);
    GX_NEED(n_new_edges);
    GX_NEED(edge_index);
    GX_NEED(new_edges);
    *body = 0;
    *n_new_edges = 0;
    *edge_index = nullptr;
    *new_edges = nullptr;
    GX_NEED(curves);
    GX_NEED(intervals);
    if (n_curves < 1) return call.Fail(GX_ERROR_bad_value);
    GX_CURVE_make_wire_body_o_t o{3, 1e-6, 1, 0, 0, 1, 1, GX_wire_body_keep_curves};
    if (options) o = *options;
    if (!Finite(o.tolerance) || o.tolerance < 0) return call.Fail(GX_ERROR_bad_value);
    // A tolerance of 0 is allowed but raised to the kernel's precision, so ends that coincide up
    // to rounding still share a vertex.
    double tol = std::max(o.tolerance, kPrecision);
    for (int i = 0; i < n_curves; ++i) {
        const Curve* c;
        if (GX_ERROR_code_t e = CurveArg(curves[i], c)) return call.Fail(e, curves[i]);
        double a = intervals[i].value[0], b = intervals[i].value[1];
        if (!Finite(a) || !Finite(b) || !(a < b)) return call.Fail(GX_ERROR_bad_value, curves[i]);
        if (c->cls == GX_CLASS_circle || c->cls == GX_CLASS_ellipse) {
            // Circles and ellipses may start anywhere but cover at most one full turn. Lines have
            // no limit here, and other curves must stay inside their own interval.
            if (b - a > kTwoPi + 1e-9) return call.Fail(GX_ERROR_bad_value, curves[i]);
        } else if (c->cls != GX_CLASS_line) {
            GX_INTERVAL_t r = c->Interval();
            if (a < r.value[0] - 1e-9 || b > r.value[1] + 1e-9) return call.Fail(GX_ERROR_bad_value, curves[i]);
        }
    }
    int partition = S().currentPartition;
    BodyBuilder b(GX_BODY_type_wire, partition);
    std::vector<std::pair<Vec, int>> ends; // position, vertex
    // Joins an end to the first earlier vertex within tol and makes a new one otherwise. Distances
    // are measured to the position that made the vertex, so joins do not chain: ends at 0, 0.6 tol
    // and 1.2 tol, met in this order, give two vertices. A full circle gets the same vertex at
    // both ends.
    auto vertexAt = [&](const Vec& p) {
        for (auto& [q, v] : ends)
            if (Length(q - p) <= tol) return v;
        int v = b.AddVertex(NewPoint(p, partition));
        ends.emplace_back(p, v);
        return v;
    };
    std::vector<int> edges, index;
    for (int i = 0; i < n_curves; ++i) {
        const Curve* c = As<Curve>(curves[i]);
        double a = intervals[i].value[0], t1 = intervals[i].value[1];
        Vec p0, p1;
        c->Eval(a, p0, nullptr);
        c->Eval(t1, p1, nullptr);
        int v0 = vertexAt(p0), v1 = vertexAt(p1);
        // The edge takes a copy of the curve in the current partition, so the given curve stays
        // free and may be used again in the list.
        edges.push_back(b.AddEdge(CopyCurve(*c, partition), a, t1, v0, v1, true));
        index.push_back(i);
    }
    // Must come before the search below, which follows the edge tags and needs them to be valid.
    if (!b.ok()) return call.Fail(GX_ERROR_memory_full);
    if (!o.allow_disjoint) {
        // All edges must hang together through their vertices.
        std::set<int> reached{As<Edge>(edges[0])->v[0]};
        for (bool grew = true; grew;) {
            grew = false;
            for (int e : edges) {
                auto* edge = As<Edge>(e);
                if (reached.count(edge->v[0]) != reached.count(edge->v[1])) {
                    reached.insert(edge->v[0]);
                    reached.insert(edge->v[1]);
                    grew = true;
                }
            }
        }
        // Looking at one end is enough: once the search has stopped, both ends of an edge are
        // reached or neither is.
        for (int e : edges)
            if (!reached.count(As<Edge>(e)->v[0])) {
                b.Abandon();
                return call.Fail(GX_ERROR_bad_value);
            }
    }
    int n1, n2;
    Arrays arrays;
    // Each array is made only on request, while the edge count is returned in any case. Counts go
    // to local variables, so a failure leaves the caller's count at 0.
    if (o.want_indices) arrays.Add(index, &n1, edge_index);
    if (o.want_edges) arrays.Add(edges, &n2, new_edges);
    if (GX_ERROR_code_t e = arrays.Done()) {
        // Without its arrays the caller gets no body either; it is removed, and the tag stays 0
        // because it is written last.
        b.Abandon();
        return call.Fail(e);
    }
    *n_new_edges = int(edges.size());
    *body = b.tag();
    return 0;
}

// The first loop decides whether every entity may go, and only then does the second erase. One bad
// entry therefore leaves everything in place.
GX_ERROR_code_t GX_ENTITY_delete(int n_entities, const GX_ENTITY_t* entities)
{
    GX_ENTER("GX_ENTITY_delete");
    if (n_entities < 0) return call.Fail(GX_ERROR_bad_value);
    if (n_entities > 0) GX_NEED(entities);
    std::set<int> seen;
    for (int i = 0; i < n_entities; ++i) {
        int tag = entities[i];
        Entity* e = Find(tag);
        int index;
        // A facet exists only as part of its mesh, so it is of the wrong class for deletion, not
        // an unknown tag.
        if (!e) return call.Fail(FindFacet(tag, index) ? GX_ERROR_wrong_class : GX_ERROR_bad_tag, tag);
        if (!seen.insert(tag).second) return call.Fail(GX_ERROR_bad_value, tag);
        if (e->cls == GX_CLASS_body || e->cls == GX_CLASS_transf || e->cls == GX_CLASS_attrib) continue;
        if (IsGeometry(e->cls)) {
            auto* owner = As<Body>(e->owner);
            // Geometry owned by a body may go only if it is listed in geoms. A surface or curve
            // that carries a face or an edge is refused as in use.
            bool construction = owner && std::count(owner->geoms.begin(), owner->geoms.end(), tag);
            if (e->owner && !construction) return call.Fail(GX_ERROR_in_use, tag);
            continue;
        }
        if (e->cls == GX_CLASS_attdef) {
            // Attributes still refer to the definition, so they must be deleted in an earlier
            // call.
            if (static_cast<Attdef*>(e)->uses > 0) return call.Fail(GX_ERROR_in_use, tag);
            continue;
        }
        return call.Fail(GX_ERROR_wrong_class, tag);
    }
    for (int i = 0; i < n_entities; ++i) {
        // Looked up again because erasing a body also takes its attributes and construction
        // geometry, which may stand later in the same list.
        Entity* e = Find(entities[i]);
        if (!e) continue; // went with an earlier one
        if (e->cls == GX_CLASS_body) {
            EraseBody(e->tag);
        } else {
            // The tag is taken out of the owner's list first, or the body would go on naming
            // geometry that no longer exists.
            if (auto* owner = As<Body>(e->owner); owner && IsGeometry(e->cls)) std::erase(owner->geoms, e->tag);
            Erase(e->tag);
        }
    }
    return 0;
}

}  // extern "C"
