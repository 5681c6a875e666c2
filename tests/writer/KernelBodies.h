#pragma once

// Kernel bodies made for tests and examples, with the attributes the writer reads,
// and their transmit text (the body of an XT file).

#include <array>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"

namespace kernelbodies {

// A kernel session of its own, its file callbacks JT core's in-memory ones; the
// kernel is reset before and after.
class Session {
public:
    Session()
    {
        GX_TEST_reset();
        GX_SESSION_frustrum_t record{};
        JtFrustrumStore::fill(record);
        GX_SESSION_register_frustrum(&record);
        GX_SESSION_start(nullptr);
    }
    ~Session() { GX_TEST_reset(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

// The kernel's text of the bodies: what an XT file holds after its header.
inline std::string Transmit(const std::vector<GX_BODY_t>& bodies)
{
    static int counter = 0;
    std::string key = "test-bodies-" + std::to_string(++counter);
    GX_PART_transmit_o_t options{GX_format_text};
    if (GX_PART_transmit(int(bodies.size()), bodies.data(), key.c_str(), &options) != GX_ERROR_no_errors) return {};
    std::vector<char> bytes;
    JtFrustrumStore::take(key, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// ---- attributes the writer reads

inline GX_ATTDEF_t Definition(const char* name, std::vector<GX_CLASS_t> owners, std::vector<int> types)
{
    GX_ATTDEF_t def = 0;
    if (GX_ATTDEF_find(name, &def) == 0 && def) return def;
    GX_ATTDEF_create(name, GX_ATTDEF_class_06, int(owners.size()), owners.data(), int(types.size()), types.data(), &def);
    return def;
}

inline GX_ATTRIB_t Attribute(GX_ENTITY_t entity, GX_ATTDEF_t def)
{
    GX_ATTRIB_t a = 0;
    GX_ATTRIB_create_empty(entity, def, &a);
    return a;
}

inline void Colour(GX_ENTITY_t entity, double r, double g, double b, const char* name = "QDM/TYSA_COLOUR")
{
    GX_ATTDEF_t def = 0;
    GX_ATTDEF_find(name, &def);
    const double rgb[3] = {r, g, b};
    GX_ATTRIB_set_doubles(Attribute(entity, def), 0, 3, rgb);
}

inline void Translucency(GX_ENTITY_t entity, double t, const char* name = "QDM/TYSA_TRANSLUCENCY")
{
    GX_ATTDEF_t def = 0;
    GX_ATTDEF_find(name, &def);
    GX_ATTRIB_set_doubles(Attribute(entity, def), 0, 1, &t);
}

// The definitions the adapter makes are made here the same way, so that files
// received in its session join them.
inline void FaceGroup(GX_ENTITY_t face, int id)
{
    GX_ATTDEF_t def = Definition("TRANSLATOR/FGID", {GX_CLASS_face, GX_CLASS_edge, GX_CLASS_point, GX_CLASS_vertex},
                                 {GX_ATTRIB_field_int});
    GX_ATTRIB_set_ints(Attribute(face, def), 0, 1, &id);
}

// Width < 0: no width.
inline void DrawStyle(GX_ENTITY_t edge, const char* style, double width)
{
    GX_ATTDEF_t def = Definition("TRANSLATOR/DRAW_STYLE", {GX_CLASS_edge, GX_CLASS_point, GX_CLASS_vertex},
                                 {GX_ATTRIB_field_string, GX_ATTRIB_field_real});
    GX_ATTRIB_t a = Attribute(edge, def);
    if (style) GX_ATTRIB_set_string(a, 0, style);
    if (width >= 0) GX_ATTRIB_set_doubles(a, 1, 1, &width);
}

inline void Visibility(GX_ENTITY_t edge, int visible)
{
    GX_ATTDEF_t def =
        Definition("TRANSLATOR/VISIBILITY", {GX_CLASS_edge, GX_CLASS_point, GX_CLASS_vertex}, {GX_ATTRIB_field_int});
    GX_ATTRIB_set_ints(Attribute(edge, def), 0, 1, &visible);
}

inline void EntityId(GX_ENTITY_t edge, int id)
{
    GX_ATTDEF_t def = Definition("XT_ENTITY_ID", {GX_CLASS_edge}, {GX_ATTRIB_field_int});
    GX_ATTRIB_set_ints(Attribute(edge, def), 0, 1, &id);
}

// ---- bodies

inline std::vector<GX_TAG_t> Take(int n, GX_TAG_t* tags)
{
    std::vector<GX_TAG_t> out;
    for (int i = 0; tags && i < n; ++i) out.push_back(tags[i]);
    GX_MEMORY_free(tags);
    return out;
}

inline std::vector<GX_FACE_t> Faces(GX_BODY_t body)
{
    int n = 0;
    GX_FACE_t* faces = nullptr;
    GX_BODY_ask_faces(body, &n, &faces);
    return Take(n, faces);
}

inline std::vector<GX_EDGE_t> Edges(GX_BODY_t body)
{
    int n = 0;
    GX_EDGE_t* edges = nullptr;
    GX_BODY_ask_edges(body, &n, &edges);
    return Take(n, edges);
}

inline GX_BODY_t Block(double x, double y, double z)
{
    GX_BODY_t body = 0;
    GX_BODY_create_solid_block(x, y, z, nullptr, &body);
    return body;
}

// A sheet body of one mesh face: the triangles (three vertex indices each) over the
// positions (metres).
struct MeshData {
    std::vector<double> positions;
    std::vector<int> triangles;
    size_t next = 0;
};

inline void SupplyTriangles(void* context, GX_MESH_facet_data_t* record, int* status)
{
    auto* m = static_cast<MeshData*>(context);
    static thread_local GX_MESH_strip_block_t block;
    size_t triangles = m->triangles.size() / 3;
    block = {};
    block.first_block = m->next == 0;
    if (block.first_block) {
        block.n_vertices = int(m->positions.size() / 3);
        block.positions = m->positions.data();
    }
    block.n_indices = 3;
    block.indices = m->triangles.data() + 3 * m->next;
    record->tag = GX_MESH_strip_block_tag;
    record->data = &block;
    ++m->next;
    *status = m->next < triangles ? GX_MESH_facets_continue : GX_MESH_facets_stop;
}

inline GX_BODY_t MeshBody(std::vector<double> positions, std::vector<int> triangles)
{
    MeshData data{std::move(positions), std::move(triangles), 0};
    GX_MESH_create_from_facets_o_t options{2, nullptr, GX_MESH_data_strip_blocks};
    GX_MESH_t mesh = 0;
    if (GX_MESH_create_from_facets(SupplyTriangles, &data, &options, &mesh) != 0) return 0;
    GX_MESH_make_bodies_o_t make{1, 0.0, 0, GX_BODY_type_sheet};
    int n = 0;
    GX_BODY_t* bodies = nullptr;
    if (GX_MESH_make_bodies(mesh, &make, &n, &bodies) != 0) return 0;
    std::vector<GX_BODY_t> made = Take(n, bodies);
    return made.empty() ? 0 : made[0];
}

// Mesh bodies that share edges sewn into one body of several faces, in their order.
inline GX_BODY_t Sew(std::vector<GX_BODY_t> bodies)
{
    GX_BODY_sew_bodies_o_t o{8, 1, 1, 0, GX_sew_type_shared_edges, GX_sew_faces_keep, 1, nullptr,
                             GX_sew_result_bodies, GX_sew_check_yes, GX_sew_orient_keep, GX_sew_tolerant_no};
    int nSewn = 0, nUnsewn = 0, nProblems = 0;
    GX_BODY_t *sewn = nullptr, *unsewn = nullptr;
    GX_BODY_sew_problem_t* problems = nullptr;
    GX_BODY_sew_bodies(int(bodies.size()), bodies.data(), 1e-6, &o, &nSewn, &sewn, &nUnsewn, &unsewn, &nProblems,
                       &problems);
    std::vector<GX_BODY_t> joined = Take(nSewn, sewn);
    GX_MEMORY_free(unsewn);
    GX_MEMORY_free(problems);
    return joined.empty() ? 0 : joined[0];
}

inline GX_CURVE_t Polyline(const std::vector<std::array<double, 3>>& points)
{
    std::vector<GX_VECTOR_t> positions;
    for (const auto& p : points) positions.push_back({{p[0], p[1], p[2]}});
    GX_PLINE_t pline = 0;
    GX_PLINE_create(int(positions.size()), positions.data(), 0, 0.0, &pline);
    return pline;
}

inline GX_CURVE_t Line(std::array<double, 3> origin, std::array<double, 3> direction)
{
    GX_LINE_sf_t sf{};
    sf.basis_set.location = {{origin[0], origin[1], origin[2]}};
    sf.basis_set.axis = {{direction[0], direction[1], direction[2]}};
    GX_LINE_t line = 0;
    GX_LINE_create(&sf, &line);
    return line;
}

// Non-rational: three values per vertex.
inline GX_CURVE_t BCurve(int degree, std::vector<double> vertices, std::vector<double> knots, std::vector<int> mults)
{
    GX_BCURVE_sf_t sf{};
    sf.degree = degree;
    sf.n_vertices = int(vertices.size() / 3);
    sf.vertex_dim = 3;
    sf.vertex = vertices.data();
    sf.n_knots = int(knots.size());
    sf.knot = knots.data();
    sf.knot_mult = mults.data();
    GX_BCURVE_t curve = 0;
    GX_BCURVE_create(&sf, &curve);
    return curve;
}

// A wire body of one edge per curve over the given intervals (the curve's own when
// none is given); its edges in the curves' order.
inline GX_BODY_t WireBody(const std::vector<GX_CURVE_t>& curves, std::vector<GX_INTERVAL_t> intervals = {})
{
    for (size_t i = intervals.size(); i < curves.size(); ++i) {
        GX_INTERVAL_t range{};
        GX_CURVE_ask_interval(curves[i], &range);
        intervals.push_back(range);
    }
    GX_CURVE_make_wire_body_o_t o{3, 1e-6, 1, 0, 0, 1, 1, GX_wire_body_keep_curves};
    GX_BODY_t body = 0;
    int n = 0;
    int* index = nullptr;
    GX_EDGE_t* edges = nullptr;
    GX_CURVE_make_wire_body_2(int(curves.size()), curves.data(), intervals.data(), &o, &body, &n, &index, &edges);
    GX_MEMORY_free(index);
    GX_MEMORY_free(edges);
    GX_ENTITY_delete(int(curves.size()), curves.data());
    return body;
}

// A point body: its vertex at the first point, the others as construction points.
inline GX_BODY_t PointBody(const std::vector<std::array<double, 3>>& points)
{
    std::vector<GX_POINT_t> tags;
    for (const auto& p : points) {
        GX_POINT_sf_t sf{{{p[0], p[1], p[2]}}};
        GX_POINT_t t = 0;
        GX_POINT_create(&sf, &t);
        tags.push_back(t);
    }
    GX_BODY_t body = 0;
    GX_POINT_make_minimum_body(tags[0], &body);
    if (tags.size() > 1) GX_PART_add_geoms(body, int(tags.size() - 1), tags.data() + 1);
    return body;
}

}  // namespace kernelbodies
