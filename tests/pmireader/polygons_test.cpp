// Visual polygons read from JT files built with the toolkit stand-in: runs choose
// filled polylines or triangle sets, colours survive only when all vertices share
// them, and polygons that name vertices outside their data, or whose boundaries run
// backwards, cost only themselves (with a warning).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Polygon data: 2-D vertices in millimetres along x, the boundaries, runs and indices
// as given, colours per vertex when given.
struct Polygons {
    Polygons() = default;
    Polygons(std::vector<int> b, std::vector<int> r, std::vector<int> i)
        : boundaries(std::move(b)), runs(std::move(r)), indices(std::move(i))
    {
    }
    std::vector<int> boundaries, runs, indices;
    std::vector<float> colours;
    int vertices = 6;
};

class PmiPolygonsRead : public PmiRoundTrip {
protected:
    // The display's construction geometry read from a millimetre part with one note
    // holding the polygons; tessellation on.
    std::string ReadOne(const Polygons& p, const char* tessellation = "TRUE")
    {
        {
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            auto* entity =
                static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
            entity->setId(1);
            std::vector<float> xy;
            for (int v = 0; v < p.vertices; ++v) xy.insert(xy.end(), {float(v), float(v % 2)});
            EXPECT_TRUE(entity->setVisualPolygonData(2, int(p.boundaries.size()), int(p.runs.size()), p.vertices,
                                                     p.runs.data(), p.boundaries.data(), p.indices.data(), 0,
                                                     p.colours.empty() ? 0 : 1, 0, xy.data(), nullptr,
                                                     p.colours.empty() ? nullptr : p.colours.data(), nullptr,
                                                     nullptr));
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        configuration_.Set("adapters/JT/import/PMI/IncludeTessellation", tessellation);
        std::vector<ReadAnnotation> read = Annotations(ReadBack());
        if (read.size() != 1) return "?";
        auto* display = dynamic_cast<norix60::Ann3DDisplay*>(read[0].instance->ResolveDisplayURI());
        if (!display) return "-";
        std::string out;
        for (norix_api::Object* child : display->GetElements())
            if (child->Is(norix60::norixClassAnn3DLeader) || child->Is(norix60::norixClassConstructionGeometry))
                out += DescribeElement(child);
        return RoundedNumbers(out);
    }
    int OutsideWarnings()
    {
        int n = 0;
        for (const std::string& w : Warnings()) n += w.find("outside their data") != std::string::npos;
        return n;
    }
};

}  // namespace

TEST_F(PmiPolygonsRead, RunsChooseFilledPolylinesOrTriangleSets)
{
    // Runs (2, 3) and (5, 0) over five polygons: two filled outlines, then triangles;
    // a vertex colour apart by 0.01 leaves the set without colour.
    Polygons p;
    p.boundaries = {0, 3, 6, 9, 12, 15};
    p.runs = {2, 3, 5, 0};
    p.indices = {0, 1, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5, 0, 2, 4};
    p.colours = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0.01f, 0};
    EXPECT_EQ(ReadOne(p),
              "ConstructionGeometry\n"
              "  PolyLine dimension=2 filled=true points=0 0 0.001 0.001 0.002 0\n"
              "  PolyLine dimension=2 filled=true points=0.001 0.001 0.002 0 0.003 0.001\n"
              "  PolyTriangle colour=1 0 0 1 dimension=2 points=0.002 0 0.003 0.001 0.004 0 type=triangles\n"
              "  PolyTriangle dimension=2 points=0.003 0.001 0.004 0 0.005 0.001 type=triangles\n"
              "  PolyTriangle colour=1 0 0 1 dimension=2 points=0 0 0.002 0 0.004 0 type=triangles\n");
    EXPECT_EQ(OutsideWarnings(), 0);
    // Without tessellation the same polygons are outlines of the construction geometry.
    EXPECT_EQ(ReadOne(p, "FALSE"),
              "ConstructionGeometry\n"
              "  PolyLine dimension=2 points=0 0 0.001 0.001 0.002 0\n"
              "  PolyLine dimension=2 points=0.001 0.001 0.002 0 0.003 0.001\n"
              "  PolyLine dimension=2 points=0.002 0 0.003 0.001 0.004 0\n"
              "  PolyLine dimension=2 points=0.003 0.001 0.004 0 0.005 0.001\n"
              "  PolyLine dimension=2 points=0 0 0.002 0 0.004 0\n");
}

TEST_F(PmiPolygonsRead, PolygonsThatDoNotFitCostOnlyThemselves)
{
    struct Case {
        const char* what;
        Polygons polygons;
        const char* read;
        int warnings;
    };
    const char* const kFirst = "  PolyTriangle dimension=2 points=0 0 0.001 0.001 0.002 0 type=triangles\n";
    const Case cases[] = {
        {"an index past the vertices", {{0, 3, 6}, {2, 0}, {0, 1, 2, 3, 4, 6}}, kFirst, 1},
        {"a negative index", {{0, 3, 6}, {2, 0}, {0, 1, 2, -1, 4, 5}}, kFirst, 1},
        // The polygon that ends before it starts is none; the next, from its boundary on,
        // names vertices of the data.
        {"boundaries that run backwards", {{0, 3, 1, 6}, {3, 0}, {0, 1, 2, 3, 4, 5}},
         "  PolyTriangle dimension=2 points=0 0 0.001 0.001 0.002 0 type=triangles\n"
         "  PolyTriangle dimension=2 points=0.001 0.001 0.002 0 0.003 0.001 0.004 0 0.005 0.001 type=triangles\n",
         0},
        {"a negative boundary", {{-2, 3}, {1, 0}, {0, 1, 2}}, "", 1},
        {"an empty polygon", {{0, 0, 3}, {2, 0}, {0, 1, 2}}, kFirst, 0},
        // The pair whose type is past the count is not taken: the first run's type stays.
        {"an odd run count", {{0, 3, 6}, {1, 0, 2}, {0, 1, 2, 0, 1, 2}},
         "  PolyTriangle dimension=2 points=0 0 0.001 0.001 0.002 0 type=triangles\n"
         "  PolyTriangle dimension=2 points=0 0 0.001 0.001 0.002 0 type=triangles\n",
         0},
        {"no runs", {{0, 3}, {}, {0, 1, 2}}, kFirst, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Warnings().clear();
        const std::string expected = *c.read ? std::string("ConstructionGeometry\n") + c.read : "";
        EXPECT_EQ(ReadOne(c.polygons), expected);
        EXPECT_EQ(OutsideWarnings(), c.warnings);
        // The outlines leave out what does not fit too.
        EXPECT_NO_FATAL_FAILURE(ReadOne(c.polygons, "FALSE"));
    }
}
