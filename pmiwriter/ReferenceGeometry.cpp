// Reference geometry (coordinate systems, points, axes, circles, planes, cylinders) from
// the construction geometry of a view, with what every kind shares: display, JT id,
// attached references, general attributes and the associations waiting for it.

#include <cmath>
#include <cstdio>
#include <vector>

#include "frame/Casts.h"
#include "frame/DrawStyles.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "gxkernel/gx.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;
using norix_api::Vector;

namespace {

// The unit vector of v, or the fallback for a vector of no length.
Vector Unit(Vector v, const Vector& fallback)
{
    // The copy v is normalised, so the caller's vector keeps its length; a false result from
    // Normalise selects the fallback.
    return v.Normalise() ? v : fallback;
}

// The scale of the current part: the positions' (the factor to single precision, as
// the file keeps them) and that of radii and lengths along an axis.
struct Scales {
    // Both factors start at 1, which leaves values as they are.
    double positions = 1;
    double lengths = 1;
};

// Each converter asks for the scales anew, because they follow the writer's current units and so
// the part being written at that moment.
Scales CurrentScales(const JTWriter* writer)
{
    Scales s;
    UnitScale(writer->GetCurrentUnits(), s.lengths);
    // The round trip through float changes the factor slightly: 0.001 becomes about
    // 0.00100000004750. Positions and lengths therefore need their own factors, and swapping them
    // would shift values from about the eighth digit on.
    s.positions = static_cast<float>(s.lengths);
    return s;
}

// A kernel curve made only to be sampled, deleted afterwards.
struct TemporaryCurve {
    // A null tag means that there is nothing to delete.
    GX_CURVE_t tag = GX_ENTITY_null;
    TemporaryCurve() = default;
    // Copying is forbidden because two owners of one tag would delete the same kernel entity
    // twice.
    TemporaryCurve(const TemporaryCurve&) = delete;
    TemporaryCurve& operator=(const TemporaryCurve&) = delete;
    // Deleting here covers every return of SampleCircle, including those after a failed kernel
    // call.
    ~TemporaryCurve()
    {
        if (tag != GX_ENTITY_null) GX_ENTITY_delete(1, &tag);
    }
};

GX_VECTOR_t Kernel(const Vector& v) { return {{v.x, v.y, v.z}}; }

// The circle of centre, normal, reference direction and radius sampled over its
// interval cut to [from, to] where given; false when the kernel fails.
bool SampleCircle(const Vector& centre, const Vector& normal, const Vector& reference, double radius,
                  const double* from, const double* to, GX_INTERVAL_t& interval, std::vector<Vector>& points)
{
    // The kernel gets the axes as ReadFrame left them, of unit length, with centre and radius
    // already scaled by the caller. The sampled points therefore come out in the node's units and
    // must not be scaled again.
    GX_CIRCLE_sf_t sf{};
    sf.basis_set.location = Kernel(centre);
    sf.basis_set.axis = Kernel(normal);
    sf.basis_set.ref_direction = Kernel(reference);
    sf.radius = radius;
    TemporaryCurve circle;
    if (GX_CIRCLE_create(&sf, &circle.tag) != GX_ERROR_no_errors) {
        // The tag is reset so that the destructor does not try to delete a curve whose creation
        // failed.
        circle.tag = GX_ENTITY_null;
        return false;
    }
    if (GX_CURVE_ask_interval(circle.tag, &interval) != GX_ERROR_no_errors) return false;
    // The limits can only narrow the curve's own interval. If that is [0, 6.28], limits of 1 and 3
    // give [1, 3], while a lower limit of -1 leaves the start at 0. The caller gets the cut
    // interval back and writes it as parameters.
    if (from && *from > interval.value[0]) interval.value[0] = *from;
    if (to && *to < interval.value[1]) interval.value[1] = *to;
    int n = 0;
    GX_VECTOR_t* vectors = nullptr;
    if (GX_CURVE_output_vectors(circle.tag, interval, 0, -0.1, 0.2, -1.0, &n, &vectors, nullptr) != GX_ERROR_no_errors)
        return false;
    // Success without an array gives no points and still returns true; the callers then write the
    // entity without sampled points.
    for (int i = 0; vectors && i < n; ++i)
        points.emplace_back(vectors[i].coord[0], vectors[i].coord[1], vectors[i].coord[2]);
    // The array belongs to the kernel's memory, so it is given back once its coordinates have been
    // copied into points.
    GX_MEMORY_free(vectors);
    return true;
}

// The origin, x axis and z axis of a plane, a circle or a cylinder, the axes of unit
// length; the results of the reads. An absent value keeps its default; one that does
// not read is an error.
template <class Source>
Result ReadFrame(const Source* source, Vector& origin, Vector& xAxis, Vector& zAxis)
{
    // The defaults go in before the reads, so that an absent value leaves a usable frame: the
    // origin with the x and z directions of the coordinate system.
    origin = Vector(0, 0, 0);
    xAxis = Vector(1, 0, 0);
    zAxis = Vector(0, 0, 1);
    Result r;
    if (source->HasOrigin()) r.Merge(source->GetOrigin(origin));
    // The first failed read stops the following ones, so the result carries that failure alone.
    if (r.Ok() && source->HasXAxis()) r.Merge(source->GetXAxis(xAxis));
    if (r.Ok() && source->HasZAxis()) r.Merge(source->GetZAxis(zAxis));
    // Normalising comes after the reads to cover stored vectors too: (0, 0, 2) becomes (0, 0, 1),
    // and a stored vector of no length falls back to the default axis. Whether x and z are
    // perpendicular is not checked here.
    xAxis = Unit(xAxis, Vector(1, 0, 0));
    zAxis = Unit(zAxis, Vector(0, 0, 1));
    return r;
}

// Circles and cylinders are sampled before their entity is created, so when this error is returned
// the entity is still null and no attributes are written for it.
Result KernelFailure(const char* kind)
{
    Result r;
    r.AddError(518, 2, String("Failed to convert ") + kind + " geometry: the kernel could not sample it");
    return r;
}

}  // namespace

// Runs through the coordinate systems, points, curves and surfaces in turn. A converter makes the
// entity with its shape, and ConvertReferenceGeometryAttributes then adds what does not depend on
// the kind. The merged result holds the failures of all elements.
Result JTPMIWriterNew::ConvertConstructionGeometry(norix60::ConstructionGeometry* geometry)
{
    Result r;
    if (!geometry) return r;
    // Each element costs only itself: a failure is reported and the next one goes on.
    auto convert = [&](norix60::Geometry* element, auto* source, auto converter) {
        // Stays null when the converter makes nothing, which is not always an error.
        TvxPMIEntity* entity = nullptr;
        Result converted = (this->*converter)(source, entity);
        r.Merge(converted);
        // The test is on this element's own result, not on r, which may already hold the failure
        // of an earlier element and would then block the attributes of all later ones.
        if (converted.Ok() && entity)
            r.Merge(ConvertReferenceGeometryAttributes(element, TvxCast<TvxPMIReferenceGeometry>(entity)));
    };
    for (size_t i = 0; i < geometry->NumberOfCoordinateSystems(); ++i) {
        norix60::CoordinateSystem* system = geometry->GetCoordinateSystem(i);
        convert(system, system, &JTPMIWriterNew::ConvertCoordinateSystem);
    }
    for (size_t i = 0; i < geometry->NumberOfPoints(); ++i) {
        norix60::Point* point = geometry->GetPoint(i);
        convert(point, point, &JTPMIWriterNew::ConvertReferencePoint);
    }
    for (size_t i = 0; i < geometry->NumberOfCurves(); ++i) {
        norix60::Curve* curve = geometry->GetCurve(i);
        // Only lines and circles have a counterpart here; a curve of another kind is passed over
        // without an error.
        if (auto* line = NxCast<norix60::Line>(curve)) convert(curve, line, &JTPMIWriterNew::ConvertReferenceAxis);
        else if (auto* circle = NxCast<norix60::Circle>(curve))
            convert(curve, circle, &JTPMIWriterNew::ConvertReferenceCircle);
    }
    for (size_t i = 0; i < geometry->NumberOfSurfaces(); ++i) {
        norix60::Surface* surface = geometry->GetSurface(i);
        // As with the curves, a surface that is neither a plane nor a cylinder is passed over
        // without an error.
        if (auto* plane = NxCast<norix60::Plane>(surface))
            convert(surface, plane, &JTPMIWriterNew::ConvertReferencePlane);
        else if (auto* cylinder = NxCast<norix60::Cylinder>(surface))
            convert(surface, cylinder, &JTPMIWriterNew::ConvertReferenceCylinder);
    }
    return r;
}

namespace {

// A new entity of the kind on the node, named after the source or by its counter.
template <class Entity>
Entity* CreateReferenceGeometry(JTPMIWriterNew& writer, norix60::DescriptionObject* source, NameCounter counter,
                                const char* prefix)
{
    String name;
    // The counter goes up on every call, even when the source has a name of its own, so a default
    // number also counts the named entities before it.
    JTPMIWriterNew::DefaultName(source, prefix, ++writer.nameCounters[counter], name, &writer);
    auto* entity = TvxCast<Entity>(TvxEntityFactory::createPMI(Entity::classTypeID(), writer.currentNode));
    TvxString text;
    // A null entity goes back to the caller, which tests it; a name that does not convert leaves
    // the entity without one but still made.
    if (entity && ToTvxStringForExport(name, text, nullptr)) entity->setName(text);
    return entity;
}

}  // namespace

Result JTPMIWriterNew::ConvertCoordinateSystem(norix60::CoordinateSystem* source, TvxPMIEntity*& entity)
{
    Result r;
    // Cleared before any return, so that the caller never takes a leftover pointer for a new
    // entity. The other converters do the same.
    entity = nullptr;
    if (!source) return r;
    const Scales s = CurrentScales(writer);
    Vector origin, xAxis, zAxis;
    r.Merge(ReadFrame(source, origin, xAxis, zAxis));
    // All reads are finished before the entity is created, so a failure leaves no half-filled
    // entity on the node.
    if (!r.Ok()) return r;
    // Z cross x gives a right-handed frame: (0, 0, 1) cross (1, 0, 0) is (0, 1, 0). The y axis has
    // unit length only when the other two are perpendicular.
    const Vector yAxis = zAxis.Cross(xAxis);
    auto* system = CreateReferenceGeometry<TvxPMICoordinateSystem>(*this, source, kNameCoordinateSystem,
                                                                   "CoordinateSystem");
    entity = system;
    if (!system) return r;
    const Vector o = origin * s.positions;
    // The rows are the origin, the x direction and the y direction. Only the origin is a position
    // and takes the unit scale; scaling the directions would spoil their unit length.
    const double frame[3][3] = {{o.x, o.y, o.z}, {xAxis.x, xAxis.y, xAxis.z}, {yAxis.x, yAxis.y, yAxis.z}};
    system->setCoordinateFrame(frame[0], frame[1], frame[2]);
    return r;
}

Result JTPMIWriterNew::ConvertReferencePoint(norix60::Point* source, TvxPMIEntity*& entity)
{
    Result r;
    entity = nullptr;
    if (!source) return r;
    const Scales s = CurrentScales(writer);
    // A point without a position is written at the origin.
    Vector position(0, 0, 0);
    if (source->HasPosition()) r.Merge(source->GetPosition(position));
    if (!r.Ok()) return r;
    auto* point = CreateReferenceGeometry<TvxPMIReferencePoint>(*this, source, kNameReferencePoint, "ReferencePoint");
    entity = point;
    if (!point) return r;
    const Vector p = position * s.positions;
    point->setPoint(p.x, p.y, p.z);
    return r;
}

Result JTPMIWriterNew::ConvertReferenceAxis(norix60::Line* source, TvxPMIEntity*& entity)
{
    Result r;
    entity = nullptr;
    if (!source) return r;
    const Scales s = CurrentScales(writer);
    Vector start, end;
    // Two end points take precedence; the origin with its direction is used only when at least one
    // of them is missing.
    if (source->HasStartPoint() && source->HasEndPoint()) {
        start = source->GetStartPoint();
        end = source->GetEndPoint();
    } else {
        Vector origin(0, 0, 0), direction(1, 0, 0);
        if (source->HasOrigin()) r.Merge(source->GetOrigin(origin));
        if (r.Ok() && source->HasDirection()) r.Merge(source->GetDirection(direction));
        if (!r.Ok()) return r;
        double ta = source->GetStartT(), tb = source->GetEndT();
        // Two zero parameters count as no range and become 0 to 1, since the axis would otherwise
        // have no length. Origin (1, 0, 0) with direction (0, 0, 1) then runs from (1, 0, 0) to
        // (1, 0, 1).
        if (ta == 0 && tb == 0) tb = 1;
        // The direction is not normalised, so the parameters count in lengths of the direction:
        // with (0, 0, 2) and an end parameter of 3, the axis ends 6 units from the origin.
        start = origin + direction * ta;
        end = origin + direction * tb;
    }
    auto* axis = CreateReferenceGeometry<TvxPMIReferenceAxis>(*this, source, kNameReferenceAxis, "ReferenceAxis");
    entity = axis;
    if (!axis) return r;
    const Vector a = start * s.positions, b = end * s.positions;
    axis->setAxis(TvxDouble6{a.x, a.y, a.z, b.x, b.y, b.z});
    return r;
}

Result JTPMIWriterNew::ConvertReferencePlane(norix60::Plane* source, TvxPMIEntity*& entity)
{
    Result r;
    entity = nullptr;
    if (!source) return r;
    const Scales s = CurrentScales(writer);
    Vector origin, xAxis, zAxis;
    r.Merge(ReadFrame(source, origin, xAxis, zAxis));
    if (!r.Ok()) return r;
    const Vector yAxis = zAxis.Cross(xAxis);
    double ua = source->GetStartU(), ub = source->GetEndU(), va = source->GetStartV(), vb = source->GetEndV();
    // A range of 0 to 0 is taken as missing and becomes 0 to 1, so that the rectangle does not
    // collapse. U and v are judged separately, and any other pair of values stays as it is.
    if (ua == 0 && ub == 0) ub = 1;
    if (va == 0 && vb == 0) vb = 1;
    auto* plane = CreateReferenceGeometry<TvxPMIReferencePlane>(*this, source, kNameReferencePlane, "ReferencePlane");
    entity = plane;
    if (!plane) return r;
    TvxDouble12 corners{};
    // The corners go round the rectangle, each sharing an edge with the next: (ua, va), (ub, va),
    // (ub, vb), (ua, vb). Another order could make the outline cross itself.
    const Vector points[4] = {origin + xAxis * ua + yAxis * va, origin + xAxis * ub + yAxis * va,
                              origin + xAxis * ub + yAxis * vb, origin + xAxis * ua + yAxis * vb};
    // The corners are worked out in source units and scaled here as a whole, which scales the u
    // and v extents along with the origin. Corner 2 fills the places 6, 7 and 8.
    for (int i = 0; i < 4; ++i) {
        const Vector p = points[i] * s.positions;
        corners[size_t(3 * i)] = p.x;
        corners[size_t(3 * i + 1)] = p.y;
        corners[size_t(3 * i + 2)] = p.z;
    }
    plane->setPlane(corners);
    return r;
}

namespace {

// What circles and cylinders share: their frame and radius read (the centre and the
// radius in the node's units), and set on the entity.
template <class Source>
Result ReadRound(const Source* source, const Scales& s, Vector& centre, Vector& xAxis, Vector& zAxis, double& radius)
{
    Vector origin;
    Result r = ReadFrame(source, origin, xAxis, zAxis);
    // The centre takes the position factor and the radius the length factor. Both are scaled
    // before sampling, unlike a plane, whose corners are scaled at the end.
    centre = origin * s.positions;
    radius = source->GetRadius() * s.lengths;
    return r;
}

template <class Entity>
void SetRound(Entity* entity, const Vector& centre, const Vector& xAxis, const Vector& zAxis, double radius)
{
    entity->setRadius(radius, 0);
    entity->setOrigin(centre.x, centre.y, centre.z, 0);
    // The entity's axis is the x direction, where the angle starts, and its normal is the z
    // direction. For a cylinder it is thus the normal that runs along its height.
    entity->setAxis(xAxis.x, xAxis.y, xAxis.z, 0);
    entity->setNormal(zAxis.x, zAxis.y, zAxis.z, 0);
}

}  // namespace

Result JTPMIWriterNew::ConvertReferenceCircle(norix60::Circle* source, TvxPMIEntity*& entity)
{
    Result r;
    entity = nullptr;
    if (!source) return r;
    const Scales s = CurrentScales(writer);
    Vector centre, xAxis, zAxis;
    double radius = 0;
    // A circle whose values do not read is not made.
    r.Merge(ReadRound(source, s, centre, xAxis, zAxis, radius));
    if (!r.Ok()) return r;
    // Kept in locals because SampleCircle takes addresses; a null pointer there tells it that the
    // source gives no limit on that side.
    const double startT = source->GetStartT(), endT = source->GetEndT();
    GX_INTERVAL_t interval{};
    std::vector<Vector> points;
    if (!SampleCircle(centre, zAxis, xAxis, radius, source->HasStartT() ? &startT : nullptr,
                      source->HasEndT() ? &endT : nullptr, interval, points))
        return r.Merge(KernelFailure("circle"));
    auto* circle =
        CreateReferenceGeometry<TvxPMIReferenceCircle>(*this, source, kNameReferenceCircle, "ReferenceCircle");
    entity = circle;
    if (!circle) return r;
    SetRound(circle, centre, xAxis, zAxis, radius);
    // A circle without limits gets no parameters. With one limit both values are written, the
    // other being the end of the kernel's own interval.
    if (source->HasStartT() || source->HasEndT())
        circle->setParameters(TvxDouble2{interval.value[0], interval.value[1]}, 0);
    std::vector<double> xyz;
    for (const Vector& p : points) xyz.insert(xyz.end(), {p.x, p.y, p.z});
    // The count is of points, not of numbers: 5 points stand for 15 doubles in xyz.
    if (!points.empty()) circle->setCirclePoints(int(points.size()), xyz.data());
    return r;
}

Result JTPMIWriterNew::ConvertReferenceCylinder(norix60::Cylinder* source, TvxPMIEntity*& entity)
{
    Result r;
    entity = nullptr;
    if (!source) return r;
    const Scales s = CurrentScales(writer);
    Vector centre, xAxis, zAxis;
    double radius = 0;
    r.Merge(ReadRound(source, s, centre, xAxis, zAxis, radius));
    if (!r.Ok()) return r;
    // Missing limits give a height of 0 to 1. The presence of each value decides, so an explicit 0
    // is kept, whereas a plane replaces a range of 0 to 0.
    const double va = source->HasStartV() ? source->GetStartV() : 0;
    const double vb = source->HasEndV() ? source->GetEndV() : 1;
    const double startU = source->GetStartU(), endU = source->GetEndU();
    GX_INTERVAL_t interval{};
    std::vector<Vector> points;
    if (!SampleCircle(centre, zAxis, xAxis, radius, source->HasStartU() ? &startU : nullptr,
                      source->HasEndU() ? &endU : nullptr, interval, points))
        return r.Merge(KernelFailure("cylinder"));
    auto* cylinder =
        CreateReferenceGeometry<TvxPMIReferenceCylinder>(*this, source, kNameReferenceCylinder, "ReferenceCylinder");
    entity = cylinder;
    if (!cylinder) return r;
    SetRound(cylinder, centre, xAxis, zAxis, radius);
    // The order is start and end angle, then start and end height. They are always written, even
    // for a full cylinder, and the heights stay in source units; only the sampled points below are
    // scaled.
    cylinder->setParameters(TvxDouble4{interval.value[0], interval.value[1], va, vb}, 0);
    // Each point of the circle at both ends of the cylinder's height.
    std::vector<double> xyz;
    for (const Vector& q : points)
        for (double v : {va, vb}) {
            // The circle point q is already scaled but v is not, so v takes the length factor
            // here: a height of 10 with a factor of 0.001 moves the point 0.01 along the unit z
            // axis.
            const Vector p = q + zAxis * (v * s.lengths);
            xyz.insert(xyz.end(), {p.x, p.y, p.z});
        }
    // Each circle point was stored at va and then at vb, hence the doubled count: 4 circle points
    // give 8 cylinder points and 24 doubles.
    if (!points.empty()) cylinder->setCylinderPoints(int(2 * points.size()), xyz.data());
    return r;
}

// ---- what every kind shares ----

namespace {

// Normal 0, Thick 1, Thin 2; -1 for any other thickness.
int ThicknessCode(norix60::eLineThicknessEnumValue thickness)
{
    switch (thickness) {
        case norix60::eLineThicknessEnumNormal: return 0;
        case norix60::eLineThicknessEnumThick: return 1;
        case norix60::eLineThicknessEnumThin: return 2;
        // The caller takes -1 as a sign to leave the entity's width setter alone.
        default: return -1;
    }
}

// A text of the numbers under the "C" locale.
template <class... Args>
TvxString CText(const char* format, Args... args)
{
    char text[640];
    // The scope must be alive while snprintf runs. Under a locale with a decimal comma, 0.5 and 1
    // would print as 0,500000,1,000000, and the numbers could not be told from the separators.
    CLocaleScope cLocale;
    // A text longer than the buffer is cut off at its size and still ends with a null character.
    std::snprintf(text, sizeof text, format, args...);
    return TvxString(text);
}

// The red, green and blue of a colour component (0 for each when it has none).
TvxDouble4 ColourComponent(const norix60::Colour* colour, bool (norix60::Colour::*has)() const,
                           norix_api::Array<double> (norix60::Colour::*get)() const, double alpha)
{
    TvxDouble4 rgba{0, 0, 0, alpha};
    if ((colour->*has)()) {
        const norix_api::Array<double> values = (colour->*get)();
        // Values beyond the third are ignored and missing ones stay 0: an array of 1 and 0.5 gives
        // 1, 0.5, 0 and then alpha.
        for (size_t i = 0; i < 3 && i < values.Count(); ++i) rgba[i] = values[i];
    }
    return rgba;
}

}  // namespace

Result JTPMIWriterNew::ConvertReferenceGeometryAttributes(norix60::Geometry* geometry, TvxPMIReferenceGeometry* entity)
{
    Result r;
    if (!geometry || !entity) return r;
    // The toolkit's setters always; the text properties readers look for in property mode.
    const bool propertyMode = TvxEnvironment::testOption(0, 2) == 0;
    norix_api::Array<norix60::Property*> properties;
    writer->CollectProperties(geometry, true, false, true, properties);
    // Set before the loop so that a Visibility property found there can still hide the entity;
    // afterwards it would show hidden geometry again.
    if (!properties.IsEmpty() && !propertyMode) entity->setVisibility(1);
    for (norix60::Property* property : properties) {
        if (auto* layer = NxCast<norix60::Layer>(property)) {
            writer->AssignLayer(layer, entity, -1);
        } else if (auto* colour = NxCast<norix60::Colour>(property)) {
            using C = norix60::Colour;
            // The colour has a single alpha, which becomes the fourth value of all four
            // components.
            const double alpha = colour->GetAlpha();
            const TvxDouble4 ambient = ColourComponent(colour, &C::HasAmbient, &C::GetAmbient, alpha);
            const TvxDouble4 diffuse = ColourComponent(colour, &C::HasDiffuse, &C::GetDiffuse, alpha);
            const TvxDouble4 specular = ColourComponent(colour, &C::HasSpecular, &C::GetSpecular, alpha);
            const TvxDouble4 emissive = ColourComponent(colour, &C::HasEmissive, &C::GetEmissive, alpha);
            const double shininess = colour->GetShininess();
            entity->setMaterialAmbientColour(ambient);
            entity->setMaterialDiffuseColour(diffuse);
            entity->setMaterialSpecularColour(specular);
            entity->setMaterialEmissionColour(emissive);
            entity->setMaterialShininess(shininess);
            if (propertyMode)
                entity->addAttrProperty(
                    TvxString("TERVEX MULTICAD COLOR"),
                    CText("%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", ambient[0], ambient[1], ambient[2],
                          ambient[3], diffuse[0], diffuse[1], diffuse[2], diffuse[3], specular[0], specular[1],
                          specular[2], specular[3], emissive[0], emissive[1], emissive[2], emissive[3], shininess),
                    1);
        } else if (auto* visibility = NxCast<norix60::Visibility>(property)) {
            // Hidden geometry stays hidden whichever way the display is written.
            if (visibility->HasValue() && !visibility->GetValue()) {
                // An unset or true value writes nothing, so what was set before the loop stands.
                entity->setVisibility(0);
                if (propertyMode)
                    entity->addAttrProperty(TvxString("TERVEX MULTICAD VISIBILITY"), TvxString("FALSE"), 1);
            }
        } else if (auto* pointDisplay = NxCast<norix60::PointDisplay>(property)) {
            // A style without a table row leaves the entity's draw style alone and counts as code
            // 0 in the property text.
            const DrawStyle* row = DrawStyleOfPoint(pointDisplay->GetStyle());
            if (row) entity->setDrawStyleType(row->drawType);
            if (propertyMode)
                entity->addAttrProperty(TvxString("TERVEX MULTICAD DRAW STYLE"), CText("%d,0", row ? row->code : 0), 1);
        } else if (auto* lineDisplay = NxCast<norix60::LineDisplay>(property)) {
            const DrawStyle* row = DrawStyleOfLine(lineDisplay->GetStyle());
            if (row) entity->setDrawStyleType(row->drawType);
            // An unknown thickness does not reach the width setter; for the property text, which
            // needs a number, it becomes 0.
            int widthCode = ThicknessCode(lineDisplay->GetThickness());
            if (widthCode >= 0) entity->setDrawStyleWidth(widthCode);
            else widthCode = 0;
            norix60::LineWidth* width =
                lineDisplay->HasWidthURI() ? NxCast<norix60::LineWidth>(lineDisplay->ResolveWidthURI()) : nullptr;
            if (width) {
                if (width->HasPixels()) {
                    // A width in pixels replaces the thickness code in the text below: a thick
                    // line of 3 pixels writes 4 instead of 1 there, and 3.000000 as its custom
                    // width. A width in metres or by name leaves the code unchanged.
                    widthCode = 4;
                    entity->setWidth(TvxPMIReferenceGeometry::kWidthPixels, width->GetPixels());
                    if (propertyMode)
                        entity->addAttrProperty(TvxString("TERVEX MULTICAD CUSTOM WIDTH"),
                                                CText("%f", width->GetPixels()), 1);
                }
                if (width->HasMetres()) entity->setWidth(TvxPMIReferenceGeometry::kWidthMetres, width->GetMetres());
                TvxString name;
                if (width->HasName() && ToTvxStringForExport(width->GetName(), name, this)) entity->setWidth(name);
            }
            if (propertyMode)
                entity->addAttrProperty(TvxString("TERVEX MULTICAD DRAW STYLE"),
                                        CText("%d,%d", row ? row->code : 0, widthCode), 1);
        }
    }

    // Comes before the locations and the waiting associations, since both read the entity's id to
    // build their references.
    writer->SetApplicationRefId(geometry, entity, &nextGroupId, &nextEntityId);
    if (targetAcceptsAssociations)
        for (size_t i = 0; i < geometry->NumberOfEntityURIs(); ++i) {
            String location = geometry->GetEntityURI(i);
            ParseLocation(&location, entity, 11, currentNode);
        }
    ConvertGeneralAttributes(geometry, entity);
    writer->pmiEntityByGeometry.Insert(geometry, entity);
    // Must be recorded for each entity: the loop below finds the node of a waiting entity in this
    // map and skips one that has none.
    writer->nodeByPmiEntity.Insert(entity, currentNode);

    // Entities converted before the geometry that refer to it.
    norix_api::Array<TvxPMIEntity*>** waiting = targetAcceptsAssociations ? entitiesByGeometry.Find(geometry) : nullptr;
    // The table is searched only where the target takes associations; otherwise a waiting list
    // stays where it is.
    if (!waiting) return r;
    int id = -1, cadType = -1;
    entity->getId(id);
    entity->getCadType(cadType);
    for (TvxPMIEntity* other : **waiting) {
        TvxUnitHierarchy* node = nullptr;
        if (!other || !writer->nodeByPmiEntity.Get(other, node) || !node) continue;
        int otherId = -1, otherType = -1;
        other->getId(otherId);
        other->getCadType(otherType);
        TvxPMIReference a, b;
        // The geometry's end takes the path from the other entity's node.
        TvxPMIReference& geometryEnd = other->isOfType(TvxPMIModelView::classTypeID()) ? a : b;
        // Comparing addresses picks whichever of a and b the geometry did not take. A model view
        // is thus the second end of its association, and any other entity the first.
        TvxPMIReference& otherEnd = &geometryEnd == &a ? b : a;
        otherEnd.setEntityId(otherId);
        otherEnd.setEntityType(otherType);
        geometryEnd.setEntityType(cadType);
        geometryEnd.setEntityId(id);
        // The association is stored on the other entity's node, so the geometry needs a path only
        // when it lies on a different one.
        if (node != currentNode) {
            TvxString path;
            writer->GetNodePath(node, currentNode, path);
            geometryEnd.setPath(path);
        }
        AddNodeAssociation(node, 10, &a, &b);
    }
    // The table owns the list, which is deleted while its slot still exists. Removing the entry
    // afterwards leaves no dangling pointer and keeps the associations from being made twice.
    delete *waiting;
    entitiesByGeometry.Remove(geometry);
    return r;
}

}  // namespace morvane
