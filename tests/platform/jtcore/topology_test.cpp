// Topology meshes: strips as triangles and triangles as strips again.

#include <gtest/gtest.h>

#include "jtcore/JtCore.h"

namespace {

// The end of strip k is read as the start of strip k + 1, so for the last strip stripStart must
// also answer for numStrips().
std::string Strips(const JtTriStripTopoMesh& mesh)
{
    std::string out;
    for (int k = 0; k < mesh.numStrips(); ++k) {
        out += std::to_string(mesh.stripId(k)) + ":";
        for (int i = mesh.stripStart(k); i < mesh.stripStart(k + 1); ++i)
            out += " " + std::to_string(mesh.stripIndices()[size_t(i)]);
        out += ";";
    }
    return out;
}

TEST(Topology, StripsBecomeTrianglesInTheirWindingAndComeBackAsTheyWere)
{
    JtRef<JtTriStripTopoMesh> strips(new JtTriStripTopoMesh());
    // Three coordinates for each of the eight vertices that the strips index, 0 to 7.
    strips->vtxRecPool().coords.assign(3 * 8, 0);
    const int a[5] = {0, 1, 2, 3, 4}, b[3] = {5, 6, 7};
    strips->addStrip(a, 5, 7);
    strips->addStrip(b, 3, 8);
    JtRef<JtPolygonTopoMesh> triangles(new JtPolygonTopoMesh(*strips));
    ASSERT_EQ(triangles->numPolygons(), 4);
    // Five vertices give three triangles, and the middle one has its first two corners swapped, 2
    // 1 3 instead of 1 2 3, so that all face the same way.
    EXPECT_EQ(triangles->cornerIndices(), (std::vector<int>{0, 1, 2, 2, 1, 3, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(triangles->polygonId(2), 7);
    EXPECT_EQ(triangles->polygonId(3), 8);
    // Same address: the triangles share the vertex records of the strips rather than copy them.
    EXPECT_EQ(&triangles->vtxRecPool(), &strips->vtxRecPool());

    JtRef<JtTriStripTopoMesh> again(new JtTriStripTopoMesh());
    JtTriStripperEngine::apply(*again, *triangles);
    EXPECT_EQ(Strips(*again), "7: 0 1 2 3 4;8: 5 6 7;");
}

TEST(Topology, TheStripperJoinsOnlyTrianglesThatContinueAStripOfTheirId)
{
    struct Case {
        std::vector<std::vector<int>> polygons;
        std::vector<int> ids;
        std::string strips;
    };
    const Case cases[] = {
        // The shared edge in the strip's winding, from any corner of the triangle.
        {{{0, 1, 2}, {3, 2, 1}}, {1, 1}, "1: 0 1 2 3;"},
        // The same edge the other way round: the triangle faces the other side.
        {{{0, 1, 2}, {1, 2, 3}}, {1, 1}, "1: 0 1 2;1: 1 2 3;"},
        // Another face.
        {{{0, 1, 2}, {2, 1, 3}}, {1, 2}, "1: 0 1 2;2: 2 1 3;"},
        // A quad is fanned.
        {{{0, 1, 2, 3}}, {4}, "4: 0 1 2;4: 0 2 3;"},
    };
    for (const Case& c : cases) {
        JtRef<JtPolygonTopoMesh> polygons(new JtPolygonTopoMesh());
        for (size_t p = 0; p < c.polygons.size(); ++p)
            polygons->addPolygon(c.polygons[p].data(), int(c.polygons[p].size()), c.ids[p]);
        JtTriStripTopoMesh strips;
        // In the first case 3 2 1 is 2 1 3 begun at another corner, which is what the strip 0 1 2
        // needs next, so 3 is appended. In the second, 1 2 3 runs the edge from 1 to 2 and starts
        // a new strip.
        JtTriStripperEngine::apply(strips, *polygons);
        EXPECT_EQ(Strips(strips), c.strips) << c.strips;
    }
}

}  // namespace
