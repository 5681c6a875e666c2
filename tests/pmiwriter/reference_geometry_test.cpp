// Reference geometry both ways: the construction geometry of a view as JT reference
// geometry of each kind (in the part's units, with its display), read back into the
// part's construction geometry in metres; the kernel curves the writer samples with
// are gone afterwards.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gxkernel/testing.h"
#include "norix_api/Errors.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Ten significant digits hide the rounding left by unit conversion, so values can be compared as
// text: pi prints as 3.141592654 and 5 / 1000.0 as 0.005.
std::string Number(double v)
{
    char text[32];
    // Negative zero compares equal to 0 and is replaced, since "%g" would print it as "-0" and
    // break the string comparison. Other tiny values are not rounded to zero.
    std::snprintf(text, sizeof text, "%.10g", v == 0 ? 0.0 : v);
    return text;
}

// Joins n values with single spaces, each divided by scale first. With scale 1000 the millimetre
// values 10 20 30 come out as 0.01 0.02 0.03; the default of 1 is for directions, parameters and
// values already in metres. The array must hold at least n values.
std::string Numbers(const double* v, int n, double scale = 1)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + Number(v[i] / scale);
    return out;
}

std::string Xyz(double x, double y, double z, double scale = 1)
{
    const double v[3] = {x, y, z};
    return Numbers(v, 3, scale);
}

// One written piece of reference geometry: its class, name and shape, positions and
// lengths back in metres (scale: JT units per metre), and its display.
std::string WrittenGeometry(TvxPMIEntity* e, double scale)
{
    // Each part below is added only when its getter returns true, so a tag absent from an expected
    // string means the attribute was not set in the written file, not that it had a default value.
    std::string out = e->className();
    TvxString name;
    if (e->getName(name)) out += " '" + name.toUtf8() + "'";
    double x = 0, y = 0, z = 0;
    if (auto* point = dynamic_cast<TvxPMIReferencePoint*>(e); point && point->getPoint(x, y, z))
        out += " point=" + Xyz(x, y, z, scale);
    // The six values are two points, not a point and a direction, so all of them are scaled.
    // 'ReferenceAxis2' holds 0.001 0.002 0 and 0.001 0.006 0, which the reader turns into the
    // direction 0 0.004 0.
    TvxDouble6 axis{};
    if (auto* a = dynamic_cast<TvxPMIReferenceAxis*>(e); a && a->getAxis(axis)) out += " axis=" + Numbers(axis.data(), 6, scale);
    // Twelve values are the four corners in order around the rectangle, all of them positions and
    // therefore scaled. 'ReferencePlane1' runs from 0 0 0.02 along x by 0.03, then along y by
    // 0.04, and back to x = 0.
    TvxDouble12 plane{};
    if (auto* p = dynamic_cast<TvxPMIReferencePlane*>(e); p && p->getPlane(plane))
        out += " plane=" + Numbers(plane.data(), 12, scale);
    // Only the origin is a position; the axes are directions and stay unscaled. The written frame
    // carries x and y where the read one carries x and z: x=0 1 0 with y=0 0 1 comes back as z=1 0
    // 0, their cross product.
    if (auto* c = dynamic_cast<TvxPMICoordinateSystem*>(e)) {
        double o[3], xa[3], ya[3];
        if (c->getCoordinateFrame(o, xa, ya))
            out += " origin=" + Numbers(o, 3, scale) + " x=" + Numbers(xa, 3) + " y=" + Numbers(ya, 3);
    }
    // Circles and cylinders have getters of the same names but parameter arrays of different size,
    // so one generic lambda serves both, with the array and its count passed in. It reuses the
    // outer x, y and z, which are printed only after a getter has succeeded.
    auto round = [&](auto* r, auto& parameters, int count, int points) {
        double radius = 0;
        if (r->getRadius(radius)) out += " radius=" + Number(radius / scale);
        if (r->getOrigin(x, y, z)) out += " centre=" + Xyz(x, y, z, scale);
        if (r->getAxis(x, y, z)) out += " x=" + Xyz(x, y, z);
        if (r->getNormal(x, y, z)) out += " z=" + Xyz(x, y, z);
        // Parameters are printed as stored, without scale, so the expected numbers are the same
        // for both units: two for a circle (start, end), four for a cylinder (start and end of u,
        // then of v).
        if (r->getParameters(parameters)) out += " parameters=" + Numbers(parameters.data(), count);
        out += " points=" + std::to_string(points);
    };
    // The call hands over an allocated array that has to be given back through the factory's
    // deleteMemory. Only the number of points is kept for the comparison.
    if (auto* c = dynamic_cast<TvxPMIReferenceCircle*>(e)) {
        TvxDouble2 t{};
        int n = 0;
        double* points = nullptr;
        c->getCirclePoints(n, points);
        TvxEntityFactory::deleteMemory(points);
        round(c, t, 2, n);
    }
    if (auto* c = dynamic_cast<TvxPMIReferenceCylinder*>(e)) {
        TvxDouble4 uv{};
        int n = 0;
        double* points = nullptr;
        c->getCylinderPoints(n, points);
        TvxEntityFactory::deleteMemory(points);
        round(c, uv, 4, n);
    }
    // The result is used without a null check, so the entity must be reference geometry. Both
    // callers take theirs from WrittenEntities filtered by that class.
    auto* g = dynamic_cast<TvxPMIReferenceGeometry*>(e);
    int value = 0;
    if (g->getVisibility(value)) out += " visible=" + std::to_string(value);
    if (g->getDrawStyleType(value)) out += " draw=" + std::to_string(value);
    if (g->getDrawStyleWidth(value)) out += " width=" + std::to_string(value);
    double w = 0;
    // The pixel, metre and named widths are separate values and can all be present at once, as on
    // 'Datum frame'. The metre width is not scaled, because it is 0.0005 in a millimetre part too.
    if (g->getWidth(TvxPMIReferenceGeometry::kWidthPixels, w)) out += " pixels=" + Number(w);
    if (g->getWidth(TvxPMIReferenceGeometry::kWidthMetres, w)) out += " metres=" + Number(w);
    // The string that held the entity's name is reused here; that name is already in the output.
    if (g->getWidth(name)) out += " widthName=" + name.toUtf8();
    TvxDouble4 diffuse{};
    if (g->getMaterialDiffuseColour(diffuse)) out += " diffuse=" + Numbers(diffuse.data(), 4);
    if (g->getMaterialShininess(w)) out += " shininess=" + Number(w);
    out += " properties=" + std::to_string(g->numProperties());
    return out;
}

std::string Vec(const norix_api::Vector& v) { return Xyz(v.x, v.y, v.z); }

// One piece of the construction geometry read back, in metres, with its display.
std::string ReadGeometry(norix60::Geometry* g)
{
    // The casts below are separate tests rather than an else chain, because one object can match
    // several: a plane or cylinder prints its own values and then its u and v ranges as a Surface.
    // No scale is applied, since the read document is in metres.
    std::string out = g->GetClassName().ToUtf8();
    if (g->HasName()) out += " '" + g->GetName().ToUtf8() + "'";
    if (auto* p = dynamic_cast<norix60::Point*>(g)) out += " position=" + Vec(p->GetPosition());
    // The direction is printed unnormalised, so its length counts: 'Axis' reads 0 0 0.1, the whole
    // way from start to end.
    if (auto* l = dynamic_cast<norix60::Line*>(g))
        out += " origin=" + Vec(l->GetOrigin()) + " direction=" + Vec(l->GetDirection()) + " from=" +
               Vec(l->GetStartPoint()) + " to=" + Vec(l->GetEndPoint());
    if (auto* c = dynamic_cast<norix60::CoordinateSystem*>(g))
        out += " origin=" + Vec(c->GetOrigin()) + " x=" + Vec(c->GetXAxis()) + " z=" + Vec(c->GetZAxis());
    if (auto* p = dynamic_cast<norix60::Plane*>(g))
        out += " origin=" + Vec(p->GetOrigin()) + " x=" + Vec(p->GetXAxis()) + " z=" + Vec(p->GetZAxis());
    if (auto* c = dynamic_cast<norix60::Circle*>(g)) {
        out += " radius=" + Number(c->GetRadius()) + " centre=" + Vec(c->GetOrigin()) + " x=" + Vec(c->GetXAxis()) +
               " z=" + Vec(c->GetZAxis());
        // A circle without a start parameter prints no range, which is how the full
        // 'ReferenceCircle2' differs from the half circle 'Hole' with t=0 3.141592654.
        if (c->HasStartT()) out += " t=" + Number(c->GetStartT()) + " " + Number(c->GetEndT());
    }
    if (auto* c = dynamic_cast<norix60::Cylinder*>(g))
        out += " radius=" + Number(c->GetRadius()) + " centre=" + Vec(c->GetOrigin()) + " x=" + Vec(c->GetXAxis()) +
               " z=" + Vec(c->GetZAxis());
    if (auto* s = dynamic_cast<norix60::Surface*>(g); s && s->HasEndU())
        out += " u=" + Number(s->GetStartU()) + " " + Number(s->GetEndU());
    if (auto* s = dynamic_cast<norix60::Surface*>(g); s && s->HasEndV())
        out += " v=" + Number(s->GetStartV()) + " " + Number(s->GetEndV());
    if (norix60::PropertyGroup* group = g->GetPropertyGroup())
        for (norix60::Property* p : group->GetProperties()) {
            // The class name is added for every property, even one without a branch below, so an
            // unexpected property shows up as a difference. Properties appear in the order of the
            // group.
            out += " " + p->GetClassName().ToUtf8();
            if (auto* v = dynamic_cast<norix60::Visibility*>(p)) out += "=" + std::string(v->GetValue() ? "true" : "false");
            if (auto* d = dynamic_cast<norix60::PointDisplay*>(p)) out += "=" + d->GetStyle().ToString().ToUtf8();
            if (auto* d = dynamic_cast<norix60::LineDisplay*>(p)) {
                out += "=" + d->GetStyle().ToString().ToUtf8() + "/" + d->GetThickness().ToString().ToUtf8();
                // A width that does not resolve to a LineWidth leaves the suffix out, giving
                // "solid/normal" instead of "dashed/thick/3px".
                if (auto* w = dynamic_cast<norix60::LineWidth*>(d->ResolveWidthURI()))
                    out += "/" + Number(w->GetPixels()) + "px";
            }
            // Alpha is held apart from the diffuse colour on this side: the written diffuse=1 0 0
            // 1 comes back as 1 0 0/1.
            if (auto* c = dynamic_cast<norix60::Colour*>(p))
                out += "=" + Numbers(c->GetDiffuse().Data(), int(c->GetDiffuse().Count())) + "/" + Number(c->GetAlpha());
        }
    return out;
}

// Lists the geometry by kind, not in document order: coordinate systems, points, curves, surfaces.
// Expected lists must be grouped the same way. A null document gives an empty list, so the
// comparison fails without a crash.
std::vector<std::string> ReadConstructionGeometry(norix60::Document* document)
{
    std::vector<std::string> out;
    if (!document) return out;
    for (norix_api::Object* o : document->GetElements())
        if (auto* cg = dynamic_cast<norix60::ConstructionGeometry*>(o)) {
            for (norix60::CoordinateSystem* c : cg->GetCoordinateSystems()) out.push_back(ReadGeometry(c));
            for (norix60::Point* p : cg->GetPoints()) out.push_back(ReadGeometry(p));
            for (norix60::Curve* c : cg->GetCurves()) out.push_back(ReadGeometry(c));
            for (norix60::Surface* s : cg->GetSurfaces()) out.push_back(ReadGeometry(s));
        }
    return out;
}

// What the layer of the number names in the read document.
std::string LayerOwners(norix60::Document* document, int number)
{
    // Owners are joined without a separator, so a second owner on the layer changes the string and
    // fails the comparison. Owners that are not geometry are skipped.
    std::string out;
    if (!document) return out;
    for (norix_api::Object* o : document->GetElements())
        if (auto* group = dynamic_cast<norix60::PropertyGroup*>(o))
            for (norix60::Property* p : group->GetProperties())
                if (auto* layer = dynamic_cast<norix60::Layer*>(p); layer && layer->GetValue() == number)
                    for (size_t i = 0; i < layer->NumberOfOwnerURIs(); ++i)
                        if (auto* owner = dynamic_cast<norix60::Geometry*>(layer->ResolveOwnerURI(i)))
                            out += owner->GetClassName().ToUtf8() + " '" + owner->GetName().ToUtf8() + "'";
    return out;
}

class ReferenceGeometry : public PmiRoundTrip {};

}  // namespace

// The same fixture is written once in millimetres and once in metres and compared with one pair of
// lists. That works because WrittenGeometry divides by the part's scale; only the sampled point
// counts differ, and these stand as %half, %full, %pin and %quarter.
TEST_F(ReferenceGeometry, EachKindIsWrittenInThePartsUnitsAndReadBackInMetres)
{
    // Positions and lengths back in metres, directions as they are; hidden geometry stays
    // hidden, and a curve of no other kind (the ellipse) is left out.
    const std::vector<std::string> written = {
        "TvxPMICoordinateSystem 'Datum frame' origin=0.01 0.02 0.03 x=1 0 0 y=0 1 0 visible=1 draw=1 width=1 "
        "pixels=3 metres=0.0005 widthName=Heavy properties=0",
        "TvxPMICoordinateSystem 'CoordinateSystem2' origin=0 0 0 x=0 1 0 y=0 0 1 visible=0 properties=0",
        "TvxPMIReferencePoint 'ReferencePoint1' point=0.01 0 0.005 visible=1 draw=24 properties=0",
        "TvxPMIReferencePoint 'Hidden point' point=0 0.004 0 visible=0 diffuse=1 0 0 1 shininess=0.5 properties=0",
        "TvxPMIReferenceAxis 'Axis' axis=0 0 0 0 0 0.1 properties=0",
        "TvxPMIReferenceAxis 'ReferenceAxis2' axis=0.001 0.002 0 0.001 0.006 0 visible=0 draw=58 properties=0",
        "TvxPMIReferenceCircle 'Hole' radius=0.005 centre=0 0 0.01 x=1 0 0 z=0 0 1 parameters=0 3.141592654 "
        "points=%half properties=0",
        "TvxPMIReferenceCircle 'ReferenceCircle2' radius=0.002 centre=0 0 0 x=0 1 0 z=1 0 0 points=%full visible=0 "
        "properties=0",
        "TvxPMIReferencePlane 'ReferencePlane1' plane=0 0 0.02 0.03 0 0.02 0.03 0.04 0.02 0 0.04 0.02 properties=0",
        "TvxPMIReferencePlane 'ReferencePlane2' plane=0.005 0 0 0.005 1 0 0.005 1 1 0.005 0 1 visible=0 properties=0",
        "TvxPMIReferenceCylinder 'Pin' radius=0.002 centre=0 0 0 x=1 0 0 z=0 0 1 parameters=0 6.283185307 0 0.006 "
        "points=%pin properties=0",
        "TvxPMIReferenceCylinder 'ReferenceCylinder2' radius=0.001 centre=0.01 0 0 x=1 0 0 z=0 0 1 "
        "parameters=0 1.570796327 0 1 points=%quarter visible=0 properties=0",
    };
    // Visibility comes back only for hidden geometry; visible=1 leaves no property. Axes, planes
    // and coordinate systems written without a draw style come back as solid/normal, while circles
    // and cylinders get no LineDisplay.
    const std::vector<std::string> read = {
        "CoordinateSystem 'Datum frame' origin=0.01 0.02 0.03 x=1 0 0 z=0 0 1 LineDisplay=dashed/thick/3px",
        "CoordinateSystem 'CoordinateSystem2' origin=0 0 0 x=0 1 0 z=1 0 0 Visibility=false LineDisplay=solid/normal",
        "RefPoint 'ReferencePoint1' position=0.01 0 0.005 PointDisplay=circleInCircle",
        "RefPoint 'Hidden point' position=0 0.004 0 Colour=1 0 0/1 Visibility=false",
        "Line 'Axis' origin=0 0 0 direction=0 0 0.1 from=0 0 0 to=0 0 0.1 LineDisplay=solid/normal",
        "Line 'ReferenceAxis2' origin=0.001 0.002 0 direction=0 0.004 0 from=0.001 0.002 0 to=0.001 0.006 0 "
        "Visibility=false LineDisplay=railway/unset",
        "Circle 'Hole' radius=0.005 centre=0 0 0.01 x=1 0 0 z=0 0 1 t=0 3.141592654",
        "Circle 'ReferenceCircle2' radius=0.002 centre=0 0 0 x=0 1 0 z=1 0 0 Visibility=false",
        "Plane 'ReferencePlane1' origin=0 0 0.02 x=1 0 0 z=0 0 1 u=0 0.03 v=0 0.04 LineDisplay=solid/normal",
        "Plane 'ReferencePlane2' origin=0.005 0 0 x=0 1 0 z=1 0 0 u=0 1 v=0 1 Visibility=false LineDisplay=solid/normal",
        "Cylinder 'Pin' radius=0.002 centre=0 0 0 x=1 0 0 z=0 0 1 u=0 6.283185307 v=0 0.006",
        "Cylinder 'ReferenceCylinder2' radius=0.001 centre=0.01 0 0 x=1 0 0 z=0 0 1 u=0 1.570796327 v=0 1 "
        "Visibility=false",
    };
    // The kernel samples the circles in the part's units, so a millimetre part gets more
    // points: a half circle, a full one, a cylinder's both ends, a quarter of a cylinder.
    struct Counts {
        // The counts are text because they replace the placeholders directly. They depend on size
        // as well as angle: in millimetres the half circle of radius 5 gets 129 points, the full
        // one of radius 2 gets 65, and the pin of radius 2 gets 65 for each end, 130 in all.
        PartUnits units;
        double scale;
        const char *half, *full, *pin, *quarter;
    };
    for (const Counts& c : {Counts{PartUnits::Millimetres, 1000, "129", "65", "130", "18"},
                            Counts{PartUnits::Metres, 1, "3", "5", "10", "4"}}) {
        SCOPED_TRACE(c.units == PartUnits::Millimetres ? "mm" : "m");
        ASSERT_TRUE(Write(PmiFixture("references/geometry.plmxml", c.units)).Ok()) << testsupport::Codes(writeResult_);
        std::vector<std::string> got;
        for (const WrittenEntity& e : WrittenEntities(WrittenPart(), TvxPMIReferenceGeometry::classTypeID()))
            got.push_back(WrittenGeometry(e.entity, c.scale));
        std::vector<std::string> expected;
        // The line is copied because the replacement changes it and the list is needed again for
        // the other unit. Each line holds at most one placeholder, so replacing the first match is
        // enough: "points=%half" becomes "points=129".
        for (std::string line : written) {
            for (auto [key, value] : {std::pair{"%half", c.half}, {"%full", c.full}, {"%pin", c.pin},
                                      {"%quarter", c.quarter}})
                if (size_t at = line.find(key); at != std::string::npos) line.replace(at, std::string(key).size(), value);
            expected.push_back(line);
        }
        // Comparing whole vectors checks number and order as well, so an entity written for the
        // ellipse would fail here as an extra entry.
        EXPECT_EQ(got, expected);
        // The point's layer holds it on both sides.
        TvxLayerManager* layers = TvxEntityFactory::getLayerManager();
        ASSERT_NE(layers, nullptr);
        TvxLayer* layer = layers->findLayer(7);
        ASSERT_NE(layer, nullptr);
        // The written layer is checked before ReadBack, because the import leaves its layers in
        // the same session manager. The first reference point is 'ReferencePoint1', the owner
        // expected again after reading.
        EXPECT_TRUE(layer->isMember(WrittenEntities(WrittenPart(), TvxPMIReferencePoint::classTypeID())[0].entity));
        norix60::Document* document = ReadBack();
        EXPECT_EQ(ReadConstructionGeometry(document), read);
        EXPECT_EQ(LayerOwners(document, 7), "RefPoint 'ReferencePoint1'");
        // Without this, the metre pass could find layer 7 left over from the millimetre pass.
        layers->clear();  // the layers of the write and of the import are the session's
    }
}

TEST_F(ReferenceGeometry, TheKernelCurvesOfCirclesAndCylindersAreNotLeft)
{
    // The session's own definitions come with the first operation.
    ASSERT_TRUE(Write(AnnotatedPart("", "", PartUnits::Metres)).Ok());
    ASSERT_NE(ReadBack(), nullptr);
    // The baseline is taken only after a complete write and read of an empty part; otherwise the
    // definitions made by the first operation would be counted as leftovers.
    const int kernelEntities = GX_TEST_ask_n_entities();
    ASSERT_TRUE(Write(PmiFixture("references/geometry.plmxml", PartUnits::Millimetres)).Ok());
    // Counting after the write and again after the read tells which of the two left kernel
    // entities behind. Millimetres are used, where the circles are sampled most densely.
    EXPECT_EQ(GX_TEST_ask_n_entities(), kernelEntities);
    ASSERT_NE(ReadBack(), nullptr);
    EXPECT_EQ(GX_TEST_ask_n_entities(), kernelEntities);
    TvxEntityFactory::getLayerManager()->clear();
}

namespace {

// A part whose view holds one construction geometry of the elements, in metres.
std::string GeometryPart(const std::string& elements)
{
    // The elements are pasted in as they are, so they must be well-formed and must not reuse the
    // ids of the frame, such as cg, part or root. The unit is metres, so the results are compared
    // with scale 1.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">\n"
           "  <Unit id=\"unit_m\" name=\"metres\"><Metre/></Unit>\n"
           "  <ProductDef id=\"pd\" name=\"Geometry\"><InstanceGraph id=\"ig\" rootRefs=\"root\">\n"
           "    <Instance id=\"root\" partRef=\"#part\"/>\n"
           "    <ProductRevisionView id=\"part\" name=\"Part\" type=\"solid\" geometryRefs=\"#cg\">\n"
           "      <PropertyGroup><DisplayPreferences unitRef=\"#unit_m\"/></PropertyGroup>\n"
           "    </ProductRevisionView></InstanceGraph>\n"
           "    <ConstructionGeometry id=\"cg\">" + elements + "</ConstructionGeometry>\n"
           "  </ProductDef>\n</PLMXML>\n";
}

}  // namespace

// Six elements go in, three fail and three are written. The failure is armed before the write and
// hits c1, the first circle in the document, so c2 must still be made by the next call.
TEST_F(ReferenceGeometry, WhatCannotBeMadeCostsOnlyItselfAndIsReported)
{
    // The first circle the kernel cannot make, a coordinate system and a cylinder whose
    // origins do not read, and axes of no length (which fall back to the default axes).
    GX_TEST_fail_call("GX_CIRCLE_create", 0, 1, GX_ERROR_bad_value);
    const std::string elements =
        "<CoordinateSystem id=\"bad\" origin=\"x y z\"/>"
        "<RefPoint id=\"p\" position=\"0.001 0 0\"/>"
        "<Circle id=\"c1\" radius=\"0.005\" startT=\"0\" endT=\"1\"/>"
        "<Cylinder id=\"unread\" origin=\"0 0\" radius=\"0.001\"/>"
        "<Circle id=\"c2\" radius=\"0.002\" xAxis=\"0 0 0\" zAxis=\"0 0 0\"/>"
        "<Plane id=\"flat\" xAxis=\"0 0 0\" zAxis=\"0 0 0\" endU=\"0.001\" endV=\"0.002\"/>";
    EXPECT_FALSE(Write(GeometryPart(elements)).Ok());
    // The origins that do not read, the circle the kernel refused; none of them is left
    // in the file.
    const std::string unread = std::to_string(norix_api::kErrorBadValue) + "/2 ";
    // The codes follow document order: the coordinate system, the refused circle, then the
    // cylinder. The trailing space in the repeated text separates the entries.
    EXPECT_EQ(testsupport::Codes(writeResult_), unread + "518/2 " + unread);
    std::vector<std::string> got;
    for (const WrittenEntity& e : WrittenEntities(WrittenPart(), TvxPMIReferenceGeometry::classTypeID()))
        got.push_back(WrittenGeometry(e.entity, 1));
    // A failed element uses up no number, so c2 is named 'ReferenceCircle1'. The zero axes become
    // x=1 0 0 and z=0 0 1, which lays the plane's corners out from the origin to 0.001 along x and
    // 0.002 along y.
    const std::vector<std::string> expected = {
        "TvxPMIReferencePoint 'ReferencePoint1' point=0.001 0 0 properties=0",
        "TvxPMIReferenceCircle 'ReferenceCircle1' radius=0.002 centre=0 0 0 x=1 0 0 z=0 0 1 points=5 properties=0",
        "TvxPMIReferencePlane 'ReferencePlane1' plane=0 0 0 0.001 0 0 0.001 0.002 0 0 0.002 0 properties=0",
    };
    EXPECT_EQ(got, expected);
}
