/*
 * Builds kernel data for the reader: wire bodies from curves, attributes on kernel entities, and
 * small lookups of colours and line-style names. MakeWireBodyFromCurves works out a parameter
 * interval for each curve and then hands the whole set to the kernel in one call. Where the kernel
 * cannot parameterise an end point of a circle or ellipse, it falls back on ParameteriseOnConic,
 * start before end, because the end is measured against the start. SetIntAttribute and
 * SetDoublesAttribute take a definition found beforehand, such as the one from EntityIdAttdef, and
 * do nothing when it is 0.
 */
#include "reader/KernelGeometry.h"

#include <cmath>
#include <cstdlib>

#include "frame/SharedFunctions.h"
#include "tervex/Tvx.h"

namespace morvane {

namespace {

constexpr double kTwoPi = 2.0 * 3.141592653589793;

// The names of the toolkit's line-style codes, as hosts read them (spelling included).
constexpr const char* kLineStyles[] = {
    "solid",         "dashed",           "dotted",
    "dashed_dotted", "phantom",          "long_dashed",
    "centerline",    "invisble",         "center_dashed",
    "long_dashed_dotted", "long_dashed_double_dotted", "long_dashed_triple_dotted",
    "long_dashed_double_short_dashed", "undulating", "solid_with_zigzags",
    "railway",
};

GX_VECTOR_t Vector(const double p[3]) { return GX_VECTOR_t{{p[0], p[1], p[2]}}; }

// The squared distance, without the root, is enough because ParameteriseOnConic only compares two
// of these values with each other.
double Distance2(const GX_VECTOR_t& a, const double b[3])
{
    double d = 0;
    for (int c = 0; c < 3; ++c) d += (a.coord[c] - b[c]) * (a.coord[c] - b[c]);
    return d;
}

}  // namespace

const char* LineStyleName(int code)
{
    // The code indexes the table directly, so the entries must keep their order: 5 gives
    // "long_dashed", 15 gives "railway", and 16 or -1 falls back to "solid".
    return code >= 0 && code < int(std::size(kLineStyles)) ? kLineStyles[code] : "solid";
}

GX_ATTDEF_t EntityIdAttdef()
{
    GX_ATTDEF_t definition = 0;
    if (GX_ATTDEF_find("XT_ENTITY_ID", &definition) == GX_ERROR_no_errors && definition) return definition;
    const GX_CLASS_t owners[] = {GX_CLASS_face, GX_CLASS_edge};
    const int fields[] = {GX_ATTRIB_field_int};
    // Cleared again because the failed lookup may have written to it.
    definition = 0;
    if (GX_ATTDEF_create("XT_ENTITY_ID", GX_ATTDEF_class_06, 2, owners, 1, fields, &definition) != GX_ERROR_no_errors)
        return 0;
    return definition;
}

bool DiffuseColour(TvxMaterial* material, float rgba[4])
{
    float* colour = nullptr;
    bool ok = material && material->getDiffuse(colour) && colour;
    if (ok)
        for (int c = 0; c < 4; ++c) rgba[c] = colour[c];
    // The toolkit allocates the colour, so it is released here on success and failure alike, after
    // the four floats are copied. On failure rgba keeps what the caller had in it.
    TvxEntityFactory::deleteMemory(colour);
    return ok;
}

void SetIntAttribute(int owner, GX_ATTDEF_t definition, int value)
{
    GX_ATTRIB_t attribute = 0;
    if (definition && GX_ATTRIB_create_empty(owner, definition, &attribute) == GX_ERROR_no_errors && attribute)
        GX_ATTRIB_set_ints(attribute, 0, 1, &value);
}

void SetDoublesAttribute(int owner, GX_ATTDEF_t definition, int count, const double* values)
{
    GX_ATTRIB_t attribute = 0;
    if (definition && GX_ATTRIB_create_empty(owner, definition, &attribute) == GX_ERROR_no_errors && attribute)
        GX_ATTRIB_set_doubles(attribute, 0, count, values);
}

void SetDrawStyleAttribute(int owner, const char* style, double width)
{
    GX_ATTDEF_t definition = GetDrawStyleAttdef();
    GX_ATTRIB_t attribute = 0;
    if (!definition || GX_ATTRIB_create_empty(owner, definition, &attribute) != GX_ERROR_no_errors || !attribute)
        return;
    // The style name goes in field 0 and the width in field 1, so the definition from
    // GetDrawStyleAttdef must have its fields in that order.
    GX_ATTRIB_set_string(attribute, 0, style);
    GX_ATTRIB_set_doubles(attribute, 1, 1, &width);
}

void MakeWireBodyFromCurves(int count, const int* curves, const double* endPoints, int* body, int* newEdgeCount,
                            int** edgeIndex, int** newEdges, int* status)
{
    *body = 0;
    *newEdgeCount = 0;
    *edgeIndex = nullptr;
    *newEdges = nullptr;
    *status = 0;
    // No curves is not an error: status stays 0 and body stays 0, so a caller has to test body as
    // well as status.
    if (count <= 0 || !curves) return;
    auto* intervals = static_cast<GX_INTERVAL_t*>(std::calloc(size_t(count), sizeof(GX_INTERVAL_t)));
    if (!intervals) {
        *status = GX_ERROR_memory_full;
        return;
    }
    for (int j = 0; j < count; ++j) {
        GX_CLASS_t cls = 0;
        GX_ENTITY_ask_class(curves[j], &cls);
        double* t = intervals[j].value;
        const bool conic = cls == GX_CLASS_circle || cls == GX_CLASS_ellipse;
        if ((cls == GX_CLASS_line || conic) && endPoints) {
            for (int end = 0; end < 2; ++end) {
                // Each curve takes six doubles, start point then end point: for j = 2 the start is
                // read from offset 12 and the end from offset 15.
                const double* point = endPoints + 6 * j + 3 * end;
                t[end] = 0.0;
                *status = GX_CURVE_parameterise_vector(curves[j], Vector(point), &t[end]);
                // The start has to be settled before the end, as t is passed along and t[0] is
                // what the end is compared with. Lines have no such fallback.
                if (*status != GX_ERROR_no_errors && conic)
                    *status = ParameteriseOnConic(curves[j], cls, point, t, end == 1, &t[end]);
            }
            if (conic && std::fabs(t[0] - kTwoPi) <= 1e-11) t[0] = 0.0;
        } else {
            GX_INTERVAL_t interval{};
            *status = GX_CURVE_ask_interval(curves[j], &interval);
            t[0] = interval.value[0];
            t[1] = interval.value[1];
        }
        // For example a circle from 4.712 to 1.571 becomes 4.712 to 7.854, half a turn across the
        // seam, while a line from 3 to 1 becomes 1 to 3.
        if (t[0] > t[1]) {
            // A conic runs on from its start about its axis: an end before the start lies
            // one turn on. A line runs either way.
            if (conic) t[1] += kTwoPi;
            else std::swap(t[0], t[1]);
        } else if (t[0] == t[1]) {
            // Equal ends on a conic mean the closed curve, so it gets a full turn. A line cannot
            // close on itself and gets a short piece of length 0.1 in its parameter instead of an
            // empty interval.
            t[1] = t[0] + (cls == GX_CLASS_line ? 0.1 : kTwoPi);
        }
    }
    GX_CURVE_make_wire_body_o_t options{3, 1e-6, true, false, false, true, true, GX_wire_body_keep_curves};
    *status = GX_CURVE_make_wire_body_2(count, curves, intervals, &options, body, newEdgeCount, edgeIndex, newEdges);
    std::free(intervals);
}

int ParameteriseOnConic(int curve, int curveClass, const double point[3], const double interval[2], bool isEnd,
                        double* parameter)
{
    *parameter = 0.0;
    GX_VECTOR_t centre{};
    if (curveClass == GX_CLASS_circle) {
        GX_CIRCLE_sf_t sf{};
        if (int code = GX_CIRCLE_ask(curve, &sf)) return code;
        centre = sf.basis_set.location;
    } else if (curveClass == GX_CLASS_ellipse) {
        GX_ELLIPSE_sf_t sf{};
        if (int code = GX_ELLIPSE_ask(curve, &sf)) return code;
        centre = sf.basis_set.location;
    } else {
        return 0;
    }
    GX_LINE_sf_t lineSf{};
    lineSf.basis_set.location = centre;
    // The direction runs from the centre to the point, so a point slightly off the conic is moved
    // along that ray, which on an ellipse is not always the closest place on the curve.
    for (int c = 0; c < 3; ++c) lineSf.basis_set.axis.coord[c] = point[c] - centre.coord[c];
    if (int code = GX_VECTOR_normalise(lineSf.basis_set.axis, &lineSf.basis_set.axis)) return code;
    GX_LINE_t line = 0;
    if (int code = GX_LINE_create(&lineSf, &line)) return code;

    GX_INTERVAL_t conicInterval{}, lineInterval{};
    GX_CURVE_ask_interval(curve, &conicInterval);
    GX_CURVE_ask_interval(line, &lineInterval);
    GX_CURVE_intersect_curve_o_t options{1, 0.0};
    int n = 0;
    KernelArray<GX_VECTOR_t> vectors;
    KernelArray<double> onConic, onLine;
    int code = GX_CURVE_intersect_curve(curve, conicInterval, line, lineInterval, &options, &n, vectors.Out(),
                                        onConic.Out(), onLine.Out());
    // The line is a temporary kernel entity, deleted before the result is examined so that none of
    // the returns below leaves it behind.
    GX_ENTITY_delete(1, &line);
    if (code != GX_ERROR_no_errors || n <= 0 || !vectors.data || !onConic.data) return code;
    // A line through the centre meets the conic on both sides. On a circle of radius 5 about the
    // origin, the point (5.01, 0, 0) gives hits at x = 5 and x = -5 with squared distances 0.0001
    // and about 100.2, so the first is taken.
    int nearest = 0;
    for (int i = 1; i < n; ++i)
        if (Distance2(vectors.data[i], point) < Distance2(vectors.data[nearest], point)) nearest = i;
    *parameter = onConic.data[nearest];
    if (isEnd && interval[0] > *parameter) *parameter += kTwoPi;
    return 0;
}

}  // namespace morvane
