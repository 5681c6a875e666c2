/*
 * Builds a tree of toolkit entities in memory, for tests that write it out and read it back.
 * Strips, Material, Brep and Features each make one kind of content from fresh entities, and
 * RichTree hangs them on an assembly, its parts and a sub-assembly. Several entities refer to
 * others by a bare number, so an id set in one function must match the number used in another.
 */
#pragma once

// A tree that sets something of every entity family, for the file round trips.

#include "tervex/Tvx.h"

namespace trees {

// Makes one primitive of three points per triangle, each moved one unit along x from the last. The
// ids repeat after three: Strips(4, 1) gives 1, 2, 3, 1, so two triangles share an id.
inline TvxTriStripSet* Strips(int triangles, int firstId)
{
    TvxTriStripSet* set = TvxEntityFactory::createTriStripSet(1, 0, 0);
    for (int t = 0; t < triangles; ++t) {
        float x = float(t);
        // The third point is raised to z = 0.5, and its normal below differs from the other two
        // but still has length 1 (0.36 + 0.64).
        const float v[9] = {x, 0, 0, x + 1, 0, 0, x, 1, 0.5f};
        const float n[9] = {0, 0, 1, 0, 0, 1, 0, 0.6f, 0.8f};
        set->addPrimitive(v, 3, n, 3, nullptr, 0, nullptr, 0, firstId + t % 3);
    }
    return set;
}

// All materials made here share the name "paint" and differ only in the red of their diffuse
// colour, so that value is what tells them apart after a round trip.
inline TvxMaterial* Material(float red)
{
    TvxMaterial* m = TvxEntityFactory::createMaterial(1);
    const float diffuse[4] = {red, 0.25f, 0.125f, 1};
    const float grey[4] = {0.2f, 0.2f, 0.2f, 1};
    m->setName("paint");
    m->setDiffuse(diffuse, 1, 2);
    m->setAmbient(grey, 3);
    m->setSpecular(grey);
    m->setEmission(grey, 0);
    m->setShininess(15.0000638961792f);
    TvxCrosshatchPattern* pattern = TvxEntityFactory::createCrosshatchPattern("XhatchPattern1");
    TvxCrosshatchGroup* group = pattern->addGroup();
    group->setScale(2);
    group->setAngle(45);
    // The count passed to addLine must equal the number of segments in this array.
    const TvxCrosshatchLineSegment dashes[2] = {{1, 0.5f}, {0.25f, 0.5f}};
    group->addLine(2, dashes, 0.125f);
    m->setCrosshatchPattern(pattern);
    return m;
}

// Creates the parts first and then links them from the inside out: curve, edge, coedge, loop,
// face, shell, region. One wire with a curve of its own is added beside the region.
inline TvxBrep* Brep()
{
    TvxBrep* brep = TvxEntityFactory::createBrep(-1);
    auto* region = TvxEntityFactory::create<TvxRegion>();
    auto* shell = TvxEntityFactory::create<TvxShell>();
    auto* face = TvxEntityFactory::create<TvxFace>();
    auto* loop = TvxEntityFactory::create<TvxLoop>();
    auto* coedge = TvxEntityFactory::create<TvxCoEdge>();
    auto* edge = TvxEntityFactory::create<TvxEdge>();
    auto* circle = TvxEntityFactory::create<TvxCircleCurve>();
    // Start and end are the same point, so this is a full circle of radius 1 about the origin, and
    // the loop closes with a single edge.
    circle->setStart(1, 0, 0);
    circle->setEnd(1, 0, 0);
    circle->setCentre(0, 0, 0);
    circle->setNormal(0, 0, 1);
    edge->setCurve(circle);
    edge->setId(17);
    edge->setLineStyle(1, 4, 0.5f);
    coedge->setEdge(edge);
    coedge->setSense(1);
    loop->addCoEdge(coedge);
    face->addLoop(loop);
    // The hole in Features and the PMI association in RichTree name this face by the number 3.
    // Change all of them together.
    face->setId(3);
    face->setMaterial(Material(0.5f));
    TvxTexImage* image = TvxEntityFactory::createTexImage(2);
    image->setName("wood");
    image->setWrapModes(2, 2, 2);
    image->setMappingMode(2);
    image->setSize(2, 3);
    TvxTexImageDescription* description = TvxEntityFactory::createTexImageDescription();
    description->setImageLayout(2, 2, 1, 1);
    description->setPixelFormat(8, 1);
    // Six bytes for an image of 2 by 3, one byte per pixel. A change of size or pixel format needs
    // another array length.
    const unsigned char pixels[6] = {1, 2, 3, 4, 5, 6};
    description->setPixelData(0, pixels);
    description->setOption(1);
    image->setImageDescription(description);
    face->setTexture(image);
    shell->addFace(face);
    region->addShell(shell);
    brep->addRegion(region);

    TvxWire* wire = TvxEntityFactory::createWire(40);
    TvxXYZCurve* curve = TvxEntityFactory::createXYZCurve(2, 3);
    // Twelve numbers taken four at a time make three control points, and a curve of degree 2 then
    // needs 3 + 2 + 1 = 6 knots. The triple knots at both ends make it start at the first point
    // and end at the last.
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    const double points[12] = {0, 0, 0, 1, 1, 1, 2, 0, 0, 1, 1, 1};
    curve->setKnotVector(knots);
    curve->setControlPoints(points, 4);
    wire->setCurve(curve);
    wire->setVisibility(0);
    wire->setMaterial(Material(0.75f));
    brep->addWire(wire);
    return brep;
}

// Returns a group with an arc weld, a hole, a resistance weld and a datum. createFeature picks the
// class from the id it is given, and the static_cast does not check it, so the id and the type in
// the cast must be changed together.
inline TvxFeature* Features()
{
    auto* group = static_cast<TvxFeatureGroup*>(TvxEntityFactory::createFeature(TvxFeatureGroup::classTypeID()));
    group->setId(9);
    group->setName("welds");

    auto* weld = static_cast<TvxArcWeldFeature*>(TvxEntityFactory::createFeature(TvxFeature::kFilletWeld));
    weld->setLength(12.5);
    weld->setWeldProcess("MIG");
    weld->setGrooveType(TvxArcWeldFeature::kVGroove);
    weld->setLightweightRepresentation(Strips(2, 0));
    weld->addProperty("LAYER", "3", 1);
    weld->addGeneralAttribute("size", "4", "mm", "weld", 0, 2, 1);
    // Index 0 is the general attribute added just above, so this call has to come after it.
    weld->addGeneralAttributeListValue(0, "5");
    weld->addAssociatedGeometry(17, 49, "bolt.part;0;0:");
    const double o[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    weld->setLabelParameters("W1", o, x, y, 1, 2.5);
    // Offsets count points, not floats: the first polyline takes points 0 and 1, the second only
    // point 2, and the last offset equals the total of 9 / 3 = 3. There is one width and one
    // colour of four floats for each polyline.
    const int offsets[3] = {0, 2, 3};
    const float pts[9] = {0, 0, 0, 1, 0, 0, 1, 1, 0};
    const int widths[2] = {2, 3};
    const float colours[8] = {1, 0, 0, 1, 0, 1, 0, 1};
    weld->setPolylineData(3, offsets, 9, pts, widths, nullptr, 4, colours);
    group->addFeature(weld);

    auto* hole = static_cast<TvxHoleFeature*>(TvxEntityFactory::createFeature(TvxHoleFeature::classTypeID()));
    hole->setDirection(0, 0, -1);
    hole->setOrientation(1);
    // The add calls without arguments return an element that already belongs to the hole, to be
    // filled in place.
    hole->addHolePosition()->setPosition(1, 1, 0);
    TvxHoleComponent* component = hole->addHoleComponent();
    component->setDiameter(6);
    component->setExtent(1);
    TvxThread* thread = component->addThread();
    thread->setType("M6");
    thread->setPitch(1);
    thread->setLeftHanded(0);
    component->addFace(3, "bolt.part;0;0:");
    hole->addCounterSink()->setAngle(90);
    group->addFeature(hole);

    auto* join = static_cast<TvxResistanceWeldFeature*>(TvxEntityFactory::createFeature(TvxFeature::kResistanceWeld));
    // The translation 4, 5, 6 stands in elements 12 to 14, the last group of four, as in the
    // transform of the instance in RichTree.
    const double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 4, 5, 6, 1};
    join->setTransform(t);
    join->setWeldSymbol(TvxDiscreteJoinFeature::kCylinder, 2, 3, 3);
    join->setWeldForce(1200);
    join->setTolerance(4u);
    group->addFeature(join);

    auto* datum = static_cast<TvxDatumFeature*>(TvxEntityFactory::createFeature(TvxFeature::kPinDatum));
    datum->setControlDirections(1, 0, 1);
    const double z[3] = {0, 0, 1};
    datum->setSectionPlane("A", o, x, z);
    group->addFeature(datum);
    return group;
}

// An assembly "top" (file top.jt) with a part in the parts folder (top/bolt.jt), a
// sub-assembly with a file of its own holding an instance of the part, and a part
// that stays inside top.jt.
inline TvxAssembly* RichTree()
{
    TvxAssembly* top = TvxEntityFactory::createAssembly("top", 2);
    top->setFileName("top.jt");
    top->setUnits(2);
    // The four properties cover the text, integer, float and date forms of createProperty.
    top->addProperty(TvxEntityFactory::createProperty("Jt File Created By", "someone", 1, 1));
    top->addProperty(TvxEntityFactory::createProperty("Count", 42, 1, 0));
    top->addProperty(TvxEntityFactory::createProperty("Mass", 3.25f, 0, 1));
    top->addProperty(TvxEntityFactory::createProperty("Translation Date/time", 2022, 6, 18, 13, 5, 9, 1, 1, 1));
    top->setReferenceId(TvxHierarchy::kCadItemUid, "item-1");
    top->addApplicationRef("CAD");
    top->addApplicationLabel("uid=4");
    top->setDefaultSortOrder(2, 1);
    top->setValidationVersion(2, 0);
    top->setValidationCount(22, 1);
    top->setChildInstanceCount(0, 3);
    top->setNotionalSolidCentroid(0, 1.5, 2.5, 3.5);
    top->setMass(12, 1);
    top->setCentreOfMass(1, 2, 3, 0);
    top->setInertia(1, 2, 3, 4, 5, 6);
    top->setMassPropertySource("label", "app");
    top->setMassUnits(4);
    top->addFeature(Features());
    // The id 5 is what the PMI association at the end uses to find this entity.
    TvxEntityFactory::createPMI(TvxPMIEntity::classTypeID(), top)->setId(5);

    TvxPart* bolt = TvxEntityFactory::createPart("bolt", 0, 0);
    bolt->setFileName("top/bolt.jt");
    bolt->setUnits(2);
    bolt->setSubNode(1);
    bolt->setBrep(Brep());
    // Four triangles with ids 1, 2, 3, 1; the third has the same number as the face in Brep.
    bolt->addShape(Strips(4, 1), 0);
    TvxLineStripSet* lines = TvxEntityFactory::createLineStripSet();
    const float polyline[6] = {0, 0, 0, 1, 1, 1};
    lines->addPrimitive(polyline, 2, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    lines->setLineStyle(2, 0.5f);
    lines->addAttrib(Material(0.9f));
    bolt->addShape(lines, 0);
    TvxPointSet* points = TvxEntityFactory::createPointSet();
    points->addPrimitive(polyline, 2, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    bolt->addShape(points, 1);
    // This set gets no primitives, so the round trip also meets an empty shape.
    bolt->addShape(TvxEntityFactory::create<TvxPolygonSet>(), 1);
    TvxBoxSet* boxes = TvxEntityFactory::create<TvxBoxSet>();
    const float box[6] = {0, 0, 0, 1, 2, 3};
    boxes->addPrimitive(6, box);
    bolt->addPrimitiveSet(boxes, 0);
    TvxWireframe* frame = TvxEntityFactory::create<TvxWireframe>();
    auto* line = TvxEntityFactory::create<TvxLineCurve>();
    line->setStart(0, 0, 0);
    line->setEnd(1, 0, 0);
    auto* frameEdge = TvxEntityFactory::create<TvxEdge>();
    frameEdge->setCurve(line);
    frame->addEdge(frameEdge);
    bolt->setWireframe(frame);
    bolt->addTessParams(TvxEntityFactory::createTessParams(40, 0.02f, 0, 0, 0, 0, 0, 0, "fine"));
    bolt->setJtVersion(9, 5);
    bolt->setMaterial(Material(1));
    bolt->setReferenceId(TvxHierarchy::kJtPropName, "bolt.part;0;0");

    TvxAssembly* sub = TvxEntityFactory::createAssembly("sub", 0, 1);
    sub->setFileName("sub.jt");
    const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    // The bolt is also added to top directly further down, so the tree reaches one part by two
    // ways: as a child, and through this instance moved by 10 along x.
    TvxInstance* instance = TvxEntityFactory::createInstance(bolt, 1);
    instance->addAttrib(TvxEntityFactory::createTransform(move));
    sub->addChild(instance);

    TvxPart* inside = TvxEntityFactory::createPart("washer", 0, 2);
    // This material refers to a node elsewhere in the tree, so the bolt has to exist before the
    // link is set.
    TvxMaterial* pointing = Material(0.1f);
    TvxReference toBolt;
    toBolt.addLink()->setNode(bolt);
    pointing->setReference(toBolt);
    inside->setMaterial(pointing);

    top->addChild(bolt);
    top->addChild(sub);
    top->addChild(inside);

    // A PMI association from the entity of the assembly to a face of the bolt.
    TvxPMIReference from, to;
    // This end names the PMI entity by its id and has no link to a node. The other end needs one,
    // because its face belongs to the bolt and not to top.
    from.setEntityId(5);
    from.setEntityType(117);
    to.addLink()->setNode(bolt);
    to.setEntityId(3);
    to.setEntityType(49);
    top->addPMIAssociation(10, from, to);
    return top;
}

}  // namespace trees
