// The edges of a JT B-rep into one kernel wire body: each edge curve rebuilt as a
// kernel line, circle, ellipse or B-curve in metres, every new edge carrying the JT
// edge's id, colour, line style and visibility.

#include <cmath>
#include <vector>

#include "frame/SharedFunctions.h"
#include "norix_api/Exception.h"
#include "reader/JTReader.h"
#include "reader/KernelGeometry.h"

namespace morvane {

using norix60::Representation;

namespace {

constexpr int kEdgeType = 39;

// Coordinates start at zero, which is what Recorded::Add stores as the ends of a curve added
// without any.
struct Point3 {
    double v[3] = {0, 0, 0};
};

Point3 Scaled(const double p[3], double s) { return Point3{{p[0] * s, p[1] * s, p[2] * s}}; }

// A unit vector; false for a zero one.
bool Normalise(double v[3])
{
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negated test so that a NaN length fails too. On failure v is left as it was,
    // because the division comes after the check.
    if (!(length > 0) || !std::isfinite(length)) return false;
    for (int c = 0; c < 3; ++c) v[c] /= length;
    return true;
}

// The axis n and the reference r of a conic, made orthonormal: r' = (n x r) x n,
// n' = r' x (n x r).
bool ConicFrame(double n[3], double r[3], GX_AXIS2_sf_t& frame, const double centre[3], double scale)
{
    // Both arrays are normalised in place, so the caller's n and r change. MakeCircle has to take
    // its radius before this call.
    if (!Normalise(n) || !Normalise(r)) return false;
    double nr[3], rr[3], nn[3];
    // Worked case: n = (0,0,1) and r = (0.6,0,0.8) give nr = (0,0.6,0), rr = (0.6,0,0) and nn =
    // (0,0,0.36). After normalising, the reference is (1,0,0) and the axis (0,0,1), so any tilt of
    // r out of the conic's plane is removed while the axis keeps its direction.
    CrossProduct3(n, r, nr);
    CrossProduct3(nr, n, rr);
    CrossProduct3(rr, nr, nn);
    // When r is parallel to n, the first cross product is zero and so are the other two. Such a
    // conic is refused here, as it has no usable reference direction.
    if (!Normalise(rr) || !Normalise(nn)) return false;
    for (int c = 0; c < 3; ++c) {
        // Only the location is a length and takes the unit scale; the two directions stay unit
        // vectors.
        frame.location.coord[c] = centre[c] * scale;
        frame.axis.coord[c] = nn[c];
        frame.ref_direction.coord[c] = rr[c];
    }
    return true;
}

// The diffuse colour of a material, when it gives one.
bool Diffuse(TvxMaterial* material, double rgb[3])
{
    float rgba[4];
    // On failure rgb is not written. ConvertCurves relies on this to keep its default grey.
    if (!DiffuseColour(material, rgba)) return false;
    for (int c = 0; c < 3; ++c) rgb[c] = rgba[c];
    return true;
}

// The curves made so far: tag, the JT edge each came from, and its two end points
// (zero for B-curves, which take their own interval).
struct Recorded {
    // The three vectors grow together: entry k of curves came from JT edge edges[k], and its ends
    // take six doubles from ends[6k]. For k = 2 the start is at 12 to 14 and the end at 15 to 17.
    std::vector<int> curves;
    std::vector<int> edges;
    std::vector<double> ends;
    void Add(int curve, int edge, const Point3& start = {}, const Point3& end = {})
    {
        curves.push_back(curve);
        edges.push_back(edge);
        ends.insert(ends.end(), start.v, start.v + 3);
        ends.insert(ends.end(), end.v, end.v + 3);
    }
};

// Returns 0 when no line can be made, as do MakeCircle and MakeEllipse, and the caller then skips
// the edge. The start and end handed back are already scaled.
int MakeLine(TvxLineCurve* line, double scale, Point3& start, Point3& end)
{
    double a[3], b[3];
    if (!line->getStart(a) || !line->getEnd(b)) return 0;
    GX_VECTOR_t direction{{b[0] - a[0], b[1] - a[1], b[2] - a[2]}};
    // Starts as 1, so the direction counts as degenerate unless the kernel says otherwise.
    // Coincident end points therefore never reach the normalising step.
    GX_logical_t zero = 1;
    if (GX_VECTOR_is_zero(direction, &zero) != GX_ERROR_no_errors || zero) return 0;
    GX_LINE_sf_t sf{};
    start = Scaled(a, scale);
    end = Scaled(b, scale);
    // The line passes through the scaled start point, while its axis comes from the unscaled
    // difference, since the length of that difference is normalised away.
    for (int c = 0; c < 3; ++c) sf.basis_set.location.coord[c] = start.v[c];
    if (GX_VECTOR_normalise(direction, &sf.basis_set.axis) != GX_ERROR_no_errors) return 0;
    GX_LINE_t made = 0;
    return GX_LINE_create(&sf, &made) == GX_ERROR_no_errors ? made : 0;
}

int MakeCircle(TvxCircleCurve* circle, double scale, Point3& start, Point3& end)
{
    double a[3], b[3], centre[3], normal[3];
    if (!circle->getStart(a) || !circle->getEnd(b) || !circle->getCentre(centre) || !circle->getNormal(normal))
        return 0;
    // The vector from the centre to the start point serves twice: its length is the radius, and
    // its direction becomes the reference of the frame. With centre (2,0,0), start (5,0,0) and a
    // scale of 0.001 the radius is 0.003.
    double reference[3] = {a[0] - centre[0], a[1] - centre[1], a[2] - centre[2]};
    GX_CIRCLE_sf_t sf{};
    // This has to come before ConicFrame, which normalises reference in place; afterwards the
    // length would be 1 and every radius would equal the scale.
    sf.radius = std::sqrt(reference[0] * reference[0] + reference[1] * reference[1] + reference[2] * reference[2]) *
                scale;
    // A start point that lies on the centre gives a zero reference and is refused here.
    if (!ConicFrame(normal, reference, sf.basis_set, centre, scale)) return 0;
    GX_CIRCLE_t made = 0;
    if (GX_CIRCLE_create(&sf, &made) != GX_ERROR_no_errors) return 0;
    start = Scaled(a, scale);
    end = Scaled(b, scale);
    return made;
}

int MakeEllipse(TvxEllipseCurve* ellipse, double scale, Point3& start, Point3& end)
{
    double a[3], b[3], centre[3], normal[3], major[3], r1 = 0, r2 = 0;
    // The radii must be in order, major first, and not negative. The comparison is negated so that
    // a NaN radius is refused as well.
    if (!ellipse->getStart(a) || !ellipse->getEnd(b) || !ellipse->getCentre(centre) || !ellipse->getNormal(normal) ||
        !ellipse->getMajorAxis(major) || !ellipse->getMajorRadius(r1) || !ellipse->getMinorRadius(r2) ||
        !(r1 >= r2 && r2 >= 0))
        return 0;
    GX_ELLIPSE_sf_t sf{};
    // The major axis is the reference, so R1 is measured along the frame's reference direction.
    if (!ConicFrame(normal, major, sf.basis_set, centre, scale)) return 0;
    sf.R1 = r1 * scale;
    sf.R2 = r2 * scale;
    GX_ELLIPSE_t made = 0;
    if (GX_ELLIPSE_create(&sf, &made) != GX_ERROR_no_errors) return 0;
    start = Scaled(a, scale);
    end = Scaled(b, scale);
    return made;
}

}  // namespace

// Runs in three steps: collect kernel curves with the index of their JT edge, join them into one
// wire body, then walk the new edges and copy the JT attributes back through that index. With no
// brep, no usable curve or no body, it returns out with no error added.
Result& JTReaderInternal::ConvertCurves(Result& out, TvxBrep* brep, Representation** representation, TvxPart* part)
{
    if (!brep) return out;
    try {
        double scale = 1.0;
        // Takes the messages of the unit lookup and of CreateKernelCurve, so that one edge without
        // a curve does not mark the whole conversion as failed.
        Result ignored;
        GetUnitScale(ignored, currentUnits, &scale);

        Recorded made;
        bool withEnds = false;
        const int edgeCount = brep->numEntities(kEdgeType);
        for (int i = 0; i < edgeCount; ++i) {
            auto* edge = TvxCast<TvxEdge>(brep->getEntity(kEdgeType, i));
            TvxCurve* curve = edge ? edge->getCurve() : nullptr;
            // A skipped edge leaves no gap in the later mapping, because each recorded curve
            // stores the edge index i itself.
            if (!curve) continue;
            Point3 start, end;
            int tag = 0;
            if (curve->isOfType(TvxEntity::kTvxLineCurve)) {
                // A kernel exception while making a line costs only that edge. One thrown in the
                // other branches goes to the outer catch and ends the conversion.
                try {
                    tag = MakeLine(static_cast<TvxLineCurve*>(curve), scale, start, end);
                } catch (const norix_api::Exception&) {
                    tag = 0;
                }
            } else if (curve->isOfType(TvxEntity::kTvxCircleCurve)) {
                tag = MakeCircle(static_cast<TvxCircleCurve*>(curve), scale, start, end);
            } else if (curve->isOfType(TvxEntity::kTvxEllipseCurve)) {
                tag = MakeEllipse(static_cast<TvxEllipseCurve*>(curve), scale, start, end);
            } else {
                TvxXYZCurve* nurbs = nullptr;
                edge->getNurbsCurve(nurbs);
                // nurbs may still be null here; CreateKernelCurve then leaves tag at 0 and the
                // edge is skipped.
                CreateKernelCurve(ignored, nurbs, &tag);
                if (!tag) continue;
                GX_CURVE_find_self_int_o_t find{1, 0.0};
                GX_CURVE_self_ints_t crossings{0, nullptr};
                if (GX_CURVE_find_self_int(tag, &find, &crossings) != GX_ERROR_no_errors) continue;
                // A curve that crosses itself is replaced by the pieces the kernel makes of it,
                // all recorded under the same edge. If edge 4 becomes two curves, edges receives 4
                // twice, and both new edges later get the attributes of JT edge 4.
                if (crossings.n_self_ints >= 1) {
                    GX_CURVE_fix_self_int_o_t fix{2, GX_CURVE_fix_split, true, 1e-5, false, 0.0,
                                                  GX_CURVE_fix_result_curves};
                    GX_CURVE_fix_self_int_r_t fixed{0, 0, nullptr};
                    // When the split fails nothing is recorded, so the crossing curve does not
                    // enter the wire body.
                    if (GX_CURVE_fix_self_int(tag, &fix, &fixed) == GX_ERROR_no_errors)
                        for (int k = 0; k < fixed.n_fixed_curves; ++k) made.Add(fixed.fixed_curves[k], i);
                    GX_CURVE_fix_self_int_r_f(&fixed);
                } else {
                    made.Add(tag, i);
                }
                GX_CURVE_self_ints_f(&crossings);
                // B-curves have already been recorded without end points, so they must not reach
                // the common Add below, which would record them again and set withEnds.
                continue;
            }
            if (!tag) continue;
            made.Add(tag, i, start, end);
            withEnds = true;
        }
        if (made.curves.empty()) return out;

        int body = 0, newEdgeCount = 0, status = 0;
        KernelArray<int> edgeIndex, newEdges;
        // Null is passed for the ends when all curves are B-curves, as the array would hold
        // nothing but zeros. As soon as one line or conic is present the whole array goes in.
        MakeWireBodyFromCurves(int(made.curves.size()), made.curves.data(), withEnds ? made.ends.data() : nullptr,
                               &body, &newEdgeCount, edgeIndex.Out(), newEdges.Out(), &status);
        if (!body) return out;

        GX_ATTDEF_t idDefinition = EntityIdAttdef(), colourDefinition = 0;
        GX_ATTDEF_find("QDM/TYSA_COLOUR", &colourDefinition);
        GX_ATTDEF_t visibilityDefinition = GetVisibilityAttdef();
        double partColour[3] = {0.8, 0.8, 0.8};
        TvxMaterial* partMaterial = nullptr;
        // Read once for the body, as the fallback for edges that have no colour of their own.
        const bool partHasColour = part && part->getMaterial(partMaterial) && Diffuse(partMaterial, partColour);
        for (int k = 0; k < newEdgeCount && edgeIndex.data && newEdges.data; ++k) {
            // Two steps lead back to the JT edge: edgeIndex gives the position j of the source
            // curve, and made.edges[j] the edge it came from. With curves made from edges 0, 2 and
            // 2, a new edge with j = 2 belongs to JT edge 2.
            int j = edgeIndex.data[k];
            // An index outside the recorded curves has no JT edge to copy from, so that new edge
            // stays without attributes.
            if (j < 0 || size_t(j) >= made.edges.size()) continue;
            auto* edge = TvxCast<TvxEdge>(brep->getEntity(kEdgeType, made.edges[size_t(j)]));
            if (!edge) continue;
            const int kernelEdge = newEdges.data[k];

            int id = -1;
            if (edge->getId(id) && id != -1) SetIntAttribute(kernelEdge, idDefinition, id);

            double rgb[3] = {0.8, 0.8, 0.8};
            TvxMaterial* material = nullptr;
            // The edge's own material comes first, then the part's, then the grey 0.8 set above.
            // The colour attribute is written in all three cases.
            if (!(edge->getMaterial(material) && Diffuse(material, rgb)) && partHasColour)
                for (int c = 0; c < 3; ++c) rgb[c] = partColour[c];
            SetDoublesAttribute(kernelEdge, colourDefinition, 3, rgb);

            int style = 0, widthCode = 0;
            float width = -1.0f;
            edge->getLineStyle(style, widthCode, width);
            // With style and width code both 0 the edge gets no draw style attribute.
            if (style != 0 || widthCode != 0) {
                // Codes 0 and 3 give width 2, code 1 gives 3 and code 2 gives 1; for another code
                // the width reported by the edge is used as it is.
                double w = widthCode == 0 || widthCode == 3 ? 2.0 : widthCode == 1 ? 3.0 : widthCode == 2 ? 1.0 : width;
                SetDrawStyleAttribute(kernelEdge, LineStyleName(style), w);
            }
            int visible = 1;
            // Only edges that are not visible are marked, with 0; an edge without this attribute
            // is a visible one or one whose visibility could not be read.
            if (edge->getVisibility(visible) && visible != 1) SetIntAttribute(kernelEdge, visibilityDefinition, 0);
        }
        return AddXTCompoundReps(out, body, representation);
    } catch (const norix_api::Exception& e) {
        out.Merge(Result(e.GetCode(), e.GetMessage()));
        ReportError(out, 1, "ConvertWire");
        return out;
    }
}

// The tag is the sign of success: *curve is set to 0 first and to the new curve only after the
// last check. Unusable data returns quietly, and only a failed allocation adds an error to out.
Result& JTReader::CreateKernelCurve(Result& out, TvxXYZCurve* nurbs, int* curve)
{
    *curve = 0;
    int degree = 0, count = 0, dimension = 0;
    double* points = nullptr;
    double* knots = nullptr;
    if (!nurbs || nurbs->getNurbsData(degree, count, points, knots, dimension) != 1) {
        // A refused call may still have handed back an array, so both are released here, before
        // Held takes over that duty.
        TvxEntityFactory::deleteMemory(points);
        TvxEntityFactory::deleteMemory(knots);
        return out;
    }
    // Releases the toolkit's arrays on every return below. The pointers must not be released by
    // hand after this point.
    struct Held {
        double* points;
        double* knots;
        ~Held()
        {
            TvxEntityFactory::deleteMemory(points);
            TvxEntityFactory::deleteMemory(knots);
        }
    } held{points, knots};
    // A curve of degree d needs at least d + 1 points, so a cubic needs four. Dimension 3 is plain
    // points, 4 adds a weight to each.
    if (!points || !knots || degree < 1 || count <= degree || (dimension != 3 && dimension != 4)) return out;

    // Distinct knots with their multiplicities; knots that go back make no curve.
    const int knotCount = count + degree + 1;
    std::vector<double> distinct;
    std::vector<int> multiplicity;
    for (int i = 0; i < knotCount; ++i) {
        // Knots that are not finite are refused along with descending ones.
        if (!std::isfinite(knots[i]) || (!distinct.empty() && knots[i] < distinct.back())) return out;
        // Equality is exact. The cubic knots 0,0,0,0,0.5,1,1,1,1 become the values 0, 0.5, 1 with
        // multiplicities 4, 1, 4; knots that differ by a tiny amount stay separate and are dealt
        // with after the curve is made.
        if (!distinct.empty() && knots[i] == distinct.back()) ++multiplicity.back();
        else {
            distinct.push_back(knots[i]);
            multiplicity.push_back(1);
        }
    }
    for (size_t i = 0; i < multiplicity.size(); ++i) {
        bool end = i == 0 || i + 1 == multiplicity.size();
        // End knots may count up to degree + 1 and inner ones up to degree. In a cubic, an inner
        // knot listed four times is entered as three.
        multiplicity[i] = std::min(multiplicity[i], end ? degree + 1 : degree);
    }
    KernelArray<double> knotArray;
    KernelArray<int> multArray;
    const int n = int(distinct.size());
    if (int code = GX_MEMORY_alloc(int(sizeof(double)) * n, reinterpret_cast<void**>(knotArray.Out()))) {
        out.AddError(code, 2, "GX_MEMORY_alloc");
        return out;
    }
    if (int code = GX_MEMORY_alloc(int(sizeof(int)) * n, reinterpret_cast<void**>(multArray.Out()))) {
        out.AddError(code, 2, "GX_MEMORY_alloc");
        return out;
    }
    for (int i = 0; i < n; ++i) {
        knotArray.data[i] = distinct[size_t(i)];
        multArray.data[i] = multiplicity[size_t(i)];
    }

    double scale = 1.0;
    Result ignored;
    GetUnitScale(ignored, currentUnits, &scale);
    std::vector<double> scaled(points, points + size_t(count) * size_t(dimension));
    // Only the first three numbers of each point are scaled. A weight in the fourth place must
    // stay as it is, since scaling it too would cancel the unit change.
    for (int p = 0; p < count; ++p)
        for (int c = 0; c < 3; ++c) scaled[size_t(p * dimension + c)] *= scale;
    const bool rational = dimension != 3;
    auto cartesian = [&](int p, int c) {
        double v = scaled[size_t(p * dimension + c)];
        // Rational points are stored multiplied by their weight: (2,0,0) with weight 2 means
        // (1,0,0). A zero weight cannot be divided by, so the stored value is used.
        return rational && scaled[size_t(p * dimension + 3)] != 0 ? v / scaled[size_t(p * dimension + 3)] : v;
    };
    bool closed = true;
    // The curve counts as closed when its first and last control points agree within 1e-8 on each
    // axis, compared after scaling and with weights divided out.
    for (int c = 0; c < 3; ++c)
        if (std::fabs(cartesian(0, c) - cartesian(count - 1, c)) > 1e-8) closed = false;

    GX_BCURVE_sf_t sf{};
    sf.degree = degree;
    sf.n_vertices = count;
    sf.vertex_dim = dimension;
    sf.is_rational = rational;
    sf.vertex = scaled.data();
    sf.n_knots = n;
    sf.knot_mult = multArray.data;
    sf.knot = knotArray.data;
    sf.is_periodic = false;
    sf.is_closed = closed;
    sf.self_intersecting = GX_self_intersect_unset;
    GX_BCURVE_t made = 0;
    if (GX_BCURVE_create(&sf, &made) != GX_ERROR_no_errors || !made) return out;

    // A knot span too short to matter goes with its inner knot.
    if (n >= 2) {
        std::vector<int> indices, counts;
        // Index 1 is the first inner knot, so n > 2 is needed to have one. For knots 0, 0.000001,
        // 0.5, 1 the first span is below 1e-5 and index 1 is listed; the end knots themselves are
        // never listed.
        if (distinct[1] - distinct[0] < 1e-5 && n > 2) indices.push_back(1);
        if (n > 2 && distinct[size_t(n - 1)] - distinct[size_t(n - 2)] < 1e-5 &&
            (indices.empty() || indices.back() != n - 2))
            indices.push_back(n - 2);
        // Each listed knot is to go with its full multiplicity, so the counts are matched to
        // indices one by one.
        for (int i : indices) counts.push_back(multiplicity[size_t(i)]);
        if (!indices.empty()) {
            GX_BCURVE_remove_knots_o_t remove{1, false, 0.0, int(indices.size()), indices.data(), counts.data()};
            int results = 0;
            KernelArray<int> removed;
            KernelArray<double> deviations;
            GX_BCURVE_remove_knots(made, &remove, &results, removed.Out(), deviations.Out());
        }
    }

    GX_INTERVAL_t interval{};
    double length = 0.0;
    // length starts at 0, so a call that leaves it unset ends in a refusal too. Curves no longer
    // than 1e-8, and a NaN length, are also refused.
    if (GX_CURVE_ask_interval(made, &interval) != GX_ERROR_no_errors ||
        GX_CURVE_find_length(made, interval, &length) == GX_ERROR_length_failed || !(length > 1e-8))
        return out;
    *curve = made;
    return out;
}

}  // namespace morvane
