// Meshes from supplied facets, their repair and splitting, mesh bodies, facet
// walks, sewing and mass properties.

#include <cmath>

#include "KernelFixture.h"

using namespace kerneltest;

namespace {

// A strip of n facets along x, starting at x0: vertices (x, 0) and (x, 1).
Strips Ribbon(int n, double x0)
{
    Strips s;
    std::vector<int> strip;
    // Each step adds a column of two vertices, and n facets need n + 2 of them. For n = 2 the loop
    // makes 2 columns and 4 vertices; for n = 3 it makes 3 columns and 6 vertices, one more than
    // the strip uses.
    for (int i = 0; i <= n / 2 + n % 2; ++i)
        for (double y : {0.0, 1.0}) {
            strip.push_back(int(s.positions.size() / 3));
            s.positions.insert(s.positions.end(), {x0 + i, y, 0});
        }
    // Cuts the spare index that an odd n leaves: n = 3 keeps 5 of 6 indices, so the strip ends
    // after its third facet. The sixth vertex stays in the list unused.
    strip.resize(size_t(n + 2));
    s.strips.push_back(strip);
    return s;
}

// Several pieces in one vertex list: each ribbon its own strip.
Strips Pieces(const std::vector<int>& sizes)
{
    Strips all;
    double x = 0;
    for (int n : sizes) {
        Strips r = Ribbon(n, x);
        // Must be read before the insert below, since it is the number of vertices already present
        // and so the offset for this ribbon's indices.
        int base = int(all.positions.size() / 3);
        all.positions.insert(all.positions.end(), r.positions.begin(), r.positions.end());
        for (int& i : r.strips[0]) i += base;
        all.strips.push_back(r.strips[0]);
        // A ribbon of n facets is only about n / 2 long, so the next one starts well clear of it
        // and welding cannot join them. After 1000 facets (length 500) the next ribbon starts at
        // 1010.
        x += n + 10;
    }
    return all;
}

// Context of the Collect callback. Both lists grow by three entries per facet, in walk order, so
// facet k has its corners at 3k to 3k + 2. stopAfter counts facets; -1 matches no count, so the
// walk runs to its end.
struct Collected {
    std::vector<GX_VECTOR_t> positions, normals;
    int stopAfter = -1;
};

// Facet callback for GX_MESH_do_for_all_mfacets. It steers the walk only through status: a query
// that fails stops it before anything is stored, so a test sees too few positions or the walk's
// own error.
void Collect(GX_MFACET_t facet, void* context, int* status)
{
    auto* c = static_cast<Collected*>(context);
    GX_VECTOR_t p[3], n[3];
    GX_MFACET_ask_mvx_normals_o_t options{1};
    if (GX_MFACET_ask_positions(facet, p) || GX_MFACET_ask_mvx_normals(facet, &options, n)) {
        *status = GX_MESH_facets_stop;
        return;
    }
    // Stored before the stop check, so the facet that reaches the limit is still included: with
    // stopAfter = 4 the walk ends at 12 positions.
    c->positions.insert(c->positions.end(), p, p + 3);
    c->normals.insert(c->normals.end(), n, n + 3);
    *status = c->stopAfter == int(c->positions.size() / 3) ? GX_MESH_facets_stop : GX_MESH_facets_continue;
}

class MeshTest : public KernelTest {
protected:
    // Starts from -1 so that a call that fails without writing n cannot pass for an empty mesh.
    int FacetsOf(GX_MESH_t m)
    {
        int n = -1;
        EXPECT_EQ(GX_MESH_ask_n_mfacets(m, &n), 0);
        return n;
    }
    struct Fix {
        int status = 0;
        std::vector<int> meshes;
        std::vector<GX_MESH_defect_t> defects;
    };
    // Runs the repair with one fixed set of options and copies the results into vectors. The
    // tolerances of 1e-8 in it are what the height and welding tests below are built around.
    Fix FixDefects(GX_MESH_t mesh)
    {
        // The reader's options.
        GX_MESH_fix_defects_o_t o{2, 0, 1e-8, 0, 1e-8, 0, 1e-8, 0, 1e-8, GX_MESH_repair_yes,
                                  GX_MESH_split_yes, GX_MESH_orient_keep, 0.2, GX_MESH_report_counts};
        Fix f;
        int n = 0;
        GX_MESH_t* meshes = nullptr;
        GX_MESH_defect_t* defects = nullptr;
        EXPECT_EQ(GX_MESH_fix_defects(mesh, &o, &f.status, &n, &meshes, &defects), 0);
        // One count n serves both arrays. The records are copied before their memory is freed; if
        // the call fails and writes nothing, n = 0 and the null pointer give an empty list.
        f.defects.assign(defects, defects + n);
        GX_MEMORY_free(defects);
        f.meshes = Take(n, meshes);
        return f;
    }
};

}  // namespace

TEST_F(MeshTest, FacetSupplyDeliversStripsBlockByBlock)
{
    // Two strips; the second alternates its orientation and holds a repeated corner and
    // a corner outside the vertex list, which give no facet.
    Strips s{{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {}, {{0, 1, 2}, {2, 1, 3, 3, -1}}};
    GX_MESH_t mesh = MakeMesh(s);
    int supplied = 0, released = 0;
    GX_TEST_ask_facet_blocks(&supplied, &released);
    // One block for each strip, and each block handed over is released again by the time the mesh
    // exists.
    EXPECT_EQ(supplied, 2);
    EXPECT_EQ(released, 2);
    // The first strip gives one facet. The second gives the triples (2, 1, 3), (1, 3, 3) and (3,
    // 3, -1), of which only the first has three different, existing corners.
    ASSERT_EQ(FacetsOf(mesh), 2);
    Collected c;
    ASSERT_EQ(GX_MESH_do_for_all_mfacets(mesh, Collect, &c), 0);
    ASSERT_EQ(c.positions.size(), 6u);
    EXPECT_EQ(c.positions[3].coord[0], 0.0); // (2, 1, 3) kept as given: the strip's first facet
    EXPECT_EQ(c.positions[4].coord[0], 1.0);
    // Without supplied normals each vertex has the mean of its facets' normals: here +z.
    for (const GX_VECTOR_t& n : c.normals) EXPECT_NEAR(n.coord[2], 1.0, 1e-12);

    Strips withNormals = Square();
    // Twelve numbers make four normals, all along -z, so a kept normal reads -1 in its third
    // coordinate.
    withNormals.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    Collected d;
    ASSERT_EQ(GX_MESH_do_for_all_mfacets(MakeMesh(withNormals), Collect, &d), 0);
    EXPECT_EQ(d.normals[0].coord[2], -1.0) << "supplied normals are kept";
}

// Feeds the mesh constructor one faulty supply after another and expects a distinct error for each
// kind of fault. The entity count taken up front is compared at the very end, so it covers all the
// refused calls together.
TEST_F(MeshTest, FacetSupplyProtocolFaults)
{
    GX_MESH_create_from_facets_o_t options{2, ReleaseBlock, GX_MESH_data_strip_blocks};
    GX_MESH_t mesh = 0;
    int entities = GX_TEST_ask_n_entities();
    // Nothing to deliver: the first call answers stop with no block.
    Strips none;
    EXPECT_EQ(GX_MESH_create_from_facets(Supply, &none, &options, &mesh), GX_ERROR_failed);
    EXPECT_EQ(mesh, 0);

    // Lambdas without captures convert to the plain function pointers the C interface takes.
    // Promising more without giving a block is a bad value, while the abort status below is
    // reported as stopped.
    auto moreWithoutBlock = [](void*, GX_MESH_facet_data_t*, int* status) { *status = GX_MESH_facets_continue; };
    EXPECT_EQ(GX_MESH_create_from_facets(moreWithoutBlock, nullptr, &options, &mesh), GX_ERROR_bad_value);
    auto aborts = [](void*, GX_MESH_facet_data_t*, int* status) { *status = GX_MESH_facets_abort; };
    EXPECT_EQ(GX_MESH_create_from_facets(aborts, nullptr, &options, &mesh), GX_ERROR_stopped);
    auto wrongTag = [](void*, GX_MESH_facet_data_t* record, int* status) {
        record->tag = 5;
        // A real block goes with the wrong tag, so that the release count below has something to
        // account for.
        record->data = new GX_MESH_strip_block_t{};
        *status = GX_MESH_facets_stop;
    };
    EXPECT_EQ(GX_MESH_create_from_facets(wrongTag, nullptr, &options, &mesh), GX_ERROR_bad_value);
    int supplied = 0, released = 0;
    GX_TEST_ask_facet_blocks(&supplied, &released);
    EXPECT_EQ(released, supplied) << "a refused block still goes back";

    // A later block that claims to be first, and vertices that are not finite.
    Strips twice = Square();
    twice.strips.push_back({0, 1, 2});
    // Supply has to run first, because it fills the data pointer that is written through next. The
    // mark is true for the first block; it is the second block, from the extra strip, that makes
    // it false.
    auto claimsFirst = [](void* context, GX_MESH_facet_data_t* record, int* status) {
        Supply(context, record, status);
        static_cast<GX_MESH_strip_block_t*>(record->data)->first_block = true;
    };
    EXPECT_EQ(GX_MESH_create_from_facets(claimsFirst, &twice, &options, &mesh), GX_ERROR_bad_value);
    Strips nan = Square();
    // Index 4 is the y coordinate of the second vertex, as positions are stored in threes.
    nan.positions[4] = NAN;
    EXPECT_EQ(GX_MESH_create_from_facets(Supply, &nan, &options, &mesh), GX_ERROR_bad_value);
    EXPECT_EQ(GX_MESH_create_from_facets(nullptr, nullptr, &options, &mesh), GX_ERROR_null_argument);
    EXPECT_EQ(GX_TEST_ask_n_entities(), entities) << "nothing half made survives";
}

TEST_F(MeshTest, FacetWalkStopsWhenTheCallbackSaysSo)
{
    GX_MESH_t mesh = MakeMesh(Ribbon(10, 0));
    Collected c;
    c.stopAfter = 4;
    // A stop asked for by the callback comes back as an error code, so callers must tell it apart
    // from a real failure.
    EXPECT_EQ(GX_MESH_do_for_all_mfacets(mesh, Collect, &c), GX_ERROR_stopped);
    EXPECT_EQ(c.positions.size(), 12u);
    EXPECT_EQ(GX_MESH_do_for_all_mfacets(mesh, nullptr, &c), GX_ERROR_null_argument);
    GX_VECTOR_t p[3];
    // The test relies on facet tags following the mesh's own tag. With 10 facets, mesh + 10 is
    // still a facet and mesh + 11 names nothing, whereas the mesh's tag exists but is of the wrong
    // class.
    EXPECT_EQ(GX_MFACET_ask_positions(mesh, p), GX_ERROR_wrong_class);
    EXPECT_EQ(GX_MFACET_ask_positions(mesh + 11, p), GX_ERROR_bad_tag);
    int cls = 0;
    EXPECT_EQ(GX_ENTITY_ask_class(mesh + 10, &cls), 0);
    EXPECT_EQ(cls, GX_CLASS_mfacet);
}

TEST_F(MeshTest, RepairSplitsIntoPiecesAndReportsTheStatus)
{
    // One piece without defects: the mesh itself comes back.
    GX_MESH_t whole = MakeMesh(Ribbon(6, 0));
    Fix f = FixDefects(whole);
    EXPECT_EQ(f.status, GX_MESH_fix_unchanged);
    EXPECT_EQ(f.meshes, std::vector<int>{whole});
    ASSERT_EQ(f.defects.size(), 1u);
    EXPECT_EQ(f.defects[0].n_defects, 0);
    // Six facets have 18 sides, and the 5 edges between neighbours use up two each: 18 - 10 = 8
    // open ones.
    EXPECT_EQ(f.defects[0].n_open_edges, 8);

    // Three pieces in one mesh: one mesh each, in the order of their first facets.
    f = FixDefects(MakeMesh(Pieces({1000, 40, 60})));
    EXPECT_EQ(f.status, GX_MESH_fix_split);
    ASSERT_EQ(f.meshes.size(), 3u);
    EXPECT_EQ(FacetsOf(f.meshes[0]), 1000);
    EXPECT_EQ(FacetsOf(f.meshes[1]), 40);
    EXPECT_EQ(FacetsOf(f.meshes[2]), 60);

    // A flat facet goes.
    Strips sliver = Ribbon(2, 0);
    // The new vertex lies midway between vertices 0 (0, 0) and 2 (1, 0), on the same line, so the
    // facet over the three has no area. The ribbon's two facets must be all that is left.
    sliver.positions.insert(sliver.positions.end(), {0.5, 0, 0});
    sliver.strips.push_back({0, 2, int(sliver.positions.size() / 3) - 1});
    f = FixDefects(MakeMesh(sliver));
    EXPECT_EQ(f.status, GX_MESH_fix_repaired);
    ASSERT_EQ(f.meshes.size(), 1u);
    EXPECT_EQ(FacetsOf(f.meshes[0]), 2);

    // Nothing but flat facets: nothing usable.
    Strips flat{{0, 0, 0, 1, 0, 0, 2, 0, 0}, {}, {{0, 1, 2}}};
    f = FixDefects(MakeMesh(flat));
    EXPECT_EQ(f.status, GX_MESH_fix_failed);
    EXPECT_TRUE(f.meshes.empty());

    // Three facets on one edge: a defect left as it is.
    Strips fan{{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1}, {}, {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}}};
    f = FixDefects(MakeMesh(fan));
    EXPECT_EQ(f.defects[0].n_defects, 1);
}

// Checks the limit itself instead of values far from it. The facet reuses vertices 0 and 2 of the
// ribbon, so when it is kept the mesh remains one piece of 3 facets, and when it goes 2 are left.
TEST_F(MeshTest, RepairRemovesTheFacetsNoHigherThanTheToleranceToAHair)
{
    // A facet of height h over a side of 1 beside a ribbon: it goes at most at the
    // tolerance (1e-8), however near to it, and stays above it.
    const struct {
        double h;
        bool removed;
    } cases[] = {{1e-8 * (1 - 1e-6), true}, {1e-8 * (1 - 1e-10), true}, {1e-8 * (1 + 1e-10), false},
                 {1e-8 * (1 + 1e-6), false}, {1e-9, true}, {1e-7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h);
        Strips s = Ribbon(2, 0);
        s.positions.insert(s.positions.end(), {0.5, c.h, 0});
        s.strips.push_back({0, 2, int(s.positions.size() / 3) - 1});
        Fix f = FixDefects(MakeMesh(s));
        EXPECT_EQ(f.status, c.removed ? GX_MESH_fix_repaired : GX_MESH_fix_unchanged);
        ASSERT_EQ(f.meshes.size(), 1u);
        EXPECT_EQ(FacetsOf(f.meshes[0]), c.removed ? 2 : 3);
    }
}

TEST_F(MeshTest, RepairWeldsTheVerticesOfOneCellWhereverTheMeshLies)
{
    // Two squares with vertex lists of their own meet along one edge: welded, they are
    // one piece with the six open sides of their outline. Far from the origin the cells
    // of the grid outgrow 32 and then 52 bits.
    for (double x0 : {0.0, -0.5, 1e3, -1e3, 1e8, -1e8}) {
        SCOPED_TRACE(x0);
        // The shared corners are computed as x0 + 1 in both ribbons, so they are equal to the last
        // bit and only their indices differ.
        Strips squares = Ribbon(2, x0), right = Ribbon(2, x0 + 1);
        int base = int(squares.positions.size() / 3);
        squares.positions.insert(squares.positions.end(), right.positions.begin(), right.positions.end());
        for (int& i : right.strips[0]) i += base;
        squares.strips.push_back(right.strips[0]);
        Fix f = FixDefects(MakeMesh(squares));
        EXPECT_EQ(f.status, GX_MESH_fix_unchanged);
        ASSERT_EQ(f.defects.size(), 1u);
        // Two squares have 8 outer sides, and the welded edge removes 2. Without welding there
        // would be two pieces and the status would be split.
        EXPECT_EQ(f.defects[0].n_open_edges, 6);
    }
}

TEST_F(MeshTest, MeshBodiesHoldOneFaceOnTheMesh)
{
    GX_MESH_t mesh = MakeMesh(Square());
    GX_MESH_make_bodies_o_t options{1, 4.0, 0, GX_BODY_type_solid};
    int n = 0;
    GX_BODY_t* bodies = nullptr;
    ASSERT_EQ(GX_MESH_make_bodies(mesh, &options, &n, &bodies), 0);
    std::vector<int> made = Take(n, bodies);
    ASSERT_EQ(made.size(), 1u);
    int type = 0;
    EXPECT_EQ(GX_BODY_ask_type(made[0], &type), 0);
    EXPECT_EQ(type, GX_BODY_type_solid);
    std::vector<int> faces = Faces(made[0]);
    ASSERT_EQ(faces.size(), 1u);
    GX_SURF_t surf = 0;
    EXPECT_EQ(GX_FACE_ask_surf(faces[0], &surf), 0);
    // The face refers to the mesh by its own tag, not to a copy. That is also why a second body on
    // the same mesh is refused below as in use.
    EXPECT_EQ(surf, mesh);
    EXPECT_TRUE(Edges(made[0]).empty());
    EXPECT_EQ(GX_MESH_make_bodies(mesh, &options, &n, &bodies), GX_ERROR_in_use);

    // A fresh mesh is needed here: the first one already has a body, and the in-use error could
    // hide the errors for the options.
    GX_MESH_t other = MakeMesh(Square());
    GX_MESH_make_bodies_o_t creases{1, 4.0, 1, GX_BODY_type_solid}, wire{1, 4.0, 0, GX_BODY_type_wire};
    EXPECT_EQ(GX_MESH_make_bodies(other, &creases, &n, &bodies), GX_ERROR_unsupported);
    EXPECT_EQ(GX_MESH_make_bodies(other, &wire, &n, &bodies), GX_ERROR_bad_value);
}

TEST_F(MeshTest, SewingJoinsBodiesThatShareAnEdgeAndKeepsTheirFaces)
{
    GX_BODY_t left = MeshBody(Square(0)), right = MeshBody(Square(1)), apart = MeshBody(Square(5));
    GX_ATTDEF_t colour = 0;
    ASSERT_EQ(GX_ATTDEF_find("QDM/TYSA_COLOUR", &colour), 0);
    GX_FACE_t rightFace = Faces(right)[0];
    GX_ATTRIB_t a = 0;
    // The attribute sits on the face that has to change bodies, so the checks below can show that
    // face and attribute keep their tags through the move.
    ASSERT_EQ(GX_ATTRIB_create_empty(rightFace, colour, &a), 0);
    GX_BODY_sew_bodies_o_t o{8, 0, 1, 1, GX_sew_type_shared_edges, GX_sew_faces_keep, 1, nullptr,
                             GX_sew_result_bodies, GX_sew_check_yes, GX_sew_orient_keep, GX_sew_tolerant_no};
    // The body that touches neither of the others is placed between them, so joining must not
    // depend on neighbours in the list.
    GX_BODY_t input[] = {left, apart, right};
    int nSewn = 0, nUnsewn = 0, nProblems = 0;
    GX_BODY_t *sewn = nullptr, *unsewn = nullptr;
    GX_BODY_sew_problem_t* problems = nullptr;
    ASSERT_EQ(GX_BODY_sew_bodies(3, input, 1e-10, &o, &nSewn, &sewn, &nUnsewn, &unsewn, &nProblems, &problems), 0);
    // The result takes over the tag of the first body of the joined group; the other body's tag
    // dies.
    EXPECT_EQ(Take(nSewn, sewn), std::vector<int>{left});
    EXPECT_EQ(Take(nUnsewn, unsewn), std::vector<int>{apart});
    EXPECT_EQ(nProblems, 0);
    // The first entry is read from the sewn body itself, so this checks that there are exactly two
    // faces and that the second is the one from the right-hand body.
    EXPECT_EQ(Faces(left), (std::vector<int>{Faces(left)[0], rightFace}));
    // Starts as true so that the query has to write the answer. Asking about a dead tag is no
    // error; the call still returns 0.
    GX_logical_t alive = 1;
    EXPECT_EQ(GX_ENTITY_is(right, &alive), 0);
    EXPECT_FALSE(alive);
    GX_ATTRIB_t still = 0;
    EXPECT_EQ(GX_ENTITY_ask_first_attrib(rightFace, colour, &still), 0);
    EXPECT_EQ(still, a);
    GX_BODY_t owner = 0;
    EXPECT_EQ(GX_TOPOL_ask_body(rightFace, &owner), 0);
    EXPECT_EQ(owner, left);

    // Bodies without faces cannot be sewn.
    GX_POINT_sf_t p{{{0, 0, 0}}};
    GX_POINT_t point = 0;
    ASSERT_EQ(GX_POINT_create(&p, &point), 0);
    GX_BODY_t acorn = 0;
    ASSERT_EQ(GX_POINT_make_minimum_body(point, &acorn), 0);
    GX_BODY_t withPoint[] = {left, acorn};
    EXPECT_EQ(GX_BODY_sew_bodies(2, withPoint, 1e-10, &o, &nSewn, &sewn, &nUnsewn, &unsewn, &nProblems, &problems),
              GX_ERROR_sew_failed);
    GX_BODY_t same[] = {left, left};
    EXPECT_EQ(GX_BODY_sew_bodies(2, same, 1e-10, &o, &nSewn, &sewn, &nUnsewn, &unsewn, &nProblems, &problems),
              GX_ERROR_bad_value);
}

TEST_F(MeshTest, MassPropertiesOfSolidsSheetsAndOthers)
{
    // Only the amount is asked for, which is why the calls with these options pass null for mass
    // and centre.
    GX_TOPOL_eval_mass_props_o_t o{5, GX_mass_amount_yes, GX_mass_mass_no, GX_mass_c_of_g_no, 0, 0, 0.0,
                                   GX_mass_bound_none, GX_mass_bound_none, 0, nullptr, GX_mass_sheet_area};
    double amount = -1;
    GX_AXIS2_sf_t placed{{{1, 2, 3}}, {{0, 0, 1}}, {{0, 1, 0}}};
    GX_BODY_t block = 0;
    ASSERT_EQ(GX_BODY_create_solid_block(0.1, 0.2, 0.3, &placed, &block), 0);
    ASSERT_EQ(GX_TOPOL_eval_mass_props(1, &block, 0.0, &o, &amount, nullptr, nullptr), 0);
    EXPECT_NEAR(amount, 0.006, 1e-15);
    GX_TOPOL_eval_mass_props_o_t all = o;
    all.mass = GX_mass_mass_yes;
    all.c_of_g = GX_mass_c_of_g_yes;
    all.use_density = 1;
    all.density = 2;
    double mass = 0;
    GX_VECTOR_t centre{};
    ASSERT_EQ(GX_TOPOL_eval_mass_props(1, &block, 0.0, &all, &amount, &mass, &centre), 0);
    // Volume 0.1 * 0.2 * 0.3 = 0.006 times density 2. The centre equals the placement's origin, so
    // the block is placed by its middle, not by a corner or its base.
    EXPECT_NEAR(mass, 0.012, 1e-15);
    EXPECT_NEAR(centre.coord[0], 1, 1e-12);
    EXPECT_NEAR(centre.coord[1], 2, 1e-12);
    EXPECT_NEAR(centre.coord[2], 3, 1e-12);

    // A closed mesh solid: a tetrahedron of volume 1/6, whatever its orientation.
    Strips tetra{{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
    GX_BODY_t solid = MeshBody(tetra, GX_BODY_type_solid);
    ASSERT_EQ(GX_TOPOL_eval_mass_props(1, &solid, 0.0, &o, &amount, nullptr, nullptr), 0);
    EXPECT_NEAR(amount, 1.0 / 6, 1e-15);

    GX_BODY_t sheet = MeshBody(Square());
    ASSERT_EQ(GX_TOPOL_eval_mass_props(1, &sheet, 0.0, &o, &amount, nullptr, nullptr), 0);
    EXPECT_NEAR(amount, 1.0, 1e-15);

    GX_POINT_sf_t p{{{0, 0, 0}}};
    GX_POINT_t point = 0;
    ASSERT_EQ(GX_POINT_create(&p, &point), 0);
    GX_BODY_t acorn = 0;
    ASSERT_EQ(GX_POINT_make_minimum_body(point, &acorn), 0);
    EXPECT_EQ(GX_TOPOL_eval_mass_props(1, &acorn, 0.0, &o, &amount, nullptr, nullptr), GX_ERROR_mass_props_undefined);
    // The amount still held 1.0 from the sheet, so the failing call must have set it to zero
    // itself.
    EXPECT_EQ(amount, 0.0);
    EXPECT_EQ(GX_TOPOL_eval_mass_props(1, &point, 0.0, &o, &amount, nullptr, nullptr), GX_ERROR_wrong_class);
}

TEST_F(MeshTest, FacetGeometrySettingIsKept)
{
    int setting = 0;
    EXPECT_EQ(GX_SESSION_ask_facet_geometry(&setting), 0);
    EXPECT_EQ(setting, GX_facet_geometry_default);
    EXPECT_EQ(GX_SESSION_set_facet_geometry(GX_facet_geometry_mesh), 0);
    EXPECT_EQ(GX_SESSION_ask_facet_geometry(&setting), 0);
    // Compares with the number instead of the constant's name, so a changed value of the constant
    // is noticed. The value 1 is refused below, and a setting read back can be set again.
    EXPECT_EQ(setting, 25831);
    EXPECT_EQ(GX_SESSION_set_facet_geometry(1), GX_ERROR_bad_value);
    EXPECT_EQ(GX_SESSION_set_facet_geometry(setting), 0);
}
