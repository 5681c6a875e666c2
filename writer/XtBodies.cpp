// The kernel bodies of an XT representation: exact XT bodies by tag with the scale
// from JT units to the kernel's metres, wire bodies as B-rep wires with their colour,
// style and visibility, point bodies as point sets; or, for a level of detail, the
// tessellated shapes of all bodies.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frame/SharedFunctions.h"
#include "norix_api/Exception.h"
#include "writer/BodyAttributes.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;
namespace ba = bodyattributes;

namespace {

// The array entry is not a real address: the tag itself is stored in the pointer's low 32 bits, so
// an entry of 0x2a is body 42. It must not be dereferenced.
GX_BODY_t BodyTag(void* entry) { return static_cast<GX_BODY_t>(reinterpret_cast<std::uintptr_t>(entry) & 0xffffffffu); }

// The definition of the scale attribute, made in the session on first need.
GX_ATTDEF_t ScaleAttdef()
{
    GX_ATTDEF_t definition = ba::FindDefinition("JT_XT_SCALE");
    if (definition != GX_ENTITY_null) return definition;
    char fieldName[100] = {};
    // The buffer starts zeroed and one byte is held back, so the name stays terminated whatever
    // its length.
    std::strncpy(fieldName, "SCALE_FROM_JT_TO_XT", sizeof fieldName - 1);
    const char* const names[] = {fieldName};
    const GX_CLASS_t owners[] = {GX_CLASS_body};
    const int types[] = {GX_ATTRIB_field_real};
    // The structure points at the local arrays above, which must live until the create call
    // returns.
    GX_ATTDEF_sf_t sf{};
    sf.name = "JT_XT_SCALE";
    sf.attdef_class = GX_ATTDEF_class_06;
    sf.n_owner_types = 1;
    sf.owner_types = owners;
    sf.n_fields = 1;
    sf.field_types = types;
    sf.field_names = names;
    GX_ATTDEF_create_2(&sf, &definition);
    return definition;
}

// The body's scale attribute holds the factor; a body written before keeps its one
// attribute, so repeated writes do not stack them.
void SetScaleAttribute(GX_BODY_t body, GX_ATTDEF_t definition, double scale)
{
    // Looks for an attribute of this definition on the body first and creates an empty one when
    // there is none.
    GX_ATTRIB_t attribute = ba::FirstAttribute(body, definition);
    if (attribute == GX_ENTITY_null) GX_ATTRIB_create_empty(body, definition, &attribute);
    // The value is set on reused attributes too, so a body written again in other units gets the
    // new factor. The field name must match the one given in ScaleAttdef.
    GX_ATTRIB_set_named_doubles(attribute, "SCALE_FROM_JT_TO_XT", 1, &scale);
}

// Makes a new property on each call; AddProperty takes charge of it, so a result is not to be
// attached to two nodes.
TvxProperty* OriginatingBrepType()
{
    TvxProperty* property = TvxEntityFactory::createProperty("JT_PROP_ORIGINATING_BREPTYPE", "XTBrep", 1, 1);
    if (property) property->setState(2);
    return property;
}

// The holder takes the property before the null tests, so it is also managed when there is no node
// to receive it.
void AddProperty(TvxHierarchy* node, TvxProperty* property)
{
    TvxEntityPtr<TvxProperty> hold(property);
    if (node && property) node->addProperty(property);
}

}  // namespace

// The code is the name's position in the table counted from 1: "dashed" is 1, "phantom" 4,
// "railway" 15. The order is therefore part of the output, and a name inserted in the middle would
// shift the codes after it. A null or unknown name gives 0, and the comparison is case-sensitive.
int LineStyleCode(const char* name)
{
    // "invisble" is the name the kernel's draw styles carry.
    static const char* const kNames[] = {"dashed",
                                         "dotted",
                                         "dashed_dotted",
                                         "phantom",
                                         "long_dashed",
                                         "centerline",
                                         "invisble",
                                         "center_dashed",
                                         "long_dashed_dotted",
                                         "long_dashed_double_dotted",
                                         "long_dashed_triple_dotted",
                                         "long_dashed_double_short_dashed",
                                         "undulating",
                                         "solid_with_zigzags",
                                         "railway"};
    if (!name) return 0;
    for (int i = 0; i < static_cast<int>(sizeof kNames / sizeof kNames[0]); ++i)
        if (std::strcmp(name, kNames[i]) == 0) return i + 1;
    return 0;
}

// Has two separate paths: with tessellate set, the bodies become shapes at shapeLevel in
// shapePart; otherwise they go in as exact bodies, wires and point sets. brepTypeFlag and
// shapePart are in-out, so a caller can carry them from one call to the next.
Result JTWriter::ConvertXTBodies(const Array<void*>& bodies, TvxUnitHierarchy* node, const NodeSpec& spec,
                                 norix60::Entity3D* owner, int& brepTypeFlag, TvxPart*& shapePart, int shapeLevel,
                                 bool tessellate)
{
    Result r;
    std::vector<GX_BODY_t> tags;
    for (void* entry : bodies) tags.push_back(BodyTag(entry));
    // Leaves before a part is created, so an empty list adds no empty subnode.
    if (tags.empty()) return r;
    try {
        if (tessellate) {
            // The part is made on the first tessellating call and handed back through the
            // reference; passing it in again puts further levels into the same part.
            if (!shapePart) shapePart = CreateSubnodePart(node, spec, owner);
            TvxPart* target = shapePart;
            // Both sets gather over the whole loop and are added once after it, so that bodies can
            // share a set. Point sets are added directly, body by body.
            LineStripSets lineSets;
            TriStripSets triangleSets;
            for (GX_BODY_t body : tags) {
                int type = 0;
                GX_BODY_ask_type(body, &type);
                if (type == GX_BODY_type_wire) {
                    r.Merge(WireBodyToLineStrips(body, lineSets));
                } else if (type == GX_BODY_type_point) {
                    TvxEntityPtr<TvxPointSet> points;
                    r.Merge(PointBodyToPointSet(body, points));
                    if (points && target) target->addShape(points.get(), shapeLevel);
                } else {
                    r.Merge(MeshBodyToTriStrips(body, triangleSets));
                }
            }
            if (target) {
                for (auto e : lineSets) target->addShape(e.value.get(), shapeLevel);
                for (auto e : triangleSets) target->addShape(e.value.get(), shapeLevel);
            }
            // Returns before the scale attribute is set, since meshes carry no kernel body that
            // needs it.
            return r;
        }

        // A node that is already a part receives the bodies itself; for other nodes, or none, a
        // part is created beneath.
        bool fresh = !node || !node->isOfType(TvxPart::classTypeID());
        TvxPart* target = fresh ? CreateSubnodePart(node, spec, owner) : static_cast<TvxPart*>(node);
        double unitsPerMetre = 1.0;
        UnitScale(currentUnits, unitsPerMetre);
        // The attribute leads from JT units to metres, the reciprocal of what UnitScale gives:
        // 1000 units per metre yield 0.001.
        const double scale = 1.0 / unitsPerMetre;
        GX_ATTDEF_t definition = ScaleAttdef();
        // The bodies are marked in a loop of their own, so the scale is in place before addXTBody
        // takes a body.
        for (GX_BODY_t body : tags) SetScaleAttribute(body, definition, scale);

        // Wires are appended to a B-rep the part already has. The pointer is kept to tell later
        // whether the B-rep is new and still has to be attached.
        TvxBrep* had = target ? target->getBrep() : nullptr;
        TvxEntityPtr<TvxBrep> brep(had);
        bool targetMarked = false;
        for (GX_BODY_t body : tags) {
            int type = 0;
            GX_BODY_ask_type(body, &type);
            if (type == GX_BODY_type_wire) {
                ConvertXTWireEdges(body, brep);
            } else if (type == GX_BODY_type_point) {
                TvxEntityPtr<TvxPointSet> points;
                PointBodyToPointSet(body, points);
                if (points && target) target->addShape(points.get(), 0);
            } else if (target) {
                target->addXTBody(body);
                // The incoming node is marked once for as long as the caller keeps the flag, and
                // not before a solid or sheet style body has really been added.
                if (brepTypeFlag == 0) {
                    AddProperty(node, OriginatingBrepType());
                    brepTypeFlag = 1;
                }
                // A created part needs the mark as well. When node is itself the part, target and
                // node are the same object, and the test on fresh prevents a second property on
                // it.
                if (fresh && !targetMarked) {
                    AddProperty(target, OriginatingBrepType());
                    targetMarked = true;
                }
            }
        }
        // Attached after the loop, when the wires are in. It is still null if no wire could be
        // converted, and the part then gets no B-rep.
        if (target && !had && brep) target->setBrep(brep.get());
    } catch (const norix_api::Exception& e) {
        // The exception ends here as an error in the result; what was added to the part before it
        // stays there.
        r.AddError(e.GetCode(), Result::kDefaultSeverity, e.GetMessage());
    }
    return r;
}

// Writes one wire per edge that can be converted. A failing edge is skipped and the others still
// go out, so the result reports no error for it.
Result JTWriter::ConvertXTWireEdges(GX_BODY_t body, TvxEntityPtr<TvxBrep>& brep)
{
    Result r;
    int type = 0;
    if (GX_BODY_ask_type(body, &type) != GX_ERROR_no_errors || type != GX_BODY_type_wire) return r;
    int n = 0;
    GX_EDGE_t* edges = nullptr;
    if (GX_BODY_ask_edges(body, &n, &edges) != GX_ERROR_no_errors) return r;
    // The definitions are looked up once for the body and not again for each edge.
    const GX_ATTDEF_t idDefinition = ba::FindDefinition("XT_ENTITY_ID");
    const GX_ATTDEF_t colourDefinition = ba::FindDefinition("QDM/TYSA_COLOUR");
    const GX_ATTDEF_t visibilityDefinition = GetVisibilityAttdef();
    for (int k = 0; k < n; ++k) {
        GX_EDGE_t edge = edges[k];
        GX_CURVE_t curve = GX_ENTITY_null;
        GX_INTERVAL_t interval{};
        GX_CLASS_t curveClass = 0;
        if (GX_EDGE_ask_curve(edge, &curve) != GX_ERROR_no_errors ||
            GX_EDGE_find_interval(edge, &interval) != GX_ERROR_no_errors ||
            GX_ENTITY_ask_class(curve, &curveClass) != GX_ERROR_no_errors)
            continue;
        // Knot clamping changes the curve it works on: a B-curve of the body is copied
        // whole first, other curves become a B-curve over the edge.
        GX_INTERVAL_t range = interval;
        // For a curve of another class the short circuit leaves range at the edge's interval, so
        // an unbounded line is cut to the extent of its edge.
        if (curveClass == GX_CLASS_bcurve && GX_CURVE_ask_interval(curve, &range) != GX_ERROR_no_errors) continue;
        GX_BCURVE_t bcurve = GX_ENTITY_null;
        GX_logical_t exact = 0;
        if (GX_CURVE_make_bcurve(curve, range, false, false, 1e-8, &bcurve, &exact) != GX_ERROR_no_errors) continue;
        TvxEntityPtr<TvxXYZCurve> xyz;
        ConvertBCurveToXYZCurve(bcurve, xyz);
        // The B-curve was made for this conversion and is deleted before the test of xyz, so that
        // a failed conversion does not leave it in the session.
        GX_ENTITY_delete(1, &bcurve);
        if (!xyz) continue;
        // Created with the first usable curve and shared by later bodies through the reference; a
        // body without usable edges leaves brep as it was.
        if (!brep) brep.reset(TvxEntityFactory::createBrep(-1));
        if (!brep) continue;
        int id = -1;
        GX_logical_t mayOwn = 0;
        // Ownership is asked before the attribute is read, and a failed read puts -1 back, so the
        // wire gets either a real id or -1.
        if (idDefinition != GX_ENTITY_null &&
            GX_ENTITY_may_own_attdef(edge, idDefinition, &mayOwn) == GX_ERROR_no_errors && mayOwn &&
            !ba::ReadInt(ba::FirstAttribute(edge, idDefinition), 0, id))
            id = -1;
        TvxEntityPtr<TvxWire> wire(TvxEntityFactory::createWire(id));
        if (!wire) continue;
        wire->setCurve(xyz.get());
        double rgb[3];
        // Without a colour attribute the wire gets no material of its own.
        if (ba::ReadColour(edge, colourDefinition, rgb)) {
            TvxEntityPtr<TvxMaterial> material(ba::LineMaterial(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                                                                static_cast<float>(rgb[2]), 1.0f));
            if (material) wire->setMaterial(material.get());
        }
        ba::DrawStyle style = ba::ReadDrawStyle(edge);
        if (style.present) {
            if (style.hasWidth) wire->setLineStyle(style.code, 4, static_cast<float>(style.width));
            else wire->setLineStyle(style.code, 0, -1.0f);
        }
        if (GX_ATTRIB_t visibility = ba::FirstAttribute(edge, visibilityDefinition); visibility != GX_ENTITY_null) {
            int visible = 1;
            // An unreadable value counts as visible; it takes an explicit 0 to hide the wire.
            if (!ba::ReadInt(visibility, 0, visible)) visible = 1;
            if (visible == 0) wire->setVisibility(0);
        }
        brep->addWire(wire.get());
    }
    // The edge array belongs to the caller of the kernel. Inside the loop, failures use continue
    // and not return, so that control reaches this line.
    GX_MEMORY_free(edges);
    return r;
}

// The curve is changed in place, so pass a copy that may be altered. Failure shows as an empty
// out, which the caller tests; the result itself carries no error.
Result JTWriter::ConvertBCurveToXYZCurve(GX_BCURVE_t curve, TvxEntityPtr<TvxXYZCurve>& out)
{
    Result r;
    out.reset();
    GX_logical_t changed = 0;
    // Clamping repeats the end knots so that the curve starts and ends at its outer control
    // points. It must come before the ask, which reads the knots as they then are.
    GX_BCURVE_clamp_knots(curve, &changed);
    GX_BCURVE_sf_t sf{};
    if (GX_BCURVE_ask(curve, &sf) != GX_ERROR_no_errors) return r;
    // Frees the three kernel arrays on the early returns below as well as at the end. It is
    // declared after the ask has succeeded, when there is something to free.
    struct Free {
        GX_BCURVE_sf_t& sf;
        ~Free()
        {
            GX_MEMORY_free(sf.knot_mult);
            GX_MEMORY_free(sf.knot);
            GX_MEMORY_free(sf.vertex);
        }
    } release{sf};

    // The kernel gives distinct knots with multiplicities, JT takes them written out: knots 0 and
    // 1 with multiplicity 4 each become 0 0 0 0 1 1 1 1.
    std::vector<double> knots;
    for (int i = 0; i < sf.n_knots; ++i)
        for (int m = 0; m < sf.knot_mult[i]; ++m) knots.push_back(sf.knot[i]);
    const size_t n = knots.size();
    const int degree = sf.degree;
    // A B-spline has vertices + degree + 1 knots: a cubic with 4 vertices needs 8. The check also
    // keeps the two indexes below inside the vector, and a negative degree is excluded before it
    // is cast to an unsigned type.
    if (degree < 0 || n != static_cast<size_t>(sf.n_vertices) + static_cast<size_t>(degree) + 1) return r;
    const double a = knots[static_cast<size_t>(degree)];
    const double b = knots[n - static_cast<size_t>(degree) - 1];
    // A curve whose parameter range is empty or beyond the doubles cannot be brought
    // to 0 to 1: its edge is left out rather than written with knots that are no numbers.
    const double range = b - a;
    // Written as a negated comparison so that a NaN range is refused too; "range <= 1e-12" would
    // let it through.
    if (!(range > 1e-12) || !std::isfinite(range)) return r;
    for (double& k : knots) {
        // Shifts and stretches the parameters without changing the shape: with a = 2 and b = 6, a
        // knot at 3 becomes 0.25.
        k = (k - a) / range;
        if (!std::isfinite(k)) return r;
    }

    TvxEntityPtr<TvxXYZCurve> xyz(TvxEntityFactory::createXYZCurve(degree, sf.n_vertices));
    if (!xyz || !xyz->setKnotVector(knots.data())) return r;
    double unitsPerMetre = 1.0;
    UnitScale(currentUnits, unitsPerMetre);
    const int dimension = sf.vertex_dim;
    std::vector<double> points(sf.vertex, sf.vertex + static_cast<size_t>(sf.n_vertices) * static_cast<size_t>(dimension));
    for (size_t i = 0; i < points.size(); ++i) {
        // In a rational curve the last number of each vertex is its weight, which is no length and
        // must not be scaled. With dimension 4 these are indexes 3, 7, 11 and so on.
        bool weight = sf.is_rational && static_cast<int>(i % static_cast<size_t>(dimension)) == dimension - 1;
        if (!weight) points[i] *= unitsPerMetre;
    }
    // out is filled last, so a curve whose control points were refused does not reach the caller.
    if (xyz->setControlPoints(points.data(), dimension)) out = xyz;
    return r;
}

}  // namespace morvane
