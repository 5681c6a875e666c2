// Points, curves, B-curves, sampling, lengths, parameters, intersections,
// self-intersections, vectors and transforms.

#include <cmath>

#include "KernelFixture.h"

using namespace kerneltest;

namespace {

constexpr double kPi = 3.141592653589793;

GX_VECTOR_t V(double x, double y, double z) { return {{x, y, z}}; }

double Dist(const GX_VECTOR_t& a, const GX_VECTOR_t& b)
{
    double s = 0;
    for (int i = 0; i < 3; ++i) s += (a.coord[i] - b.coord[i]) * (a.coord[i] - b.coord[i]);
    return std::sqrt(s);
}

// The position at parameter t. The tests compare curves through it, so a failed evaluation shows
// up here as well as in the comparison.
GX_VECTOR_t At(GX_CURVE_t c, double t)
{
    GX_VECTOR_t p[2];
    EXPECT_EQ(GX_CURVE_eval(c, t, 0, p), 0);
    return p[0];
}

// The helpers expect success and return the new tag or copied data. Tests that look for an error
// code call the kernel directly.
class Geometry : public KernelTest {
protected:
    // Lies in a plane of constant z with its reference direction along x, so parameter 0 is at
    // centre + (r, 0, 0) and a quarter turn leads to +y.
    GX_CIRCLE_t Circle(double r, GX_VECTOR_t centre = V(0, 0, 0))
    {
        GX_CIRCLE_sf_t sf{{centre, V(0, 0, 1), V(1, 0, 0)}, r};
        GX_CIRCLE_t c = 0;
        EXPECT_EQ(GX_CIRCLE_create(&sf, &c), 0);
        return c;
    }
    // Control points come as one flat list, three numbers each, or four with the weight when
    // rational. The multiplicities must add up to points + degree + 1: four points of degree 2
    // take {3, 1, 3}, which is 7.
    GX_BCURVE_t BCurve(int degree, std::vector<double> cps, std::vector<double> knots, std::vector<int> mults,
                       bool rational = false)
    {
        int dim = rational ? 4 : 3;
        GX_BCURVE_sf_t sf{degree,       int(cps.size()) / dim, dim, rational, cps.data(), GX_BCURVE_form_unset,
                          int(knots.size()), mults.data(), knots.data(), GX_knot_unset, 0, 0, GX_self_intersect_unset};
        GX_BCURVE_t b = 0;
        EXPECT_EQ(GX_BCURVE_create(&sf, &b), 0);
        return b;
    }
    std::vector<GX_VECTOR_t> Vectors(GX_CURVE_t c, GX_INTERVAL_t i, double chord, double maxChord, double angle,
                                     std::vector<double>* params = nullptr)
    {
        int n = 0;
        GX_VECTOR_t* v = nullptr;
        double* t = nullptr;
        // Parameters are asked for only if the caller wants them; otherwise t stays null and is
        // still passed to the free call below.
        EXPECT_EQ(GX_CURVE_output_vectors(c, i, 0, chord, maxChord, angle, &n, &v, params ? &t : nullptr), 0);
        // Copied out before the kernel's arrays are freed, which keeps the fixture's count of live
        // arrays level.
        std::vector<GX_VECTOR_t> out(v, v + n);
        if (params) params->assign(t, t + n);
        GX_MEMORY_free(v);
        GX_MEMORY_free(t);
        return out;
    }
};

}  // namespace

TEST_F(Geometry, CurvesAnswerTheirClassIntervalAndPositions)
{
    GX_LINE_sf_t line{{V(1, 2, 3), V(0, 0, 2)}};
    GX_LINE_t l = 0;
    ASSERT_EQ(GX_LINE_create(&line, &l), 0);
    GX_LINE_sf_t back{};
    ASSERT_EQ(GX_LINE_ask(l, &back), 0);
    // The line was given the direction (0, 0, 2) and answers with length 1, so its parameter is a
    // distance: parameter 2 from z = 3 reaches z = 5, as the next check shows.
    EXPECT_EQ(back.basis_set.axis.coord[2], 1.0) << "normalised";
    EXPECT_LT(Dist(At(l, 2), V(1, 2, 5)), 1e-15);

    GX_ELLIPSE_sf_t e{{V(0, 0, 0), V(0, 0, 1), V(1, 0, 0)}, 2, 1};
    GX_ELLIPSE_t ell = 0;
    ASSERT_EQ(GX_ELLIPSE_create(&e, &ell), 0);
    // The radii are 2 along x and 1 along y, so a quarter turn lands on (0, 1, 0).
    EXPECT_LT(Dist(At(ell, kPi / 2), V(0, 1, 0)), 1e-15);

    GX_VECTOR_t pts[] = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0)};
    GX_PLINE_t pl = 0;
    ASSERT_EQ(GX_PLINE_create(3, pts, 0, 5.0, &pl), 0);
    // Each span is one unit of parameter, counted from the start value 5. So 6.5 is halfway along
    // the second span, from (1, 0, 0) to (1, 1, 0).
    EXPECT_LT(Dist(At(pl, 6.5), V(1, 0.5, 0)), 1e-15);
    GX_PLINE_sf_t psf{};
    ASSERT_EQ(GX_PLINE_ask(pl, &psf), 0);
    EXPECT_EQ(psf.n_positions, 3);
    EXPECT_EQ(psf.start_parameter, 5.0);
    // The ask call returns the positions in a kernel array that the caller must free, or the
    // teardown counts it as left over.
    GX_MEMORY_free(psf.positions);

    GX_BCURVE_t b = BCurve(2, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0}, {2, 3, 4}, {3, 1, 3});
    // The expected intervals follow from the inputs: three points starting at 5 give 5 to 7, and
    // the B-curve's end knots give 2 to 4. The line has finite bounds, not infinite ones.
    struct Case {
        int tag, cls;
        double lo, hi;
    } cases[] = {{l, GX_CLASS_line, -1000, 1000},    {Circle(1), GX_CLASS_circle, 0, 2 * kPi},
                 {ell, GX_CLASS_ellipse, 0, 2 * kPi}, {pl, GX_CLASS_pline, 5, 7},
                 {b, GX_CLASS_bcurve, 2, 4}};
    for (const Case& c : cases) {
        int cls = 0;
        GX_INTERVAL_t i{};
        EXPECT_EQ(GX_ENTITY_ask_class(c.tag, &cls), 0);
        EXPECT_EQ(cls, c.cls);
        EXPECT_EQ(GX_CURVE_ask_interval(c.tag, &i), 0);
        EXPECT_NEAR(i.value[0], c.lo, 1e-15);
        EXPECT_NEAR(i.value[1], c.hi, 1e-15);
    }
    // The end knots have multiplicity degree + 1 = 3, so the curve starts and ends exactly at its
    // first and last control points.
    EXPECT_LT(Dist(At(b, 2), V(0, 0, 0)), 1e-15);
    EXPECT_LT(Dist(At(b, 4), V(3, 1, 0)), 1e-15);
}

TEST_F(Geometry, BadCurvesAreRefused)
{
    // The first has a reference direction that is not perpendicular to the axis (their dot product
    // is 1), the second a radius of 0.
    GX_CIRCLE_sf_t slanted{{V(0, 0, 0), V(0, 0, 1), V(1, 0, 1)}, 1}, flat{{V(0, 0, 0), V(0, 0, 1), V(1, 0, 0)}, 0};
    // The second radius is larger than the first; the accepted ellipse in the test above has them
    // the other way round, 2 and 1.
    GX_ELLIPSE_sf_t wrong{{V(0, 0, 0), V(0, 0, 1), V(1, 0, 0)}, 1, 2};
    // One line has a direction without length, the other a coordinate that is not a number.
    GX_LINE_sf_t nowhere{{V(0, 0, 0), V(0, 0, 0)}}, infinite{{V(NAN, 0, 0), V(1, 0, 0)}};
    GX_TAG_t t = 0;
    EXPECT_EQ(GX_CIRCLE_create(&slanted, &t), GX_ERROR_bad_value);
    EXPECT_EQ(GX_CIRCLE_create(&flat, &t), GX_ERROR_bad_value);
    EXPECT_EQ(GX_ELLIPSE_create(&wrong, &t), GX_ERROR_bad_value);
    EXPECT_EQ(GX_LINE_create(&nowhere, &t), GX_ERROR_bad_value);
    EXPECT_EQ(GX_LINE_create(&infinite, &t), GX_ERROR_bad_value);
    EXPECT_EQ(GX_CIRCLE_create(nullptr, &t), GX_ERROR_null_argument);
    // A polyline needs at least two points to have a span.
    GX_VECTOR_t one = V(0, 0, 0);
    EXPECT_EQ(GX_PLINE_create(1, &one, 0, 0, &t), GX_ERROR_bad_value);

    std::vector<double> cps{0, 0, 0, 1, 0, 0, 2, 0, 0};
    struct Knots {
        std::vector<double> k;
        std::vector<int> m;
    } bad[] = {{{0, 1}, {2, 2}}, {{0, 0.5, 1}, {2, 2, 2}}, {{1, 0}, {3, 3}}, {{0, 1, 2}, {3, 3, 3}}};
    for (auto& b : bad) {
        GX_BCURVE_sf_t sf{2, 3, 3, 0, cps.data(), 0, int(b.k.size()), b.m.data(), b.k.data(), 0, 0, 0, 0};
        EXPECT_EQ(GX_BCURVE_create(&sf, &t), GX_ERROR_bad_value);
    }
    // Rational, but with three numbers per point there is no room for a weight, and the knot
    // arrays are null too. Several refusals fit, so the check asks for an error and not for a
    // certain code.
    GX_BCURVE_sf_t rationalWithoutWeights{2, 3, 3, 1, cps.data(), 0, 2, nullptr, nullptr, 0, 0, 0, 0};
    EXPECT_NE(GX_BCURVE_create(&rationalWithoutWeights, &t), 0);

    GX_CIRCLE_t c = Circle(1);
    GX_ELLIPSE_sf_t asked;
    // Being a circle does not make it pass for an ellipse with equal radii; the class must match.
    EXPECT_EQ(GX_ELLIPSE_ask(c, &asked), GX_ERROR_wrong_class);
    GX_LINE_sf_t lsf;
    EXPECT_EQ(GX_LINE_ask(c, &lsf), GX_ERROR_wrong_class);
    // A tag that names nothing gives another error than a live tag of the wrong class.
    EXPECT_EQ(GX_LINE_ask(424242, &lsf), GX_ERROR_bad_tag);
    GX_INTERVAL_t i;
    EXPECT_EQ(GX_CURVE_ask_interval(c, nullptr), GX_ERROR_null_argument);
    EXPECT_EQ(GX_CURVE_ask_interval(Block(), &i), GX_ERROR_wrong_class);
}

TEST_F(Geometry, CircleSamplingKeepsItsChordsAndRunsOverTheGivenArc)
{
    GX_CIRCLE_t c = Circle(10, V(1, 2, 3));
    // As the sampler of the writer asks: from 4.712 to 1.571 + 2*pi, chords of at most 0.2.
    GX_INTERVAL_t arc{{4.712, 1.571 + 2 * kPi}};
    std::vector<GX_VECTOR_t> v = Vectors(c, arc, -0.1, 0.2, -1.0);
    // At radius 10 a chord of 0.2 covers about 0.02 radians, so the half turn needs some 158
    // chords. The bound of 10 only guards the front and back calls and keeps the loop from passing
    // on next to nothing.
    ASSERT_GT(v.size(), 10u);
    EXPECT_LT(Dist(v.front(), At(c, 4.712)), 1e-12);
    EXPECT_LT(Dist(v.back(), At(c, 1.571 + 2 * kPi)), 1e-12);
    for (size_t i = 0; i < v.size(); ++i) {
        // Each sample must lie on the circle itself, not merely near it within the chord
        // tolerance.
        EXPECT_NEAR(Dist(v[i], V(1, 2, 3)), 10, 1e-9);
        if (i) {
            EXPECT_LE(Dist(v[i], v[i - 1]), 0.2 + 1e-12);
        }
    }
    // A full circle with nothing set still comes back as a polygon, not a point.
    std::vector<GX_VECTOR_t> full = Vectors(c, {{0, 2 * kPi}}, 0, 0, 0);
    EXPECT_GE(full.size(), 8u);
    // The upper end is below the lower one, which is refused and not taken as running backwards.
    GX_INTERVAL_t reversed{{2, 1}};
    int n;
    GX_VECTOR_t* out;
    EXPECT_EQ(GX_CURVE_output_vectors(c, reversed, 0, 0, 0, 0, &n, &out, nullptr), GX_ERROR_bad_value);
    EXPECT_EQ(GX_CURVE_output_vectors(c, arc, 1, 0, 0, 0, &n, &out, nullptr), GX_ERROR_unsupported);
    // Chords of 0.2 over 1e12 radians at radius 10 would take about 5e13 points, far more than the
    // int count can hold, so the call has to refuse instead of trying.
    EXPECT_EQ(GX_CURVE_output_vectors(c, {{0, 1e12}}, 0, 0, 0.2, 0, &n, &out, nullptr), GX_ERROR_bad_value);
}

TEST_F(Geometry, BCurveSamplingFollowsTheCurveWithItsParameters)
{
    GX_BCURVE_t b = BCurve(3, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0, 5, -1, 1}, {0, 0.5, 1}, {4, 1, 4});
    GX_INTERVAL_t i{};
    ASSERT_EQ(GX_CURVE_ask_interval(b, &i), 0);
    std::vector<double> params;
    std::vector<GX_VECTOR_t> v = Vectors(b, i, 0.0, 0.0, 0.0, &params);
    ASSERT_GT(v.size(), 4u);
    ASSERT_EQ(params.size(), v.size());
    // The ends are compared exactly: they must be the interval's own bounds and not sums of steps
    // that come close.
    EXPECT_EQ(params.front(), 0.0);
    EXPECT_EQ(params.back(), 1.0);
    for (size_t k = 0; k < v.size(); ++k) {
        EXPECT_LT(Dist(v[k], At(b, params[k])), 1e-12);
        if (k) {
            // Strictly rising, so no sample is given twice, not even at the inner knot 0.5 where
            // two spans meet.
            EXPECT_GT(params[k], params[k - 1]);
        }
    }
    // A tighter angle gives more points.
    EXPECT_GT(Vectors(b, i, 0, 0, 0.01).size(), v.size());
}

TEST_F(Geometry, KnotsOfTheStandardFormAndClamping)
{
    // Distinct knots with multiplicities come back as given; a clamped curve stays.
    GX_BCURVE_t b = BCurve(2, {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0}, {2, 3, 4}, {3, 1, 3});
    // Starts as true, so the check for false proves that the call wrote its answer.
    GX_logical_t changed = 1;
    ASSERT_EQ(GX_BCURVE_clamp_knots(b, &changed), 0);
    EXPECT_FALSE(changed);
    GX_BCURVE_sf_t sf{};
    ASSERT_EQ(GX_BCURVE_ask(b, &sf), 0);
    EXPECT_EQ(sf.degree, 2);
    EXPECT_EQ(sf.n_vertices, 4);
    ASSERT_EQ(sf.n_knots, 3);
    // Knots come back as distinct values with multiplicities beside them, not expanded to 2, 2, 2,
    // 3, 4, 4, 4.
    EXPECT_EQ(std::vector<double>(sf.knot, sf.knot + 3), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(std::vector<int>(sf.knot_mult, sf.knot_mult + 3), (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(sf.form, GX_BCURVE_form_unset);
    // The ask call hands out three separate arrays, each to be freed by the caller.
    GX_MEMORY_free(sf.vertex);
    GX_MEMORY_free(sf.knot);
    GX_MEMORY_free(sf.knot_mult);

    // A uniform (unclamped) cubic: clamping keeps its shape over its range.
    GX_BCURVE_t u = BCurve(3, {0, 0, 0, 1, 3, 0, 2, -1, 0, 4, 2, 1, 5, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8},
                           {1, 1, 1, 1, 1, 1, 1, 1, 1});
    GX_INTERVAL_t before{};
    ASSERT_EQ(GX_CURVE_ask_interval(u, &before), 0);
    std::vector<GX_VECTOR_t> shape;
    // Sampled beforehand because clamping changes the curve in place. With degree 3, five points
    // and single knots 0 to 8, the usable range goes from the fourth knot to the sixth, 3 to 5.
    // Steps of 0.25 are exact in binary, so both loops visit the same nine parameters.
    for (double t = 3; t <= 5; t += 0.25) shape.push_back(At(u, t));
    ASSERT_EQ(GX_BCURVE_clamp_knots(u, &changed), 0);
    EXPECT_TRUE(changed);
    GX_INTERVAL_t after{};
    ASSERT_EQ(GX_CURVE_ask_interval(u, &after), 0);
    EXPECT_EQ(after.value[0], before.value[0]);
    EXPECT_EQ(after.value[1], before.value[1]);
    size_t k = 0;
    for (double t = 3; t <= 5; t += 0.25) EXPECT_LT(Dist(At(u, t), shape[k++]), 1e-12) << t;
    ASSERT_EQ(GX_BCURVE_ask(u, &sf), 0);
    // Multiplicity 4 is degree + 1, which is what ties the curve's ends to its first and last
    // control points.
    EXPECT_EQ(sf.knot_mult[0], 4);
    EXPECT_EQ(sf.knot_mult[sf.n_knots - 1], 4);
    EXPECT_LT(Dist(At(u, 3), V(sf.vertex[0], sf.vertex[1], sf.vertex[2])), 1e-12) << "ends at its control points";
    GX_MEMORY_free(sf.vertex);
    GX_MEMORY_free(sf.knot);
    GX_MEMORY_free(sf.knot_mult);
}

TEST_F(Geometry, KnotRemovalKeepsExactShapesAndReportsDeviations)
{
    // Degree one through three points in a line: the middle knot goes without a trace.
    GX_BCURVE_t straight = BCurve(1, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 0.5, 1}, {2, 1, 2});
    // The index counts distinct knots from 0, so 1 names the middle knot 0.5; the second array
    // says how many of its multiplicity to remove.
    const int index[] = {1}, mult[] = {1};
    GX_BCURVE_remove_knots_o_t exact{1, 1, 1e-9, 1, index, mult};
    int n = 0, *removed = nullptr;
    double* deviation = nullptr;
    // The two result arrays run parallel, with one entry for each knot asked about: how many were
    // removed and how far the curve moved.
    ASSERT_EQ(GX_BCURVE_remove_knots(straight, &exact, &n, &removed, &deviation), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(removed[0], 1);
    EXPECT_LT(deviation[0], 1e-12);
    GX_MEMORY_free(removed);
    GX_MEMORY_free(deviation);
    // After the removal a single span leads from x = 0 to x = 2 over the parameters 0 to 1, so
    // 0.25 still gives 0.5.
    EXPECT_LT(Dist(At(straight, 0.25), V(0.5, 0, 0)), 1e-12);

    // A bent one keeps its knot when asked for exactness, loses it otherwise.
    GX_BCURVE_t bent = BCurve(1, {0, 0, 0, 1, 1, 0, 2, 0, 0}, {0, 0.5, 1}, {2, 1, 2});
    ASSERT_EQ(GX_BCURVE_remove_knots(bent, &exact, &n, &removed, &deviation), 0);
    // Not being able to remove the knot exactly is no error: the call succeeds, reports 0 removed
    // and leaves the curve fit for the looser attempt below.
    EXPECT_EQ(removed[0], 0);
    GX_MEMORY_free(removed);
    GX_MEMORY_free(deviation);
    GX_BCURVE_remove_knots_o_t loose{1, 0, 0.0, 1, index, mult};
    ASSERT_EQ(GX_BCURVE_remove_knots(bent, &loose, &n, &removed, &deviation), 0);
    EXPECT_EQ(removed[0], 1);
    // Without the middle knot the curve runs straight from (0, 0, 0) to (2, 0, 0) and misses the
    // old corner (1, 1, 0) by far more than 0.1.
    EXPECT_GT(deviation[0], 0.1);
    GX_MEMORY_free(removed);
    GX_MEMORY_free(deviation);
    EXPECT_LT(Dist(At(bent, 1), V(2, 0, 0)), 1e-12) << "the ends stay";

    const int end[] = {0};
    GX_BCURVE_remove_knots_o_t endKnot{1, 0, 0.0, 1, end, mult};
    // Index 0 is the first knot, which holds the curve's end in place; only inner knots may be
    // removed.
    EXPECT_EQ(GX_BCURVE_remove_knots(bent, &endKnot, &n, &removed, &deviation), GX_ERROR_bad_value);
}

TEST_F(Geometry, BCurvesMadeFromOtherCurvesAreExact)
{
    GX_LINE_sf_t lsf{{V(0, 0, 0), V(1, 0, 0)}};
    GX_LINE_t line = 0;
    ASSERT_EQ(GX_LINE_create(&lsf, &line), 0);
    GX_CIRCLE_t circle = Circle(2);
    GX_VECTOR_t pts[] = {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)};
    GX_PLINE_t pl = 0;
    ASSERT_EQ(GX_PLINE_create(4, pts, 0, 0, &pl), 0);
    GX_BCURVE_t cubic = BCurve(3, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0}, {0, 1}, {4, 4});
    struct Case {
        GX_CURVE_t curve;
        // Covers part of a line, an open arc, a full circle, a polyline cut in the middle of its
        // first and last spans, and an inner piece of a cubic.
        GX_INTERVAL_t interval;
    } cases[] = {{line, {{-1, 3}}}, {circle, {{0.5, 5.5}}}, {circle, {{0, 2 * kPi}}}, {pl, {{0.5, 2.5}}},
                 {cubic, {{0.25, 0.75}}}};
    for (const Case& c : cases) {
        GX_BCURVE_t b = 0;
        GX_logical_t exact = 0;
        ASSERT_EQ(GX_CURVE_make_bcurve(c.curve, c.interval, 0, 0, 1e-8, &b, &exact), 0);
        EXPECT_TRUE(exact);
        GX_INTERVAL_t bi{};
        ASSERT_EQ(GX_CURVE_ask_interval(b, &bi), 0);
        // The new curve may have its own parameter range, so the ends are matched through its
        // interval and not by using the source's parameters on it.
        EXPECT_LT(Dist(At(b, bi.value[0]), At(c.curve, c.interval.value[0])), 1e-12);
        EXPECT_LT(Dist(At(b, bi.value[1]), At(c.curve, c.interval.value[1])), 1e-12);
        // Every sampled point lies on the source curve.
        for (const GX_VECTOR_t& p : Vectors(b, bi, 0, 0, 0.2)) {
            double t = 0;
            // The call fails for a point off the curve, so its success is the proof; the parameter
            // found is not needed.
            EXPECT_EQ(GX_CURVE_parameterise_vector(c.curve, p, &t), 0);
        }
        ASSERT_EQ(GX_ENTITY_delete(1, &b), 0);
    }
    GX_BCURVE_t b;
    GX_logical_t exact;
    EXPECT_EQ(GX_CURVE_make_bcurve(circle, {{0, 1}}, 0, 1, 1e-8, &b, &exact), GX_ERROR_unsupported);
    // Four points starting at 0 give the interval 0 to 3, so 9 lies outside it.
    EXPECT_EQ(GX_CURVE_make_bcurve(pl, {{0, 9}}, 0, 0, 1e-8, &b, &exact), GX_ERROR_bad_value);
}

TEST_F(Geometry, LengthsAndParameters)
{
    GX_CIRCLE_t c = Circle(2);
    double length = 0;
    ASSERT_EQ(GX_CURVE_find_length(c, {{0, 2 * kPi}}, &length), 0);
    // A full turn at radius 2 is 2 * pi * 2.
    EXPECT_NEAR(length, 4 * kPi, 1e-9);
    GX_BCURVE_t b = BCurve(1, {0, 0, 0, 3, 4, 0}, {0, 1}, {2, 2});
    ASSERT_EQ(GX_CURVE_find_length(b, {{0, 1}}, &length), 0);
    // The straight span from (0, 0, 0) to (3, 4, 0) has length 5.
    EXPECT_NEAR(length, 5, 1e-12);
    // An interval that leaves the curve's range and one without extent both give the length error,
    // not a length of zero or of the part inside.
    EXPECT_EQ(GX_CURVE_find_length(b, {{0, 2}}, &length), GX_ERROR_length_failed);
    EXPECT_EQ(GX_CURVE_find_length(b, {{0.5, 0.5}}, &length), GX_ERROR_length_failed);

    double t = -1;
    EXPECT_EQ(GX_CURVE_parameterise_vector(c, V(0, -2, 0), &t), 0);
    // The answer lies in the circle's own interval from 0 to 2*pi, so the lowest point is at
    // 1.5*pi and not at -pi/2.
    EXPECT_NEAR(t, 1.5 * kPi, 1e-12);
    // The point is 0.1 away from the circle; the call does not fall back to the nearest point.
    EXPECT_EQ(GX_CURVE_parameterise_vector(c, V(0, -2.1, 0), &t), GX_ERROR_not_on_curve);
    EXPECT_EQ(GX_CURVE_parameterise_vector(b, V(1.5, 2, 0), &t), 0);
    // (1.5, 2, 0) is the middle of the span to (3, 4, 0).
    EXPECT_NEAR(t, 0.5, 1e-9);
}

TEST_F(Geometry, LinesMeetConicsWhereTheyCross)
{
    GX_ELLIPSE_sf_t e{{V(1, 1, 0), V(0, 0, 1), V(1, 0, 0)}, 2, 1};
    GX_ELLIPSE_t ell = 0;
    ASSERT_EQ(GX_ELLIPSE_create(&e, &ell), 0);
    // From the centre towards a point of the ellipse, as the reader parameterises ends.
    GX_LINE_sf_t lsf{{V(1, 1, 0), V(0, 1, 0)}};
    GX_LINE_t line = 0;
    ASSERT_EQ(GX_LINE_create(&lsf, &line), 0);
    GX_INTERVAL_t ie{}, il{};
    ASSERT_EQ(GX_CURVE_ask_interval(ell, &ie), 0);
    ASSERT_EQ(GX_CURVE_ask_interval(line, &il), 0);
    GX_CURVE_intersect_curve_o_t options{1, 0};
    int n = 0;
    GX_VECTOR_t* at = nullptr;
    double *t1 = nullptr, *t2 = nullptr;
    ASSERT_EQ(GX_CURVE_intersect_curve(ell, ie, line, il, &options, &n, &at, &t1, &t2), 0);
    // The upright line through the centre (1, 1, 0) meets the ellipse one unit above and one
    // below, at (1, 2, 0) and (1, 0, 0). The hits come in order of the ellipse's parameter, so the
    // upper one is first, at a distance of 1 along the line.
    ASSERT_EQ(n, 2);
    EXPECT_NEAR(t1[0], kPi / 2, 1e-12);
    EXPECT_NEAR(t1[1], 1.5 * kPi, 1e-12);
    EXPECT_LT(Dist(at[0], V(1, 2, 0)), 1e-12);
    EXPECT_NEAR(t2[0], 1, 1e-12);
    GX_MEMORY_free(at);
    GX_MEMORY_free(t1);
    GX_MEMORY_free(t2);
    // Only the line's part inside its interval counts.
    ASSERT_EQ(GX_CURVE_intersect_curve(ell, ie, line, {{0, 5}}, &options, &n, &at, &t1, &t2), 0);
    // The lower hit is at -1 on the line, outside 0 to 5, so one remains.
    EXPECT_EQ(n, 1);
    GX_MEMORY_free(at);
    GX_MEMORY_free(t1);
    GX_MEMORY_free(t2);
    GX_CIRCLE_t c = Circle(1);
    EXPECT_EQ(GX_CURVE_intersect_curve(ell, ie, c, ie, &options, &n, &at, &t1, &t2), GX_ERROR_unsupported);
}

TEST_F(Geometry, SelfIntersectionsAreFoundAndCurvesSplitAtThem)
{
    // A "6": the last point lands on the first span, so one cut inside the curve.
    GX_BCURVE_t six = BCurve(1, {0, 2, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 1, 2, 3, 4}, {2, 1, 1, 1, 2});
    GX_CURVE_find_self_int_o_t find{1, 0};
    GX_CURVE_self_ints_t found{};
    ASSERT_EQ(GX_CURVE_find_self_int(six, &find, &found), 0);
    ASSERT_EQ(found.n_self_ints, 1);
    EXPECT_LT(Dist(found.self_ints[0].position, V(0, 1, 0)), 1e-9);
    // The first span falls from y = 2 to y = 0 over the parameters 0 to 1 and passes y = 1 at 0.5;
    // the curve's end reaches the same point at parameter 4.
    EXPECT_NEAR(found.self_ints[0].parameters[0], 0.5, 1e-9);
    EXPECT_NEAR(found.self_ints[0].parameters[1], 4, 1e-9);
    ASSERT_EQ(GX_CURVE_self_ints_f(&found), 0);
    // The free function also clears the pointer, so the same struct can be filled again below.
    EXPECT_EQ(found.self_ints, nullptr);

    GX_CURVE_fix_self_int_o_t fix{2, GX_CURVE_fix_split, 1, 1e-5, 0, 0.0, GX_CURVE_fix_result_curves};
    GX_CURVE_fix_self_int_r_t fixed{};
    ASSERT_EQ(GX_CURVE_fix_self_int(six, &fix, &fixed), 0);
    EXPECT_EQ(fixed.status, GX_CURVE_fix_status_fixed);
    // The end at parameter 4 needs no cut, so the one cut at 0.5 gives two pieces: the stem from 0
    // to 0.5 and the loop from 0.5 to 4.
    ASSERT_EQ(fixed.n_fixed_curves, 2);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(GX_CURVE_find_self_int(fixed.fixed_curves[i], &find, &found), 0);
        // The second piece is a closed loop that starts and ends at (0, 1, 0); ends that meet do
        // not count as a self-intersection.
        EXPECT_EQ(found.n_self_ints, 0) << "piece " << i;
        GX_CURVE_self_ints_f(&found);
    }
    // The pieces come in the curve's order and the first keeps its parameters, so its end is still
    // found at 0.5.
    EXPECT_LT(Dist(At(fixed.fixed_curves[0], 0.5), V(0, 1, 0)), 1e-12);
    ASSERT_EQ(GX_CURVE_fix_self_int_r_f(&fixed), 0);

    // A polyline that crosses itself in its middle is cut twice.
    GX_VECTOR_t pts[] = {V(0, 0, 0), V(2, 0, 0), V(2, 1, 0), V(1, 1, 0), V(1, -1, 0)};
    GX_PLINE_t pl = 0;
    ASSERT_EQ(GX_PLINE_create(5, pts, 0, 0, &pl), 0);
    ASSERT_EQ(GX_CURVE_fix_self_int(pl, &fix, &fixed), 0);
    // The last span crosses the first at (1, 0, 0), at parameters 0.5 and 3.5. Both are inside the
    // curve, so the pieces are 0 to 0.5, 0.5 to 3.5 and 3.5 to 4.
    EXPECT_EQ(fixed.n_fixed_curves, 3);
    GX_CURVE_fix_self_int_r_f(&fixed);

    // A long zigzag that turns back above itself and comes down across its start.
    std::vector<GX_VECTOR_t> longer;
    for (int i = 0; i < 6000; ++i) longer.push_back(V(i * 0.001, (i % 2) * 0.0001, 0));
    for (GX_VECTOR_t p : {V(5.999, 1, 0), V(0.0025, 1, 0), V(0.0025, -1, 0)}) longer.push_back(p);
    GX_PLINE_t back = 0;
    ASSERT_EQ(GX_PLINE_create(int(longer.size()), longer.data(), 0, 0, &back), 0);
    ASSERT_EQ(GX_CURVE_find_self_int(back, &find, &found), 0);
    // The last span comes down at x = 0.0025 and crosses the zigzag once, between its points at
    // 0.002 and 0.003. The spans that meet are the third and the last of 6002, so a search limited
    // to neighbours would miss them.
    ASSERT_EQ(found.n_self_ints, 1);
    EXPECT_NEAR(found.self_ints[0].position.coord[0], 0.0025, 1e-4);
    GX_CURVE_self_ints_f(&found);

    GX_CIRCLE_t c = Circle(1);
    ASSERT_EQ(GX_CURVE_find_self_int(c, &find, &found), 0);
    // A full circle returns to its start point, which again is no self-intersection.
    EXPECT_EQ(found.n_self_ints, 0);
}

TEST_F(Geometry, VectorsAndTransforms)
{
    GX_logical_t zero = 0;
    // A length of 1e-9 counts as zero and one of 1e-3 does not, so the test is made with a
    // tolerance between the two.
    EXPECT_EQ(GX_VECTOR_is_zero(V(0, 1e-9, 0), &zero), 0);
    EXPECT_TRUE(zero);
    EXPECT_EQ(GX_VECTOR_is_zero(V(0, 1e-3, 0), &zero), 0);
    EXPECT_FALSE(zero);
    GX_VECTOR_t unit{};
    EXPECT_EQ(GX_VECTOR_normalise(V(3, 0, 4), &unit), 0);
    EXPECT_LT(Dist(unit, V(0.6, 0, 0.8)), 1e-15);
    EXPECT_EQ(GX_VECTOR_normalise(V(0, 0, 0), &unit), GX_ERROR_bad_value);

    // Rows are the frame's axes: a point comes out in frame coordinates.
    GX_TRANSF_sf_t frame{{{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}}};
    GX_TRANSF_t t = 0;
    ASSERT_EQ(GX_TRANSF_create(&frame, &t), 0);
    GX_VECTOR_t out{};
    ASSERT_EQ(GX_VECTOR_transform(V(1, 2, 3), t, &out), 0);
    EXPECT_LT(Dist(out, V(2, 3, 1)), 1e-15);
    // The fourth column is added and the last element divides the result: x is (1 + 5) / 2 = 3, y
    // is 2 / 2 = 1 and z is 3 / 2 = 1.5.
    GX_TRANSF_sf_t moved{{{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 2}}};
    GX_TRANSF_t m = 0;
    ASSERT_EQ(GX_TRANSF_create(&moved, &m), 0);
    ASSERT_EQ(GX_VECTOR_transform(V(1, 2, 3), m, &out), 0);
    EXPECT_LT(Dist(out, V(3, 1, 1.5)), 1e-15);
    int cls = 0;
    EXPECT_EQ(GX_ENTITY_ask_class(t, &cls), 0);
    EXPECT_EQ(cls, GX_CLASS_transf);
    EXPECT_EQ(GX_ENTITY_delete(1, &t), 0);
    // Once deleted, the tag is treated as unknown and no longer as a transform.
    EXPECT_EQ(GX_VECTOR_transform(V(1, 2, 3), t, &out), GX_ERROR_bad_tag);

    // The second row is twice the first, so the determinant is 0.
    GX_TRANSF_sf_t singular{{{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // The 1 in the bottom row would make the divisor depend on y; only a bottom row of zeros
    // before its last element was accepted above.
    GX_TRANSF_sf_t perspective{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 1}}};
    EXPECT_EQ(GX_TRANSF_create(&singular, &t), GX_ERROR_bad_value);
    EXPECT_EQ(GX_TRANSF_create(&perspective, &t), GX_ERROR_bad_value);
}
