// B-curves: the standard form, evaluation, knot insertion, clamping, removal
// and splitting; B-curves made from other curves.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kernel.h"

namespace gx::bspline {

namespace {

// The span k with U[k] <= t < U[k+1], within [degree, N - 1].
int Span(const BCurve& c, double t)
{
    // t outside the domain U[degree]..U[N] is not refused: it gets the first or last non-empty
    // span, so its polynomial is carried on beyond the end.
    int p = c.degree, n = c.N();
    const auto& U = c.knots;
    // The end of the domain has no knot above it inside the range, so it takes the last span of
    // non-zero length. With degree 1 and knots 0 0 1 1, t = 1 gives k = 1, the span from 0 to 1.
    if (t >= U[size_t(n)]) {
        int k = n - 1;
        while (k > p && !(U[size_t(k)] < U[size_t(k + 1)])) --k;
        return k;
    }
    // Steps over repeated knots at the start, because Basis and InsertKnot divide by knot
    // differences that are zero on an empty span.
    if (t <= U[size_t(p)]) {
        int k = p;
        while (k < n - 1 && !(U[size_t(k)] < U[size_t(k + 1)])) ++k;
        return k;
    }
    // Here U[degree] < t < U[N]. The knot before the first one greater than t is the last copy of
    // a repeated knot, so the span found is never empty.
    auto it = std::upper_bound(U.begin() + p, U.begin() + n + 1, t);
    return int(it - U.begin()) - 1;
}

// Basis functions and their first derivatives on span k.
void Basis(const BCurve& c, int k, double t, std::vector<double>& N, std::vector<double>& dN)
{
    // One triangular table serves both results: ndu[r][j] with r <= j holds the degree j
    // functions, and ndu[j][r] with r < j holds the knot differences they were divided by. With
    // degree 1, knots 0 0 1 1 and t = 0.25, N comes out as 0.75, 0.25 and dN as -1, 1.
    int p = c.degree;
    const auto& U = c.knots;
    std::vector<std::vector<double>> ndu(size_t(p + 1), std::vector<double>(size_t(p + 1), 0.0));
    std::vector<double> left(size_t(p + 1)), right(size_t(p + 1));
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[size_t(j)] = t - U[size_t(k + 1 - j)];
        right[size_t(j)] = U[size_t(k + j)] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            // This is U[k+r+1] - U[k+1-j+r], a stretch that contains span k. It is non-zero as
            // long as k comes from Span and the domain is not empty.
            ndu[size_t(j)][size_t(r)] = right[size_t(r + 1)] + left[size_t(j - r)];
            double temp = ndu[size_t(r)][size_t(j - 1)] / ndu[size_t(j)][size_t(r)];
            ndu[size_t(r)][size_t(j)] = saved + right[size_t(r + 1)] * temp;
            saved = left[size_t(j - r)] * temp;
        }
        ndu[size_t(j)][size_t(j)] = saved;
    }
    N.assign(size_t(p + 1), 0.0);
    dN.assign(size_t(p + 1), 0.0);
    for (int r = 0; r <= p; ++r) {
        N[size_t(r)] = ndu[size_t(r)][size_t(p)];
        // The derivative is the degree times the difference of two neighbouring functions of one
        // degree less, each over its knot difference. The first and last functions have one such
        // neighbour, hence the two conditions.
        double d = 0.0;
        if (r >= 1) d += ndu[size_t(r - 1)][size_t(p - 1)] / ndu[size_t(p)][size_t(r - 1)];
        if (r <= p - 1) d -= ndu[size_t(r)][size_t(p - 1)] / ndu[size_t(p)][size_t(r)];
        dN[size_t(r)] = p * d;
    }
}

// Runs the curve backwards. Knots are negated as well as reversed so that they stay in ascending
// order, and since negation is exact a second call restores the knots bit for bit. Clamp depends
// on that.
void Reverse(BCurve& c)
{
    int n = c.N(), d = c.dim;
    std::vector<double> cp(c.cp.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < d; ++j) cp[size_t((n - 1 - i) * d + j)] = c.cp[size_t(i * d + j)];
    c.cp.swap(cp);
    std::vector<double> U(c.knots.size());
    for (size_t i = 0; i < U.size(); ++i) U[i] = -c.knots[U.size() - 1 - i];
    c.knots.swap(U);
}

// Compares exactly. That works because InsertKnot stores t itself, so the loops that insert until
// a multiplicity is reached see each new copy.
int Multiplicity(const BCurve& c, double t)
{
    return int(std::count(c.knots.begin(), c.knots.end(), t));
}

// Gives the highest index among equal knots, which the index arithmetic in ClampStart, Split and
// RemoveKnot is built on, or -1 when t is not a knot.
int LastIndex(const BCurve& c, double t)
{
    for (int i = int(c.knots.size()) - 1; i >= 0; --i)
        if (c.knots[size_t(i)] == t) return i;
    return -1;
}

// Makes the curve start at its first control point without changing its shape on the domain.
// Degree 2 with knots 0 1 2 3 4 5 has a = 2: one insertion gives 0 1 2 2 3 4 5, then k = 3 and
// drop = 1, and the result is 2 2 2 3 4 5 with one leading control point gone.
bool ClampStart(BCurve& c)
{
    int p = c.degree;
    double a = c.knots[size_t(p)];
    // Knots ascend, so when the first equals the one at index p, all p + 1 between are equal and
    // the start is clamped already.
    if (c.knots[0] == a) return false;
    while (Multiplicity(c, a) < p) InsertKnot(c, a);
    int k = LastIndex(c, a);
    int drop = k - p;
    // After the insertions the p copies of a sit at drop + 1 to k. One more in front makes the p +
    // 1 a clamped end needs.
    std::vector<double> U{a};
    U.insert(U.end(), c.knots.begin() + drop + 1, c.knots.end());
    c.knots.swap(U);
    // The dropped points shape the curve before a only, which is outside the domain.
    c.cp.erase(c.cp.begin(), c.cp.begin() + drop * c.dim);
    return true;
}

// Measures over all stored coordinates. For a rational curve those are the weighted coordinates
// and the weight, so the result is not a plain distance in space.
double Distance(const double* a, const double* b, int d)
{
    double s = 0;
    for (int i = 0; i < d; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return std::sqrt(s);
}

}  // namespace

void Eval(const BCurve& c, double t, Vec& p, Vec* d1)
{
    // Only the control points k - deg to k have a non-zero basis function on span k, so the sum
    // covers deg + 1 points however long the curve is.
    int k = Span(c, t), deg = c.degree, d = c.dim;
    std::vector<double> N, dN;
    Basis(c, k, t, N, dN);
    // Four slots cover both layouts: x y z, or x y z each multiplied by the weight, followed by
    // the weight.
    double A[4] = {0, 0, 0, 0}, dA[4] = {0, 0, 0, 0};
    for (int i = 0; i <= deg; ++i) {
        const double* P = &c.cp[size_t((k - deg + i) * d)];
        for (int j = 0; j < d; ++j) {
            A[j] += N[size_t(i)] * P[j];
            dA[j] += dN[size_t(i)] * P[j];
        }
    }
    if (!c.rational) {
        p = {A[0], A[1], A[2]};
        if (d1) *d1 = {dA[0], dA[1], dA[2]};
        return;
    }
    // FromSf admits positive weights only, and inside the domain the basis functions are not
    // negative and add up to one, so w is above zero there.
    double w = A[3];
    p = {A[0] / w, A[1] / w, A[2] / w};
    // Quotient rule on A / w. p must already hold the divided point, so the two statements cannot
    // change places.
    if (d1) *d1 = {(dA[0] - p[0] * dA[3]) / w, (dA[1] - p[1] * dA[3]) / w, (dA[2] - p[2] * dA[3]) / w};
}

// Adds one knot and one control point and leaves the curve's shape and parameters as they were.
// With degree 1, knots 0 0 1 1 and t = 0.25, k is 1 and alpha 0.25, so the new middle point is
// 0.75 of the first plus 0.25 of the second.
void InsertKnot(BCurve& c, double t)
{
    int p = c.degree, d = c.dim, n = c.N();
    int k = Span(c, t);
    const auto& U = c.knots;
    std::vector<double> Q(size_t((n + 1) * d));
    // The points fall into three groups: up to k - p they stay, the next p are blends of old
    // neighbours, and from k + 1 on they are the old ones moved up by one.
    for (int i = 0; i <= k - p; ++i)
        for (int j = 0; j < d; ++j) Q[size_t(i * d + j)] = c.cp[size_t(i * d + j)];
    for (int i = k - p + 1; i <= k; ++i) {
        // For these i, U[i] <= U[k] < U[k+1] <= U[i+p], so the divisor cannot be zero while Span
        // returns a non-empty span.
        double alpha = (t - U[size_t(i)]) / (U[size_t(i + p)] - U[size_t(i)]);
        for (int j = 0; j < d; ++j)
            Q[size_t(i * d + j)] = (1 - alpha) * c.cp[size_t((i - 1) * d + j)] + alpha * c.cp[size_t(i * d + j)];
    }
    for (int i = k + 1; i <= n; ++i)
        for (int j = 0; j < d; ++j) Q[size_t(i * d + j)] = c.cp[size_t((i - 1) * d + j)];
    c.cp.swap(Q);
    // Placed after index k, t keeps the knots in order. The points must be computed before this,
    // since U refers to the same vector.
    c.knots.insert(c.knots.begin() + k + 1, t);
}

bool Clamp(BCurve& c)
{
    // The end is clamped by turning the curve round, clamping its start and turning it back, so
    // one routine does for both.
    bool changed = ClampStart(c);
    Reverse(c);
    // The call stands first in the condition on purpose: with changed in front, a clamped start
    // would make it skip the end.
    changed = ClampStart(c) || changed;
    Reverse(c);
    return changed;
}

void Split(const BCurve& c, double t, BCurve& left, BCurve& right)
{
    // Once t has multiplicity p the curve passes through control point k - p, which becomes the
    // last point of left and the first of right. t must lie strictly inside the domain: at a
    // clamped end there are p + 1 copies already and the ranges below would run past the points.
    BCurve w = c;
    int p = w.degree;
    while (Multiplicity(w, t) < p) InsertKnot(w, t);
    int k = LastIndex(w, t);
    left = w;
    right = w;
    // With degree 1, knots 0 0 1 1 and t = 0.25, the insertion gives 0 0 0.25 1 1 and k = 2. Left
    // takes points 0 and 1 with knots 0 0 0.25 0.25, right takes points 1 and 2 with knots 0.25
    // 0.25 1 1.
    left.cp.assign(w.cp.begin(), w.cp.begin() + (k - p + 1) * w.dim);
    left.knots.assign(w.knots.begin(), w.knots.begin() + k + 1);
    // The extra copy of t brings the new end to multiplicity p + 1, so both pieces come out
    // clamped at the cut.
    left.knots.push_back(t);
    right.cp.assign(w.cp.begin() + (k - p) * w.dim, w.cp.end());
    right.knots.assign({t});
    right.knots.insert(right.knots.end(), w.knots.begin() + k - p + 1, w.knots.end());
    // Both pieces began as full copies of the source, so its flags have to be cleared by hand.
    left.closed = right.closed = left.periodic = right.periodic = false;
}

// Takes out one copy of a knot and returns how far the curve's points are from allowing it, or -1
// with the curve untouched. It undoes InsertKnot from both sides at once: new points are worked
// out from the left and from the right, and where the two fronts meet their disagreement is the
// deviation.
double RemoveKnot(BCurve& c, int distinctIndex, double tolerance, bool exact)
{
    std::vector<double> values;
    std::vector<int> mults;
    Distinct(c, values, mults);
    double u = values[size_t(distinctIndex)];
    int p = c.degree, d = c.dim, n = c.N() - 1;
    int r = LastIndex(c, u), s = mults[size_t(distinctIndex)];
    int ord = p + 1, first = r - p, last = r - s;
    // The points first to last are affected, and each end of that run needs an unchanged neighbour
    // to start from. Where there is none the knot belongs to an end of the curve and stays.
    if (first < 1 || last >= n) return -1;
    auto& U = c.knots;
    auto P = [&](int i) { return &c.cp[size_t(i * d)]; };
    // temp holds the points off to last + 1, so T(i - off) stands for P(i). The curve itself is
    // not written until the removal is accepted.
    int off = first - 1;
    std::vector<double> temp(size_t((last + 2 - off) * d), 0.0);
    auto T = [&](int i) { return &temp[size_t(i * d)]; };
    std::copy(P(off), P(off) + d, T(0));
    std::copy(P(last + 1), P(last + 1) + d, T(last + 1 - off));
    int i = first, j = last, ii = 1, jj = last - off;
    while (j - i > 0) {
        // i and j run from r - p to r - s, so their own knots lie below u and the knots ord
        // further on lie above it. Both ratios are strictly between 0 and 1 and neither division
        // below is by zero.
        double ai = (u - U[size_t(i)]) / (U[size_t(i + ord)] - U[size_t(i)]);
        double aj = (u - U[size_t(j)]) / (U[size_t(j + ord)] - U[size_t(j)]);
        for (int k = 0; k < d; ++k) {
            // InsertKnot's blend solved for the unknown point: on the left for the later of the
            // two neighbours, on the right for the earlier.
            T(ii)[k] = (P(i)[k] - (1 - ai) * T(ii - 1)[k]) / ai;
            T(jj)[k] = (P(j)[k] - aj * T(jj + 1)[k]) / (1 - aj);
        }
        ++i, ++ii, --j, --jj;
    }
    double deviation;
    // With an even number of affected points the fronts cross and give two values for the same new
    // point. With an odd number one old point is left over, and it is compared with the blend that
    // inserting u again would produce.
    if (j - i < 0) {
        deviation = Distance(T(ii - 1), T(jj + 1), d);
    } else {
        double ai = (u - U[size_t(i)]) / (U[size_t(i + ord)] - U[size_t(i)]);
        std::vector<double> blend(static_cast<size_t>(d));
        for (int k = 0; k < d; ++k) blend[size_t(k)] = ai * T(ii + 1)[k] + (1 - ai) * T(ii - 1)[k];
        deviation = Distance(P(i), blend.data(), d);
    }
    // Without exact, the removal goes ahead whatever the deviation, and the caller has to judge
    // the returned value.
    if (exact && deviation > tolerance) return -1;
    i = first;
    j = last;
    while (j - i > 0) {
        std::copy(T(i - off), T(i - off) + d, P(i));
        std::copy(T(j - off), T(j - off) + d, P(j));
        ++i, --j;
    }
    // One knot and one control point fewer.
    U.erase(U.begin() + r);
    // This is the middle of first and last, the point the copying above left over. For a cubic
    // with knots 0 0 0 0 1 2 2 2 2 and u = 1, r is 4 and s is 1, so points 1 and 3 are rewritten
    // and point 2 goes.
    int fout = (2 * r - s - p) / 2;
    c.cp.erase(c.cp.begin() + fout * d, c.cp.begin() + (fout + 1) * d);
    return deviation;
}

void Distinct(const BCurve& c, std::vector<double>& values, std::vector<int>& mults)
{
    values.clear();
    mults.clear();
    // Looks at the previous value only, which is enough because equal knots stand next to each
    // other in an ascending vector.
    for (double k : c.knots) {
        if (!values.empty() && values.back() == k) {
            ++mults.back();
        } else {
            values.push_back(k);
            mults.push_back(1);
        }
    }
}

GX_ERROR_code_t FromSf(const GX_BCURVE_sf_t& sf, BCurve& out)
{
    // Checks the caller's form and expands it into one knot per copy. out is filled along the way
    // and may be half set when an error is returned, so callers must discard it then.
    int p = sf.degree, n = sf.n_vertices;
    bool rational = sf.is_rational != 0;
    if (p < 1 || p > 25 || n < p + 1 || sf.vertex_dim != (rational ? 4 : 3)) return GX_ERROR_bad_value;
    if (!sf.vertex || !sf.knot || !sf.knot_mult) return GX_ERROR_null_argument;
    // The bound on n keeps the index i * 4 + 3 and the sum n + p + 1 within int.
    if (sf.n_knots < 2 || n > std::numeric_limits<int>::max() / 4 - p) return GX_ERROR_bad_value;
    out.degree = p;
    out.dim = sf.vertex_dim;
    out.rational = rational;
    out.periodic = sf.is_periodic != 0;
    out.closed = sf.is_closed != 0;
    out.form = sf.form ? sf.form : GX_BCURVE_form_unset;
    out.knotType = sf.knot_type ? sf.knot_type : GX_knot_unset;
    out.selfInt = sf.self_intersecting ? sf.self_intersecting : GX_self_intersect_unset;
    out.cp.assign(sf.vertex, sf.vertex + size_t(n) * size_t(sf.vertex_dim));
    for (double v : out.cp)
        if (!Finite(v)) return GX_ERROR_bad_value;
    // Eval divides by the blended weight, and positive weights keep it from reaching zero within
    // the domain.
    if (rational)
        for (int i = 0; i < n; ++i)
            if (!(out.cp[size_t(i * 4 + 3)] > 0)) return GX_ERROR_bad_value;
    std::vector<double> values;
    std::vector<int> mults;
    long total = 0;
    for (int i = 0; i < sf.n_knots; ++i) {
        double k = sf.knot[i];
        int m = sf.knot_mult[i];
        if (!Finite(k) || m < 1 || m > p + 1) return GX_ERROR_bad_value;
        if (!values.empty() && k < values.back()) return GX_ERROR_bad_value;
        // A value may be listed more than once and its multiplicities are added up. Each entry was
        // checked alone, so the sums are checked again after the loop.
        if (!values.empty() && k == values.back()) mults.back() += m;
        else {
            values.push_back(k);
            mults.push_back(m);
        }
        total += m;
    }
    // The knot count has to be points + degree + 1. A cubic with 4 points needs 8, for example two
    // values of multiplicity 4.
    if (values.size() < 2 || total != long(n) + p + 1) return GX_ERROR_bad_value;
    if (mults.front() > p + 1 || mults.back() > p + 1) return GX_ERROR_bad_value;
    // An inner knot of multiplicity p + 1 would let the curve come apart there, and Split counts
    // on at most p copies.
    for (size_t i = 1; i + 1 < mults.size(); ++i)
        if (mults[i] > p) return GX_ERROR_bad_value;
    out.knots.clear();
    for (size_t i = 0; i < values.size(); ++i) out.knots.insert(out.knots.end(), size_t(mults[i]), values[i]);
    // The domain must have length. Degree 2 with 3 points and knots 0 0 1 1 2 2 passes the checks
    // above but has its domain from 1 to 1, where Span would find no usable span.
    if (!(out.knots[size_t(p)] < out.knots[size_t(n)])) return GX_ERROR_bad_value;
    return 0;
}

}  // namespace gx::bspline

using namespace gx;

namespace {

// Hands the curve over to the session. The tag is written on success only.
GX_ERROR_code_t InsertBCurve(std::unique_ptr<BCurve> b, int partition, int* tag)
{
    Entity* e = Insert(std::move(b), GX_CLASS_bcurve, partition);
    if (!e) return GX_ERROR_memory_full;
    *tag = e->tag;
    return 0;
}

// Degree one through the points at the given parameters.
std::unique_ptr<BCurve> Polygon(const std::vector<Vec>& pts, const std::vector<double>& ts)
{
    // pts and ts must be of equal length and ts ascending. The first and last parameters are
    // entered twice to clamp the ends: two points at 0 and 5 give knots 0 0 5 5.
    auto b = std::make_unique<BCurve>();
    b->degree = 1;
    b->dim = 3;
    for (const Vec& p : pts) b->cp.insert(b->cp.end(), p.begin(), p.end());
    b->knots.push_back(ts.front());
    b->knots.insert(b->knots.end(), ts.begin(), ts.end());
    b->knots.push_back(ts.back());
    return b;
}

// Rational quadratic arcs of a conic over [a, b], in pieces of at most a quarter turn.
std::unique_ptr<BCurve> ConicArcs(const Conic& k, double a, double b)
{
    // The small subtraction keeps rounding from adding a piece when the range is a whole number of
    // quarter turns: half a turn gives 2 pieces, a full turn 4.
    int n = std::max(1, int(std::ceil((b - a) / (kPi / 2) - 1e-9)));
    // The middle weight of each arc is the cosine of half its angle. With at most a quarter turn
    // it stays at about 0.707 or more, well away from the division by zero that half a turn would
    // bring.
    double step = (b - a) / n, w = std::cos(step / 2);
    Vec y = k.Yaxis();
    // scale moves the point away from the centre. With 1 / w it lands where the tangents at the
    // arc's two ends cross: for a unit quarter circle that is 1.414 out at 45 degrees, the corner
    // of the square.
    auto at = [&](double t, double scale) {
        return k.centre + k.ref * (k.r1 * std::cos(t) * scale) + y * (k.r2 * std::sin(t) * scale);
    };
    auto b2 = std::make_unique<BCurve>();
    b2->degree = 2;
    b2->dim = 4;
    b2->rational = true;
    b2->cp.reserve(size_t(8 * n + 4));
    // Coordinates go in already multiplied by the weight, the layout Eval divides out again.
    auto push = [&](const Vec& p, double weight) {
        for (double v : {p[0] * weight, p[1] * weight, p[2] * weight, weight}) b2->cp.push_back(v);
    };
    push(at(a, 1), 1);
    b2->knots.assign(3, a);
    for (int i = 0; i < n; ++i) {
        double t0 = a + step * i;
        push(at(t0 + step / 2, 1 / w), w);
        push(at(t0 + step, 1), 1);
        // The last knot is b itself, not a sum that may be off by rounding, so the domain ends
        // exactly where it was asked to.
        double knot = i + 1 == n ? b : t0 + step;
        // Neighbouring arcs share a point, so inner knots are double and the ends triple. Two arcs
        // have 5 points and 3 + 2 + 3 = 8 knots, as degree 2 requires.
        b2->knots.insert(b2->knots.end(), i + 1 == n ? 3 : 2, knot);
    }
    return b2;
}

}  // namespace

extern "C" {

GX_ERROR_code_t GX_BCURVE_create(const GX_BCURVE_sf_t* sf, GX_BCURVE_t* bcurve)
{
    GX_ENTER("GX_BCURVE_create");
    GX_NEED(sf);
    GX_NEED(bcurve);
    *bcurve = 0;
    auto b = std::make_unique<BCurve>();
    // The curve enters the session only after it has passed, so a bad form leaves nothing behind.
    GX_CHECK(bspline::FromSf(*sf, *b));
    return call.Pass(InsertBCurve(std::move(b), S().currentPartition, bcurve));
}

GX_ERROR_code_t GX_BCURVE_ask(GX_BCURVE_t bcurve, GX_BCURVE_sf_t* sf)
{
    GX_ENTER("GX_BCURVE_ask");
    GX_NEED(sf);
    BCurve* b;
    GX_CHECK(Get(bcurve, b));
    std::vector<double> values;
    std::vector<int> mults;
    bspline::Distinct(*b, values, mults);
    GX_BCURVE_sf_t out{};
    out.degree = b->degree;
    out.vertex_dim = b->dim;
    out.is_rational = b->rational;
    out.form = b->form;
    out.knot_type = b->knotType;
    out.is_periodic = b->periodic;
    out.is_closed = b->closed;
    out.self_intersecting = b->selfInt;
    int n;
    // The caller's structure is filled after all three arrays have been made, so a failure does
    // not leave it half written. mults and values are equally long, which is why n is not used
    // further.
    GX_CHECK(Arrays()
                 .Add(b->cp, &out.n_vertices, &out.vertex)
                 .Add(mults, &n, &out.knot_mult)
                 .Add(values, &out.n_knots, &out.knot)
                 .Done());
    // Add reported the number of doubles. Twelve doubles of dimension 3 are 4 vertices.
    out.n_vertices /= b->dim;
    *sf = out;
    return 0;
}

GX_ERROR_code_t GX_BCURVE_clamp_knots(GX_BCURVE_t bcurve, GX_logical_t* changed)
{
    GX_ENTER("GX_BCURVE_clamp_knots");
    GX_NEED(changed);
    BCurve* b;
    GX_CHECK(Get(bcurve, b));
    *changed = bspline::Clamp(*b);
    return 0;
}

GX_ERROR_code_t GX_BCURVE_remove_knots(GX_BCURVE_t bcurve, const GX_BCURVE_remove_knots_o_t* options,
                                       int* n_results, int** removed, double** deviations)
{
    GX_ENTER("GX_BCURVE_remove_knots");
    GX_NEED(options);
    GX_NEED(n_results);
    GX_NEED(removed);
    GX_NEED(deviations);
    *n_results = 0;
    *removed = nullptr;
    *deviations = nullptr;
    BCurve* b;
    GX_CHECK(Get(bcurve, b));
    int n = options->n_knots;
    if (n < 0 || !Finite(options->tolerance)) return call.Fail(GX_ERROR_bad_value);
    if (n > 0 && (!options->knot_indices || !options->multiplicities)) return call.Fail(GX_ERROR_null_argument);
    std::vector<double> values;
    std::vector<int> mults;
    bspline::Distinct(*b, values, mults);
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        int k = options->knot_indices[i], m = options->multiplicities[i];
        // Indices count distinct knot values. The first and last are refused, as they bound the
        // curve.
        if (k < 1 || k + 1 >= int(values.size()) || m < 1 || m > mults[size_t(k)]) return call.Fail(GX_ERROR_bad_value);
        // A second request for the same knot would get past the multiplicity check, which looks at
        // one request at a time.
        for (int j : order)
            if (options->knot_indices[j] == k) return call.Fail(GX_ERROR_bad_value);
        order.push_back(i);
    }
    // From the last knot back, so the indices of the others stay.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return options->knot_indices[x] > options->knot_indices[y]; });
    // A tolerance of zero or less stands for the kernel's own precision.
    double tol = options->tolerance > 0 ? options->tolerance : kPrecision;
    // Results are kept by position in the request, not in the order of removal, so the caller can
    // match them with its own arrays.
    std::vector<int> count(size_t(n), 0);
    std::vector<double> worst(size_t(n), 0.0);
    // Removal works on a copy, so that the curve stays as it was if the result arrays cannot be
    // made.
    BCurve work = *b;
    for (int i : order) {
        int index = options->knot_indices[i];
        for (int m = 0; m < options->multiplicities[i]; ++m) {
            std::vector<double> v;
            std::vector<int> mu;
            bspline::Distinct(work, v, mu);
            // A curve needs at least degree + 1 control points, so at that number removal stops.
            if (work.N() <= work.degree + 1) break;
            double dev = bspline::RemoveKnot(work, index, tol, options->exact != 0);
            // A refused copy ends the work on this knot. The copies removed before it stay removed
            // and counted.
            if (dev < 0) break;
            ++count[size_t(i)];
            worst[size_t(i)] = std::max(worst[size_t(i)], dev);
            // mu was taken before the removal, so 1 means the last copy has just gone. The next
            // knot has moved into this index and another round would remove that one by mistake.
            if (mu[size_t(index)] == 1) break; // the knot is gone
        }
    }
    int n_worst;
    GX_CHECK(Arrays().Add(count, n_results, removed).Add(worst, &n_worst, deviations).Done());
    b->cp.swap(work.cp);
    b->knots.swap(work.knots);
    return 0;
}

GX_ERROR_code_t GX_CURVE_make_bcurve(GX_CURVE_t curve, GX_INTERVAL_t interval, GX_logical_t force_cubic,
                                     GX_logical_t force_non_rational, double tolerance, GX_BCURVE_t* bcurve,
                                     GX_logical_t* exact)
{
    GX_ENTER("GX_CURVE_make_bcurve");
    GX_NEED(bcurve);
    GX_NEED(exact);
    *bcurve = 0;
    *exact = 0;
    const Curve* c;
    GX_CHECK(CurveArg(curve, c));
    double a = interval.value[0], b = interval.value[1];
    if (!Finite(a) || !Finite(b) || !(a < b) || !Finite(tolerance) || tolerance < 0)
        return call.Fail(GX_ERROR_bad_value);
    std::unique_ptr<BCurve> out;
    // Each kind of curve takes its own way to an equivalent B-curve: a line becomes a degree 1
    // curve of two points, a conic becomes rational arcs, a polyline keeps its corners, and a
    // B-curve is copied and cut.
    if (auto* l = dynamic_cast<const Line*>(c)) {
        Vec p0, p1;
        l->Eval(a, p0, nullptr);
        l->Eval(b, p1, nullptr);
        out = Polygon({p0, p1}, {a, b});
    } else if (auto* k = dynamic_cast<const Conic*>(c)) {
        // The arcs always carry weights, so there is no result to offer when weights are ruled
        // out.
        if (force_non_rational) return call.Fail(GX_ERROR_unsupported);
        // More than one full turn is refused, with a little room for rounding in a caller's a + 2
        // pi.
        if (b - a > kTwoPi + 1e-12) return call.Fail(GX_ERROR_bad_value);
        out = ConicArcs(*k, a, b);
    } else {
        GX_INTERVAL_t r = c->Interval();
        if (a < r.value[0] - 1e-12 || b > r.value[1] + 1e-12) return call.Fail(GX_ERROR_bad_value);
        if (auto* p = dynamic_cast<const Pline*>(c)) {
            std::vector<Vec> pts;
            std::vector<double> ts;
            auto add = [&](double t) {
                Vec q;
                p->Eval(t, q, nullptr);
                pts.push_back(q);
                ts.push_back(t);
            };
            add(a);
            // Point i of the polyline sits at parameter t0 + i. With t0 = 0 and the interval 0.5
            // to 2.5 the result has corners at 0.5, 1, 2 and 2.5. The strict comparison keeps a
            // corner lying on a or b from being entered twice.
            for (size_t i = 0; i < p->pts.size(); ++i) {
                double t = p->t0 + double(i);
                if (t > a && t < b) add(t);
            }
            add(b);
            out = Polygon(pts, ts);
        } else {
            auto& src = dynamic_cast<const BCurve&>(*c);
            out = std::make_unique<BCurve>(src);
            // The copy is a new entity: attributes and ownership stay with the source.
            out->attribs.clear();
            out->owner = 0;
            BCurve left, right;
            // Split needs a parameter strictly inside, so an end of the interval that coincides
            // with the curve's own end is not cut.
            if (b < r.value[1]) {
                bspline::Split(*out, b, left, right);
                *out = left;
            }
            if (a > r.value[0]) {
                bspline::Split(*out, a, left, right);
                *out = right;
            }
        }
    }
    // Nothing is raised in degree here. Lines, polylines and conics come out with degree 1 or 2
    // and are refused, and a B-curve passes if it is cubic already.
    if (force_cubic && out->degree != 3) return call.Fail(GX_ERROR_unsupported);
    GX_CHECK(InsertBCurve(std::move(out), S().currentPartition, bcurve));
    *exact = 1;
    return 0;
}

}  // extern "C"
