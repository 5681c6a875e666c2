// Reference geometry of a node (points, axes, planes, coordinate systems, circles,
// cylinders) into the part's construction geometry, in metres, with its display: layer,
// name, colour, visibility, point or line display, general attributes, reference sets.

#include <cmath>

#include "frame/Casts.h"
#include "frame/DrawStyles.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;
using norix_api::Vector;

namespace {

// Reads three doubles in a row, so a caller can point it at any triple of a longer array, as the
// axis and plane readers do.
Vector At(const double* v) { return Vector(v[0], v[1], v[2]); }

// v of unit length, or the fallback when v is no longer than 1e-10.
Vector UnitOr(Vector v, const Vector& fallback) { return v.Length() <= 1e-10 || !v.Normalise() ? fallback : v; }

// v of unit length when it has a length.
Vector UnitWhenLong(Vector v)
{
    v.Normalise();
    return v;
}

}  // namespace

Result& JTReader::ConvertReferenceAxis(Result& out, TvxPMIReferenceAxis* axis, norix60::Line* line)
{
    // Two points in a row: the start in entries 0 to 2, the end in 3 to 5. If they cannot be read,
    // the line keeps its constructed state.
    TvxDouble6 ends{};
    if (!axis || !line || !axis->getAxis(ends)) return out;
    const double s = CurrentUnitScale();
    const Vector p = At(&ends[0]) * s, q = At(&ends[3]) * s;
    line->SetOrigin(p);
    // A length vector: the axis keeps its length.
    line->SetDirection(q - p);
    line->SetStartPoint(p);
    line->SetEndPoint(q);
    return out;
}

// Builds the plane from corner points held as triples. The first corner is the origin, the sides
// to the second and fourth give U and V with their ranges, and the third corner serves only the
// test for far values.
Result& JTReader::ConvertReferencePlane(Result& out, TvxPMIReferencePlane* plane, norix60::Plane* surface)
{
    TvxDouble12 c{};
    if (!plane || !surface || !plane->getPlane(c)) return out;
    bool farAway = false;
    for (int i = 0; i < 9; ++i) farAway = farAway || c[size_t(i)] > 1e20;
    // A value above 1e20 among the first nine gives a default plane through the origin with Z up
    // and no range, instead of one built from such numbers.
    if (farAway) {
        surface->SetOrigin(Vector(0, 0, 0));
        surface->SetXAxis(Vector(1, 0, 0));
        out.Merge(surface->SetZAxis(Vector(0, 0, 1)));
        return out;
    }
    const double s = CurrentUnitScale();
    const Vector c0 = At(&c[0]);
    // For corners (0,0,0), (2,0,0), (2,3,0), (0,3,0) and a scale of 0.001, U is (1,0,0) from 0 to
    // 0.002, V is (0,1,0) from 0 to 0.003, and Z is (0,0,1).
    Vector u = At(&c[3]) - c0, v = At(&c[9]) - c0;
    // A side of no length (or beyond measure) takes the axis and no range.
    auto side = [&](Vector& d, const Vector& fallback, auto setStart, auto setEnd) {
        // Taken before the side is normalised, since the range end needs it. The limits apply to
        // the unscaled length.
        const double length = d.Length();
        if (length <= 1e-10 || length >= 1e20) {
            d = fallback;
            return;
        }
        d.Normalise();
        (surface->*setStart)(0.0);
        (surface->*setEnd)(length * s);
    };
    using S = norix60::Surface;
    // The casts choose the setters that take a double, which the generic parameters of side could
    // not do by themselves.
    side(u, Vector(1, 0, 0), static_cast<Result (S::*)(double)>(&S::SetStartU),
         static_cast<Result (S::*)(double)>(&S::SetEndU));
    side(v, Vector(0, 1, 0), static_cast<Result (S::*)(double)>(&S::SetStartV),
         static_cast<Result (S::*)(double)>(&S::SetEndV));
    surface->SetOrigin(c0 * s);
    surface->SetXAxis(u);
    out.Merge(surface->SetZAxis(u.Cross(v)));
    return out;
}

Result& JTReader::ConvertReferenceCoordinateSystem(Result& out, TvxPMICoordinateSystem* frame,
                                                   norix60::CoordinateSystem* system)
{
    // Left unset here, so they may be read only after getCoordinateFrame has succeeded.
    double origin[3], x[3], y[3];
    if (!frame || !system || !frame->getCoordinateFrame(origin, x, y)) return out;
    // In metres like every other position (the unit's factor as it is, not rounded).
    Result step = system->SetOrigin(At(origin) * CurrentUnitScale());
    // Each step's result is merged before it is tested, so a refused origin or X axis is reported
    // and the steps after it are not tried.
    out.Merge(step);
    if (!step.Ok()) return out;
    const Vector xAxis = UnitOr(At(x), Vector(1, 0, 0));
    step = system->SetXAxis(xAxis);
    out.Merge(step);
    if (!step.Ok()) return out;
    // Y is not stored but goes in through the cross product: x (2,0,0) and y (0,5,0) give X
    // (1,0,0) and Z (0,0,1).
    return out.Merge(system->SetZAxis(xAxis.Cross(UnitOr(At(y), Vector(0, 1, 0)))));
}

namespace {

// Radius, centre, axis and normal of a circle or cylinder onto the object.
template <class Entity, class Target>
void ReadRound(Entity* entity, Target* target, double scale)
{
    // The three reads are independent, and one that fails leaves that part of the target as
    // constructed. Only the origin is a position and takes the scale; the axis becomes X and the
    // normal becomes Z.
    double x = 0, y = 0, z = 0;
    if (entity->getOrigin(x, y, z)) target->SetOrigin(Vector(x, y, z) * scale);
    if (entity->getAxis(x, y, z)) target->SetXAxis(UnitWhenLong(Vector(x, y, z)));
    if (entity->getNormal(x, y, z)) target->SetZAxis(UnitWhenLong(Vector(x, y, z)));
}

}  // namespace

Result& JTReader::ConvertReferenceCircle(Result& out, TvxPMIReferenceCircle* circle, norix60::Circle*& result)
{
    // Cleared first, so a circle without a readable radius comes back as null and the caller adds
    // nothing. A circle that is made belongs to the caller.
    result = nullptr;
    double radius = 0;
    if (!circle || !circle->getRadius(radius)) return out;
    if (!(result = new norix60::Circle(nullptr))) return Report(out, 4, __FILE__, __LINE__);
    const double s = CurrentUnitScale();
    result->SetRadius(radius * s);
    ReadRound(circle, result, s);
    TvxDouble2 t{};
    // The parameters are optional and are passed on without the unit scale.
    if (circle->getParameters(t)) {
        result->SetStartT(t[0]);
        result->SetEndT(t[1]);
    }
    return out;
}

Result& JTReader::ConvertReferenceCylinder(Result& out, TvxPMIReferenceCylinder* cylinder, norix60::Cylinder*& result)
{
    // The contract is the circle's: null without a radius, otherwise a new object that the caller
    // owns.
    result = nullptr;
    double radius = 0;
    if (!cylinder || !cylinder->getRadius(radius)) return out;
    if (!(result = new norix60::Cylinder(nullptr))) return Report(out, 4, __FILE__, __LINE__);
    const double s = CurrentUnitScale();
    result->SetRadius(radius * s);
    ReadRound(cylinder, result, s);
    TvxDouble4 p{};
    // The four values are the start and end of U, then the start and end of V.
    if (cylinder->getParameters(p)) {
        result->SetStartU(p[0]);
        result->SetEndU(p[1]);
        result->SetStartV(p[2]);
        result->SetEndV(p[3]);
    }
    return out;
}

// Makes the geometry, gives it name and display, puts it into the construction geometry, and then
// settles what waited for it. References may be read before or after their geometry: early ones
// wait under its tracker, and geometryByTracker keeps it for later ones.
Result& JTReader::ConvertReferenceGeometry(Result& out, TvxPMIEntity* entity, const AssociationMap& map,
                                           norix60::ConstructionGeometry*& construction)
{
    auto* reference = TvxCast<TvxPMIReferenceGeometry>(entity);
    if (!reference) return out;
    norix60::Geometry* geometry = nullptr;
    // Decides the cast and the Add call in the switch below, so each branch must set the kind that
    // fits the class it makes.
    enum { kPoint, kCurve, kSurface, kSystem } kind = kPoint;
    if (entity->isOfType(TvxPMIReferencePoint::classTypeID())) {
        auto* point = new norix60::RefPoint(nullptr);
        double x = 0, y = 0, z = 0;
        // A point whose position cannot be read is still made and registered, unlike a circle or
        // cylinder without a radius.
        if (point && static_cast<TvxPMIReferencePoint*>(entity)->getPoint(x, y, z))
            point->SetPosition(Vector(x, y, z) * CurrentUnitScale());
        geometry = point;
    } else if (entity->isOfType(TvxPMIReferenceAxis::classTypeID())) {
        auto* line = new norix60::Line(nullptr);
        if (line) ConvertReferenceAxis(out, static_cast<TvxPMIReferenceAxis*>(entity), line);
        geometry = line;
        kind = kCurve;
    } else if (entity->isOfType(TvxPMIReferencePlane::classTypeID())) {
        auto* plane = new norix60::Plane(nullptr);
        if (plane) ConvertReferencePlane(out, static_cast<TvxPMIReferencePlane*>(entity), plane);
        geometry = plane;
        kind = kSurface;
    } else if (entity->isOfType(TvxPMICoordinateSystem::classTypeID())) {
        auto* system = new norix60::CoordinateSystem(nullptr);
        if (system) ConvertReferenceCoordinateSystem(out, static_cast<TvxPMICoordinateSystem*>(entity), system);
        geometry = system;
        kind = kSystem;
    } else if (auto* circle = TvxCast<TvxPMIReferenceCircle>(entity)) {
        norix60::Circle* made = nullptr;
        ConvertReferenceCircle(out, circle, made);
        geometry = made;
        kind = kCurve;
    } else if (auto* cylinder = TvxCast<TvxPMIReferenceCylinder>(entity)) {
        norix60::Cylinder* made = nullptr;
        ConvertReferenceCylinder(out, cylinder, made);
        geometry = made;
        kind = kSurface;
    }
    // Reached with null for a type none of the branches knows and for a round shape without a
    // radius; nothing has been registered by then.
    if (!geometry) return out;

    TvxString name;
    if (entity->getName(name) && !name.isEmpty()) geometry->SetName(PlainText(name));
    ConvertReferenceGeometryDisplay(out, reference, geometry);

    // The caller's pointer is filled by the first geometry and reused by the next. The geometry
    // has no owner until the switch below, so it is deleted when the container cannot be made.
    if (!construction && !(construction = new norix60::ConstructionGeometry(document))) {
        delete geometry;
        return Report(out, 4, __FILE__, __LINE__);
    }
    switch (kind) {
        case kPoint: construction->AddPoint(static_cast<norix60::Point*>(geometry)); break;
        case kCurve: construction->AddCurve(static_cast<norix60::Curve*>(geometry)); break;
        case kSurface: construction->AddSurface(static_cast<norix60::Surface*>(geometry)); break;
        case kSystem: construction->AddCoordinateSystem(static_cast<norix60::CoordinateSystem*>(geometry)); break;
    }

    const PMITracker tracker = TrackerOf(currentPmiNode, entity);
    if (kind == kSystem)
        if (norix_api::Array<norix60::CoordinateNote*>* notes = pmi.coordinateNoteByCoordinateSystem.Find(tracker)) {
            // These notes were read before their coordinate system. The list is cleared afterwards
            // so that a second entity with the same tracker does not point them elsewhere.
            for (norix60::CoordinateNote* note : *notes) note->SetCoordinateSystemURI(geometry);
            notes->Clear();
        }
    if (norix_api::Array<norix60::GDEReference*>* waiting = pmi.pendingGeometryReferences.Find(tracker)) {
        // Each waiting reference gets a locator of its own that points at this geometry.
        for (norix60::GDEReference* gde : *waiting)
            if (auto* locator = new norix60::LocatorRef(gde)) locator->SetLocationURI(geometry);
        waiting->Clear();
    }
    norix_api::Object* known = nullptr;
    // The first geometry of a tracker stays; only a missing or null entry is filled.
    if (!pmi.geometryByTracker.Get(tracker, known) || !known) pmi.geometryByTracker.Set(tracker, geometry);

    // The model geometry the node's associations tie the geometry to.
    int id = -1, cadType = -1;
    entity->getId(id);
    entity->getCadType(cadType);
    // The key puts the type before the id, so type 5 with id 7 looks up "5_7". An unread value
    // stays -1 and is looked up as such.
    if (const norix_api::Array<AssociationInfo>* targets = map.Find(AssociationKey(cadType, id)))
        for (const AssociationInfo& target : *targets) {
            const String uri = GeometryPointer(target.targetNode, target.target.getEntityType(), target.target.getEntityId());
            if (!uri.IsEmpty()) geometry->AddEntityURI(uri);
        }
    return out;
}

namespace {

using namespace norix60;

eLineThicknessEnumValue ThicknessOf(int code)
{
    // Any other code gives unset, which the display code below treats as no thickness at all.
    switch (code) {
        case 0: return eLineThicknessEnumNormal;
        case 1: return eLineThicknessEnumThick;
        case 2: return eLineThicknessEnumThin;
        default: return eLineThicknessEnumUnset;
    }
}

// The numbers of a comma-separated text (a piece that is no number reads as 0).
norix_api::Array<double> Numbers(const String& text)
{
    norix_api::Array<double> out;
    // Each piece adds an entry even when it is no number, so "1,x,3" gives 1, 0, 3 and the count
    // the colour code relies on stays that of the pieces.
    for (const String& piece : text.Split(",")) out.Append(std::atof(piece.ToUtf8().c_str()));
    return out;
}

}  // namespace

Result& JTReader::ConvertReferenceGeometryDisplay(Result& out, TvxPMIReferenceGeometry* entity,
                                                  norix60::Geometry* geometry)
{
    if (!entity || !geometry) return out;
    norix60::PropertyGroup* group = nullptr;
    // Takes over the property: it goes into the group, made for the first one, or is deleted when
    // it cannot be added. Callers must not use it after a refusal.
    auto add = [&](norix60::Property* property) {
        if (!group) group = geometry->AddPropertyGroup();
        if (!group || !group->AddProperty(property).Ok()) delete property;
    };

    // Layer.
    if (layerMapping == 0) {
        // The layer index is asked first and the entity's own layer only when that gives a
        // negative number; if both do, no layer is set.
        int number = GetEntityLayer(layerIndex, entity);
        if (number < 0) entity->getLayer(number);
        if (number >= 0)
            if (auto* layer = new norix60::Layer(nullptr)) {
                layer->SetValue(number);
                add(layer);
            }
    } else if (layerMapping == 1 && !ConvertNodeLayers(entity, geometry)) {
        // Reached only when the node's layers gave the geometry none, so the entity's own number
        // is the fallback.
        int number = -1;
        entity->getLayer(number);
        if (number >= 0) GetOrCreateLayer(number, geometry);
    }

    // Name.
    TvxString name;
    String nameText;
    if (entity->getName(name)) {
        nameText = PlainText(name);
        geometry->SetName(nameText);
    } else if (entity->getAttrProperty("TERVEX MULTICAD NAME", name)) {
        nameText = PlainText(name);
        geometry->SetName(nameText);
    }

    // Colour: the material's, or the text of the property when the material is not there.
    TvxDouble4 ambient{}, diffuse{}, specular{}, emissive{};
    double shininess = 0;
    size_t count = 0;
    if (entity->getMaterialAmbientColour(ambient) && entity->getMaterialDiffuseColour(diffuse) &&
        entity->getMaterialSpecularColour(specular) && entity->getMaterialEmissionColour(emissive) &&
        entity->getMaterialShininess(shininess)) {
        // Four colours of four values and the shininess make 17. One failed read among the five
        // sends the whole colour to the text property instead.
        count = 17;
    } else if (TvxString text; entity->getAttrProperty("TERVEX MULTICAD COLOR", text)) {
        const norix_api::Array<double> values = Numbers(PlainText(text));
        count = values.Count();
        TvxDouble4* parts[] = {&ambient, &diffuse, &specular, &emissive};
        // Value i goes to colour i / 4, component i % 4: value 6 is the third component of
        // diffuse. The bound of 16 keeps longer texts inside the four arrays.
        for (size_t i = 0; i < 16 && i < count; ++i) (*parts[i / 4])[i % 4] = values[i];
        if (count > 16) shininess = values[16];
    }
    if (count > 0) {
        if (auto* colour = new norix60::Colour(nullptr)) {
            auto rgb = [](const TvxDouble4& c) { return norix_api::Array<double>{c[0], c[1], c[2]}; };
            // A colour is set only when its four values are all there: with 10 values ambient,
            // diffuse and alpha are set, while specular and the rest are left out.
            if (count > 3) colour->SetAmbient(rgb(ambient));
            if (count > 7) {
                colour->SetDiffuse(rgb(diffuse));
                colour->SetAlpha(diffuse[3]);
            }
            if (count > 11) colour->SetSpecular(rgb(specular));
            if (count > 15) colour->SetEmissive(rgb(emissive));
            if (count > 16) colour->SetShininess(shininess);
            add(colour);
        }
        // A warning: the colour that could be read is kept, and the read goes on.
        if (count != 17)
            out.AddError(529, 1, String("Geometry \"") + nameText + "\" has incomplete colour information.");
    }

    // Visibility: only hidden geometry says so.
    int visible = 1;
    if (entity->getVisibility(visible) && visible == 0)
        if (auto* visibility = new norix60::Visibility(nullptr)) {
            visibility->SetValue(false);
            add(visibility);
        }

    // Line width and draw style.
    double pixels = -1.0, metres = -1.0;
    TvxString widthName;
    // The single | is needed: all three reads must run to fill their variables, and || would stop
    // at the first that succeeds.
    const bool widthRead = entity->getWidth(TvxPMIReferenceGeometry::kWidthPixels, pixels) |
                           entity->getWidth(TvxPMIReferenceGeometry::kWidthMetres, metres) |
                           entity->getWidth(widthName);
    // Made before it is known whether it will be used, because width and style both go onto it.
    // Its width reaches the geometry only if this display is chosen below.
    auto* lineDisplay = new norix60::LineDisplay(nullptr);
    if (!lineDisplay) return Report(out, 4, __FILE__, __LINE__);
    if (widthRead)
        if (norix60::LineWidth* width = ConvertLineWidth(pixels, metres, widthName)) lineDisplay->SetWidthURI(width);
    int drawType = -1, drawWidth = -1;
    const bool typeRead = entity->getDrawStyleType(drawType) != 0;
    const bool widthCodeRead = entity->getDrawStyleWidth(drawWidth) != 0;
    norix60::Property* display = nullptr;
    if (!typeRead && !widthCodeRead) {
        // Without a draw style, only these exact classes get a solid, normal line; points, circles
        // and cylinders get no display property.
        if (geometry->IsExactly(norix60::norixClassLine) || geometry->IsExactly(norix60::norixClassPlane) ||
            geometry->IsExactly(norix60::norixClassCoordinateSystem)) {
            lineDisplay->SetStyle(norix60::eLineStyleEnumSolid);
            lineDisplay->SetThickness(norix60::eLineThicknessEnumNormal);
            display = lineDisplay;
        }
    } else {
        const morvane::DrawStyle* style = typeRead ? DrawStyleOfType(drawType) : nullptr;
        const norix60::eLineThicknessEnumValue thickness = widthCodeRead ? ThicknessOf(drawWidth) : eLineThicknessEnumUnset;
        const eLineStyleEnumValue line = style ? style->line : eLineStyleEnumUnset;
        // A point style goes before line style and thickness, which are then not used.
        if (style && style->point != ePointStyleEnumUnset) {
            if (auto* pointDisplay = new norix60::PointDisplay(nullptr)) {
                pointDisplay->SetStyle(style->point);
                display = pointDisplay;
            }
        } else if (line != eLineStyleEnumUnset || thickness != eLineThicknessEnumUnset) {
            if (line != eLineStyleEnumUnset) lineDisplay->SetStyle(line);
            if (thickness != eLineThicknessEnumUnset) lineDisplay->SetThickness(thickness);
            display = lineDisplay;
        }
    }
    // Covers both a point display and no display at all; otherwise add below takes the line
    // display over.
    if (display != lineDisplay) delete lineDisplay;
    if (display) add(display);

    for (int i = 0; i < entity->numGeneralAttributes(); ++i) ConvertGeneralAttribute(entity, i, geometry);
    ConvertReferenceSets(out, entity, geometry);
    AddPMIApplicationRef(geometry, entity);
    return out;
}

}  // namespace morvane
