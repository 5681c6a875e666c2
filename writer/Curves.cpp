// PLM XML curves as polylines for the toolkit: lines and polylines directly, ellipses
// and full circles from a table of 21 points, arcs and B-splines through curves built
// in the kernel (deleted again once sampled).

#include <vector>

#include "frame/SharedFunctions.h"
#include "gxkernel/gx.h"
#include "norix_api/Exception.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

namespace {

// (a, b) = ((1 + sin t) / 2, (1 + cos t) / 2) for t = 0, 18, ..., 360 degrees.
const double kSampleTable[21][2] = {
    {0.5, 1.0},         {0.6545085, 0.97552824}, {0.7938926, 0.9045085}, {0.9045085, 0.7938926},
    {0.97552824, 0.6545085}, {1.0, 0.5},         {0.97552824, 0.3454915}, {0.9045085, 0.20610738},
    {0.7938926, 0.0954915},  {0.6545085, 0.02447173}, {0.5, 0.0},    {0.3454915, 0.02447173},
    {0.20610738, 0.0954915}, {0.0954915, 0.20610738}, {0.02447173, 0.3454915}, {0.0, 0.5},
    {0.02447173, 0.6545085}, {0.0954915, 0.7938926}, {0.20610738, 0.9045085}, {0.3454915, 0.97552824},
    {0.5, 1.0},
};

// A point is three doubles in the flat list, while total and the offsets count points.
void AppendPoint(JTWriter::Array<double>& coordinates, double x, double y, double z)
{
    coordinates.Append(x);
    coordinates.Append(y);
    coordinates.Append(z);
}

// The 21 table points of an ellipse about origin with radii p (x) and q (y).
void AppendTablePoints(double scale, const norix_api::Vector& origin, double p, double q,
                       JTWriter::Array<double>& coordinates, int& total)
{
    // The table runs from 0 to 1, so 2a - 1 turns it back into sin t and 2b - 1 into cos t. With
    // both radii 10 and the origin at zero, the second row gives x = 3.09 and y = 9.51 before
    // scaling. The last row repeats the first, which closes the curve.
    for (const auto& ab : kSampleTable) {
        AppendPoint(coordinates, (origin.x + p * (2 * ab[0] - 1)) * scale, (origin.y + q * (2 * ab[1] - 1)) * scale,
                    origin.z * scale);
        ++total;
    }
}

// A kernel curve made only to be sampled.
struct SamplingCurve {
    GX_CURVE_t tag = GX_ENTITY_null;
    // Deletes the kernel curve on whichever path the sampling method returns. A null tag means
    // there is nothing to delete, which is why a failed creation resets it. The struct must not be
    // copied, or the same curve would be deleted twice.
    ~SamplingCurve()
    {
        if (tag != GX_ENTITY_null) GX_ENTITY_delete(1, &tag);
    }
};

}  // namespace

// Like the other sampling methods, it appends its points, raises total by their number and appends
// the new total as the end of this line. Starting from offsets {0}, a line gives {0, 2}, and a
// closed polyline of four points after it {0, 2, 7}. An error from the model returns before
// anything is appended.
Result JTWriter::SampleLine(double scale, norix60::Line* curve, Array<double>& coordinates, Array<int>& offsets,
                            int& total)
{
    Result r;
    if (!curve) return r;
    norix_api::Vector origin, direction;
    r = curve->GetOrigin(origin);
    if (!r.Ok()) return r;
    r = curve->GetDirection(direction);
    if (!r.Ok()) return r;
    // The parameter counts in lengths of the direction vector, which is not normalised. Origin (1,
    // 0, 0), direction (0, 2, 0), t from 0 to 3 and scale 10 give (10, 0, 0) and (10, 60, 0).
    for (double t : {curve->GetStartT(), curve->GetEndT()}) {
        norix_api::Vector p = (origin + direction * t) * scale;
        AppendPoint(coordinates, p.x, p.y, p.z);
    }
    total += 2;
    offsets.Append(total);
    return r;
}

Result JTWriter::SamplePolyLine(double scale, norix60::PolyLine* curve, Array<double>& coordinates,
                                Array<int>& offsets, int& total)
{
    Result r;
    if (!curve) return r;
    Array<double> points;
    r = curve->GetPoints(points);
    if (!r.Ok()) return r;
    int dimension = curve->GetDimension();
    bool closed = curve->GetClosed();
    // Points of fewer than two values, or a closed line without points, have nothing
    // to draw and nothing to close with.
    if (dimension < 2) {
        r.AddError(2, 2, String::Format("Unexpected Dimension of PolyLine: %d", dimension));
        return r;
    }
    // The division drops an incomplete last point: seven values of dimension 3 make two points.
    size_t n = points.Count() / static_cast<size_t>(dimension);
    if (closed && n == 0) {
        r.AddError(2, 2, "Closed PolyLine without points");
        return r;
    }
    auto append = [&](size_t i) {
        const double* p = points.Data() + i * static_cast<size_t>(dimension);
        AppendPoint(coordinates, p[0] * scale, p[1] * scale, dimension == 3 ? p[2] * scale : 0.0);
    };
    for (size_t i = 0; i < n; ++i) append(i);
    // The first point is repeated to close the line, so four points become five.
    if (closed) append(0);
    total += static_cast<int>(n + (closed ? 1 : 0));
    offsets.Append(total);
    return r;
}

Result JTWriter::SampleEllipse(double scale, norix60::Ellipse* curve, Array<double>& coordinates,
                               Array<int>& offsets, int& total)
{
    Result r;
    if (!curve) return r;
    norix_api::Vector origin;
    curve->GetOrigin(origin);
    AppendTablePoints(scale, origin, curve->GetMajorRadius(), curve->GetMinorRadius(), coordinates, total);
    offsets.Append(total);
    return r;
}

Result JTWriter::SampleCircle(double scale, norix60::Circle* curve, Array<double>& coordinates,
                              Array<int>& offsets, int& total)
{
    Result r;
    if (!curve) return r;
    norix_api::Vector origin;
    r = curve->GetOrigin(origin);
    if (!r.Ok()) return r;
    double radius = curve->GetRadius();
    // One given end is enough to make it an arc; a full circle needs no kernel curve.
    if (!curve->HasStartT() && !curve->HasEndT()) {
        AppendTablePoints(scale, origin, radius, radius, coordinates, total);
        offsets.Append(total);
        return r;
    }
    GX_CIRCLE_sf_t sf{};
    sf.basis_set.location = {{origin.x * scale, origin.y * scale, origin.z * scale}};
    sf.basis_set.axis = {{0, 0, 1}};
    sf.basis_set.ref_direction = {{1, 0, 0}};
    sf.radius = radius * scale;
    SamplingCurve circle;
    if (GX_CIRCLE_create(&sf, &circle.tag) != GX_ERROR_no_errors) circle.tag = GX_ENTITY_null;
    GX_INTERVAL_t interval{};
    if (circle.tag != GX_ENTITY_null && GX_CURVE_ask_interval(circle.tag, &interval) == GX_ERROR_no_errors) {
        if (curve->HasStartT()) interval.value[0] = curve->GetStartT();
        if (curve->HasEndT()) interval.value[1] = curve->GetEndT();
        // An end below the start means the arc runs across the zero angle: 5.5 to 1.0 becomes 5.5
        // to 7.283, a sweep of 1.783.
        if (interval.value[1] < interval.value[0]) interval.value[1] += 6.283185307179586;
        int n = 0;
        GX_VECTOR_t* vectors = nullptr;
        if (GX_CURVE_output_vectors(circle.tag, interval, 0, -0.1, 0.2, -1.0, &n, &vectors, nullptr) ==
            GX_ERROR_no_errors) {
            // The circle was built in JT units already.
            for (int i = 0; i < n; ++i) AppendPoint(coordinates, vectors[i].coord[0], vectors[i].coord[1], vectors[i].coord[2]);
            total += n;
        }
        GX_MEMORY_free(vectors);
    }
    // The offset is appended even when the kernel gave no points. The line is then empty, but
    // there is still one line for this curve, which the widths, styles and colours gathered per
    // curve are counted against.
    offsets.Append(total);
    return r;
}

Result JTWriter::SampleBSplineCurve(double scale, norix60::BSplineCurve* curve, Array<double>& coordinates,
                                    Array<int>& offsets, int& total)
{
    Result r;
    if (!curve) return r;
    Array<double> knots = curve->GetKnots();
    Array<int> multiplicities = curve->GetKnotMultiplicities();
    Array<double> vertices = curve->GetVertices();
    int dimension = curve->GetDimension();
    std::vector<double> vertexValues(vertices.begin(), vertices.end());
    std::vector<int> multiplicityValues(multiplicities.begin(), multiplicities.end());
    std::vector<double> knotValues(knots.begin(), knots.end());

    // The form holds bare pointers into the three vectors above, so they must live until the curve
    // is created. Twelve vertex values of dimension 3 count as four vertices.
    GX_BCURVE_sf_t sf{};
    sf.degree = curve->GetDegree();
    // A dimension below 1 has no vertices to count; the kernel refuses the curve then.
    sf.n_vertices = dimension > 0 ? static_cast<int>(vertexValues.size() / static_cast<size_t>(dimension)) : 0;
    sf.vertex_dim = dimension;
    sf.is_rational = curve->GetRational();
    sf.vertex = vertexValues.data();
    sf.form = GX_BCURVE_form_unset;
    sf.n_knots = static_cast<int>(knotValues.size());
    sf.knot_mult = multiplicityValues.data();
    sf.knot = knotValues.data();
    sf.knot_type = GX_knot_unset;
    sf.is_periodic = curve->GetPeriodic();
    sf.is_closed = curve->GetClosed();
    sf.self_intersecting = GX_self_intersect_unset;

    SamplingCurve bcurve;
    int n = 0;
    GX_VECTOR_t* vectors = nullptr;
    double* parameters = nullptr;
    try {
        if (GX_BCURVE_create(&sf, &bcurve.tag) != GX_ERROR_no_errors) bcurve.tag = GX_ENTITY_null;
        GX_INTERVAL_t interval{};
        GX_CURVE_ask_interval(bcurve.tag, &interval);
        GX_CURVE_output_vectors(bcurve.tag, interval, 0, 0.0, 0.0, 0.0, &n, &vectors, &parameters);
    } catch (const norix_api::Exception& e) {
        // The release at the end of the method is skipped on this path, so the arrays are freed
        // here. No offset is appended either, so the curve adds no line.
        GX_MEMORY_free(vectors);
        GX_MEMORY_free(parameters);
        r.AddError(e.GetCode(), 2,
                   String("Conversion of BSpline failed: id=") + curve->GetId() + String(" reason=") + e.GetMessage());
        return r;
    }
    // The vertices went to the kernel unscaled, so the scale is applied to the samples, unlike for
    // the circle.
    if (vectors) {
        for (int i = 0; i < n; ++i)
            AppendPoint(coordinates, vectors[i].coord[0] * scale, vectors[i].coord[1] * scale,
                        vectors[i].coord[2] * scale);
        total += n;
    }
    GX_MEMORY_free(vectors);
    GX_MEMORY_free(parameters);
    offsets.Append(total);
    return r;
}

}  // namespace morvane
