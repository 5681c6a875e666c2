// Tri-planar coordinates on a polygon mesh: each polygon projected along its own axis,
// with a record of its own for every vertex an earlier polygon already has.

#include <gtest/gtest.h>

#include "writer/SurfaceMapping.h"

namespace {

TEST(MrvMappingCube, ACubeCornerSplitsSharedVerticesAndProjectsEachFaceOnItsAxis)
{
    // Three faces of the unit cube meeting at the origin, all facing outward (-z, -y, -x).
    JtRef<JtPolygonTopoMesh> mesh(new JtPolygonTopoMesh());
    mesh->vtxRecPool().coords = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1};
    const int bottom[4] = {0, 2, 4, 1}, front[4] = {0, 1, 5, 3}, left[4] = {0, 3, 6, 2};
    mesh->addPolygon(bottom, 4, 1);
    mesh->addPolygon(front, 4, 2);
    mesh->addPolygon(left, 4, 3);
    JtRef<morvane::MrvMappingCube> cube(new morvane::MrvMappingCube());
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    cube->genTexCoords(identity, mesh.get(), 0);

    // The origin is split twice, the three other shared corners once each.
    const JtVtxRecPool& pool = mesh->vtxRecPool();
    ASSERT_EQ(mesh->numVtxRecs(), 12);
    ASSERT_EQ(pool.texCoords.size(), 1u);
    const std::vector<int>& corners = mesh->cornerIndices();
    EXPECT_EQ(corners, (std::vector<int>{0, 2, 4, 1, 7, 8, 5, 3, 9, 10, 6, 11}));
    for (int p = 0; p < mesh->numPolygons(); ++p)
        for (int k = mesh->polygonStart(p); k < mesh->polygonEnd(p); ++k) {
            const size_t r = size_t(corners[size_t(k)]);
            const float x = pool.coords[r * 3], y = pool.coords[r * 3 + 1], z = pool.coords[r * 3 + 2];
            // Bottom along z (normal -z: u = -x), front along y (normal -y: u = x),
            // left along x (normal -x: u = -y).
            const float u[3] = {-x, x, -y}, w[3] = {y, z, z};
            EXPECT_EQ(pool.texCoords[0][r * 2], u[p]) << p << " " << k;
            EXPECT_EQ(pool.texCoords[0][r * 2 + 1], w[p]) << p << " " << k;
        }

    try {
        cube->genTexCoords(identity, nullptr, 0);
        ADD_FAILURE() << "a null mesh is refused";
    } catch (const Jt::StdException& e) {
        EXPECT_EQ(e.code(), Jt::StdException::kNullMesh);
    }
}

}  // namespace
