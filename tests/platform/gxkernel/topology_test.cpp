// Bodies and their topology, wire and point bodies, deletion, attributes.

#include <cmath>

#include "KernelFixture.h"

using namespace kerneltest;

namespace {

// Checks bodies and the entities inside them: solid blocks, wire and point bodies, construction
// geometry, deletion and attributes. The fixture's helpers make lines, points and an attribute
// definition through the kernel calls and report failures with EXPECT, so a test goes on with a
// tag of 0 if creation fails. Tests walk from a body down to its parts, then compare classes,
// counts and tags. Refusals are checked by return code and, for wire bodies and deletion, by an
// unchanged total of entities.
class Topology : public KernelTest {
protected:
    // Makes a line in the plane z = 0 that starts at the first point and runs towards the second.
    // The two points must differ, because the direction is divided by their distance.
    GX_CURVE_t Line(double x0, double y0, double x1, double y1)
    {
        double dx = x1 - x0, dy = y1 - y0, l = std::sqrt(dx * dx + dy * dy);
        // A unit direction makes the curve parameter a distance from the start. Line(5, 5, 6, 5)
        // has length 1 and direction (1, 0, 0), so the interval 0 to 1 covers it exactly.
        GX_LINE_sf_t sf{{{{x0, y0, 0}}, {{dx / l, dy / l, 0}}}};
        GX_LINE_t line = 0;
        EXPECT_EQ(GX_LINE_create(&sf, &line), 0);
        return line;
    }
    GX_POINT_t Point(double x)
    {
        GX_POINT_sf_t sf{{{x, 0, 0}}};
        GX_POINT_t p = 0;
        EXPECT_EQ(GX_POINT_create(&sf, &p), 0);
        return p;
    }
    int ClassOf(GX_TAG_t t)
    {
        int cls = 0;
        EXPECT_EQ(GX_ENTITY_ask_class(t, &cls), 0);
        return cls;
    }
    // Can be asked about a deleted tag: the query itself still succeeds and answers false, which
    // the deletion tests depend on.
    bool Alive(GX_TAG_t t)
    {
        GX_logical_t is = 0;
        EXPECT_EQ(GX_ENTITY_is(t, &is), 0);
        return is;
    }
    // The kernel attribute definitions of the frame's shared functions.
    GX_ATTDEF_t DrawStyle()
    {
        // The kinds of entity that may own the attribute. An edge qualifies through 5002; a body
        // is not among them, which the attribute test uses for its refusal.
        const int owners[] = {5002, 2501, 5001};
        // Types and names run in parallel and fix the field numbers: field 0 is "style" and holds
        // a string, field 1 is "width" and holds doubles.
        const int types[] = {5903, 5902};
        const char* names[] = {"style", "width"};
        GX_ATTDEF_sf_t sf{"TRANSLATOR/DRAW_STYLE", 5806, 3, owners, 2, types, names, 0};
        GX_ATTDEF_t d = 0;
        EXPECT_EQ(GX_ATTDEF_create_2(&sf, &d), 0);
        return d;
    }
};

}  // namespace

TEST_F(Topology, BlockHasTheTopologyOfABox)
{
    GX_BODY_t b = Block(0.01, 0.02, 0.03);
    EXPECT_EQ(ClassOf(b), GX_CLASS_body);
    // One counter serves all the queries, so each array must be taken before the next query
    // overwrites the count.
    int n = 0;
    GX_REGION_t* regions = nullptr;
    ASSERT_EQ(GX_BODY_ask_regions(b, &n, &regions), 0);
    std::vector<int> r = Take(n, regions);
    ASSERT_EQ(r.size(), 1u);
    GX_SHELL_t* shells = nullptr;
    ASSERT_EQ(GX_REGION_ask_shells(r[0], &n, &shells), 0);
    std::vector<int> s = Take(n, shells);
    ASSERT_EQ(s.size(), 1u);
    GX_FACE_t* faces = nullptr;
    ASSERT_EQ(GX_SHELL_ask_faces(s[0], &n, &faces), 0);
    // The vectors are compared element by element, so the shell must list the same faces as the
    // body and in the same order.
    EXPECT_EQ(Take(n, faces), Faces(b));

    std::vector<int> faceList = Faces(b), edges = Edges(b), vertices = Vertices(b);
    // The counts agree with Euler's formula for a box: 8 vertices - 12 edges + 6 faces = 2.
    ASSERT_EQ(faceList.size(), 6u);
    ASSERT_EQ(edges.size(), 12u);
    ASSERT_EQ(vertices.size(), 8u);
    for (int f : faceList) {
        EXPECT_EQ(ClassOf(f), GX_CLASS_face);
        GX_SURF_t surf = 0;
        EXPECT_EQ(GX_FACE_ask_surf(f, &surf), 0);
        EXPECT_EQ(ClassOf(surf), GX_CLASS_plane);
        GX_LOOP_t* loops = nullptr;
        ASSERT_EQ(GX_FACE_ask_loops(f, &n, &loops), 0);
        std::vector<int> l = Take(n, loops);
        ASSERT_EQ(l.size(), 1u);
        GX_EDGE_t* loopEdges = nullptr;
        ASSERT_EQ(GX_LOOP_ask_edges(l[0], &n, &loopEdges), 0);
        // Four edges on each of six faces make 24 uses, so each of the 12 edges is met twice.
        EXPECT_EQ(Take(n, loopEdges).size(), 4u);
    }
    // Each edge a line between its two vertices over [0, its length].
    for (int e : edges) {
        GX_CURVE_t curve = 0;
        GX_INTERVAL_t i{};
        GX_VERTEX_t ends[2];
        ASSERT_EQ(GX_EDGE_ask_curve(e, &curve), 0);
        ASSERT_EQ(GX_EDGE_find_interval(e, &i), 0);
        ASSERT_EQ(GX_EDGE_ask_vertices(e, ends), 0);
        EXPECT_EQ(ClassOf(curve), GX_CLASS_line);
        EXPECT_EQ(i.value[0], 0.0);
        GX_VECTOR_t at[2];
        GX_POINT_t p = 0;
        GX_POINT_sf_t end{};
        // Evaluating at the upper end of the interval must land on the second vertex, so this
        // checks edge direction as well as length. Only at[0], the position, is read.
        ASSERT_EQ(GX_CURVE_eval(curve, i.value[1], 0, at), 0);
        ASSERT_EQ(GX_VERTEX_ask_point(ends[1], &p), 0);
        ASSERT_EQ(GX_POINT_ask(p, &end), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(at[0].coord[k], end.position.coord[k], 1e-15);
        GX_BODY_t owner = 0;
        EXPECT_EQ(GX_TOPOL_ask_body(e, &owner), 0);
        EXPECT_EQ(owner, b);
    }
    // A block with a zero side is refused. The call is given b as its output, so b should not be
    // used after this.
    EXPECT_EQ(GX_BODY_create_solid_block(0, 1, 1, nullptr, &b), GX_ERROR_bad_value);
}

TEST_F(Topology, WireBodiesFromCurvesShareTheirMeetingVertices)
{
    // The first line ends at (1, 0), where the second starts; the third touches neither.
    GX_CURVE_t curves[] = {Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(5, 5, 6, 5)};
    GX_INTERVAL_t intervals[] = {{{0, 1}}, {{0, 1}}, {{0, 1}}};
    GX_CURVE_make_wire_body_o_t o{3, 1e-6, 1, 0, 0, 1, 1, GX_wire_body_keep_curves};
    GX_BODY_t wire = 0;
    int n = 0, *index = nullptr;
    GX_EDGE_t* edges = nullptr;
    ASSERT_EQ(GX_CURVE_make_wire_body_2(3, curves, intervals, &o, &wire, &n, &index, &edges), 0);
    EXPECT_EQ(Take(n, index), (std::vector<int>{0, 1, 2}));
    std::vector<int> made = Take(n, edges);
    EXPECT_EQ(made, Edges(wire));
    // Three edges have six ends, and the one meeting point is shared, which leaves five vertices.
    EXPECT_EQ(Vertices(wire).size(), 5u);
    int type = 0;
    EXPECT_EQ(GX_BODY_ask_type(wire, &type), 0);
    EXPECT_EQ(type, GX_BODY_type_wire);
    GX_CURVE_t own = 0;
    EXPECT_EQ(GX_EDGE_ask_curve(made[0], &own), 0);
    EXPECT_NE(own, curves[0]) << "the body has its own copy";
    EXPECT_TRUE(Alive(curves[0]));

    // Joined only where they meet, unless disjoint pieces are allowed.
    o.allow_disjoint = 0;
    int before = GX_TEST_ask_n_entities();
    // Only allow_disjoint has changed, so the third line is now enough to refuse the whole call.
    // The entity count must not move, even though the first two lines could have been joined.
    EXPECT_EQ(GX_CURVE_make_wire_body_2(3, curves, intervals, &o, &wire, &n, &index, &edges), GX_ERROR_bad_value);
    EXPECT_EQ(GX_TEST_ask_n_entities(), before);
    // Lower and upper bound are equal, so the interval has no length.
    GX_INTERVAL_t empty[] = {{{1, 1}}};
    EXPECT_EQ(GX_CURVE_make_wire_body_2(1, curves, empty, &o, &wire, &n, &index, &edges), GX_ERROR_bad_value);
    GX_BODY_t block = Block();
    // Tags of all classes share one integer type, so the compiler accepts a body where a curve
    // belongs; the class check happens at run time.
    EXPECT_EQ(GX_CURVE_make_wire_body_2(1, &block, intervals, &o, &wire, &n, &index, &edges), GX_ERROR_wrong_class);
}

TEST_F(Topology, PointBodiesWithConstructionGeometry)
{
    GX_POINT_t first = Point(0.01), second = Point(0.02);
    GX_BODY_t body = 0;
    ASSERT_EQ(GX_POINT_make_minimum_body(first, &body), 0);
    int type = 0;
    EXPECT_EQ(GX_BODY_ask_type(body, &type), 0);
    EXPECT_EQ(type, GX_BODY_type_point);
    std::vector<int> v = Vertices(body);
    ASSERT_EQ(v.size(), 1u);
    GX_POINT_t p = 0;
    EXPECT_EQ(GX_VERTEX_ask_point(v[0], &p), 0);
    // The body takes the given point itself, with the same tag, whereas a wire body copies its
    // curves. That is why first cannot serve a second body below.
    EXPECT_EQ(p, first);
    GX_CURVE_t curve = Line(0, 0, 1, 0);
    GX_GEOM_t add[] = {second, curve};
    ASSERT_EQ(GX_PART_add_geoms(body, 2, add), 0);
    int n = 0;
    GX_GEOM_t* geoms = nullptr;
    ASSERT_EQ(GX_PART_ask_geoms(body, &n, &geoms), 0);
    // The added geometry is listed in the order it was given, and the point used by the vertex is
    // not in the list.
    EXPECT_EQ(Take(n, geoms), (std::vector<int>{second, curve}));
    // Geometry in use cannot be added again or used for another body.
    EXPECT_EQ(GX_PART_add_geoms(body, 1, &second), GX_ERROR_in_use);
    GX_BODY_t other = 0;
    EXPECT_EQ(GX_POINT_make_minimum_body(first, &other), GX_ERROR_in_use);
    EXPECT_EQ(GX_PART_add_geoms(body, 1, &body), GX_ERROR_wrong_class);
}

TEST_F(Topology, DeletionTakesAllOrNothing)
{
    GX_BODY_t block = Block();
    std::vector<int> faces = Faces(block);
    GX_CURVE_t curve = 0;
    ASSERT_EQ(GX_EDGE_ask_curve(Edges(block)[0], &curve), 0);
    GX_CURVE_t loose = Line(0, 0, 1, 0);
    int before = GX_TEST_ask_n_entities();
    // Each list begins with loose, which could be deleted alone. An unchanged count therefore
    // shows that the whole list is checked before anything goes: a face inside a body, a curve in
    // use, a repeated tag and an unknown tag.
    struct Case {
        std::vector<int> tags;
        GX_ERROR_code_t code;
    } refused[] = {{{loose, faces[0]}, GX_ERROR_wrong_class},
                   {{loose, curve}, GX_ERROR_in_use},
                   {{loose, loose}, GX_ERROR_bad_value},
                   {{loose, 777777}, GX_ERROR_bad_tag}};
    for (const Case& c : refused) {
        EXPECT_EQ(GX_ENTITY_delete(int(c.tags.size()), c.tags.data()), c.code);
        EXPECT_EQ(GX_TEST_ask_n_entities(), before);
    }
    // A body goes with everything it holds.
    GX_BODY_t both[] = {block, loose};
    ASSERT_EQ(GX_ENTITY_delete(2, both), 0);
    EXPECT_FALSE(Alive(block));
    EXPECT_FALSE(Alive(faces[3]));
    EXPECT_FALSE(Alive(curve));
    // The 61 are 1 body, 1 region, 1 shell, 6 faces, 6 loops, 12 edges and 8 vertices, which is
    // 35, plus 6 planes, 12 lines and 8 points, which is 26.
    EXPECT_EQ(GX_TEST_ask_n_entities(), before - 62) << "61 of the block, the line";
}

TEST_F(Topology, AttributeDefinitionsAndAttributes)
{
    GX_ATTDEF_t style = DrawStyle();
    GX_ATTDEF_t found = 0;
    ASSERT_EQ(GX_ATTDEF_find("TRANSLATOR/DRAW_STYLE", &found), 0);
    EXPECT_EQ(found, style);
    EXPECT_EQ(ClassOf(style), GX_CLASS_attdef);
    // An unknown name is not an error: the call succeeds and gives the tag 0.
    ASSERT_EQ(GX_ATTDEF_find("NO/SUCH", &found), 0);
    EXPECT_EQ(found, 0);
    for (const char* system :
         {"QDM/TYSA_COLOUR", "QDM/TYSA_TRANSLUCENCY", "QDM/TYSA_COLOUR_2", "QDM/TYSA_TRANSLUCENCY_2"}) {
        ASSERT_EQ(GX_ATTDEF_find(system, &found), 0);
        EXPECT_NE(found, 0) << system;
    }
    GX_ATTDEF_t again = 0;
    const int owners[] = {5002};
    const int types[] = {5901};
    // The owners and types differ from the first definition, so the name alone decides the clash.
    GX_ATTDEF_sf_t same{"TRANSLATOR/DRAW_STYLE", 5806, 1, owners, 1, types, nullptr, 0};
    EXPECT_EQ(GX_ATTDEF_create_2(&same, &again), GX_ERROR_name_in_use);

    GX_BODY_t block = Block();
    GX_EDGE_t edge = Edges(block)[0];
    GX_logical_t may = 0;
    EXPECT_EQ(GX_ENTITY_may_own_attdef(edge, style, &may), 0);
    EXPECT_TRUE(may);
    EXPECT_EQ(GX_ENTITY_may_own_attdef(block, style, &may), 0);
    EXPECT_FALSE(may);
    GX_ATTRIB_t a = 0;
    // Creation enforces the same rule that GX_ENTITY_may_own_attdef has just reported for the
    // body.
    EXPECT_EQ(GX_ATTRIB_create_empty(block, style, &a), GX_ERROR_wrong_class);
    ASSERT_EQ(GX_ATTRIB_create_empty(edge, style, &a), 0);
    ASSERT_EQ(GX_ATTRIB_set_string(a, 0, "dashed"), 0);
    const double width = 0.5;
    // Written by name and read back below by field number 1, which shows that both ways reach the
    // same field.
    ASSERT_EQ(GX_ATTRIB_set_named_doubles(a, "width", 1, &width), 0);
    GX_ATTRIB_t first = 0;
    ASSERT_EQ(GX_ENTITY_ask_first_attrib(edge, style, &first), 0);
    EXPECT_EQ(first, a);
    char* text = nullptr;
    ASSERT_EQ(GX_ATTRIB_ask_string(a, 0, &text), 0);
    EXPECT_STREQ(text, "dashed");
    GX_MEMORY_free(text);
    double w = 0;
    EXPECT_EQ(GX_ATTRIB_ask_nth_double(a, 1, 0, &w), 0);
    EXPECT_EQ(w, 0.5);
    int count = 0;
    EXPECT_EQ(GX_ATTRIB_ask_n_values(a, 1, &count), 0);
    EXPECT_EQ(count, 1);

    // Wrong field, wrong type, missing value, missing name.
    int i = 0;
    // The field exists but holds one value, so position 1 is a bad value. Asking the double field
    // for an int, or naming field 2 of a two-field definition, is a bad field instead.
    EXPECT_EQ(GX_ATTRIB_ask_nth_double(a, 1, 1, &w), GX_ERROR_bad_value);
    EXPECT_EQ(GX_ATTRIB_ask_nth_int(a, 1, 0, &i), GX_ERROR_bad_field);
    EXPECT_EQ(GX_ATTRIB_ask_nth_double(a, 2, 0, &w), GX_ERROR_bad_field);
    EXPECT_EQ(GX_ATTRIB_set_named_doubles(a, "height", 1, &width), GX_ERROR_bad_field);
    EXPECT_EQ(GX_ATTRIB_set_string(a, 1, "x"), GX_ERROR_bad_field);
    EXPECT_EQ(GX_ATTRIB_ask_string(a, 0, nullptr), GX_ERROR_null_argument);
    EXPECT_EQ(GX_ENTITY_ask_first_attrib(edge, 555555, &first), GX_ERROR_bad_tag);

    // The older form has no field names.
    const int idOwners[] = {5004, 5002};
    const int idTypes[] = {5901};
    GX_ATTDEF_t id = 0;
    ASSERT_EQ(GX_ATTDEF_create("XT_ENTITY_ID", 5806, 2, idOwners, 1, idTypes, &id), 0);
    GX_ATTRIB_t idAttrib = 0;
    ASSERT_EQ(GX_ATTRIB_create_empty(edge, id, &idAttrib), 0);
    const int value = 17;
    ASSERT_EQ(GX_ATTRIB_set_ints(idAttrib, 0, 1, &value), 0);
    int got = 0;
    EXPECT_EQ(GX_ATTRIB_ask_nth_int(idAttrib, 0, 0, &got), 0);
    EXPECT_EQ(got, 17);
    int n = 0;
    GX_ATTRIB_t* all = nullptr;
    // A definition of 0 asks for attributes of all definitions; they come back in the order they
    // were created.
    ASSERT_EQ(GX_ENTITY_ask_attribs(edge, 0, &n, &all), 0);
    EXPECT_EQ(Take(n, all), (std::vector<int>{a, idAttrib}));

    // A definition goes only when nothing uses it; attributes go with their owner.
    EXPECT_EQ(GX_ENTITY_delete(1, &style), GX_ERROR_in_use);
    // Deleting the block takes its edge and so the attribute on it. Only after that does the
    // definition have no user, and the delete refused above succeeds.
    ASSERT_EQ(GX_ENTITY_delete(1, &block), 0);
    EXPECT_FALSE(Alive(a));
    EXPECT_EQ(GX_ENTITY_delete(1, &style), 0);
    ASSERT_EQ(GX_ATTDEF_find("TRANSLATOR/DRAW_STYLE", &found), 0);
    EXPECT_EQ(found, 0);

    const int badTypes[] = {5999};
    // Valid owners and class with an unknown field type; badClass below reverses this, with valid
    // types and an unknown class.
    GX_ATTDEF_sf_t bad{"BAD", 5806, 1, owners, 1, badTypes, nullptr, 0};
    EXPECT_EQ(GX_ATTDEF_create_2(&bad, &again), GX_ERROR_bad_value);
    GX_ATTDEF_sf_t badClass{"BAD", 5900, 1, owners, 1, types, nullptr, 0};
    EXPECT_EQ(GX_ATTDEF_create_2(&badClass, &again), GX_ERROR_bad_value);
}
