// The shared functions that go through the kernel: points into a frame and the
// attribute definitions the writers put on kernel entities.

#include <gtest/gtest.h>

#include <vector>

#include "frame/SharedFunctions.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"

using norix_api::Array;
using norix_api::Vector;

namespace {

class KernelSession : public testing::Test {
protected:
    void SetUp() override
    {
        GX_TEST_reset();
        ASSERT_EQ(GX_SESSION_start(nullptr), GX_ERROR_no_errors);
    }
    void TearDown() override
    {
        EXPECT_EQ(GX_TEST_ask_live_arrays(), 0);
        GX_TEST_reset();
    }

    // The first edge and the first face of a block.
    static void BlockEdgeAndFace(GX_EDGE_t& edge, GX_FACE_t& face)
    {
        GX_BODY_t body = 0;
        ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &body), 0);
        int n = 0;
        GX_EDGE_t* edges = nullptr;
        ASSERT_EQ(GX_BODY_ask_edges(body, &n, &edges), 0);
        edge = edges[0];
        GX_MEMORY_free(edges);
        GX_FACE_t* faces = nullptr;
        ASSERT_EQ(GX_BODY_ask_faces(body, &n, &faces), 0);
        face = faces[0];
        GX_MEMORY_free(faces);
    }
};

}  // namespace

TEST_F(KernelSession, PointsAreExpressedInTheFrame)
{
    // Frame at (1, 2, 3) whose first axis is y, second -x and third z.
    Array<double> xyz{1, 3, 3, 2, 2, 4, 1, 2, 3, 42};
    int before = GX_TEST_ask_n_entities();
    EXPECT_EQ(morvane::TransformPointsToFrame(xyz, Vector(1, 2, 3), Vector(0, 1, 0), Vector(-1, 0, 0), Vector(0, 0, 1)),
              0);
    const double expected[] = {1, 0, 0, 0, -1, 1, 0, 0, 0, 42};  // the trailing part of a point is left
    ASSERT_EQ(xyz.Count(), std::size(expected));
    for (size_t i = 0; i < xyz.Count(); ++i) EXPECT_NEAR(xyz[i], expected[i], 1e-12) << i;
    EXPECT_EQ(GX_TEST_ask_n_entities(), before);  // the transformation is deleted again
}

TEST_F(KernelSession, WithoutAFrameThePointsStay)
{
    Array<double> xyz{1, 2, 3};
    // Directions that span no frame: the kernel makes no transformation.
    EXPECT_EQ(morvane::TransformPointsToFrame(xyz, Vector(), Vector(1, 0, 0), Vector(1, 0, 0), Vector(0, 0, 1)), 0);
    EXPECT_EQ(xyz, (Array<double>{1, 2, 3}));
}

TEST_F(KernelSession, AttributeDefinitionsExistOncePerSession)
{
    GX_ATTDEF_t style = morvane::GetDrawStyleAttdef();
    GX_ATTDEF_t group = morvane::GetFgidAttdef();
    GX_ATTDEF_t visible = morvane::GetVisibilityAttdef();
    EXPECT_NE(style, 0);
    EXPECT_NE(group, 0);
    EXPECT_NE(visible, 0);
    EXPECT_NE(style, group);
    EXPECT_NE(group, visible);
    EXPECT_EQ(morvane::GetDrawStyleAttdef(), style);
    EXPECT_EQ(morvane::GetFgidAttdef(), group);
    GX_ATTDEF_t found = 0;
    ASSERT_EQ(GX_ATTDEF_find("TRANSLATOR/VISIBILITY", &found), 0);
    EXPECT_EQ(found, visible);
}

TEST_F(KernelSession, AttributeDefinitionsHaveTheirOwnersAndFields)
{
    GX_EDGE_t edge = 0;
    GX_FACE_t face = 0;
    BlockEdgeAndFace(edge, face);

    GX_ATTRIB_t attrib = 0;
    ASSERT_EQ(GX_ATTRIB_create_empty(edge, morvane::GetDrawStyleAttdef(), &attrib), 0);
    const double width = 0.5;
    EXPECT_EQ(GX_ATTRIB_set_named_doubles(attrib, "width", 1, &width), 0);
    EXPECT_EQ(GX_ATTRIB_set_string(attrib, 0, "dashed"), 0);
    EXPECT_NE(GX_ATTRIB_create_empty(face, morvane::GetDrawStyleAttdef(), &attrib), 0);  // faces carry no style

    ASSERT_EQ(GX_ATTRIB_create_empty(face, morvane::GetFgidAttdef(), &attrib), 0);
    const int id = 7;
    EXPECT_EQ(GX_ATTRIB_set_ints(attrib, 0, 1, &id), 0);

    ASSERT_EQ(GX_ATTRIB_create_empty(edge, morvane::GetVisibilityAttdef(), &attrib), 0);
    EXPECT_EQ(GX_ATTRIB_set_ints(attrib, 0, 1, &id), 0);
    EXPECT_NE(GX_ATTRIB_create_empty(face, morvane::GetVisibilityAttdef(), &attrib), 0);
}

TEST_F(KernelSession, ADefinitionTheKernelRefusesIsZero)
{
    GX_TEST_fail_call("GX_ATTDEF_create_2", 0, 1, GX_ERROR_failed);
    EXPECT_EQ(morvane::GetFgidAttdef(), 0);
    EXPECT_NE(morvane::GetFgidAttdef(), 0);  // the next caller creates it
}
