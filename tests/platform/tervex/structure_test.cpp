// Structure nodes, properties, attributes, shapes, references and layers as the
// adapter uses them.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Session.h"
#include "Trees.h"
#include "jtcore/JtException.h"

using Structure = ToolkitTest;

// Looks up, reads, removes and indexes properties on one part. The keys are stored without colons,
// but every lookup that is meant to succeed adds "::" before or after the key, so the match has to
// ignore them at either end.
TEST_F(Structure, NamedPropertiesAnswerToTheirKeyWithOrWithoutColons)
{
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("p"));
    part->addProperty(TvxEntityFactory::createProperty("ForceFileCreation", "1"));
    part->addProperty(TvxEntityFactory::createProperty("JT_PROP_ORIGINATING_BREPTYPE", "XTBrep", 1, 1));
    part->addProperty(TvxEntityFactory::createProperty("Mass", 3));
    ASSERT_EQ(part->numProps(), 3);

    // The lookups share this pointer and each hit overwrites it. The originating type is looked up
    // last, so its text is the one read below; with the two lookups swapped, the value would be
    // "1".
    TvxProperty* p = nullptr;
    EXPECT_TRUE(part->getProperty("ForceFileCreation::", p));
    EXPECT_TRUE(part->getProperty("::JT_PROP_ORIGINATING_BREPTYPE", p));
    TvxString key, value;
    ASSERT_TRUE(p->getInternal(key, value));
    EXPECT_EQ(key, "JT_PROP_ORIGINATING_BREPTYPE");
    EXPECT_EQ(value, "XTBrep");
    int number = 0;
    EXPECT_FALSE(p->getInternal(key, number));  // a text property has no integer
    EXPECT_FALSE(part->getProperty("Owner", p));

    // Removal ignores the colons too, and its result tells whether anything went: the second call
    // finds no such key. Of three properties two stay, so index 1 is the last valid one and index
    // 2 must fail.
    EXPECT_TRUE(part->removeProperty("Mass::"));
    EXPECT_FALSE(part->removeProperty("Mass::"));
    ASSERT_EQ(part->numProps(), 2);
    EXPECT_TRUE(part->getProp(1, key, p));
    EXPECT_EQ(key, "JT_PROP_ORIGINATING_BREPTYPE");
    EXPECT_FALSE(part->getProp(2, key, p));
}

// Reads a date and a float back through the getInternal overload of their own type. The variables
// start at values that are not expected back, such as -1 for kind and state, so a call that leaves
// its output untouched cannot pass.
TEST_F(Structure, PropertiesKeepTheirKindValueAndState)
{
    // The month argument 6 means July. The getter gives the 6 back unchanged, while the readable
    // text counts from 1 and shows 07; the UTC flag read back as 1 goes with the "Z" at its end.
    TvxEntityPtr<TvxProperty> date(TvxEntityFactory::createProperty("When", 2022, 6, 18, 13, 5, 9, 1, 1, 1));
    TvxEntityPtr<TvxProperty> real(TvxEntityFactory::createProperty("Mass", 2.5f, 0, 1));
    int kind = -1;
    ASSERT_TRUE(date->getSubType(kind));
    EXPECT_EQ(kind, TvxProperty::kDate);
    TvxString key;
    short y, mo, d, h, mi, s;
    int utc = 0;
    ASSERT_TRUE(date->getInternal(key, y, mo, d, h, mi, s, utc));
    EXPECT_EQ(y, 2022);
    EXPECT_EQ(mo, 6);  // months count from 0
    EXPECT_EQ(utc, 1);
    EXPECT_EQ(date->valueText(), "2022-07-18T13:05:09Z");
    float f = 0;
    ASSERT_TRUE(real->getInternal(key, f));
    EXPECT_EQ(f, 2.5f);
    int state = -1;
    EXPECT_TRUE(real->getState(state));
    EXPECT_EQ(state, 0);
    // The state can be changed after creation and is separate from the value: it goes from 0 to 3
    // without the number being given again.
    real->setState(3);
    real->getState(state);
    EXPECT_EQ(state, 3);
}

// Counts, fetches and removes attributes with and without a type. Attributes are passed to the
// node as raw pointers and never deleted here; only the node is held by a smart pointer.
TEST_F(Structure, AttributesAreCountedAndRemovedByType)
{
    TvxEntityPtr<TvxAssembly> node(TvxEntityFactory::createAssembly("a"));
    // The translation sits in elements 12 to 14, here 5, 6 and 7. That is why the check below on
    // e[12] can tell this transform from the one created without a matrix.
    const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    node->addAttrib(TvxEntityFactory::createTransform(move));
    node->addAttrib(TvxEntityFactory::createMaterial(1));
    node->addAttrib(TvxEntityFactory::createTransform());
    EXPECT_EQ(node->numAttribs(), 3);
    EXPECT_EQ(node->numAttribs(TvxTransform::classTypeID()), 2);
    TvxAttrib* a = nullptr;
    // With a type given, the index counts only attributes of that type: 0 is the first transform
    // added. The filter also makes the static_cast below valid.
    ASSERT_TRUE(node->getAttrib(0, a, TvxTransform::classTypeID()));
    double e[16];
    static_cast<TvxTransform*>(a)->getElements(e);
    EXPECT_EQ(e[12], 5);

    // Setting the material replaces the material attributes.
    TvxMaterial* red = TvxEntityFactory::createMaterial(1);
    // The node already holds one material, so a plain add would make two. The count of 1 and the
    // pointer comparison together show that the old one went and this very object took its place.
    node->setMaterial(red);
    EXPECT_EQ(node->numAttribs(TvxMaterial::classTypeID()), 1);
    TvxMaterial* m = nullptr;
    EXPECT_TRUE(node->getMaterial(m));
    EXPECT_EQ(m, red);

    // Each call takes away a single attribute of the type, not all of them. Two transforms allow
    // two successful calls, the third finds none, and the material is what remains.
    EXPECT_TRUE(node->removeAttrib(TvxTransform::classTypeID()));
    EXPECT_TRUE(node->removeAttrib(TvxTransform::classTypeID()));
    EXPECT_FALSE(node->removeAttrib(TvxTransform::classTypeID()));
    EXPECT_EQ(node->numAttribs(), 1);
}

// Pins down the order of multiplication, which is easy to get backwards. The product applies the
// right-hand operand first, so the translation (1, 2, 3) passes through the scale of 2 and becomes
// (2, 4, 6); the other order would leave it at (1, 2, 3).
TEST_F(Structure, TransformsComposeColumnByColumn)
{
    const double scale2[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    TvxEntityPtr<TvxTransform> t(TvxEntityFactory::createTransform(scale2));
    TvxEntityPtr<TvxTransform> m(TvxEntityFactory::createTransform(move));
    *t *= *m;  // moves first, then scales: the translation doubles
    double e[16];
    t->getElements(e);
    EXPECT_EQ(e[0], 2);
    EXPECT_EQ(e[12], 2);
    EXPECT_EQ(e[13], 4);
    EXPECT_EQ(e[14], 6);
    // This overload allocates a float array and hands it to the caller, unlike the one above,
    // which fills the caller's doubles. It has to be given back through deleteMemory.
    float* f = nullptr;
    ASSERT_TRUE(t->getElements(f));
    EXPECT_EQ(f[13], 4.0f);
    TvxEntityFactory::deleteMemory(f);
}

// Adds strips to a set, reads them back by index and groups them by id. The set's first strip
// decides whether normals are needed, and later strips have to agree with it.
TEST_F(Structure, ShapesHoldStripsAndReportThemByIndex)
{
    TvxEntityPtr<TvxTriStripSet> set(TvxEntityFactory::createTriStripSet(1, 0, 0));
    const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float n[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    // The last argument is the strip's id. The ids 7 and 3 are deliberately not ascending, which
    // matters for the order of the face groups at the end.
    EXPECT_TRUE(set->addPrimitive(v, 3, n, 3, nullptr, 0, nullptr, 0, 7));
    EXPECT_TRUE(set->addPrimitive(v, 3, n, 3, nullptr, 0, nullptr, 0, 3));
    EXPECT_FALSE(set->addPrimitive(v, 3, nullptr, 0, nullptr, 0, nullptr, 0, 3));  // normals for every strip or none
    EXPECT_FALSE(set->addPrimitive(v, 3, n, 2, nullptr, 0, nullptr, 0, 3));        // one normal per vertex
    // A refused strip leaves nothing behind: after two good and two refused adds there are 2
    // strips with 3 vertices each, 6 in all.
    EXPECT_EQ(set->numPrimitives(), 2);
    EXPECT_EQ(set->numVertices(), 6);

    float *pv, *pn, *pc, *pt;
    int nv, nn, nc, nt;
    // The arrays come back as allocations that the caller frees, and one the strip has no data for
    // comes back null, as the colours do here. Coordinates are packed in threes, so pv[3] is the x
    // of the second vertex.
    ASSERT_TRUE(set->getPrimitive(1, pv, nv, pn, nn, pc, nc, pt, nt));
    EXPECT_EQ(nv, 3);
    EXPECT_EQ(nn, 3);
    EXPECT_EQ(pc, nullptr);
    EXPECT_EQ(pv[3], 1.0f);
    TvxEntityFactory::deleteMemory(pv);
    TvxEntityFactory::deleteMemory(pn);
    int count = 0, *indices = nullptr;
    ASSERT_TRUE(set->getPrimitiveIndices(1, count, indices));
    EXPECT_EQ(count, 3);
    // Vertex indices run on through the whole set. The first strip takes 0 to 2, so the second
    // starts at 3.
    EXPECT_EQ(indices[0], 3);
    TvxEntityFactory::deleteMemory(indices);
    // An index past the last strip throws here, where other getters in these tests return false or
    // null. Callers cannot rely on a result to notice it.
    EXPECT_THROW(set->getPrimitiveIndices(2, count, indices), Jt::StdException);

    // Face groups: one per strip id.
    TvxEntityPtr<TvxEntityList> sets(TvxEntityFactory::createEntityList(0));
    sets->add(set.get());
    TvxEntityPtr<TvxTessAssociation> association(TvxEntityFactory::createTessAssociation());
    ASSERT_EQ(association->build(sets.get()), 1);
    ASSERT_EQ(association->numFaceGroups(), 2);
    // Groups follow the order in which the strips were added, not ascending ids. Group 1 therefore
    // belongs to id 3 and holds strip 1; sorted by id, it would hold strip 0.
    TvxTessGroup* group = association->getFaceGroup(1);
    int index = -1;
    EXPECT_EQ(group->getShape(), set.get());
    EXPECT_TRUE(group->getPrimitiveIndex(0, index));
    EXPECT_EQ(index, 1);
}

// Counting by class includes derived classes, so the wire is counted both as an edge and as a
// wire. Identifiers, visibility and curve data are then read from the entities found.
TEST_F(Structure, BrepEntitiesAreCountedByClassAndFoundByIdentifier)
{
    TvxEntityPtr<TvxBrep> brep(trees::Brep());  // a face with one edge, and a wire
    EXPECT_EQ(brep->numEntities(TvxFace::classTypeID()), 1);
    EXPECT_EQ(brep->numEntities(TvxEdge::classTypeID()), 2);  // wires are edges too
    EXPECT_EQ(brep->numEntities(TvxWire::classTypeID()), 1);
    EXPECT_EQ(brep->numEntities(TvxRegion::classTypeID()), 1);
    int id = 0;
    // The index counts within the class asked for. Entity 0 among the edges has id 17 and is the
    // face's edge; the wire, which counts as an edge as well, has id 40.
    static_cast<TvxEdge*>(brep->getEntity(TvxEdge::classTypeID(), 0))->getId(id);
    EXPECT_EQ(id, 17);
    static_cast<TvxFace*>(brep->getEntity(TvxFace::classTypeID(), 0))->getId(id);
    EXPECT_EQ(id, 3);
    auto* wire = static_cast<TvxWire*>(brep->getEntity(TvxWire::classTypeID(), 0));
    // Starts at 1 so that the expected 0 can only come from the wire itself.
    int visible = 1;
    wire->getId(id);
    wire->getVisibility(visible);
    EXPECT_EQ(id, 40);
    EXPECT_EQ(visible, 0);
    TvxXYZCurve* curve = nullptr;
    ASSERT_TRUE(wire->getNurbsCurve(curve));
    int degree = 0, count = 0, dimension = 0;
    double *points = nullptr, *knots = nullptr;
    // Points and knots are allocated for the caller and freed below. A curve of degree 2 with 3
    // control points has 3 + 2 + 1 = 6 knots, so knots[5] is the last one.
    ASSERT_TRUE(curve->getNurbsData(degree, count, points, knots, dimension));
    EXPECT_EQ(degree, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(dimension, 4);
    EXPECT_EQ(knots[5], 1);
    TvxEntityFactory::deleteMemory(points);
    TvxEntityFactory::deleteMemory(knots);
    // Only one face exists, so index 1 is past the end and gives null instead of throwing.
    EXPECT_EQ(brep->getEntity(TvxFace::classTypeID(), 1), nullptr);
}

// Writes a reference as a path, parses it back and resolves it against a small tree: directly,
// through an instance and through a map. Parsing and resolving are separate steps, and a parsed
// reference has no nodes until it is resolved.
TEST_F(Structure, ReferencePathsNameTheLinksAndResolveBelowTheRoot)
{
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    TvxAssembly* sub = TvxEntityFactory::createAssembly("sub", 0, 2);
    TvxPart* bolt = TvxEntityFactory::createPart("bolt", 1, 3);
    // An identifier set under this property replaces the one built from name and numbers. Without
    // it the link would have the form that "sub.asm;0;2" shows for the assembly. The colon in it
    // is there to force escaping.
    bolt->setReferenceId(TvxHierarchy::kJtPropName, "bolt:custom");
    top->addChild(sub);
    sub->addChild(bolt);
    // The same assembly now hangs below the root twice, once directly with number 2 and once
    // through an instance with number 5. The number is what tells the two apart in a path.
    TvxInstance* again = TvxEntityFactory::createInstance(sub, 5);
    top->addChild(again);

    TvxReference r;
    r.addLink()->setNode(sub);
    r.addLink()->setNode(bolt);
    TvxString path;
    // Each link ends with a colon, the last one too, and the returned length counts the escape
    // character and that final colon.
    int length = r.getPath(path);
    EXPECT_EQ(length, path.length());
    EXPECT_EQ(path, "sub.asm;0;2:bolt\\:custom:");  // ':' inside an identifier is escaped

    TvxReference back;
    ASSERT_EQ(back.setPath(path), 1);
    EXPECT_EQ(back.numLinks(), 2);
    // Both links are parsed but nothing has been looked up yet, so the last link has no node.
    // Resolving fills in the nodes, and writing the path again afterwards must give the same text.
    EXPECT_EQ(back.getLastLinkNode(), nullptr);
    ASSERT_EQ(back.resolve(top.get()), 1);
    EXPECT_EQ(back.getLink(0)->getNode(), sub);
    EXPECT_EQ(back.getLastLinkNode(), bolt);
    TvxString again_path;
    back.getPath(again_path);
    EXPECT_EQ(again_path, path);

    // Through an instance, the instanced assembly's children are below it.
    TvxReference viaInstance;
    // The final colon may be left out when parsing. The first link resolves to the instance
    // itself, not to the assembly it shows, while the next link is searched among that assembly's
    // children.
    ASSERT_EQ(viaInstance.setPath("sub.asm;0;5:bolt\\:custom"), 1);
    ASSERT_EQ(viaInstance.resolve(top.get()), 1);
    EXPECT_EQ(viaInstance.getLink(0)->getNode(), again);
    EXPECT_EQ(viaInstance.getLastLinkNode(), bolt);

    // A map answers first.
    TvxEntityPtr<TvxReferenceMap> map(TvxEntityFactory::createReferenceMap());
    // No node in the tree has this identifier, so resolving without the map fails. With the map
    // the same parsed path leads straight to the part.
    map->add("uid-7", bolt);
    TvxReference byId;
    ASSERT_EQ(byId.setPath("uid-7"), 1);
    EXPECT_EQ(byId.resolve(top.get()), 0);
    EXPECT_EQ(byId.resolve(top.get(), map.get()), 1);
    EXPECT_EQ(byId.getLastLinkNode(), bolt);

    TvxReference bad;
    // Refused are an empty path, an empty link between two colons, a backslash with nothing after
    // it to escape, and a colon on its own. A refused path leaves the reference empty.
    for (const char* text : {"", "a::b", "trailing\\", ":"}) EXPECT_EQ(bad.setPath(text), 0) << text;
    EXPECT_TRUE(bad.isEmpty());
    TvxReference missing;
    // Well formed, but no child of the root matches, so the failure comes from resolving.
    missing.setPath("nowhere:");
    EXPECT_EQ(missing.resolve(top.get()), 0);
}

TEST_F(Structure, PMIEntitiesAndAssociationsOfANode)
{
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    TvxPart* bolt = TvxEntityFactory::createPart("bolt", 0, 1);
    top->addChild(bolt);
    // Creating a PMI entity also attaches it to the node given: there is no separate add, yet the
    // node counts two afterwards. A class that is not a PMI class yields null.
    ASSERT_NE(TvxEntityFactory::createPMI(TvxPMIEntity::classTypeID(), top.get()), nullptr);
    ASSERT_NE(TvxEntityFactory::createPMI(TvxPMIEntity::classTypeID(), top.get()), nullptr);
    EXPECT_EQ(TvxEntityFactory::createPMI(TvxPart::classTypeID(), top.get()), nullptr);  // no PMI class
    EXPECT_EQ(top->numPMIEntities(117), 2);

    TvxPMIReference from, to;
    // The path fits the part made above with the numbers 0 and 1. The other end, from, stays empty
    // on purpose and must come back empty.
    ASSERT_EQ(to.setPath("bolt.part;0;1:"), 1);
    to.setEntityId(8);
    top->addPMIAssociation(11, from, to);
    int kind = 0;
    TvxPMIReference a, b;
    // Without a map the ends come back unresolved. Passing a map, even an empty one, makes the
    // call resolve them below the node, so the part is found by its path. The entity id travels
    // with the reference.
    ASSERT_TRUE(top->getPMIAssociation(0, kind, a, b));
    EXPECT_EQ(b.getLastLinkNode(), nullptr);
    TvxEntityPtr<TvxReferenceMap> map(TvxEntityFactory::createReferenceMap());
    ASSERT_TRUE(top->getPMIAssociation(0, kind, a, b, map.get()));
    EXPECT_EQ(b.getLastLinkNode(), bolt);
    EXPECT_EQ(b.getEntityId(), 8);
    EXPECT_TRUE(a.isEmpty());
    EXPECT_FALSE(top->getPMIAssociation(1, kind, a, b));

    EXPECT_EQ(top->removePMIEntities(117), 2);
    EXPECT_EQ(top->numPMIEntities(), 0);
}

// A layer does not keep its members alive: the part belongs to the assembly alone, and deleting it
// must also take it off the layer. Likewise a filter lives only as long as its node.
TEST_F(Structure, LayersForgetEntitiesThatAreDeleted)
{
    TvxLayerManager* layers = TvxEntityFactory::getLayerManager();
    ASSERT_NE(layers, nullptr);
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    TvxPart* part = TvxEntityFactory::createPart("p");
    top->addChild(part);
    // Asking by number creates the layer if needed, and asking again gives the same object, so the
    // pointer can be compared.
    TvxLayer* layer = layers->getLayerByNumber(4);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getNumber(), 4);
    EXPECT_EQ(layers->getLayerByNumber(4), layer);
    EXPECT_EQ(layer->addEntity(part), 1);
    EXPECT_EQ(layer->isMember(part, -1, 0), 1);
    // A filter is identified by its node and name together; the same pair must give back the same
    // filter, not a second one.
    TvxLayerFilter* filter = layers->getLayerFilter(top.get(), "shown");
    ASSERT_NE(filter, nullptr);
    filter->addLayer(layer);
    filter->setCurrent(1);
    EXPECT_EQ(layers->getLayerFilter(top.get(), "shown"), filter);
    EXPECT_EQ(filter->getLayer(0), layer);
    EXPECT_EQ(filter->getNode(), top.get());

    top->removeChild(part);  // the last reference: the part goes
    EXPECT_EQ(layer->numEntities(), 0);
    // Deleting the node deletes its filter as well, so the filter pointer must not be used after
    // this.
    top.reset();
    EXPECT_EQ(layers->numLayerFilters(), 0);
}

// Membership and filter lists are ordered, and removing an entry from the middle must close the
// gap without moving the others past each other.
TEST_F(Structure, LayersAndFiltersKeepTheirOrderWhenSomeGo)
{
    TvxLayerManager* layers = TvxEntityFactory::getLayerManager();
    ASSERT_NE(layers, nullptr);
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    std::vector<TvxPart*> parts;
    for (const char* name : {"a", "b", "c", "d"}) {
        parts.push_back(TvxEntityFactory::createPart(name));
        top->addChild(parts.back());
    }
    TvxLayer* low = layers->getLayerByNumber(1);
    TvxLayer* high = layers->getLayerByNumber(2);
    // Puts all four parts on both layers and gives each part a filter of its own, so the effect of
    // one deletion can be followed in three lists at once.
    for (TvxPart* p : parts) {
        low->addEntity(p);
        high->addEntity(p);
        layers->getLayerFilter(p, "own")->addLayer(low);
    }
    EXPECT_EQ(low->addEntity(parts[0]), 1);  // already there: still one membership
    EXPECT_EQ(low->numEntities(), 4);
    // Looking up with findLayer never creates: number 3 was not asked for before, and null comes
    // back.
    EXPECT_EQ(layers->findLayer(2), high);
    EXPECT_EQ(layers->findLayer(3), nullptr);

    EXPECT_EQ(low->removeEntity(parts[1]), 1);
    EXPECT_EQ(low->removeEntity(parts[1]), 0);
    top->removeChild(parts[2]);  // deleted: off both layers, and its filter goes
    EXPECT_EQ(low->isMember(parts[2]), 0);
    // Layer 1 goes from a b c d to a d, having lost b by removal and c by deletion. Layer 2 lost
    // only c and keeps a b d. The filters, one per living part, also read a b d.
    ASSERT_EQ(low->numEntities(), 2);
    EXPECT_EQ(low->getEntity(0), parts[0]);
    EXPECT_EQ(low->getEntity(1), parts[3]);
    ASSERT_EQ(high->numEntities(), 3);
    EXPECT_EQ(high->getEntity(2), parts[3]);
    ASSERT_EQ(layers->numLayerFilters(), 3);
    EXPECT_EQ(layers->getLayerFilter(1)->getNode(), parts[1]);
    EXPECT_EQ(layers->getLayerFilter(2)->getNode(), parts[3]);
    low->addEntity(parts[1]);  // back, last
    EXPECT_EQ(low->getEntity(2), parts[1]);
}

// A class grown from one table line, as the PMI families add them.
#define TVX_FIELDS_TvxTableProbe(F) \
    F(VAL, TvxString, Label)        \
    F(PVAL, double, Height)         \
    F(XYZ, _, Origin)               \
    F(LIST, int, Codes)             \
    F(REF, TvxMaterial, Colour)
// Each table line gives a field's kind, type and name. The kind decides which accessors the class
// gets: PVAL pairs the value with a visibility, XYZ takes three coordinates, LIST a count and an
// array, and REF another entity.
TVX_DEFINE_CLASS(TvxTableProbe, TvxPMIEntity, 9999, TVX_FIELDS_TvxTableProbe, TVX_NONE)
TvxTableProbe::~TvxTableProbe() = default;
// Takes the same class, base, number and table as the definition above; the two have to stay in
// step.
TVX_DEFINE_VISIT_FIELDS(TvxTableProbe, TvxPMIEntity, 9999, TVX_FIELDS_TvxTableProbe, TVX_NONE)

struct MakeProbe : TvxTableProbe {};

TEST_F(Structure, ATableLineGivesAccessorsSetFlagsAndTheReadableForm)
{
    // A derived struct is created, yet the description below names TvxTableProbe, the class from
    // the table.
    TvxEntityPtr<TvxTableProbe> probe(new MakeProbe);
    double height = 0;
    EXPECT_FALSE(probe->hasHeight());
    EXPECT_EQ(probe->getHeight(height), 0);
    EXPECT_EQ(probe->setHeight(2.5, 1), 1);
    int visibility = -1;
    // The value can be read alone or with its visibility. While the field is unset the getter
    // returns 0, and once set it returns 1.
    ASSERT_EQ(probe->getHeight(height, visibility), 1);
    EXPECT_EQ(height, 2.5);
    EXPECT_EQ(visibility, 1);
    probe->setOrigin(1, 2, 3);
    const int codes[3] = {4, 5, 6};
    probe->setCodes(3, codes);
    int n = 0, *back = nullptr;
    // The list comes back as an array that the caller has to free.
    ASSERT_EQ(probe->getCodes(n, back), 1);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(back[2], 6);
    TvxEntityFactory::deleteMemory(back);
    probe->setColour(TvxEntityFactory::createMaterial(0));
    EXPECT_FALSE(probe->hasLabel());  // unset fields are left out
    // Fields appear in table order, not in the order they were set. The referenced material is
    // only a number in its field and is written out below its owner.
    EXPECT_EQ(tervex::testing::Describe(probe.get()),
              "#1 TvxTableProbe\n  Height: {2.5, 1}\n  Origin: (1 2 3)\n  Codes: [3] 4 5 6\n  Colour: #2\n"
              "  #2 TvxMaterial\n    InheritanceType: 0\n");
}

// The numbers behind a text keep their set flags in the text's flag byte: what happens
// to the text (set, replaced, moved in or out, reset) leaves them as they were, and
// resetting a number leaves the text and the other number.
TEST_F(Structure, NumbersBehindATextKeepTheirFlagsWhateverTheTextDoes)
{
    // The text comes first and numbers 0 and 1 follow it. That arrangement is what the test is
    // about, so the order of the members is part of it.
    struct Behind {
        TvxField<TvxCompactText> text;
        TvxField<TvxTextNumber<0>> first;
        TvxField<TvxTextNumber<1>> second;
    };
    // Texts of 9 and 40 characters, so that replacing covers growing, shrinking and staying the
    // same size.
    const std::u16string shortText = u"kept here", longText(40, u'x');
    using Step = void (*)(Behind&, const std::u16string&);
    // A plain function pointer is enough because none of the lambdas below captures anything.
    struct Case {
        const char* what;
        Step step;
        bool textSet;  // after the step
    };
    const Case cases[] = {
        {"set",
         [](Behind& b, const std::u16string& t) {
             b.text.value().assign(TvxString(t));
             b.text.mark(true);
         },
         true},
        {"reset", [](Behind& b, const std::u16string&) { b.text.reset(); }, false},
        {"moved in",
         [](Behind& b, const std::u16string& t) {
             // This text has its own flag byte, with no number flags in it. A move that copied the
             // whole byte would clear the flags of the numbers in b; with mask 3 both would be
             // lost.
             TvxCompactText other;
             other.assign(TvxString(t));
             other.mark(true);
             b.text.value() = std::move(other);
         },
         true},
        {"moved out",
         [](Behind& b, const std::u16string&) { TvxCompactText taken(std::move(b.text.value())); }, false},
    };
    // Runs 4 steps with 2 texts before, 2 after and 4 combinations of number flags, 64 cases in
    // all, each on a fresh object.
    for (const Case& c : cases)
        for (const std::u16string* before : {&shortText, &longText})
            for (const std::u16string* after : {&shortText, &longText})
                for (int mask = 0; mask < 4; ++mask) {
                    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(before->size()) + " -> " +
                                 std::to_string(after->size()) + ", numbers " + std::to_string(mask));
                    Behind b;
                    b.text.value().assign(TvxString(*before));
                    b.text.mark(true);
                    // The extreme values show that a number keeps its full range, with no bit
                    // given up for a flag. They are written whatever the mask says, so a number
                    // that is not set must keep its value as well.
                    b.first.value() = INT_MIN;
                    b.second.value() = INT_MAX;
                    b.first.mark(mask & 1);
                    b.second.mark(mask & 2);
                    c.step(b, *after);
                    EXPECT_EQ(b.text.isSet(), c.textSet);
                    TvxString text;
                    b.text.value().copyTo(text);
                    EXPECT_EQ(text, TvxString(c.textSet ? *after : u""));
                    EXPECT_EQ(b.first.isSet(), (mask & 1) != 0);
                    EXPECT_EQ(b.second.isSet(), (mask & 2) != 0);
                    EXPECT_EQ(int(b.first.value()), INT_MIN);
                    // Resetting the first number clears its flag and its value only. The second
                    // number keeps both, and the text's own flag stays as the step left it.
                    b.first.reset();
                    EXPECT_FALSE(b.first.isSet());
                    EXPECT_EQ(int(b.first.value()), 0);
                    EXPECT_EQ(b.second.isSet(), (mask & 2) != 0);
                    EXPECT_EQ(int(b.second.value()), INT_MAX);
                    EXPECT_EQ(b.text.isSet(), c.textSet);
                }
}
