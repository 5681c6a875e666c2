// Points, lines, conics, polylines and planes; curve sampling, length,
// parameters and intersections; vectors and transforms.

#include <algorithm>
#include <cmath>
#include <functional>

#include "Kernel.h"

namespace gx {

// The parameter moves in units of the axis. GX_LINE_create stores a unit axis, so there t is the
// distance from loc; Parameterise and LineHits rely on that unit length.
void Line::Eval(double t, Vec& p, Vec* d1) const
{
    p = loc + axis * t;
    if (d1) *d1 = axis;
}

// t is an angle measured from ref in the scaled frame, which on an ellipse is not the geometric
// angle. With r1 = 2 and r2 = 1, t = pi/4 gives the point (1.414, 0.707) in the ref and y
// directions.
void Conic::Eval(double t, Vec& p, Vec* d1) const
{
    Vec y = Yaxis();
    double c = std::cos(t), s = std::sin(t);
    p = centre + ref * (r1 * c) + y * (r2 * s);
    if (d1) *d1 = ref * (-r1 * s) + y * (r2 * c);
}

// One unit of parameter covers one segment, whatever its length. With t0 = 5 and three points, t =
// 6.25 gives u = 1.25, so segment 1 is taken a quarter of the way along. There must be at least
// two points, or the clamp has no valid range.
void Pline::Eval(double t, Vec& p, Vec* d1) const
{
    int last = int(pts.size()) - 2;
    double u = t - t0;
    // The clamp lets the end parameter fall on the last segment with u = 1 rather than index past
    // the points. Parameters beyond either end extend the end segments in a straight line.
    int i = std::clamp(int(std::floor(u)), 0, last);
    u -= i;
    Vec d = pts[size_t(i + 1)] - pts[size_t(i)];
    p = pts[size_t(i)] + d * u;
    if (d1) *d1 = d;
}

void BCurve::Eval(double t, Vec& p, Vec* d1) const { bspline::Eval(*this, t, p, d1); }

static bool Normalise(const Vec& v, Vec& out)
{
    double l = Length(v);
    // The negated comparison also rejects a NaN length. On failure out keeps its old value.
    if (!(l > kPrecision) || !Finite(v)) return false;
    out = v * (1.0 / l);
    return true;
}

// Fills loc, axis and ref with a unit, perpendicular frame, or returns bad_value. The outputs may
// be partly written on failure, so callers must drop them then.
GX_ERROR_code_t CheckAxis2(const GX_AXIS2_sf_t& in, Vec& loc, Vec& axis, Vec& ref)
{
    loc = ToVec(in.location);
    if (!Finite(loc) || !Normalise(ToVec(in.axis), axis) || !Normalise(ToVec(in.ref_direction), ref))
        return GX_ERROR_bad_value;
    double d = Dot(axis, ref);
    if (std::fabs(d) > kOnCurve) return GX_ERROR_bad_value;
    // A ref that leans slightly along the axis passes the test above. Here the leaning part d is
    // taken away and the length restored, because Conic::Eval needs perpendicular directions to
    // keep its radii true.
    Normalise(ref - axis * d, ref);
    return 0;
}

// Checks nothing itself; GX_POINT_create tests the position for finiteness first. Returns the new
// tag, or 0 when Insert gives no entity, as NewLine and NewPlane do.
int NewPoint(const Vec& p, int partition)
{
    auto e = std::make_unique<PointG>();
    e->pos = p;
    Entity* in = Insert(std::move(e), GX_CLASS_point, partition);
    return in ? in->tag : 0;
}

int NewLine(const Vec& loc, const Vec& axis, int partition)
{
    auto e = std::make_unique<Line>();
    e->loc = loc;
    e->axis = axis;
    Entity* in = Insert(std::move(e), GX_CLASS_line, partition);
    return in ? in->tag : 0;
}

// Expects a frame already put in order by CheckAxis2, as GX_PLANE_create does, and stores it
// unchanged.
int NewPlane(const Vec& loc, const Vec& axis, const Vec& ref, int partition)
{
    auto e = std::make_unique<Plane>();
    e->loc = loc;
    e->axis = axis;
    e->ref = ref;
    Entity* in = Insert(std::move(e), GX_CLASS_plane, partition);
    return in ? in->tag : 0;
}

// Picks the concrete type at run time so the whole object is copied, and returns 0 for a curve of
// some other type. Passing on c.cls keeps a Conic a circle or an ellipse, which its C++ type alone
// does not tell.
int CopyCurve(const Curve& c, int partition)
{
    std::unique_ptr<Entity> copy;
    if (auto* l = dynamic_cast<const Line*>(&c)) copy = std::make_unique<Line>(*l);
    else if (auto* k = dynamic_cast<const Conic*>(&c)) copy = std::make_unique<Conic>(*k);
    else if (auto* p = dynamic_cast<const Pline*>(&c)) copy = std::make_unique<Pline>(*p);
    else if (auto* b = dynamic_cast<const BCurve*>(&c)) copy = std::make_unique<BCurve>(*b);
    if (!copy) return 0;
    // The copy constructor brings over the attributes and owner of the source; both are reset so
    // the new curve starts with neither.
    copy->attribs.clear();
    copy->owner = 0;
    Entity* in = Insert(std::move(copy), c.cls, partition);
    return in ? in->tag : 0;
}

static bool Periodic(const Curve& c) { return c.cls == GX_CLASS_circle || c.cls == GX_CLASS_ellipse; }

// Whether [a, b] is a usable range of the curve.
static bool InRange(const Curve& c, double a, double b)
{
    // A range with a equal to b passes here; GX_CURVE_find_length adds its own stricter test.
    if (!Finite(a) || !Finite(b) || a > b) return false;
    // Only the width matters for these, since any start angle is valid. The limit is 32 turns.
    if (Periodic(c)) return b - a <= 64 * kPi; // a few turns, not a number of pieces past counting
    if (c.cls == GX_CLASS_line) return true;
    GX_INTERVAL_t r = c.Interval();
    // The slack grows with the range but does not drop below 1e-9: a range of 0 to 1000 allows
    // 1e-6 at each end.
    double slack = 1e-9 * std::max(1.0, r.value[1] - r.value[0]);
    return a >= r.value[0] - slack && b <= r.value[1] + slack;
}

// Parameters where the curve may bend sharply or end a piece.
static std::vector<double> Breaks(const Curve& c, double a, double b)
{
    // The list starts at a, rises strictly and ends at b; when a equals b it holds that one value.
    // addInner compares with the last entry alone, so candidates must be offered in ascending
    // order.
    std::vector<double> t{a};
    auto addInner = [&](double v) {
        if (v > t.back() && v < b) t.push_back(v);
    };
    if (Periodic(c)) {
        // A full turn gives four quarter pieces, so its coinciding ends are not sampled as one
        // piece. Taking off 1e-9 stops a ratio a rounding error above 4 from becoming 5.
        int n = std::max(1, int(std::ceil((b - a) / (kPi / 2) - 1e-9)));
        for (int i = 1; i < n; ++i) addInner(a + (b - a) * i / n);
    } else if (auto* p = dynamic_cast<const Pline*>(&c)) {
        // Vertices at or before a, and at or after b, are dropped by addInner, so the whole list
        // can be offered.
        for (size_t i = 0; i < p->pts.size(); ++i) addInner(p->t0 + double(i));
    } else if (auto* bc = dynamic_cast<const BCurve*>(&c)) {
        std::vector<double> knots;
        std::vector<int> mults;
        bspline::Distinct(*bc, knots, mults);
        for (double k : knots) {
            double prev = t.back();
            if (k > prev && k < b) {
                // The middle of the span goes in before its knot: from 0 to a knot at 1 the list
                // gains 0.5 and 1. An S-shaped span can have its middle on the chord and look
                // straight to Sample; halving it first makes Sample test the quarter points too.
                addInner((prev + k) / 2);
                addInner(k);
            }
        }
        // The stretch from the last inner knot to b is halved in the same way.
        addInner((t.back() + b) / 2);
    }
    if (b > a) t.push_back(b);
    return t;
}

// Splits the range at Breaks and halves each piece until accept passes it. Points and parameters
// are appended in step, in ascending order, without clearing what the vectors already hold. A
// tolerance of zero or less switches its test off.
void Sample(const Curve& c, double a, double b, double chordTol, double maxChord, double angleTol,
            std::vector<Vec>& pts, std::vector<double>& params)
{
    // With all three tests off, accept would pass everything, so a default angle is used.
    if (chordTol <= 0 && maxChord <= 0 && angleTol <= 0) angleTol = 0.1;
    // Reaching this count stops further halving, but pieces still to come add their end points, so
    // the sampling still reaches b and may slightly exceed the count.
    const std::size_t kMaxPoints = std::size_t(1) << 20;
    // The turn at the middle of a piece is half the turn of a circular arc over it;
    // half-chords need no derivatives, which jump at the knots of a B-curve.
    auto accept = [&](const Vec& p0, const Vec& p1, const Vec& pm) {
        Vec chord = p1 - p0;
        if (maxChord > 0 && Length(chord) > maxChord) return false;
        // This measures from the middle of the chord, not from the nearest point on it, so it is
        // at least as strict as the true gap. Uneven speed along a straight piece can also cause a
        // split.
        if (chordTol > 0 && Length(pm - (p0 + p1) * 0.5) > chordTol) return false;
        if (angleTol > 0) {
            Vec u = pm - p0, v = p1 - pm;
            double lu = Length(u), lv = Length(v);
            // A half-chord of zero length has no direction, so the angle test is skipped.
            if (lu > 0 && lv > 0) {
                // Rounding can push the ratio just past 1, where acos would return NaN.
                double cosine = std::clamp(Dot(u, v) / (lu * lv), -1.0, 1.0);
                // Over a quarter circle the two half-chords differ by 45 degrees, and doubling
                // gives the full 90 degree turn.
                if (2 * std::acos(cosine) > angleTol) return false;
            }
        }
        return true;
    };
    std::function<void(double, const Vec&, double, const Vec&, int)> refine =
        [&](double t0, const Vec& p0, double t1, const Vec& p1, int depth) {
            double tm = (t0 + t1) / 2;
            Vec pm;
            c.Eval(tm, pm, nullptr);
            // The depth limit ends the recursion at curves that cannot meet the tolerances, with
            // at most 2^20 parts from one piece.
            if (depth < 20 && pts.size() < kMaxPoints && !accept(p0, p1, pm)) {
                // The left half must go first to keep the parameters ascending.
                refine(t0, p0, tm, pm, depth + 1);
                refine(tm, pm, t1, p1, depth + 1);
                return;
            }
            // Just the end point is added, since the start was added by the piece before or by the
            // first push in Sample.
            pts.push_back(p1);
            params.push_back(t1);
        };
    std::vector<double> t = Breaks(c, a, b);
    Vec p0;
    c.Eval(t[0], p0, nullptr);
    pts.push_back(p0);
    params.push_back(t[0]);
    for (std::size_t i = 1; i < t.size(); ++i) {
        Vec p1;
        c.Eval(t[i], p1, nullptr);
        refine(t[i - 1], p0, t[i], p1, 0);
        p0 = p1;
    }
}

// Gauss-Legendre over the pieces of a fine sampling.
static double ArcLength(const Curve& c, double a, double b)
{
    static const double x[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                0.9061798459386640};
    static const double w[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                0.2369268850561891};
    std::vector<Vec> pts;
    std::vector<double> params;
    // Only the angle test is on. Breaks puts piece ends at polyline vertices and B-curve knots, so
    // no integration piece runs across a jump in the derivative there.
    Sample(c, a, b, 0, 0, 0.05, pts, params);
    double total = 0;
    for (std::size_t i = 1; i < params.size(); ++i) {
        // h and m map the rule's range of -1 to 1 onto the piece. For a unit-speed line from 0 to
        // 3, h is 1.5 and the weights add up to 2, giving a length of 3.
        double h = (params[i] - params[i - 1]) / 2, m = (params[i] + params[i - 1]) / 2;
        for (int k = 0; k < 5; ++k) {
            Vec p, d;
            c.Eval(m + h * x[k], p, &d);
            total += w[k] * h * Length(d);
        }
    }
    return total;
}

static double Distance(const Curve& c, double t, const Vec& v)
{
    Vec p;
    c.Eval(t, p, nullptr);
    return Length(p - v);
}

// The parameter of the nearest point, searched over a fine sampling and then narrowed.
static double Nearest(const Curve& c, const Vec& v)
{
    GX_INTERVAL_t r = c.Interval();
    std::vector<Vec> pts;
    std::vector<double> params;
    Sample(c, r.value[0], r.value[1], 0, 0, 0.02, pts, params);
    std::size_t best = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (Length(pts[i] - v) < Length(pts[best] - v)) best = i;
    // The neighbours of the best sample bracket the minimum; at either end of the curve the
    // bracket is one-sided.
    double lo = params[best > 0 ? best - 1 : 0], hi = params[std::min(best + 1, params.size() - 1)];
    // Golden-section ratio. Each step keeps about 0.618 of the bracket, and the step limit ends
    // the loop when large parameters cannot get within 1e-15 of each other.
    const double g = 0.6180339887498949;
    for (int i = 0; i < 100 && hi - lo > 1e-15; ++i) {
        double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
        if (Distance(c, m1, v) < Distance(c, m2, v)) hi = m2;
        else lo = m1;
    }
    return (lo + hi) / 2;
}

// Gives a parameter even for a point off the curve, so LineHits and GX_CURVE_parameterise_vector
// check the distance afterwards.
static double Parameterise(const Curve& c, const Vec& v)
{
    if (auto* l = dynamic_cast<const Line*>(&c)) return Dot(v - l->loc, l->axis);
    if (auto* k = dynamic_cast<const Conic*>(&c)) {
        Vec d = v - k->centre;
        // Dividing by the radii undoes the scaling in Conic::Eval. With r1 = 2 and r2 = 1, the
        // point (1.414, 0.707) becomes (0.707, 0.707) and gives pi/4. Off an ellipse this is in
        // general not the nearest point.
        double t = std::atan2(Dot(d, k->Yaxis()) / k->r2, Dot(d, k->ref) / k->r1);
        return t < 0 ? t + kTwoPi : t;
    }
    if (auto* p = dynamic_cast<const Pline*>(&c)) {
        // A negative bestD means no segment has been measured yet.
        double best = p->t0, bestD = -1;
        for (std::size_t i = 0; i + 1 < p->pts.size(); ++i) {
            Vec s = p->pts[i + 1] - p->pts[i];
            double ss = Dot(s, s);
            // A segment of zero length is treated as its start point, which avoids dividing by
            // zero.
            double u = ss > 0 ? std::clamp(Dot(v - p->pts[i], s) / ss, 0.0, 1.0) : 0.0;
            double d = Length(p->pts[i] + s * u - v);
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = p->t0 + double(i) + u;
            }
        }
        return best;
    }
    return Nearest(c, v);
}

// A parameter of a periodic curve moved by whole turns into [lo, hi], when it can be.
static bool IntoInterval(const Curve& c, double& t, const GX_INTERVAL_t& i, double tol)
{
    if (Periodic(c)) {
        // For the interval [5, 8] and t = 1, k is -1 and t becomes 7.283, which lies inside.
        double k = std::floor((t - i.value[0]) / kTwoPi);
        t -= k * kTwoPi;
        // A t a hair below the interval start is first moved nearly a full turn up. If it then
        // lies past the end, stepping back a turn lets the tolerance accept it at the start.
        if (t > i.value[1] + tol && t - kTwoPi >= i.value[0] - tol) t -= kTwoPi;
    }
    return t >= i.value[0] - tol && t <= i.value[1] + tol;
}

struct Hit {
    double s, t; // on the line, on the other curve
};

// Appends candidate hits without regard to the intervals; the caller filters them. A B-curve
// matches no branch and adds nothing.
static void LineHits(const Line& l, const Curve& other, double tol, std::vector<Hit>& hits)
{
    const Vec& q = l.loc;
    const Vec& u = l.axis;
    auto addPoint = [&](double s) {
        Vec p = q + u * s;
        double t = Parameterise(other, p);
        // This check drops skew lines, and points where the line crosses a conic's plane away from
        // its edge.
        if (Distance(other, t, p) <= tol) hits.push_back({s, t});
    };
    if (auto* m = dynamic_cast<const Line*>(&other)) {
        // Finds the point of l closest to m, assuming unit axes. For l along x from the origin and
        // m along y through (3, -1, 0): b = 0, d = -3, e = 1, den = 1, so s = 3.
        Vec w = q - m->loc;
        double b = Dot(u, m->axis), d = Dot(u, w), e = Dot(m->axis, w);
        double den = 1 - b * b;
        // den is the squared sine of the angle between the lines. Coincident lines stop here too
        // and report no hits.
        if (den <= 1e-15) return; // parallel
        addPoint((b * e - d) / den);
    } else if (auto* k = dynamic_cast<const Conic*>(&other)) {
        double un = Dot(u, k->axis);
        double qn = Dot(q - k->centre, k->axis);
        // A line not parallel to the conic's plane meets it in one point, so there is a single
        // candidate.
        if (std::fabs(un) > 1e-12) {
            addPoint(-qn / un);
            return;
        }
        if (std::fabs(qn) > tol) return;
        Vec y = k->Yaxis();
        Vec d = q - k->centre;
        // Scaling by the radii turns the conic into a unit circle and leaves a quadratic in s. For
        // radius 2 and a line starting 5 before the centre along ref: A = 0.25, B = -2.5, C =
        // 5.25, disc = 1, so s is 3 and 7.
        double x0 = Dot(d, k->ref) / k->r1, y0 = Dot(d, y) / k->r2;
        double x1 = Dot(u, k->ref) / k->r1, y1 = Dot(u, y) / k->r2;
        double A = x1 * x1 + y1 * y1, B = 2 * (x0 * x1 + y0 * y1), C = x0 * x0 + y0 * y0 - 1;
        double disc = B * B - 4 * A * C;
        if (A <= 0 || disc < 0) return;
        double r = std::sqrt(disc);
        addPoint((-B - r) / (2 * A));
        // A tangent line has r = 0 and one root, which must not be added twice.
        if (r > 0) addPoint((-B + r) / (2 * A));
    } else if (auto* p = dynamic_cast<const Pline*>(&other)) {
        for (std::size_t i = 0; i + 1 < p->pts.size(); ++i) {
            Vec s = p->pts[i + 1] - p->pts[i];
            Vec w = q - p->pts[i];
            double a = 1, b = Dot(u, s), c2 = Dot(s, s), d = Dot(u, w), e = Dot(s, w);
            double den = a * c2 - b * b;
            // Comparing against c2 makes the test independent of segment length. It skips segments
            // parallel to the line and those of zero length, for which den is 0.
            if (den <= 1e-15 * c2) continue;
            double sl = (b * e - c2 * d) / den, sp = (a * e - b * d) / den;
            // The small margin stops rounding from losing a crossing at a vertex between two
            // segments.
            if (sp < -1e-12 || sp > 1 + 1e-12) continue;
            Vec pl = q + u * sl, pp = p->pts[i] + s * sp;
            if (Length(pl - pp) <= tol) hits.push_back({sl, p->t0 + double(i) + sp});
        }
    }
}

GX_ERROR_code_t CurveArg(int tag, const Curve*& out)
{
    // Get is handed a non-const Curve pointer; the result is then passed on as const so callers
    // can only read the curve.
    Curve* c = nullptr;
    GX_ERROR_code_t e = Get(tag, c);
    out = c;
    return e;
}

}  // namespace gx

using namespace gx;

extern "C" {

GX_ERROR_code_t GX_POINT_create(const GX_POINT_sf_t* sf, GX_POINT_t* point)
{
    GX_ENTER("GX_POINT_create");
    GX_NEED(sf);
    GX_NEED(point);
    *point = 0;
    Vec p = ToVec(sf->position);
    if (!Finite(p)) return call.Fail(GX_ERROR_bad_value);
    *point = NewPoint(p, S().currentPartition);
    return *point ? 0 : call.Fail(GX_ERROR_memory_full);
}

GX_ERROR_code_t GX_POINT_ask(GX_POINT_t point, GX_POINT_sf_t* sf)
{
    GX_ENTER("GX_POINT_ask");
    GX_NEED(sf);
    PointG* p;
    GX_CHECK(Get(point, p));
    sf->position = ToGx(p->pos);
    return 0;
}

GX_ERROR_code_t GX_LINE_create(const GX_LINE_sf_t* sf, GX_LINE_t* line)
{
    GX_ENTER("GX_LINE_create");
    GX_NEED(sf);
    GX_NEED(line);
    *line = 0;
    Vec loc = ToVec(sf->basis_set.location), axis;
    // The caller's axis may have any usable length; GX_LINE_ask later returns the unit one.
    if (!Finite(loc) || !Normalise(ToVec(sf->basis_set.axis), axis)) return call.Fail(GX_ERROR_bad_value);
    *line = NewLine(loc, axis, S().currentPartition);
    return *line ? 0 : call.Fail(GX_ERROR_memory_full);
}

GX_ERROR_code_t GX_LINE_ask(GX_LINE_t line, GX_LINE_sf_t* sf)
{
    GX_ENTER("GX_LINE_ask");
    GX_NEED(sf);
    Line* l;
    GX_CHECK(Get(line, l));
    sf->basis_set.location = ToGx(l->loc);
    sf->basis_set.axis = ToGx(l->axis);
    return 0;
}

// Shared by circles and ellipses, with cls telling them apart. The handle is zeroed first, so a
// failure leaves 0 in it.
static GX_ERROR_code_t NewConic(Call& call, const GX_AXIS2_sf_t& basis, double r1, double r2, int cls, int* out)
{
    *out = 0;
    auto c = std::make_unique<Conic>();
    if (CheckAxis2(basis, c->centre, c->axis, c->ref)) return call.Fail(GX_ERROR_bad_value);
    // r1 must be the larger radius: 1 and 2 are rejected, 2 and 1 accepted. A circle passes its
    // radius twice and so meets the rule.
    if (!Finite(r1) || !Finite(r2) || !(r2 > kPrecision) || r1 < r2) return call.Fail(GX_ERROR_bad_value);
    c->r1 = r1;
    c->r2 = r2;
    Entity* e = Insert(std::move(c), cls, S().currentPartition);
    if (!e) return call.Fail(GX_ERROR_memory_full);
    *out = e->tag;
    return 0;
}

static void AskConic(const Conic& c, GX_AXIS2_sf_t& basis)
{
    basis.location = ToGx(c.centre);
    basis.axis = ToGx(c.axis);
    basis.ref_direction = ToGx(c.ref);
}

GX_ERROR_code_t GX_CIRCLE_create(const GX_CIRCLE_sf_t* sf, GX_CIRCLE_t* circle)
{
    GX_ENTER("GX_CIRCLE_create");
    GX_NEED(sf);
    GX_NEED(circle);
    return NewConic(call, sf->basis_set, sf->radius, sf->radius, GX_CLASS_circle, circle);
}

GX_ERROR_code_t GX_CIRCLE_ask(GX_CIRCLE_t circle, GX_CIRCLE_sf_t* sf)
{
    GX_ENTER("GX_CIRCLE_ask");
    GX_NEED(sf);
    Conic* c;
    GX_CHECK(Get(circle, c));
    // Ellipses are stored as Conic too, so the class has to be checked as well as the type.
    if (c->cls != GX_CLASS_circle) return call.Fail(GX_ERROR_wrong_class, circle);
    AskConic(*c, sf->basis_set);
    sf->radius = c->r1;
    return 0;
}

GX_ERROR_code_t GX_ELLIPSE_create(const GX_ELLIPSE_sf_t* sf, GX_ELLIPSE_t* ellipse)
{
    GX_ENTER("GX_ELLIPSE_create");
    GX_NEED(sf);
    GX_NEED(ellipse);
    return NewConic(call, sf->basis_set, sf->R1, sf->R2, GX_CLASS_ellipse, ellipse);
}

GX_ERROR_code_t GX_ELLIPSE_ask(GX_ELLIPSE_t ellipse, GX_ELLIPSE_sf_t* sf)
{
    GX_ENTER("GX_ELLIPSE_ask");
    GX_NEED(sf);
    Conic* c;
    GX_CHECK(Get(ellipse, c));
    if (c->cls != GX_CLASS_ellipse) return call.Fail(GX_ERROR_wrong_class, ellipse);
    AskConic(*c, sf->basis_set);
    sf->R1 = c->r1;
    sf->R2 = c->r2;
    return 0;
}

GX_ERROR_code_t GX_PLANE_create(const GX_PLANE_sf_t* sf, GX_PLANE_t* plane)
{
    GX_ENTER("GX_PLANE_create");
    GX_NEED(sf);
    GX_NEED(plane);
    *plane = 0;
    Vec loc, axis, ref;
    if (CheckAxis2(sf->basis_set, loc, axis, ref)) return call.Fail(GX_ERROR_bad_value);
    *plane = NewPlane(loc, axis, ref, S().currentPartition);
    return *plane ? 0 : call.Fail(GX_ERROR_memory_full);
}

GX_ERROR_code_t GX_PLANE_ask(GX_PLANE_t plane, GX_PLANE_sf_t* sf)
{
    GX_ENTER("GX_PLANE_ask");
    GX_NEED(sf);
    Plane* p;
    GX_CHECK(Get(plane, p));
    sf->basis_set.location = ToGx(p->loc);
    sf->basis_set.axis = ToGx(p->axis);
    sf->basis_set.ref_direction = ToGx(p->ref);
    return 0;
}

GX_ERROR_code_t GX_PLINE_create(int n_positions, const GX_VECTOR_t* positions, GX_logical_t is_closed,
                                double start_parameter, GX_PLINE_t* pline)
{
    GX_ENTER("GX_PLINE_create");
    GX_NEED(pline);
    *pline = 0;
    GX_NEED(positions);
    // Two points are the least that give Pline::Eval a segment to work on.
    if (n_positions < 2 || !Finite(start_parameter)) return call.Fail(GX_ERROR_bad_value);
    auto p = std::make_unique<Pline>();
    p->pts.reserve(size_t(n_positions));
    for (int i = 0; i < n_positions; ++i) {
        Vec v = ToVec(positions[i]);
        if (!Finite(v)) return call.Fail(GX_ERROR_bad_value);
        p->pts.push_back(v);
    }
    // The flag is stored as given; no closing point is added to the list here.
    p->closed = is_closed != 0;
    p->t0 = start_parameter;
    Entity* e = Insert(std::move(p), GX_CLASS_pline, S().currentPartition);
    if (!e) return call.Fail(GX_ERROR_memory_full);
    *pline = e->tag;
    return 0;
}

GX_ERROR_code_t GX_PLINE_ask(GX_PLINE_t pline, GX_PLINE_sf_t* sf)
{
    GX_ENTER("GX_PLINE_ask");
    GX_NEED(sf);
    Pline* p;
    GX_CHECK(Get(pline, p));
    std::vector<GX_VECTOR_t> pts;
    for (const Vec& v : p->pts) pts.push_back(ToGx(v));
    GX_CHECK(ReturnArray(pts, &sf->n_positions, &sf->positions));
    sf->is_closed = p->closed;
    sf->start_parameter = p->t0;
    return 0;
}

GX_ERROR_code_t GX_CURVE_ask_interval(GX_CURVE_t curve, GX_INTERVAL_t* interval)
{
    GX_ENTER("GX_CURVE_ask_interval");
    GX_NEED(interval);
    const Curve* c;
    GX_CHECK(CurveArg(curve, c));
    *interval = c->Interval();
    return 0;
}

GX_ERROR_code_t GX_CURVE_eval(GX_CURVE_t curve, double t, int n_derivs, GX_VECTOR_t* vectors)
{
    GX_ENTER("GX_CURVE_eval");
    GX_NEED(vectors);
    const Curve* c;
    GX_CHECK(CurveArg(curve, c));
    // The vectors array needs room for n_derivs + 1 entries. t is tested for finiteness but not
    // against the curve's interval.
    if ((n_derivs != 0 && n_derivs != 1) || !Finite(t)) return call.Fail(GX_ERROR_bad_value);
    Vec p, d;
    c->Eval(t, p, &d);
    vectors[0] = ToGx(p);
    if (n_derivs == 1) vectors[1] = ToGx(d);
    return 0;
}

GX_ERROR_code_t GX_CURVE_output_vectors(GX_CURVE_t curve, GX_INTERVAL_t interval, int n_derivs, double chord_tol,
                                        double max_chord_length, double angle_tol, int* n_vectors,
                                        GX_VECTOR_t** vectors, double** params)
{
    GX_ENTER("GX_CURVE_output_vectors");
    GX_NEED(n_vectors);
    GX_NEED(vectors);
    *n_vectors = 0;
    *vectors = nullptr;
    if (params) *params = nullptr;
    const Curve* c;
    GX_CHECK(CurveArg(curve, c));
    if (n_derivs != 0) return call.Fail(GX_ERROR_unsupported);
    if (!InRange(*c, interval.value[0], interval.value[1]) || !Finite(chord_tol) || !Finite(max_chord_length) ||
        !Finite(angle_tol))
        return call.Fail(GX_ERROR_bad_value);
    std::vector<Vec> pts;
    std::vector<double> ts;
    Sample(*c, interval.value[0], interval.value[1], chord_tol, max_chord_length, angle_tol, pts, ts);
    std::vector<GX_VECTOR_t> out;
    out.reserve(pts.size());
    for (const Vec& p : pts) out.push_back(ToGx(p));
    int n;
    Arrays arrays;
    // The parameters are optional and match the points one for one, so their count goes to a local
    // that is not read.
    if (params) arrays.Add(ts, &n, params);
    return call.Pass(arrays.Add(out, n_vectors, vectors).Done());
}

GX_ERROR_code_t GX_CURVE_find_length(GX_CURVE_t curve, GX_INTERVAL_t interval, double* length)
{
    GX_ENTER("GX_CURVE_find_length");
    GX_NEED(length);
    *length = 0;
    const Curve* c;
    GX_CHECK(CurveArg(curve, c));
    // An empty or reversed interval counts as a failed length here, not as a bad value.
    if (!InRange(*c, interval.value[0], interval.value[1]) || !(interval.value[1] > interval.value[0]))
        return call.Fail(GX_ERROR_length_failed, curve);
    *length = ArcLength(*c, interval.value[0], interval.value[1]);
    return 0;
}

GX_ERROR_code_t GX_CURVE_parameterise_vector(GX_CURVE_t curve, GX_VECTOR_t vector, double* parameter)
{
    GX_ENTER("GX_CURVE_parameterise_vector");
    GX_NEED(parameter);
    const Curve* c;
    GX_CHECK(CurveArg(curve, c));
    Vec v = ToVec(vector);
    if (!Finite(v)) return call.Fail(GX_ERROR_bad_value);
    double t = Parameterise(*c, v);
    // Parameterise answers for off-curve points too, so this distance decides whether the answer
    // counts. On failure the output is not written.
    if (Distance(*c, t, v) > kOnCurve) return call.Fail(GX_ERROR_not_on_curve, curve);
    *parameter = t;
    return 0;
}

GX_ERROR_code_t GX_CURVE_intersect_curve(GX_CURVE_t curve_1, GX_INTERVAL_t interval_1, GX_CURVE_t curve_2,
                                         GX_INTERVAL_t interval_2, const GX_CURVE_intersect_curve_o_t* options,
                                         int* n_intersections, GX_VECTOR_t** vectors, double** params_1,
                                         double** params_2)
{
    GX_ENTER("GX_CURVE_intersect_curve");
    GX_NEED(n_intersections);
    GX_NEED(vectors);
    GX_NEED(params_1);
    GX_NEED(params_2);
    *n_intersections = 0;
    *vectors = nullptr;
    *params_1 = *params_2 = nullptr;
    const Curve *c1, *c2;
    GX_CHECK(CurveArg(curve_1, c1));
    GX_CHECK(CurveArg(curve_2, c2));
    if (!InRange(*c1, interval_1.value[0], interval_1.value[1]) ||
        !InRange(*c2, interval_2.value[0], interval_2.value[1]))
        return call.Fail(GX_ERROR_bad_value);
    double tol = options && options->tolerance > 0 ? options->tolerance : kOnCurve;
    bool swapped = false;
    const Line* line = dynamic_cast<const Line*>(c1);
    const Curve* other = c2;
    // LineHits needs a line as its first argument. When only the second curve is one, the roles
    // are exchanged and swapped records that the results must be exchanged back. If both are
    // lines, the first takes the part.
    if (!line) {
        line = dynamic_cast<const Line*>(c2);
        other = c1;
        swapped = true;
    }
    if (!line || other->cls == GX_CLASS_bcurve) return call.Fail(GX_ERROR_unsupported);
    std::vector<Hit> hits;
    LineHits(*line, *other, tol, hits);
    std::vector<GX_VECTOR_t> pts;
    std::vector<double> t1, t2;
    const GX_INTERVAL_t& lineInterval = swapped ? interval_2 : interval_1;
    const GX_INTERVAL_t& otherInterval = swapped ? interval_1 : interval_2;
    // The hit is taken by value because IntoInterval may shift its parameters.
    for (Hit h : hits) {
        // The line's parameter is a length, so the distance tolerance applies to it; the other
        // curve's is an angle or a segment count and gets a tight fixed margin.
        if (!IntoInterval(*line, h.s, lineInterval, tol) || !IntoInterval(*other, h.t, otherInterval, 1e-12))
            continue;
        Vec p;
        line->Eval(h.s, p, nullptr);
        pts.push_back(ToGx(p));
        t1.push_back(swapped ? h.t : h.s);
        t2.push_back(swapped ? h.s : h.t);
    }
    // In order along the first curve.
    std::vector<std::size_t> order(pts.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted rather than values, so points and both parameter lists can be reordered
    // alike.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return t1[a] < t1[b]; });
    std::vector<GX_VECTOR_t> sp;
    std::vector<double> s1, s2;
    for (std::size_t i : order) {
        sp.push_back(pts[i]);
        s1.push_back(t1[i]);
        s2.push_back(t2[i]);
    }
    int n1, n2;
    return call.Pass(Arrays().Add(s1, &n1, params_1).Add(s2, &n2, params_2).Add(sp, n_intersections, vectors).Done());
}

GX_ERROR_code_t GX_VECTOR_is_zero(GX_VECTOR_t vector, GX_logical_t* is_zero)
{
    GX_ENTER_ANY_TIME("GX_VECTOR_is_zero");
    GX_NEED(is_zero);
    Vec v = ToVec(vector);
    if (!Finite(v)) return call.Fail(GX_ERROR_bad_value);
    *is_zero = Length(v) < kPrecision;
    return 0;
}

// Fails for vectors too short to have a direction and for those that are not finite, leaving unit
// unwritten.
GX_ERROR_code_t GX_VECTOR_normalise(GX_VECTOR_t vector, GX_VECTOR_t* unit)
{
    GX_ENTER_ANY_TIME("GX_VECTOR_normalise");
    GX_NEED(unit);
    Vec u;
    if (!Normalise(ToVec(vector), u)) return call.Fail(GX_ERROR_bad_value);
    *unit = ToGx(u);
    return 0;
}

GX_ERROR_code_t GX_TRANSF_create(const GX_TRANSF_sf_t* sf, GX_TRANSF_t* transf)
{
    GX_ENTER("GX_TRANSF_create");
    GX_NEED(sf);
    GX_NEED(transf);
    *transf = 0;
    const auto& m = sf->matrix;
    for (const auto& row : m)
        for (double v : row)
            if (!Finite(v)) return call.Fail(GX_ERROR_bad_value);
    // The bottom row must be 0, 0, 0 and a non-zero s, because GX_VECTOR_transform divides by s
    // and ignores the rest of that row.
    if (m[3][0] != 0 || m[3][1] != 0 || m[3][2] != 0 || m[3][3] == 0) return call.Fail(GX_ERROR_bad_value);
    double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                 m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    // Rejects matrices that flatten space. Mirrors pass, as the sign is ignored. A uniform scale
    // of 0.001 gives 1e-9 and passes; 1e-5 gives 1e-15 and fails.
    if (std::fabs(det) < 1e-12) return call.Fail(GX_ERROR_bad_value);
    auto t = std::make_unique<Transf>();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t->m[r][c] = m[r][c];
    Entity* e = Insert(std::move(t), GX_CLASS_transf, S().currentPartition);
    if (!e) return call.Fail(GX_ERROR_memory_full);
    *transf = e->tag;
    return 0;
}

GX_ERROR_code_t GX_TRANSF_ask(GX_TRANSF_t transf, GX_TRANSF_sf_t* sf)
{
    GX_ENTER("GX_TRANSF_ask");
    GX_NEED(sf);
    Transf* t;
    GX_CHECK(Get(transf, t));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) sf->matrix[r][c] = t->m[r][c];
    return 0;
}

GX_ERROR_code_t GX_VECTOR_transform(GX_VECTOR_t vector, GX_TRANSF_t transf, GX_VECTOR_t* result)
{
    GX_ENTER("GX_VECTOR_transform");
    GX_NEED(result);
    Transf* t;
    GX_CHECK(Get(transf, t));
    const double* v = vector.coord;
    double s = t->m[3][3];
    // The last column is the translation, and s divides the whole sum. With an identity upper
    // part, m[0][3] = 4 and s = 2, the point (2, 0, 0) goes to x = 3.
    for (int r = 0; r < 3; ++r)
        result->coord[r] = (t->m[r][0] * v[0] + t->m[r][1] * v[1] + t->m[r][2] * v[2] + t->m[r][3]) / s;
    return 0;
}

}  // extern "C"
