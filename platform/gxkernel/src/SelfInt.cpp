// Self-intersections of polylines and B-curves, found on a fine polygon of the
// curve, and their fix: the curve split at every crossing.

#include <algorithm>
#include <cmath>

#include "Kernel.h"

namespace gx {

namespace {

// Both entry points lay a polygon over the curve, look for pairs of its segments that come within
// a tolerance of each other, and turn each such pair into one point with two curve parameters.
// Finding returns these as an array; fixing gathers the parameters as cuts, sorts and thins them,
// and builds one new curve for each stretch between cuts, leaving the given curve as it is.
// Polylines and B-curves go through the search, while other classes yield no crossing. Returned
// arrays stay allocated until the matching free function is called.
struct Crossing {
    Vec at;
    double t0, t1; // t0 < t1
};

// Closest points of segments p0-p1 and q0-q1: fractions along each.
double SegmentGap(const Vec& p0, const Vec& p1, const Vec& q0, const Vec& q1, double& s, double& u)
{
    // Minimises the length of r + d1 * s - d2 * u. With p from (0,0) to (4,0) and q from (1,2) to
    // (1,1), s is 0.25 and u comes out as 2; u is then held at 1, s stays 0.25 and the gap is 1.
    Vec d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    if (a <= 0 && e <= 0) {
        s = u = 0;
        return Length(r);
    }
    if (a <= 0) {
        s = 0;
        u = std::clamp(f / e, 0.0, 1.0);
    } else {
        double c = Dot(d1, r);
        if (e <= 0) {
            u = 0;
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            // den is zero for parallel segments, where many pairs are equally close; s then starts
            // at 0 and u follows from it.
            double b = Dot(d1, d2), den = a * e - b * b;
            s = den > 0 ? std::clamp((b * f - c * e) / den, 0.0, 1.0) : 0.0;
            u = (b * s + f) / e;
            // When u leaves the segment, the nearest point of q is an end, so s must be worked out
            // again for that end.
            if (u < 0) {
                u = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (u > 1) {
                u = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return Length((p0 + d1 * s) - (q0 + d2 * u));
}

std::vector<Crossing> Crossings(const Curve& c, double tol)
{
    std::vector<Vec> pts;
    std::vector<double> ts;
    if (auto* p = dynamic_cast<const Pline*>(&c)) {
        pts = p->pts;
        for (size_t i = 0; i < pts.size(); ++i) ts.push_back(p->t0 + double(i));
    } else if (c.cls == GX_CLASS_bcurve) {
        GX_INTERVAL_t r = c.Interval();
        Sample(c, r.value[0], r.value[1], 0, 0, 0.02, pts, ts);
    } else {
        return {}; // lines and conics do not cross themselves
    }
    std::size_t n = pts.size();
    bool closed = n > 2 && Length(pts[0] - pts[n - 1]) <= tol;
    // Segments in order of their lowest x, so that each meets only those whose x ranges overlap.
    std::vector<std::size_t> order(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) order[i] = i;
    // The boxes are widened by tol on both sides, so this test only sifts; SegmentGap decides.
    auto lo = [&](std::size_t i) { return std::min(pts[i][0], pts[i + 1][0]) - tol; };
    auto hi = [&](std::size_t i) { return std::max(pts[i][0], pts[i + 1][0]) + tol; };
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return lo(a) < lo(b) || (lo(a) == lo(b) && a < b); });
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    // Sorting by lo lets the inner loop stop at the first segment that starts beyond hi, since
    // later ones start no lower.
    for (std::size_t k = 0; k < order.size(); ++k)
        for (std::size_t m = k + 1; m < order.size() && lo(order[m]) <= hi(order[k]); ++m) {
            std::size_t i = std::min(order[k], order[m]), j = std::max(order[k], order[m]);
            // Neighbours share a corner and would have gap 0. On a closed polygon so do the first
            // and last segments: with n = 5 these are 0 and 3.
            if (j < i + 2 || (closed && i == 0 && j + 2 == n)) continue; // neighbours, and the closing ones
            pairs.emplace_back(i, j);
        }
    // Back to order along the curve, so that which of several near-equal crossings is kept does
    // not hang on the sweep.
    std::sort(pairs.begin(), pairs.end());
    std::vector<Crossing> out;
    for (auto [i, j] : pairs) {
        double s, u;
        if (SegmentGap(pts[i], pts[i + 1], pts[j], pts[j + 1], s, u) > tol) continue;
        Crossing x{pts[i] + (pts[i + 1] - pts[i]) * s, ts[i] + (ts[i + 1] - ts[i]) * s,
                   ts[j] + (ts[j + 1] - ts[j]) * u};
        // A crossing at a polygon corner shows on neighbouring pairs: keep it once.
        bool again = false;
        for (const Crossing& y : out)
            if (Length(y.at - x.at) <= 2 * tol && std::fabs(y.t0 - x.t0) < (ts[i + 1] - ts[i]) * 2 + 1e-12)
                again = true;
        if (!again) out.push_back(x);
    }
    return out;
}

// The cuts must rise and lie strictly inside the range. With four points from parameter 0 and cuts
// 0.5 and 2.5, the middle piece is the point at 0.5, corners 1 and 2, and the point at 2.5. The
// strict tests keep a cut on a corner from doubling that corner.
void SplitPline(const Pline& p, const std::vector<double>& cuts, std::vector<std::unique_ptr<Curve>>& pieces)
{
    double a = p.t0;
    std::vector<double> ends = cuts;
    ends.push_back(p.t0 + double(p.pts.size() - 1));
    for (double b : ends) {
        auto piece = std::make_unique<Pline>();
        Vec q;
        p.Eval(a, q, nullptr);
        piece->pts.push_back(q);
        for (size_t i = 0; i < p.pts.size(); ++i) {
            double t = p.t0 + double(i);
            if (t > a && t < b) piece->pts.push_back(p.pts[i]);
        }
        p.Eval(b, q, nullptr);
        piece->pts.push_back(q);
        piece->t0 = a;
        pieces.push_back(std::move(piece));
        a = b;
    }
}

}  // namespace

}  // namespace gx

using namespace gx;

extern "C" {

GX_ERROR_code_t GX_CURVE_find_self_int(GX_CURVE_t curve, const GX_CURVE_find_self_int_o_t* options,
                                       GX_CURVE_self_ints_t* results)
{
    GX_ENTER("GX_CURVE_find_self_int");
    GX_NEED(results);
    *results = {0, nullptr};
    const Curve* c;
    if (GX_ERROR_code_t e = CurveArg(curve, c)) return call.Fail(e, curve);
    double tol = options && options->tolerance > 0 ? options->tolerance : kOnCurve;
    std::vector<GX_CURVE_self_int_t> out;
    for (const Crossing& x : Crossings(*c, tol)) out.push_back({ToGx(x.at), {x.t0, x.t1}});
    return call.Pass(ReturnArray(out, &results->n_self_ints, &results->self_ints));
}

// Clearing the record makes a second call harmless, because FreeBlock ignores a null pointer.
GX_ERROR_code_t GX_CURVE_self_ints_f(GX_CURVE_self_ints_t* results)
{
    GX_ENTER_ANY_TIME("GX_CURVE_self_ints_f");
    GX_NEED(results);
    FreeBlock(results->self_ints);
    *results = {0, nullptr};
    return 0;
}

GX_ERROR_code_t GX_CURVE_fix_self_int(GX_CURVE_t curve, const GX_CURVE_fix_self_int_o_t* options,
                                      GX_CURVE_fix_self_int_r_t* results)
{
    GX_ENTER("GX_CURVE_fix_self_int");
    GX_NEED(results);
    *results = {GX_CURVE_fix_status_no_self_int, 0, nullptr};
    const Curve* c;
    if (GX_ERROR_code_t e = CurveArg(curve, c)) return call.Fail(e, curve);
    if (options && options->method != GX_CURVE_fix_split) return call.Fail(GX_ERROR_unsupported);
    double tol = options && options->tolerance > 0 ? options->tolerance : kOnCurve;
    GX_INTERVAL_t r = c->Interval();
    // Cuts this near an end would leave pieces of almost no length. A range of 5000 gives 5e-6;
    // ranges below 1 use 1e-9.
    double slack = 1e-9 * std::max(1.0, r.value[1] - r.value[0]);
    std::vector<double> cuts;
    for (const Crossing& x : Crossings(*c, tol))
        for (double t : {x.t0, x.t1})
            if (t > r.value[0] + slack && t < r.value[1] - slack) cuts.push_back(t);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [&](double a, double b) { return b - a <= slack; }), cuts.end());
    // The status set at the start stands, also when the crossings found lie only at the ends of
    // the curve.
    if (cuts.empty()) return 0;
    std::vector<std::unique_ptr<Curve>> pieces;
    if (auto* p = dynamic_cast<const Pline*>(c)) {
        SplitPline(*p, cuts, pieces);
    } else {
        // The cast holds because only polylines and B-curves can have cuts. Each split takes the
        // left part off what remains, so the cuts must come in rising order.
        BCurve rest = *static_cast<const BCurve*>(c);
        for (double t : cuts) {
            auto left = std::make_unique<BCurve>();
            BCurve right;
            bspline::Split(rest, t, *left, right);
            pieces.push_back(std::move(left));
            rest = right;
        }
        pieces.push_back(std::make_unique<BCurve>(rest));
    }
    std::vector<int> made;
    for (auto& piece : pieces) {
        // A piece copied from the source may carry its attribute tags and owner, which belong to
        // the source alone.
        piece->attribs.clear();
        piece->owner = 0;
        Entity* e = Insert(std::move(piece), c->cls, S().currentPartition);
        if (!e) {
            // All pieces or none: those already in the table go again if a later one cannot be
            // added.
            for (int t : made) Erase(t);
            return call.Fail(GX_ERROR_memory_full);
        }
        made.push_back(e->tag);
    }
    if (GX_ERROR_code_t e = ReturnArray(made, &results->n_fixed_curves, &results->fixed_curves)) {
        for (int t : made) Erase(t);
        return call.Fail(e);
    }
    results->status = GX_CURVE_fix_status_fixed;
    return 0;
}

GX_ERROR_code_t GX_CURVE_fix_self_int_r_f(GX_CURVE_fix_self_int_r_t* results)
{
    GX_ENTER_ANY_TIME("GX_CURVE_fix_self_int_r_f");
    GX_NEED(results);
    FreeBlock(results->fixed_curves);
    *results = {0, 0, nullptr};
    return 0;
}

}  // extern "C"
