// Kernel bodies of a level of detail as tessellated shapes: the facets of mesh faces
// as triangles of one tri-strip set per colour, polyline edges as line strips of one
// set per style, width and colour, and vertices and points as a point set.

#include <vector>

#include "frame/SharedFunctions.h"
#include "writer/BodyAttributes.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;
namespace ba = bodyattributes;

namespace {

// What the kernel hands to the facet callback.
struct FacetContext {
    // Borrowed from the map of sets, which keeps it alive during the callback; null makes the
    // callback stop at once.
    TvxTriStripSet* set = nullptr;
    // Factor from kernel lengths to the units of the writer, applied to positions and not to
    // normals.
    double scale = 1.0;
    // -1 stands for no group and is written as 0.
    int groupId = -1;
};

// Called by the kernel once per facet, with the face's set and group in context. Each facet
// becomes one primitive of three vertices with three normals, so neighbouring facets share no
// vertices here.
void CollectMeshFacet(GX_MFACET_t facet, void* context, int* status)
{
    auto* c = static_cast<FacetContext*>(context);
    *status = GX_MESH_facets_stop;
    // The status was set to stop beforehand, so this and the other early returns end the traversal
    // of the face; facets added before stay in the set.
    if (!c || !c->set) return;
    GX_VECTOR_t data[3];
    if (GX_MFACET_ask_positions(facet, data) != GX_ERROR_no_errors) return;
    float vertices[9];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) vertices[3 * k + j] = static_cast<float>(data[k].coord[j] * c->scale);
    // From here data is reused for the normals; the positions are already copied to vertices.
    GX_MFACET_ask_mvx_normals_o_t options{1};
    if (GX_MFACET_ask_mvx_normals(facet, &options, data) != GX_ERROR_no_errors) return;
    float normals[9];
    // Normals are directions, so the unit scale must not be applied to them.
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) normals[3 * k + j] = static_cast<float>(data[k].coord[j]);
    c->set->addPrimitive(vertices, 3, normals, 3, nullptr, 0, nullptr, 0, c->groupId == -1 ? 0 : c->groupId);
    *status = GX_MESH_facets_continue;
}

// Appends the position of a point, in JT units, to the set.
void AddPoint(TvxPointSet* set, GX_POINT_t point, double scale)
{
    // A point that cannot be read is left out without an error.
    GX_POINT_sf_t sf{};
    if (GX_POINT_ask(point, &sf) != GX_ERROR_no_errors) return;
    float position[3];
    for (int j = 0; j < 3; ++j) position[j] = static_cast<float>(sf.position.coord[j] * scale);
    set->addPrimitive(position, 1, nullptr, 0, nullptr, 0, nullptr, 0, 0);
}

}  // namespace

// Adds the mesh faces of one body to sets, which is not cleared: faces of a further body with the
// same colour and alpha join the set made earlier. A body that is neither solid nor sheet gives an
// empty result and no error.
Result JTWriter::MeshBodyToTriStrips(GX_BODY_t body, TriStripSets& sets)
{
    Result r;
    int type = 0;
    if (GX_BODY_ask_type(body, &type) != GX_ERROR_no_errors ||
        (type != GX_BODY_type_solid && type != GX_BODY_type_sheet))
        return r;
    FacetContext context;
    UnitScale(currentUnits, context.scale);
    int n = 0;
    GX_FACE_t* faces = nullptr;
    if (GX_BODY_ask_faces(body, &n, &faces) != GX_ERROR_no_errors) return r;
    // Looked up once before the loop, as the definitions are the same for all faces.
    const GX_ATTDEF_t colourDefinition = ba::FindDefinition("QDM/TYSA_COLOUR");
    const GX_ATTDEF_t translucencyDefinition = ba::FindDefinition("QDM/TYSA_TRANSLUCENCY");
    const GX_ATTDEF_t groupDefinition = GetFgidAttdef();
    for (int k = 0; k < n; ++k) {
        GX_SURF_t surface = GX_ENTITY_null;
        GX_CLASS_t surfaceClass = 0;
        // Faces on other surfaces than meshes are passed over, so a body of mixed faces gives just
        // its mesh part.
        if (GX_FACE_ask_surf(faces[k], &surface) != GX_ERROR_no_errors ||
            GX_ENTITY_ask_class(surface, &surfaceClass) != GX_ERROR_no_errors || surfaceClass != GX_CLASS_mesh)
            continue;
        double rgb[3] = {0, 0, 0};
        bool coloured = ba::ReadColour(faces[k], colourDefinition, rgb);
        double translucency = 0.0;
        // The attribute holds translucency, the material wants opacity: 0.25 becomes an alpha of
        // 0.75, and a face without the attribute is opaque.
        double alpha = ba::ReadDouble(ba::FirstAttribute(faces[k], translucencyDefinition), 0, translucency)
                           ? 1.0 - translucency
                           : 1.0;
        // Faces without a colour keep to a set of their own: sharing one with black
        // faces would give either the other's look.
        String key = coloured ? String::Format("%f%f%f%f", rgb[0], rgb[1], rgb[2], alpha) : String("none");
        // Colours that agree in the six decimals of %f give the same key and so share a set and
        // its material.
        TvxEntityPtr<TvxTriStripSet>* held = sets.Find(key);
        if (!held) {
            TvxEntityPtr<TvxTriStripSet> set(TvxEntityFactory::createTriStripSet(1, 0, 0));
            if (!set) continue;
            // The material is attached when the set is made; later faces with the same key rely on
            // it and add none.
            if (coloured) {
                TvxEntityPtr<TvxMaterial> material(ba::DiffuseMaterial(
                    static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]),
                    static_cast<float>(alpha)));
                if (material) set->addAttrib(material.get());
            }
            sets.Insert(key, set);
            // Looked up again because held must point to the entry in the map, not to the local
            // pointer that ends with this block.
            held = sets.Find(key);
        }
        int groupId = -1;
        // Without a group attribute the face's place in the body, counted from 1, is the group:
        // the first face gets 1, the third 3. This keeps the facets of one face together.
        if (!ba::ReadInt(ba::FirstAttribute(faces[k], groupDefinition), 0, groupId)) groupId = k + 1;
        context.set = held->get();
        context.groupId = groupId;
        // One error for each face whose traversal fails; the loop goes on with the next face.
        if (GX_MESH_do_for_all_mfacets(surface, CollectMeshFacet, &context) != GX_ERROR_no_errors)
            r.AddError(2, 2, "MRV Mesh to Shape Conversion issue occured");
    }
    // The kernel allocated the array and the caller must free it. The loop leaves a face by
    // continue and never by return, so this line is reached.
    GX_MEMORY_free(faces);
    return r;
}

// The counterpart of MeshBodyToTriStrips for wire bodies: edges whose curve is a polyline become
// line strips, and other curves are passed over. Here too sets is added to and not cleared.
Result JTWriter::WireBodyToLineStrips(GX_BODY_t body, LineStripSets& sets)
{
    Result r;
    int type = 0;
    if (GX_BODY_ask_type(body, &type) != GX_ERROR_no_errors || type != GX_BODY_type_wire) return r;
    double scale = 1.0;
    UnitScale(currentUnits, scale);
    int n = 0;
    GX_EDGE_t* edges = nullptr;
    if (GX_BODY_ask_edges(body, &n, &edges) != GX_ERROR_no_errors) return r;
    const GX_ATTDEF_t colourDefinition = ba::FindDefinition("QDM/TYSA_COLOUR");
    for (int k = 0; k < n; ++k) {
        GX_CURVE_t curve = GX_ENTITY_null;
        GX_CLASS_t curveClass = 0;
        if (GX_EDGE_ask_curve(edges[k], &curve) != GX_ERROR_no_errors ||
            GX_ENTITY_ask_class(curve, &curveClass) != GX_ERROR_no_errors || curveClass != GX_CLASS_pline)
            continue;
        double rgb[3] = {0, 0, 0};
        bool coloured = ba::ReadColour(edges[k], colourDefinition, rgb);
        ba::DrawStyle style = ba::ReadDrawStyle(edges[k]);
        // Style 1, width 2 and pure red give "1_2.000000_1.000000_0.000000_0.000000". A line strip
        // set carries one style, width and material, so edges that differ in one of them must not
        // share a key.
        String key = String::Format("%d_%f_%f_%f_%f", style.code, style.width, rgb[0], rgb[1], rgb[2]);
        TvxEntityPtr<TvxLineStripSet>* held = sets.Find(key);
        if (!held) {
            TvxEntityPtr<TvxLineStripSet> set(TvxEntityFactory::createLineStripSet());
            if (!set) continue;
            if (coloured) {
                TvxEntityPtr<TvxMaterial> material(ba::DiffuseMaterial(
                    static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]), 1.0f));
                if (material) set->addAttrib(material.get());
            }
            // Without a style attribute on the edge the set keeps the style the toolkit gave it.
            if (style.present) set->setLineStyle(style.code, static_cast<float>(style.width));
            sets.Insert(key, set);
            held = sets.Find(key);
        }
        GX_PLINE_sf_t polyline{};
        if (GX_PLINE_ask(curve, &polyline) != GX_ERROR_no_errors) continue;
        // A line needs two ends; a shorter polyline adds nothing, but its positions are still
        // freed below.
        if (polyline.n_positions >= 2) {
            // Packed as x, y, z per position: the y of position 2 is at 3 * 2 + 1 = 7.
            std::vector<float> vertices(3 * static_cast<size_t>(polyline.n_positions));
            for (int i = 0; i < polyline.n_positions; ++i)
                for (int j = 0; j < 3; ++j)
                    vertices[3 * static_cast<size_t>(i) + static_cast<size_t>(j)] =
                        static_cast<float>(polyline.positions[i].coord[j] * scale);
            (*held)->addPrimitive(vertices.data(), polyline.n_positions, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        }
        GX_MEMORY_free(polyline.positions);
    }
    GX_MEMORY_free(edges);
    return r;
}

// Gathers the points of a body in two passes, through its vertices and through the geometry listed
// for the part, into one set with one material. The body type is not tested, and read failures add
// no error to the result.
Result JTWriter::PointBodyToPointSet(GX_BODY_t body, TvxEntityPtr<TvxPointSet>& set)
{
    Result r;
    // Cleared first, so a null set after the call means that nothing was made, not that an earlier
    // set was kept.
    set.reset();
    double scale = 1.0;
    UnitScale(currentUnits, scale);
    TvxEntityPtr<TvxPointSet> made;
    // Makes the set on first need, so a body with neither vertices nor geometry gets none. A false
    // result means the toolkit gave no set, and the point is skipped.
    auto ensure = [&made] {
        if (!made) made.reset(TvxEntityFactory::createPointSet());
        return made.get() != nullptr;
    };
    int n = 0;
    GX_VERTEX_t* vertices = nullptr;
    if (GX_BODY_ask_vertices(body, &n, &vertices) == GX_ERROR_no_errors) {
        for (int i = 0; i < n; ++i) {
            GX_POINT_t point = GX_ENTITY_null;
            if (ensure() && GX_VERTEX_ask_point(vertices[i], &point) == GX_ERROR_no_errors)
                AddPoint(made.get(), point, scale);
        }
        GX_MEMORY_free(vertices);
    }
    GX_GEOM_t* geometry = nullptr;
    // n is reused for the new count; the loop reads it just after a successful call.
    if (GX_PART_ask_geoms(body, &n, &geometry) == GX_ERROR_no_errors) {
        for (int i = 0; i < n; ++i) {
            GX_CLASS_t geometryClass = 0;
            // The list can hold curves and surfaces as well, so the class is tested before the
            // entity is read as a point.
            if (ensure() && GX_ENTITY_ask_class(geometry[i], &geometryClass) == GX_ERROR_no_errors &&
                geometryClass == GX_CLASS_point)
                AddPoint(made.get(), geometry[i], scale);
        }
        GX_MEMORY_free(geometry);
    }
    if (!made) return r;
    double rgb[3];
    // The colour is read from the body and not from its vertices, so all points of the set look
    // alike. rgb has no start values and may be read just when ReadColour succeeds.
    if (ba::ReadColour(body, ba::FindDefinition("QDM/TYSA_COLOUR_2"), rgb)) {
        double translucency = 0.0;
        // A translucency of 0.25 gives an alpha of 0.75; without the attribute the points are
        // opaque.
        bool translucent =
            ba::ReadDouble(ba::FirstAttribute(body, ba::FindDefinition("QDM/TYSA_TRANSLUCENCY_2")), 0, translucency);
        TvxEntityPtr<TvxMaterial> material(ba::LineMaterial(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                                                            static_cast<float>(rgb[2]),
                                                            translucent ? static_cast<float>(1.0 - translucency) : 1.0f));
        if (material) made->addAttrib(material.get());
    }
    // Handed out last, so the caller gets the set complete with points and material.
    set = made;
    return r;
}

}  // namespace morvane
