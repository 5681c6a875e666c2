// The writer's curve samplers, and its conversion of kernel B-curves, taken directly.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/OptionTable.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "norix60/Model.h"
#include "tervex/Tvx.h"
#include "writer/JTWriter.h"

namespace {

using morvane::JTWriter;
using Points = std::vector<std::array<double, 3>>;

// Runs the writer's curve samplers and its B-curve conversion directly, with the kernel and the
// toolkit started anew for each test. Small builders make model curves in memory, and a wrapper
// gives the samplers one common call, so that a table can run them alike. A sampler appends
// coordinates in threes to one array and the running point total to another, and the tests check
// both arrays against the total. The kernel session and the toolkit are up before the writer is
// made, and the writer goes before either is shut down.
class Samplers : public ::testing::Test {
protected:
    void SetUp() override
    {
        GX_TEST_reset();
        ASSERT_EQ(GX_SESSION_start(nullptr), 0);
        ASSERT_GE(TvxEntityFactory::init(), 1);
        norix_api::Configuration configuration;
        morvane::BuildOptions(&options_, &configuration);
        writer_ = std::make_unique<JTWriter>(&options_, nullptr);
    }
    void TearDown() override
    {
        // Reset by hand: left to the member's destructor, the writer would go only after the
        // toolkit and the kernel had been shut down.
        writer_.reset();
        TvxEntityFactory::fini();
        GX_TEST_reset();
    }

    // The writer is given a pointer to these options, so they must outlive it. Declared first,
    // they are destroyed last.
    morvane::ConfigOptionSet options_;
    std::unique_ptr<JTWriter> writer_;
};

using Sample = std::function<norix_api::Result(JTWriter&, double, JTWriter::Array<double>&, JTWriter::Array<int>&,
                                               int&)>;

template <class Curve>
Sample Of(std::shared_ptr<Curve> curve,
          norix_api::Result (JTWriter::*sampler)(double, Curve*, JTWriter::Array<double>&, JTWriter::Array<int>&, int&))
{
    // The lambda holds the shared pointer, so the curve lives as long as its table row, while the
    // sampler itself gets a plain pointer.
    return [curve, sampler](JTWriter& w, double scale, JTWriter::Array<double>& xyz, JTWriter::Array<int>& offsets,
                            int& total) { return (w.*sampler)(scale, curve.get(), xyz, offsets, total); };
}

// A point is origin + t * direction: with direction (1, 0, 0), t from 0 to 0.01 and scale 1000,
// the samples run from x = 0 to x = 10.
std::shared_ptr<norix60::Line> Line(norix_api::Vector origin, norix_api::Vector direction, double t0, double t1)
{
    auto line = std::make_shared<norix60::Line>();
    line->SetOrigin(origin);
    line->SetDirection(direction);
    line->SetStartT(t0);
    line->SetEndT(t1);
    return line;
}

std::shared_ptr<norix60::PolyLine> PolyLine(int dimension, bool closed, norix_api::Array<double> points)
{
    auto polyline = std::make_shared<norix60::PolyLine>();
    polyline->SetDimension(dimension);
    polyline->SetClosed(closed);
    polyline->SetPoints(points);
    return polyline;
}

// A null start or end leaves that parameter unset. With both unset the sampler takes the whole
// circle from the top; with a start of a quarter turn alone it goes on to (1, 0, 0).
std::shared_ptr<norix60::Circle> Circle(double radius, const double* start = nullptr, const double* end = nullptr)
{
    auto circle = std::make_shared<norix60::Circle>();
    circle->SetOrigin(0, 0, 0);
    circle->SetRadius(radius);
    if (start) circle->SetStartT(*start);
    if (end) circle->SetEndT(*end);
    return circle;
}

std::shared_ptr<norix60::Ellipse> Ellipse(double major, double minor)
{
    auto ellipse = std::make_shared<norix60::Ellipse>();
    ellipse->SetOrigin(0, 0, 0);
    ellipse->SetMajorRadius(major);
    ellipse->SetMinorRadius(minor);
    return ellipse;
}

// Degree 1 with each end knot doubled gives the knots 0 0 1 1. That fits exactly two vertices (2 +
// 1 + 1 = 4), so vertices must hold two points of the dimension.
std::shared_ptr<norix60::BSplineCurve> BSpline(int dimension, norix_api::Array<double> vertices)
{
    auto curve = std::make_shared<norix60::BSplineCurve>();
    curve->SetDegree(1);
    curve->SetDimension(dimension);
    curve->SetKnots(norix_api::Array<double>{0, 1});
    curve->SetKnotMultiplicities(norix_api::Array<int>{2, 2});
    curve->SetVertices(vertices);
    return curve;
}

}  // namespace

TEST_F(Samplers, CurvesToPoints)
{
    // About three quarters of a turn, about one quarter, and pi/2: the arc's end is the smaller
    // number on purpose.
    const double start = 4.712, end = 1.571, quarter = 1.5707963267948966;
    struct Case {
        const char* name;
        Sample sample;
        double scale;
        Points points;  // all of them; or, with ends, the first and the last
        // Set where the number of points between the ends is not pinned down by the row.
        bool ends = false;
        std::string error;  // the error's text start, empty: ok
    };
    const Case cases[] = {
        {"line", Of(Line({0, 0, 0}, {1, 0, 0}, 0, 0.01), &JTWriter::SampleLine), 1000, {{0, 0, 0}, {10, 0, 0}}, false, ""},
        {"closed square of dimension 2",
         Of(PolyLine(2, true, {0, 0, 1, 0, 1, 1, 0, 1}), &JTWriter::SamplePolyLine), 2,
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}}, false, ""},
        {"open polyline of dimension 3", Of(PolyLine(3, false, {0, 0, 1, 1, 1, 1}), &JTWriter::SamplePolyLine), 2,
         {{0, 0, 2}, {2, 2, 2}}, false, ""},
        {"dimension 4 keeps x and y", Of(PolyLine(4, false, {1, 2, 3, 9}), &JTWriter::SamplePolyLine), 1, {{1, 2, 0}}, false, ""},
        {"dimension 1", Of(PolyLine(1, false, {1, 2}), &JTWriter::SamplePolyLine), 1, {}, false,
         "Unexpected Dimension of PolyLine"},
        {"dimension 0", Of(PolyLine(0, false, {1, 2}), &JTWriter::SamplePolyLine), 1, {}, false,
         "Unexpected Dimension of PolyLine"},
        {"closed without points", Of(PolyLine(3, true, {}), &JTWriter::SamplePolyLine), 1, {}, false,
         "Closed PolyLine without points"},
        {"ellipse", Of(Ellipse(2, 1), &JTWriter::SampleEllipse), 1, {{0, 1, 0}, {0, 1, 0}}, true, ""},
        {"full circle", Of(Circle(1), &JTWriter::SampleCircle), 1, {{0, 1, 0}, {0, 1, 0}}, true, ""},
        // An arc whose end lies below its start runs on through a full turn.
        {"arc", Of(Circle(1, &start, &end), &JTWriter::SampleCircle), 10,
         {{10 * std::cos(start), 10 * std::sin(start), 0}, {10 * std::cos(end), 10 * std::sin(end), 0}}, true, ""},
        {"arc from a quarter turn", Of(Circle(1, &quarter), &JTWriter::SampleCircle), 1, {{0, 1, 0}, {1, 0, 0}}, true, ""},
        {"b-spline", Of(BSpline(3, {0, 0, 0, 0.001, 0, 0}), &JTWriter::SampleBSplineCurve), 1000,
         {{0, 0, 0}, {1, 0, 0}}, true, ""},
        // Nothing the kernel can build: an empty polyline.
        {"b-spline of dimension 0", Of(BSpline(0, {0, 0, 0, 1, 0, 0}), &JTWriter::SampleBSplineCurve), 1, {}, false, ""},
    };
    for (const Case& c : cases) {
        JTWriter::Array<double> xyz;
        // Starts with a zero, so a sampled curve has its range in offsets[0] to offsets[1]; an
        // error must leave the single entry.
        JTWriter::Array<int> offsets{0};
        int total = 0;
        int entities = GX_TEST_ask_n_entities();
        norix_api::Result r = c.sample(*writer_, c.scale, xyz, offsets, total);
        // Kernel curves made to sample are gone again.
        EXPECT_EQ(GX_TEST_ask_n_entities(), entities) << c.name;
        if (!c.error.empty()) {
            ASSERT_FALSE(r.Ok()) << c.name;
            // A search from position 0 backwards can match only at the start, so this compares the
            // beginning of the message.
            EXPECT_EQ(r.GetError(0).message.ToUtf8().rfind(c.error, 0), 0u) << c.name;
            EXPECT_EQ(xyz.Count(), 0u) << c.name;
            EXPECT_EQ(offsets.Count(), 1u) << c.name;
            continue;
        }
        EXPECT_TRUE(r.Ok()) << c.name;
        ASSERT_EQ(xyz.Count(), 3u * static_cast<size_t>(total)) << c.name;
        // Holds for a curve without points too: the b-spline of dimension 0 still adds an entry,
        // equal to its total of 0.
        EXPECT_EQ(offsets.Count(), 2u) << c.name;
        EXPECT_EQ(offsets[1], total) << c.name;
        Points got;
        for (size_t i = 0; i < xyz.Count(); i += 3) got.push_back({xyz[i], xyz[i + 1], xyz[i + 2]});
        // A result of fewer than two points stays as it is and fails the size check below.
        if (c.ends && got.size() >= 2) got = {got.front(), got.back()};
        ASSERT_EQ(got.size(), c.points.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[i][k], c.points[i][k], 1e-6) << c.name << " point " << i;
    }
}

// Sampled at full turn, a circle gives 21 points, the last on the first again, so there are 20
// steps. At 18 degrees each, five steps clockwise from (0, 1, 0) reach (1, 0, 0), the point at
// index 5, whose x is xyz[15].
TEST_F(Samplers, TheTableGivesTwentyOnePointsClockwiseFromTheTop)
{
    JTWriter::Array<double> xyz;
    JTWriter::Array<int> offsets;
    int total = 0;
    auto circle = Circle(1);
    ASSERT_TRUE(writer_->SampleCircle(1, circle.get(), xyz, offsets, total).Ok());
    ASSERT_EQ(total, 21);
    EXPECT_NEAR(xyz[15], 1, 1e-7);  // the sixth point: (1, 0, 0)
    EXPECT_NEAR(xyz[16], 0, 1e-7);
    auto ellipse = Ellipse(2, 1);
    ASSERT_TRUE(writer_->SampleEllipse(1, ellipse.get(), xyz, offsets, total).Ok());
    // One after the other: the running totals.
    EXPECT_EQ(offsets.Count(), 2u);
    // The array began empty here, so there is no leading zero and the first entry is already the
    // circle's total.
    EXPECT_EQ(offsets[0], 21);
    EXPECT_EQ(offsets[1], 42);
    // Skips the circle's 21 points, then reads the ellipse's sixth point, which lies at the end of
    // the major radius.
    EXPECT_NEAR(xyz[3 * 21 + 15], 2, 1e-7);
}

TEST_F(Samplers, BCurvesOfEdgesComeToKnotsFromZeroToOne)
{
    // Makes a kernel line of two vertices from the given knots; the multiplicities must add up to
    // 4. The struct only points into the local vectors, which therefore have to last until the
    // create call is done.
    auto curve = [](std::vector<double> knots, std::vector<int> mults) {
        std::vector<double> vertices{0, 0, 0, 0.001, 0, 0};
        GX_BCURVE_sf_t sf{};
        sf.degree = 1;
        sf.n_vertices = 2;
        sf.vertex_dim = 3;
        sf.vertex = vertices.data();
        sf.n_knots = int(knots.size());
        sf.knot = knots.data();
        sf.knot_mult = mults.data();
        GX_BCURVE_t tag = 0;
        EXPECT_EQ(GX_BCURVE_create(&sf, &tag), 0);
        return tag;
    };
    TvxEntityPtr<TvxXYZCurve> out;
    ASSERT_TRUE(writer_->ConvertBCurveToXYZCurve(curve({2, 4}, {2, 2}), out).Ok());
    ASSERT_TRUE(out);
    int degree = 0, n = 0, dimension = 0;
    double *points = nullptr, *knots = nullptr;
    ASSERT_TRUE(out->getNurbsData(degree, n, points, knots, dimension));
    // Each knot k becomes (k - 2) / (4 - 2), so 2 gives 0 and 4 gives 1, and the multiplicities
    // are written out as repeated knots.
    EXPECT_EQ(std::vector<double>(knots, knots + 4), (std::vector<double>{0, 0, 1, 1}));
    // The toolkit allocated both arrays for the caller, so its own function frees them.
    TvxEntityFactory::deleteMemory(points);
    TvxEntityFactory::deleteMemory(knots);
    // A knot range beyond the doubles would give knots that are no numbers: no curve.
    ASSERT_TRUE(writer_->ConvertBCurveToXYZCurve(curve({-1e308, 1e308}, {2, 2}), out).Ok());
    // The range 2e308 overflows to infinity, and dividing infinity by itself is no number. The
    // handle still held the first curve, so this also shows that it is cleared.
    EXPECT_FALSE(out);
}
