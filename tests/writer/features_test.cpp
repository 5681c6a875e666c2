// The design features the writer puts on a part node, through operation 2 with PMI on
// and read back from the JT file: welds, joins, holes, threads and datums with their
// properties and face references, groups, labels and polylines, references by
// location text and the JT ids of converted objects.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WriteFixture.h"

namespace {

using namespace writetest;

// Builds small PLMXML documents as text, writes them to JT files and checks the features found on
// the nodes read back. The text goes to a scratch directory, is loaded as a document, and the
// chosen object, or the whole document, is written next to it. The error lines of the write are
// kept beside the tree, so a test can compare both. The loaded document stays in the fixture after
// the write, which lets a test look at the ids the writer left in it. The test bodies read the
// features through small helpers that turn references into short texts.
class WriteFeatures : public WriteDocuments {
protected:
    void SetUp() override
    {
        WriteDocuments::SetUp();
        configuration_.Set("adapters/JT/general/PMIOption", "TRUE");
        // Lengths in the documents are therefore read back a thousand times larger, such as 0.002
        // as 2. Values from property groups and angles come back as they were written.
        configuration_.Set("adapters/JT/export/Units", "MILLIMETERS");
    }

    // Writes the part "p" of a document whose feature descriptions of p hold features
    // (more holds further elements of the product definition) and reads it back.
    TvxEntityPtr<TvxHierarchy> WritePart(const std::string& name, const std::string& features,
                                         const std::string& more = "")
    {
        // The further elements stand before the feature descriptions of p. A description passed in
        // more thus precedes this one in document order, which the test of groups relies on.
        return WriteRoot(name,
                         Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\">"
                             "<ProductRevisionView id=\"p\" name=\"P\" type=\"solid\"/></InstanceGraph>" +
                             more + "<FeatureDescriptions id=\"fd\" ownerRef=\"#p\">" + features +
                             "</FeatureDescriptions></ProductDef>"),
                         "p");
    }

    // Writes the object of the id (the document for an empty one) and reads it back.
    TvxEntityPtr<TvxHierarchy> WriteRoot(const std::string& name, const std::string& xml, const char* rootId)
    {
        // The name picks the directory, so each case of a table needs a name of its own that also
        // works as a path.
        fs::path dir = testsupport::ScratchDir(name);
        fs::create_directories(dir);
        std::ofstream(dir / "in.plmxml") << xml;
        norix60::Document* d = nullptr;
        norix_api::Result load = norix60::Document::Load(norix_api::String((dir / "in.plmxml").string()), &d);
        // The fixture takes over the loaded document, replacing that of an earlier write; it must
        // outlive this call for tests that look up objects afterwards.
        document_.reset(d);
        EXPECT_TRUE(load.Ok() && d) << ErrorLines(load);
        // An empty handle stops the caller at its own assertion on the root.
        if (!d) return {};
        // Errors of the write do not end the function: a feature can report one and still leave a
        // file to read, and several tests check just that.
        errors_ = ErrorLines(WriteObject(*rootId ? d->ResolveId(rootId) : d, dir / "out.jt"));
        TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
        EXPECT_TRUE(root) << name;
        return root;
    }

    std::string errors_;
};

// A null node gives an empty list, and an entry the node fails to hand out is left out, so a size
// check catches both. The pointers are plain ones; the callers keep the root handle while they use
// them.
std::vector<TvxFeature*> Features(TvxHierarchy* node)
{
    std::vector<TvxFeature*> out;
    for (int i = 0; node && i < node->numFeatures(); ++i) {
        TvxFeature* f = nullptr;
        if (node->getFeature(i, f)) out.push_back(f);
    }
    return out;
}

// The associated geometry of a feature as "id/type/path" items.
std::string Associated(TvxFeature* f)
{
    // Items keep the order of the feature and are parted by one space. Face 17 and then edge 4 of
    // the part itself read "17/49/ 4/48/", with nothing after the last slash because their path is
    // empty.
    std::string out;
    for (int i = 0; i < f->numAssociatedGeometry(); ++i) {
        int id = 0, type = 0;
        TvxString path;
        f->getAssociatedGeometry(i, id, type, path);
        out += (out.empty() ? "" : " ") + std::to_string(id) + "/" + std::to_string(type) + "/" + Text(path);
    }
    return out;
}

int SubType(TvxFeature* f)
{
    // Stays -1 when the getter writes nothing, so a missing subtype cannot look like a valid one.
    int s = -1;
    f->getSubType(s);
    return s;
}

// With an id, the reference can itself be the target of a locator, as "#toFace" is in the hole
// test. The location stands in double quotes, so it may hold single quotes but no double ones.
std::string GdeRef(const std::string& type, const std::string& location, const std::string& id = "")
{
    return "<GDEReference" + (id.empty() ? "" : " id=\"" + id + "\"") + " type=\"" + type +
           "\"><LocatorRef locationRef=\"" + location + "\"/></GDEReference>";
}

// Read back as type 49, while the edge below is read back as type 48.
const std::string kFace17 = "type[@name='face']/face[@ID='17']";
const std::string kEdge4 = "type[@name='edge']/edge[@ID='4']";

}  // namespace

// Each row is written as the only feature of a part, next to the same shared geometry, and checked
// for its class, subtype, error lines and properties. A row that expects no error fails on any,
// since the text is compared whole.
TEST_F(WriteFeatures, EachFeatureKindIsWrittenWithItsProperties)
{
    // Only the second strip of the bead has a fill colour. The prism has fewer sides than the
    // writer accepts, and the two sections use the same plane geometry, so only their kind tells
    // them apart.
    const std::string more =
        "<ConstructionGeometry id=\"bead\">"
        "<PolyTriangle type=\"strip\" points=\"0 0 0 0.001 0 0 0 0.001 0\"/>"
        "<PolyTriangle type=\"strip\" fillColour=\"1 0.5 0\" points=\"0 0 0.001 0.001 0 0.001 0 0.001 0.001\"/>"
        "</ConstructionGeometry>"
        "<ConstructionGeometry id=\"shapes\"><Cone id=\"cone\" radius=\"0.005\" halfAngle=\"0.7853981633974483\"/>"
        "<Prism id=\"prism\" radius=\"0.001\" sides=\"2\" endV=\"0.004\"/>"
        "<Cylinder id=\"cyl\" radius=\"0.002\" endV=\"0.006\"/></ConstructionGeometry>"
        "<ConstructionGeometry id=\"planes\"><Plane origin=\"0.001 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/>"
        "</ConstructionGeometry>"
        "<Section id=\"single\" name=\"Cut\" geometryType=\"singlePlane\" geometryRef=\"#planes\"/>"
        "<Section id=\"box\" name=\"Box\" geometryType=\"box\" geometryRef=\"#planes\"/>";
    // A shift of 0.1 along x, which comes back as 100 in element 12 of the matrix.
    const std::string translation = "<Transform>" + Translation(0.1, 0, 0) + "</Transform>";
    struct Case {
        const char* name;
        std::string xml;
        int type;     // toolkit class; 0 for no feature
        int subType;  // -1 not checked
        std::function<void(TvxFeature*)> check;
        std::string errors = "";
    };
    // The element decides the toolkit class, not the subtype: a discrete join whose subtype says
    // ResistanceWeld still becomes 257, while the resistance weld element becomes 258. Rows with a
    // subtype of -1 leave it open or check it themselves.
    const std::vector<Case> cases = {
        {"fillet arc weld", "<ArcWeldDesignFeature subType=\"FilletWeld\" beadRadius=\"0.002\" length=\"0.01\" "
                            "grooveType=\"vGroove\" jointType=\"tee\" contour=\"convex\" continuous=\"true\" "
                            "weldProcess=\"MIG\"><GDEReference type=\"implementation\" targetRef=\"#bead\"/>" +
                                GdeRef("associated", kFace17) + "</ArcWeldDesignFeature>",
         255, 5,
         [](TvxFeature* f) {
             auto* w = static_cast<TvxArcWeldFeature*>(f);
             double radius = 0, length = 0;
             // Beginning at -1 shows up a property that was never written, as 0 could be a real
             // value.
             int groove = -1, joint = -1, contour = -1, continuous = -1;
             w->getBeadRadius(radius);
             w->getLength(length);
             w->getGrooveType(groove);
             w->getJointType(joint);
             w->getContour(contour);
             w->getContinuous(continuous);
             EXPECT_DOUBLE_EQ(radius, 2);
             EXPECT_DOUBLE_EQ(length, 10);
             // In turn: vGroove is 1, tee is 4, convex is 2 and true is 1.
             EXPECT_EQ(std::vector<int>({groove, joint, contour, continuous}), std::vector<int>({1, 4, 2, 1}));
             TvxString process;
             w->getWeldProcess(process);
             EXPECT_EQ(Text(process), "MIG");
             // The strips of the bead, each in the one fill colour found, in millimetres.
             TvxTriStripSet* bead = w->getLightweightRepresentation();
             // A failed assertion leaves only this lambda; the loop then goes on with the next
             // row.
             ASSERT_TRUE(bead);
             ASSERT_EQ(bead->numPrimitives(), 2);
             float *v = nullptr, *n = nullptr, *c = nullptr, *t = nullptr;
             int nv = 0, nn = 0, nc = 0, nt = 0;
             bead->getPrimitive(0, v, nv, n, nn, c, nc, t, nt);
             // One colour of three floats for the whole strip. This first strip names none itself
             // and takes the orange of the second.
             ASSERT_EQ(nc, 3);
             EXPECT_EQ(std::vector<float>(c, c + 3), std::vector<float>({1, 0.5f, 0}));
             // The x of the second vertex: 0.001 becomes 1.
             EXPECT_FLOAT_EQ(v[3], 1.0f);
             for (float* p : {v, n, c, t}) TvxEntityFactory::deleteMemory(p);
             // The reference to the bead has been used up for the shape, so only the face is
             // listed.
             EXPECT_EQ(Associated(f), "17/49/");
         }},
        {"arc weld of an unknown subtype, length from its property group",
         "<ArcWeldDesignFeature subType=\"DiscreteJoin\" length=\"0.01\"><PropertyGroup><LengthProperty>"
         "<ValueWithUnit value=\"12.5\"/></LengthProperty></PropertyGroup></ArcWeldDesignFeature>",
         255, -1,
         [](TvxFeature* f) {
             double length = 0;
             static_cast<TvxArcWeldFeature*>(f)->getLength(length);
             // The property group wins over the length attribute, and its 12.5 is not scaled; the
             // attribute's 0.01 would have given 10.
             EXPECT_DOUBLE_EQ(length, 12.5);
             EXPECT_NE(SubType(f), 5);
         }},
        {"adhesive bead", "<ContinuousJoinDesignFeature subType=\"AdhesiveBead\"><PropertyGroup><Volume>"
                          "<ValueWithUnit value=\"3.5\"/></Volume></PropertyGroup></ContinuousJoinDesignFeature>",
         254, 3,
         [](TvxFeature* f) {
             double volume = 0;
             static_cast<TvxContinuousJoinFeature*>(f)->getVolume(volume);
             // Unscaled as well, like other values with a unit from a property group.
             EXPECT_DOUBLE_EQ(volume, 3.5);
         }},
        {"rivet on a cone",
         "<DiscreteJoinDesignFeature subType=\"Rivet\" numberOfSheetsJoined=\"2\">" + translation +
             "<GDEReference type=\"implementation\" targetRef=\"#cone\"/></DiscreteJoinDesignFeature>",
         257, 16,
         [](TvxFeature* f) {
             auto* j = static_cast<TvxDiscreteJoinFeature*>(f);
             int shape = -1;
             double radius = 0, height = 0;
             unsigned sides = 0, sheets = 0;
             ASSERT_TRUE(j->getWeldSymbol(shape, radius, height, sides));
             EXPECT_EQ(shape, 2);
             EXPECT_DOUBLE_EQ(radius, 5);
             // The height follows from the half angle: 5 / tan(45 degrees) = 5. The angle in the
             // document is a rounded number, hence the tolerance.
             EXPECT_NEAR(height, 5, 1e-9);
             // A cone has no sides of its own; the symbol still holds 3.
             EXPECT_EQ(sides, 3u);
             j->getNumberOfSheetsJoined(sheets);
             EXPECT_EQ(sheets, 2u);
             double e[16];
             ASSERT_TRUE(j->getTransform(e));
             EXPECT_DOUBLE_EQ(e[12], 100);
             // Only the shift is converted to millimetres; the rotation part stays at 1.
             EXPECT_DOUBLE_EQ(e[0], 1);
         }},
        {"discrete join on a two-sided prism then a cylinder: the last symbol wins",
         "<DiscreteJoinDesignFeature><GDEReference type=\"implementation\" targetRef=\"#prism\"/>"
         "<GDEReference type=\"implementation\" targetRef=\"#cyl\"/></DiscreteJoinDesignFeature>",
         257, -1,
         [](TvxFeature* f) {
             int shape = -1;
             double radius = 0, height = 0;
             unsigned sides = 0;
             static_cast<TvxDiscreteJoinFeature*>(f)->getWeldSymbol(shape, radius, height, sides);
             // The cylinder's shape, with its radius 0.002 and height 0.006 scaled. The prism's
             // symbol is replaced, yet its complaint about the number of sides is still reported.
             EXPECT_EQ(shape, 1);
             EXPECT_DOUBLE_EQ(radius, 2);
             EXPECT_DOUBLE_EQ(height, 6);
         },
         "1/2 Minimum Number of Sides for Prism is 3 ignored lesser value and 3 is used.\n"},
        {"resistance weld", "<ResistanceWeldDesignFeature subType=\"ResistanceWeld\" weldForce=\"2.5\" weldClass=\"A\" "
                            "numberOfJoinsInGroup=\"4\" tolerance=\"3\"/>",
         258, 19,
         [](TvxFeature* f) {
             auto* w = static_cast<TvxResistanceWeldFeature*>(f);
             double force = 0;
             unsigned joins = 0, tolerance = 0;
             TvxString weldClass;
             w->getWeldForce(force);
             w->getNumberOfJoinsInGroup(joins);
             w->getTolerance(tolerance);
             w->getWeldClass(weldClass);
             // The force keeps its number, as it is no length.
             EXPECT_DOUBLE_EQ(force, 2.5);
             EXPECT_EQ(joins, 4u);
             EXPECT_EQ(tolerance, 3u);
             EXPECT_EQ(Text(weldClass), "A");
         }},
        {"discrete join named a resistance weld", "<DiscreteJoinDesignFeature subType=\"ResistanceWeld\"/>", 257, -1,
         nullptr},
        {"adhesive fill", "<AdhesiveFillDesignFeature><PropertyGroup><LengthProperty><ValueWithUnit value=\"7\"/>"
                          "</LengthProperty><MaterialThickness><ValueWithUnit value=\"0.3\"/></MaterialThickness>"
                          "</PropertyGroup></AdhesiveFillDesignFeature>",
         260, 21,
         [](TvxFeature* f) {
             double length = 0, thickness = 0;
             static_cast<TvxAdhesiveFillFeature*>(f)->getLength(length);
             static_cast<TvxAdhesiveFillFeature*>(f)->getThickness(thickness);
             // Both come from the property group and are not scaled.
             EXPECT_DOUBLE_EQ(length, 7);
             EXPECT_DOUBLE_EQ(thickness, 0.3);
         }},
        {"surface weld", "<SurfaceWeldDesignFeature surfacingType=\"cladding\" weldProcess=\"Laser\"/>", 261, 22,
         [](TvxFeature* f) {
             int surfacing = -1;
             static_cast<TvxSurfaceWeldFeature*>(f)->getSurfacingType(surfacing);
             // The number for cladding.
             EXPECT_EQ(surfacing, 2);
         }},
        {"plain surface add", "<SurfaceAddDesignFeature/>", 0, -1, nullptr},
        {"datum with a section of one plane",
         "<DatumDesignFeature subType=\"PinDatum\" controlDirections=\"1 0 2\" derived=\"true\" "
         "sectionRef=\"#single\">" +
             translation + "</DatumDesignFeature>",
         256, 9,
         [](TvxFeature* f) {
             auto* d = static_cast<TvxDatumFeature*>(f);
             int x = -1, y = -1, z = -1;
             d->getControlDirections(x, y, z);
             // The third direction is 2 in the document and arrives as 0; the first two pass
             // unchanged.
             EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({1, 0, 0}));
             TvxString name;
             double o[3], xa[3], za[3];
             // The plane's origin is scaled, from 0.001 to 1, while its axes stay unit vectors.
             ASSERT_TRUE(d->getSectionPlane(name, o, xa, za));
             EXPECT_EQ(Text(name), "Cut");
             EXPECT_DOUBLE_EQ(o[0], 1);
             EXPECT_DOUBLE_EQ(za[2], 1);
         }},
        {"measurement-locator datum with a box section",
         "<DatumDesignFeature subType=\"MeasurementLocator\" sectionRef=\"#box\">" + translation +
             "</DatumDesignFeature>",
         256, -1,
         [](TvxFeature* f) {
             auto* d = static_cast<TvxDatumFeature*>(f);
             // This subtype name is not carried over as 11, although the datum itself is written.
             EXPECT_NE(SubType(f), 11);
             TvxString name;
             double o[3], xa[3], za[3], e[16];
             // A box section gives no section plane, though it refers to the same geometry as the
             // single-plane one. The transform is kept regardless.
             EXPECT_FALSE(d->getSectionPlane(name, o, xa, za));
             ASSERT_TRUE(d->getTransform(e));
             EXPECT_DOUBLE_EQ(e[12], 100);
         }},
    };
    for (const Case& c : cases) {
        TvxEntityPtr<TvxHierarchy> root = WritePart(c.name, c.xml, more);
        ASSERT_TRUE(root) << c.name;
        EXPECT_EQ(errors_, c.errors) << c.name;
        std::vector<TvxFeature*> features = Features(root.get());
        // The element is read without an error but must leave nothing on the node.
        if (c.type == 0) {
            EXPECT_TRUE(features.empty()) << c.name;
            continue;
        }
        // Fatal, because the lines below take the first element.
        ASSERT_EQ(features.size(), 1u) << c.name;
        EXPECT_TRUE(features[0]->isOfType(c.type)) << c.name << ": " << features[0]->typeID();
        if (c.subType >= 0) {
            EXPECT_EQ(SubType(features[0]), c.subType) << c.name;
        }
        if (c.check) {
            // Adds the name of the row to failures inside the check, which has no access to it.
            SCOPED_TRACE(c.name);
            c.check(features[0]);
        }
    }
}

// A face reached through a locator moves from the feature's own list to the hole element or thread
// that names it. One document holds a hole with three elements and a threaded feature, so both
// paths are checked, with an edge and a surplus start face as the cases that stay.
TEST_F(WriteFeatures, HoleElementsAndThreadsTakeTheirFacesOutOfTheAssociatedGeometry)
{
    // The ids toFace and toEdge exist for the locators of the counterbore and the countersink. The
    // sequence references name the hole's elements in the same order in which they stand in the
    // text.
    TvxEntityPtr<TvxHierarchy> root = WritePart(
        "holes",
        "<HoleFeature id=\"h\" orientation=\"coaxial\" direction=\"0 0 1\" sequenceRefs=\"#hc #cb #cs\">" +
            GdeRef("associated", kFace17, "toFace") + GdeRef("associated", kEdge4, "toEdge") +
            "<HolePosition position=\"0.001 0.002 0\"/>"
            "<HoleComponent id=\"hc\" extent=\"fromTo\" diameter=\"0.004\">"
            "<Thread pitch=\"0.0015\" taperAngle=\"0.1\" extendStart=\"false\"/></HoleComponent>"
            "<CounterBore id=\"cb\" diameter=\"0.01\" length=\"0.002\"><LocatorRef locationRef=\"#toFace\"/>"
            "<Thread extendStart=\"true\" extent=\"toExtent\"/></CounterBore>"
            "<CounterSink id=\"cs\" angle=\"1.2\"><LocatorRef locationRef=\"#toEdge\"/></CounterSink></HoleFeature>"
            "<ThreadedFeature id=\"t\" setting=\"taperedPipe\" inside=\"true\">" +
            GdeRef("start", "type[@name='face']/face[@ID='21']") +
            GdeRef("start", "type[@name='face']/face[@ID='22']") +
            GdeRef("associated", "type[@name='face']/face[@ID='23']", "side") +
            "<LocatorRef locationRef=\"#side\"/></ThreadedFeature>");
    ASSERT_TRUE(root);
    EXPECT_EQ(errors_, "");
    std::vector<TvxFeature*> features = Features(root.get());
    // In document order: the hole, then the threaded feature.
    ASSERT_EQ(features.size(), 2u);

    ASSERT_TRUE(features[0]->isOfType(TvxHoleFeature::classTypeID()));
    auto* hole = static_cast<TvxHoleFeature*>(features[0]);
    int orientation = 0;
    hole->getOrientation(orientation);
    // The number for coaxial.
    EXPECT_EQ(orientation, 3);
    ASSERT_EQ(hole->numHolePositions(), 1);
    double x = 0, y = 0, z = 0;
    hole->getHolePosition(0)->getPosition(x, y, z);
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({1, 2, 0}));
    ASSERT_EQ(hole->numHoleElements(), 3);
    // The casts are checked by the type assertion below before anything is read through them.
    auto* component = static_cast<TvxHoleComponent*>(hole->getHoleElement(0));
    auto* bore = static_cast<TvxCounterBore*>(hole->getHoleElement(1));
    auto* sink = static_cast<TvxCounterSink*>(hole->getHoleElement(2));
    ASSERT_TRUE(component->isOfType(TvxHoleComponent::classTypeID()) && bore->isOfType(TvxCounterBore::classTypeID()) &&
                sink->isOfType(TvxCounterSink::classTypeID()));
    int extent = 0;
    double diameter = 0;
    component->getExtent(extent);
    component->getDiameter(diameter);
    // The number for fromTo; the counterbore's thread below has toExtent, which is 2.
    EXPECT_EQ(extent, 3);
    EXPECT_DOUBLE_EQ(diameter, 4);
    ASSERT_EQ(component->numThreads(), 1);
    TvxThread* thread = component->getThread(0);
    double pitch = 0, taper = 0;
    thread->getPitch(pitch);
    thread->getTaperAngle(taper);
    // The pitch is a length and is scaled from 0.0015; the taper angle is not.
    EXPECT_DOUBLE_EQ(pitch, 1.5);
    EXPECT_DOUBLE_EQ(taper, 0.1);
    // A false value is not stored at all, whereas the true one of the counterbore's thread is read
    // back as 1.
    EXPECT_FALSE(thread->hasExtendStart());
    ASSERT_TRUE(bore->getThread());
    int extendStart = 0, threadExtent = 0;
    bore->getThread()->getExtendStart(extendStart);
    bore->getThread()->getExtent(threadExtent);
    EXPECT_EQ(extendStart, 1);
    EXPECT_EQ(threadExtent, 2);
    // The counterbore's locator leads to a face: the bore has it and the feature no
    // longer lists it. The countersink's leads to an edge, which stays listed.
    ASSERT_EQ(bore->numFaces(), 1);
    int face = 0;
    TvxString path;
    bore->getFace(0, face, path);
    EXPECT_EQ(face, 17);
    // Its locator was followed, but an edge is not taken as a face.
    EXPECT_EQ(sink->numFaces(), 0);
    EXPECT_EQ(Associated(hole), "4/48/");

    ASSERT_TRUE(features[1]->isOfType(TvxThreadedFeature::classTypeID()));
    auto* threaded = static_cast<TvxThreadedFeature*>(features[1]);
    int setting = 0, inside = 0, start = 0, startType = 0;
    threaded->getSetting(setting);
    threaded->getInside(inside);
    // The number for taperedPipe.
    EXPECT_EQ(setting, 3);
    EXPECT_EQ(inside, 1);
    // The first of the two start references becomes the start, here face 21.
    ASSERT_TRUE(threaded->getStart(start, startType, path));
    EXPECT_EQ(start, 21);
    // Face 23 arrives through the feature's own locator to "side", and so is missing from the
    // associated geometry below.
    ASSERT_EQ(threaded->numFaces(), 1);
    threaded->getFace(0, face, path);
    EXPECT_EQ(face, 23);
    // The second start reference stays associated geometry.
    EXPECT_EQ(Associated(threaded), "22/49/");
}

// The same join is written once inside a group and once directly on the part, and one loop checks
// both. Being in a group must change nothing about the feature's own identity, properties or
// attributes.
TEST_F(WriteFeatures, GroupsIdentityPropertiesAndGeneralAttributes)
{
    // The three user data blocks differ in type, and that decides their fate: SubType is dropped,
    // Hidden_Metadata is kept but hidden, and the one without a type is kept and visible.
    const std::string join =
        "<ContinuousJoinDesignFeature name=\"Seam\" description=\"along the flange\" revision=\"B\" "
        "designFeatureId=\"DF-9\" propertyRefs=\"#layer\">"
        "<ApplicationRef application=\"Other\" label=\"id=5\"/>"
        "<UserData type=\"SubType\"><UserValue title=\"kind\" value=\"x\"/></UserData>"
        "<UserData type=\"Hidden_Metadata\"><UserValue title=\"secret\" value=\"s\"/></UserData>"
        "<UserData><UserValue title=\"open\" value=\"o\"/></UserData>"
        "<GeneralAttribute name=\"Grade\" value=\"high\" category=\"quality\" dimensionality=\"length\" "
        "type=\"list\" editable=\"true\"><UserList type=\"real\"><UserListElement value=\"1\"/>"
        "<UserListElement value=\"2\"/><UserListElement value=\"3\"/></UserList></GeneralAttribute>"
        "<PropertyGroup><Suppression value=\"true\"/></PropertyGroup></ContinuousJoinDesignFeature>";
    // A description with an application reference is written as a group. The empty one holds just
    // a surface add, which gives no feature, and the last belongs to the instance graph instead of
    // the part.
    const std::string more = "<Layer id=\"layer\" value=\"12\"/>"
                             "<FeatureDescriptions id=\"grouped\" ownerRef=\"#p\" name=\"Welds\">"
                             "<ApplicationRef application=\"Morvane\" label=\"id=7\"/>" +
                             join +
                             "</FeatureDescriptions>"
                             "<FeatureDescriptions id=\"emptyGroup\" ownerRef=\"#p\">"
                             "<ApplicationRef application=\"Morvane\" label=\"id=8\"/><SurfaceAddDesignFeature/>"
                             "</FeatureDescriptions>"
                             "<FeatureDescriptions id=\"notMine\" ownerRef=\"#ig\">" +
                             join + "</FeatureDescriptions>";
    TvxEntityPtr<TvxHierarchy> root = WritePart("groups", join, more);
    ASSERT_TRUE(root);
    EXPECT_EQ(errors_, "");
    // The descriptions of the view in document order: the group of id 7 (the one of
    // id 8 holds nothing and is left out), then the plain feature; the description
    // owned by something else than a part view is not the view's.
    std::vector<TvxFeature*> features = Features(root.get());
    ASSERT_EQ(features.size(), 2u);
    ASSERT_TRUE(features[0]->isOfType(TvxFeatureGroup::classTypeID()));
    auto* group = static_cast<TvxFeatureGroup*>(features[0]);
    int id = 0;
    TvxString name;
    group->getId(id);
    group->getName(name);
    // Taken from the label "id=7" of the description.
    EXPECT_EQ(id, 7);
    EXPECT_EQ(Text(name), "Welds");
    ASSERT_EQ(group->numFeatures(), 1);

    for (TvxFeature* f : {static_cast<TvxFeature*>(group->getFeature(0)), features[1]}) {
        ASSERT_TRUE(f && f->isOfType(TvxContinuousJoinFeature::classTypeID()));
        TvxString text;
        f->getId(id);
        // The id comes from the label even though the reference names another application.
        EXPECT_EQ(id, 5);
        f->getRevision(text);
        EXPECT_EQ(Text(text), "B");
        f->getStringId(text);
        EXPECT_EQ(Text(text), "DF-9");
        f->getDescription(text);
        EXPECT_EQ(Text(text), "along the flange");
        int suppressed = 0;
        f->getSuppressed(suppressed);
        EXPECT_EQ(suppressed, 1);
        std::string properties;
        for (int i = 0; i < f->numProperty(); ++i) {
            TvxString key, value;
            int hidden = 0;
            f->getProperty(i, key, value, hidden);
            properties += Text(key) + "=" + Text(value) + (hidden ? "(hidden) " : " ");
        }
        // The layer comes first, as a hidden property made from the object the feature refers to.
        // The user data follow in document order, without the SubType value "kind".
        EXPECT_EQ(properties, "LAYER=12(hidden) secret=s(hidden) open=o ");
        ASSERT_EQ(f->numGeneralAttributes(), 1);
        TvxString value, unit, category;
        int measure = -1, dataType = -1, editable = -1;
        f->getGeneralAttribute(0, name, value, unit, category, measure, dataType, editable);
        EXPECT_EQ(Text(name) + "," + Text(value) + "," + Text(category), "Grade,high,quality");
        // In turn: the dimensionality length is 0, the data type is 2, and editable is 1.
        EXPECT_EQ(std::vector<int>({measure, dataType, editable}), std::vector<int>({0, 2, 1}));
        ASSERT_EQ(f->numGeneralAttributeListValues(0), 3);
        // The list is counted from 0, so index 2 is the third element; its real number is handed
        // back as text.
        f->getGeneralAttributeListValue(0, 2, value);
        EXPECT_EQ(Text(value), "3");
    }
}

// Two joins refer to symbol instances: the first has a text and three curves, the second no text
// and two curves. Between them they cover the label, the polylines and the four messages for
// content that is passed over or replaced.
TEST_F(WriteFeatures, AnAttachedUserDefinedSymbolGivesTheLabelAndPolylines)
{
    // The argument x lands in the second coordinate of the origin, so the lines lie side by side.
    // The text in more has to close the opening tag itself, since only the end tag is added.
    auto line = [](const std::string& x, const std::string& more) {
        return "<Line origin=\"0 " + x + " 0\" direction=\"0.01 0 0\" startT=\"0\" endT=\"1\" " + more + "</Line>";
    };
    // The first display has a zero x axis and a curve the sampler cannot take in the middle; its
    // symbol has two texts and two text items. The second display has a line of width 3 beside one
    // without any width.
    const std::string more =
        "<LineWidth id=\"w3\" pixels=\"3\"/>"
        "<UserDefinedSymbol id=\"uds\"><Ann3DUserDefinedSymbolText><Ann3DText><Ann3DTextItem>WELD</Ann3DTextItem>"
        "<Ann3DTextItem>spare</Ann3DTextItem></Ann3DText></Ann3DUserDefinedSymbolText>"
        "<Ann3DUserDefinedSymbolText/></UserDefinedSymbol>"
        "<UserDefinedSymbolDisplay id=\"three\" textHeight=\"0.003\" parallelToScreen=\"true\">"
        "<Plane origin=\"0.001 0 0\" xAxis=\"0 0 0\" zAxis=\"0 0 2\"/><ConstructionGeometry>" +
        line("0", "colour=\"1 0 0 1\">") + "<PlaneCurve colour=\"0 1 0 1\"/>" + line("0.001", "colour=\"0 0 1 1\">") +
        "</ConstructionGeometry></UserDefinedSymbolDisplay>"
        "<UserDefinedSymbol id=\"blank\"/>"
        "<UserDefinedSymbolDisplay id=\"two\"><ConstructionGeometry>" +
        line("0", "colour=\"1 0 0 1\"><PropertyGroup><LineDisplay style=\"solid\" widthRef=\"#w3\"/></PropertyGroup>") +
        line("0.002", "colour=\"0 0 1 0.5\">") +
        "</ConstructionGeometry></UserDefinedSymbolDisplay>"
        "<Ann3DInstance id=\"i3\" instancedRef=\"#uds\" displayRef=\"#three\"/>"
        "<Ann3DInstance id=\"i2\" instancedRef=\"#blank\" displayRef=\"#two\"/>";
    TvxEntityPtr<TvxHierarchy> root =
        WritePart("symbols",
                  "<DiscreteJoinDesignFeature><GDEReference type=\"implementation\" targetRef=\"#i3\"/>"
                  "</DiscreteJoinDesignFeature><DiscreteJoinDesignFeature>"
                  "<GDEReference type=\"implementation\" targetRef=\"#i2\"/></DiscreteJoinDesignFeature>",
                  more);
    ASSERT_TRUE(root);
    // The order is part of the check: the messages about text and plane come before the one about
    // the curve.
    EXPECT_EQ(errors_, "1/2 Should not have more than 1 UDSText elements\n"
                       "1/2 Should not have more than 1 TextItems\n"
                       "1/2 Inapropriate Vector of Display Plane X Axis found.\n"
                       "6/2 Unsupported Curve type found for Feature processing.\n");
    std::vector<TvxFeature*> features = Features(root.get());
    ASSERT_EQ(features.size(), 2u);

    TvxString text;
    double origin[3], x[3], y[3], height = 0;
    int parallel = 0;
    ASSERT_TRUE(features[0]->getLabelParameters(text, origin, x, y, parallel, height));
    // The first text item is used and "spare" is dropped.
    EXPECT_EQ(Text(text), "WELD");
    EXPECT_EQ(std::vector<double>(origin, origin + 3), std::vector<double>({1, 0, 0}));
    // The zero axis is replaced by (1, 0, 0). The y axis is then z cross x: (0, 0, 2) x (1, 0, 0)
    // = (0, 2, 0), brought to length 1.
    EXPECT_EQ(std::vector<double>(x, x + 3), std::vector<double>({1, 0, 0}));
    EXPECT_EQ(std::vector<double>(y, y + 3), std::vector<double>({0, 1, 0}));
    EXPECT_EQ(parallel, 1);
    EXPECT_DOUBLE_EQ(height, 3);
    // The second symbol has no text, so there is no label, though the feature has polylines.
    EXPECT_FALSE(features[1]->getLabelParameters(text, origin, x, y, parallel, height));

    struct Polylines {
        std::vector<int> offsets, widths, styles;
        std::vector<float> colours;
        float lastX = 0;
    };
    // Copies the toolkit's arrays into vectors and frees them, so that the comparisons need no
    // clean-up.
    auto polylines = [](TvxFeature* f) {
        Polylines p;
        int count = 0, coordinates = 0, spec = 0;
        int *offsets = nullptr, *widths = nullptr, *styles = nullptr;
        float *points = nullptr, *colours = nullptr;
        EXPECT_TRUE(f->getPolylineData(count, offsets, coordinates, points, widths, styles, spec, colours));
        // The offsets number one more than the polylines: 0, 2, 4 are two lines of two points
        // each. Widths and styles thus have count - 1 entries, and colours four floats for each
        // line.
        p.offsets.assign(offsets, offsets + count);
        // A property that is not set comes as a null array and leaves its vector empty.
        if (widths) p.widths.assign(widths, widths + count - 1);
        if (styles) p.styles.assign(styles, styles + count - 1);
        if (colours) p.colours.assign(colours, colours + 4 * (count - 1));
        // The count is in single coordinates, so the last point begins three before the end: with
        // four points, at index 9.
        if (coordinates >= 3) p.lastX = points[coordinates - 3];
        for (void* m : {static_cast<void*>(offsets), static_cast<void*>(widths), static_cast<void*>(styles),
                        static_cast<void*>(points), static_cast<void*>(colours)})
            TvxEntityFactory::deleteMemory(m);
        return p;
    };
    // Three curves, one of a kind the sampler has no way for: two polylines, and
    // three colours for them are none.
    Polylines three = polylines(features[0]);
    // The curve in the middle adds no offset, so the two lines follow each other without a gap.
    EXPECT_EQ(three.offsets, std::vector<int>({0, 2, 4}));
    EXPECT_TRUE(three.colours.empty());
    EXPECT_TRUE(three.widths.empty() && three.styles.empty());
    EXPECT_FLOAT_EQ(three.lastX, 10.0f);
    // Two coloured lines, one of them wider: widths and colours, one per line; the
    // styles are all solid and go as none.
    Polylines two = polylines(features[1]);
    EXPECT_EQ(two.offsets, std::vector<int>({0, 2, 4}));
    // The line without a width gets 2 once its neighbour sets one.
    EXPECT_EQ(two.widths, std::vector<int>({3, 2}));
    EXPECT_TRUE(two.styles.empty());
    // Four numbers a line, the last being the opacity, which is kept at 0.5.
    EXPECT_EQ(two.colours, std::vector<float>({1, 0, 0, 1, 0, 0, 1, 0.5f}));
}

// An error in one polytriangle ends the making of the bead for good, while the references after it
// are still read. Each case places the bad geometry between good references to show both.
TEST_F(WriteFeatures, ABadPolytriangleStopsTheBeadButNotTheListOfReferences)
{
    // The first has a dimension of 2, the second a type other than strip, and the third is well
    // formed.
    const std::string more =
        "<ConstructionGeometry id=\"flat\"><PolyTriangle type=\"strip\" dimension=\"2\" points=\"0 0 1 0 0 1\"/>"
        "</ConstructionGeometry>"
        "<ConstructionGeometry id=\"fan\"><PolyTriangle type=\"fan\" points=\"0 0 0 1 0 0 0 1 0\"/>"
        "</ConstructionGeometry>"
        "<ConstructionGeometry id=\"good\"><PolyTriangle type=\"strip\" points=\"0 0 0 1 0 0 0 1 0\"/>"
        "</ConstructionGeometry>";
    struct Case {
        const char* bad;
        const char* error;
    };
    for (const Case& c : {Case{"flat", "2/2 Unexpected Dimension of PolyTriangle\n"},
                          Case{"fan", "2/2 Unexpected Type of PolyTriangle\n"}}) {
        // The good bead comes after the bad one, so a writer that merely skipped the bad geometry
        // would still produce a bead. Faces stand on both sides of the bad reference, and an edge
        // after the good one.
        TvxEntityPtr<TvxHierarchy> root = WritePart(
            c.bad,
            "<ArcWeldDesignFeature beadRadius=\"0.001\">" + GdeRef("associated", kFace17) +
                "<GDEReference type=\"implementation\" targetRef=\"#" + c.bad + "\"/>" +
                GdeRef("associated", "type[@name='face']/face[@ID='18']") +
                "<GDEReference type=\"implementation\" targetRef=\"#good\"/>" + GdeRef("attached", kEdge4) +
                "</ArcWeldDesignFeature>",
            more);
        ASSERT_TRUE(root) << c.bad;
        // A single line: the good bead that follows adds no message of its own.
        EXPECT_EQ(errors_, c.error);
        std::vector<TvxFeature*> features = Features(root.get());
        ASSERT_EQ(features.size(), 1u) << c.bad;
        auto* weld = static_cast<TvxArcWeldFeature*>(features[0]);
        EXPECT_FALSE(weld->getLightweightRepresentation()) << c.bad;
        double radius = 0;
        // The weld's own properties are written despite the error in its shape.
        weld->getBeadRadius(radius);
        EXPECT_DOUBLE_EQ(radius, 1) << c.bad;
        // Nothing before or after the bad reference is lost, and the attached edge is listed along
        // with the associated faces.
        EXPECT_EQ(Associated(weld), "17/49/ 18/49/ 4/48/") << c.bad;
    }
}

// One feature on part C holds a long list of references, so that ids are handed out in a known
// order over a single write. Each row gives one location and the item expected for it; a last
// reference to the whole part B is checked apart, as its id is known only after reading.
TEST_F(WriteFeatures, ReferencesByLocationTextAndByObjectWithTheirJtIds)
{
    struct Case {
        std::string location;
        std::string associated;
    };
    // The type number comes from the last step: edge 8 under wire gives 52, and an unknown kind
    // gives 99. A missing id, or one without the @ sign, gives -1. For objects, pt1 is given 1 and
    // pt2 keeps the 7 of its label, while pt3 takes the 12 from its version. The next new id, for
    // pt4, is then 2: ids already present do not move the count on, and neither does the group,
    // which gets 0.
    const std::vector<Case> cases = {
        {kFace17, "17/49/"},
        {"type[@name='wire']/edge[@XT_ENTITY_ID='8']", "8/52/"},
        {"type[@name='solid']", "-1/5001/"},
        {"type[@name='face']", "-1/-1/"},
        {"foo[@ID='3']", "3/99/"},
        {"type[@name='face']/face[ID='5']", "-1/-1/"},
        {"HierarchyID[@ID='4']/face[@ID='9']", "9/49/"},
        {"id=ext/NGID-doc/type[@name='face']/face[@ID='2']", "2/49/NG1:"},
        {"#pt1", "1/29/"},
        {"#pt2", "7/29/"},
        {"#pt3", "12/29/"},
        {"#grp", "0/100/"},
        {"#pt4", "2/29/"},
        {"#cut", "-1/-1/"},
    };
    std::string references, expected;
    for (const Case& c : cases) {
        // Both texts grow row by row, so the place of a row in the table decides its place in the
        // result.
        references += GdeRef("associated", c.location);
        expected += (expected.empty() ? "" : " ") + c.associated;
    }
    const std::string xml = Doc(
        "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"a\">"
        "<ProductRevisionView id=\"a\" name=\"A\" type=\"assembly\" instanceRefs=\"ib ic\"/>"
        "<Instance id=\"ib\" partRef=\"#b\"/><Instance id=\"ic\" partRef=\"#c\"/>"
        "<ProductRevisionView id=\"b\" name=\"B\" type=\"solid\"/>"
        "<ProductRevisionView id=\"c\" name=\"C\" type=\"solid\"/></InstanceGraph>"
        "<ExternalReference id=\"ext\" ngid=\"NG1:\"/>"
        "<ConstructionGeometry><Point id=\"pt1\"/><Point id=\"pt2\"><ApplicationRef application=\"Other\" "
        "label=\"id=7\"/></Point><Point id=\"pt3\"><ApplicationRef label=\"id\" version=\"12\"/></Point>"
        "<Point id=\"pt4\"/></ConstructionGeometry>"
        "<GDEInstanceGroup id=\"grp\" subType=\"JTPMIContainer\"/><Section id=\"cut\"/>"
        "<FeatureDescriptions ownerRef=\"#c\"><ContinuousJoinDesignFeature>" +
        references + GdeRef("associated", "type[@name='JT']/part[@name='B']") +
        "</ContinuousJoinDesignFeature></FeatureDescriptions></ProductDef>");
    // The empty id writes the whole document, which is needed here because the path to B runs
    // through the assembly above both parts.
    TvxEntityPtr<TvxHierarchy> root = WriteRoot("locations", xml, "");
    ASSERT_TRUE(root && root->isOfType(TvxAssembly::classTypeID()));
    EXPECT_EQ(errors_, "");
    TvxHierarchy* b = Child(root.get(), 0);
    TvxHierarchy* c = Child(root.get(), 1);
    ASSERT_TRUE(b && c);
    std::vector<TvxFeature*> features = Features(c);
    ASSERT_EQ(features.size(), 1u);
    std::string associated = Associated(features[0]);
    // Longer, since the reference to B adds an item after those of the table; this also keeps the
    // substring below within the text.
    ASSERT_GT(associated.size(), expected.size());
    EXPECT_EQ(associated.substr(0, expected.size()), expected);

    // The whole node B, by its node id and the path from C's level down to it; B is
    // marked as holding no PMI.
    int bId = -1, id = 0, type = 0;
    b->getId(bId);
    EXPECT_GE(bId, 0);
    TvxString path;
    // The reference to B was written last, so it is the last one here.
    features[0]->getAssociatedGeometry(features[0]->numAssociatedGeometry() - 1, id, type, path);
    EXPECT_EQ(id, bId);
    // The type for a whole node, unlike the faces and edges above.
    EXPECT_EQ(type, 55);
    TvxReference reference;
    ASSERT_TRUE(reference.setPath(path));
    // A node id alone may not tell where the part is in the tree, so the path is followed from the
    // root and must end at the very node B.
    ASSERT_TRUE(reference.resolve(root.get()));
    EXPECT_EQ(reference.getLastLinkNode(), b);
    EXPECT_EQ(PropertyValue(b, "JT_PMI_CONTENT_HINT"), "none");
    // C holds the feature, so it must not carry B's "none"; the text with angle brackets is a
    // different value.
    EXPECT_EQ(PropertyValue(c, "JT_PMI_CONTENT_HINT"), "<none>");

    // The JT ids handed out are kept in the document, under this system's name; an
    // object that had one keeps it.
    auto labels = [this](const char* id) {
        std::string out;
        // The cast needs an object that can hold application references, as the points and the
        // group asked for here do.
        auto* o = static_cast<norix60::DescriptionObject*>(document_->ResolveId(id));
        for (norix60::ApplicationRef* a : o->GetApplicationRefs())
            out += a->GetApplication().ToUtf8() + ":" + a->GetLabel().ToUtf8() + " ";
        return out;
    };
    EXPECT_EQ(labels("pt1"), "Morvane:id=1 ");
    EXPECT_EQ(labels("pt2"), "Other:id=7 ");
    // The id 12 came from the version, so the reference is left as it was, without an application
    // name, and no second one is added.
    EXPECT_EQ(labels("pt3"), ":id ");
    EXPECT_EQ(labels("grp"), "Morvane:id=0 ");
    EXPECT_EQ(labels("pt4"), "Morvane:id=2 ");
}

// A feature error is reported, but the part keeps its node and the assembly its other
// parts: the written tree is whole.
TEST_F(WriteFeatures, AFeatureErrorKeepsTheNodeAndTheRestOfTheTree)
{
    // B has no features and stands before C, whose join uses a prism with two sides. The error
    // thus arises on the last part, after B has been handled.
    const std::string xml = Doc(
        "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"a\">"
        "<ProductRevisionView id=\"a\" name=\"A\" type=\"assembly\" instanceRefs=\"ib ic\"/>"
        "<Instance id=\"ib\" partRef=\"#b\"/><Instance id=\"ic\" partRef=\"#c\"/>"
        "<ProductRevisionView id=\"b\" name=\"B\" type=\"solid\"/>"
        "<ProductRevisionView id=\"c\" name=\"C\" type=\"solid\"/></InstanceGraph>"
        "<ConstructionGeometry><Prism id=\"prism\" radius=\"0.001\" sides=\"2\" endV=\"0.004\"/>"
        "</ConstructionGeometry>"
        "<FeatureDescriptions ownerRef=\"#c\"><DiscreteJoinDesignFeature>"
        "<GDEReference type=\"implementation\" targetRef=\"#prism\"/></DiscreteJoinDesignFeature>"
        "</FeatureDescriptions></ProductDef>");
    TvxEntityPtr<TvxHierarchy> root = WriteRoot("feature-error", xml, "");
    ASSERT_TRUE(root && root->isOfType(TvxAssembly::classTypeID()));
    // The error is about the prism alone; nothing is reported for the parts or the assembly.
    EXPECT_EQ(errors_, "1/2 Minimum Number of Sides for Prism is 3 ignored lesser value and 3 is used.\n");
    ASSERT_TRUE(Child(root.get(), 0) && Child(root.get(), 1));
    // The faulty feature is itself written, with the number of sides raised to 3, and not just its
    // node.
    EXPECT_EQ(Features(Child(root.get(), 1)).size(), 1u);
}
