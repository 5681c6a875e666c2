// Design features of JT parts read into PLM XML feature descriptions through the
// loaded adapter: each kind with its enumerations, lengths in metres, properties,
// references and display, and the features the reader does not convert.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "norix60/Model.h"
#include "support/Elements.h"
#include "support/JtFiles.h"
#include "support/JtTrees.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;
using norix_api::String;

// Builds small parts in memory, saves them to disk, reads them back through the adapter and
// compares a text dump of the resulting elements, character by character, with the expected text.
// The tests pass the fixture's Read a lambda that fills the part and a list of element classes to
// dump, and get one string back; the last test does these steps itself because it edits the file
// between saving and reading. Messages raised by a read are checked afterwards through the
// fixture's result_. Dumped attributes, order and indentation are all part of the comparison, so a
// new or moved element changes the expected text.
class ReadFeatures : public JtFixture {
protected:
    // The layer manager is reached through a static call and so outlives the fixture object;
    // clearing it here keeps layers met in one test out of the next. The base class still has to
    // do its own clean-up afterwards.
    void TearDown() override
    {
        TvxEntityFactory::getLayerManager()->clear();
        JtFixture::TearDown();
    }

    // A millimetre part with the features that add makes, read with features on; every
    // element of the classes named, as text.
    std::string Read(const std::function<void(TvxPart*)>& add, std::initializer_list<const char*> classes,
                     const std::vector<std::pair<const char*, const char*>>& options = {})
    {
        // The path is declared outside the inner block because it is the one thing that leaves it.
        // The part pointer goes out of scope before the file is read, so what gets compared has
        // come through the file and not from the objects in memory.
        std::string path;
        {
            TvxEntityPtr<TvxPart> part(Part("p", 2));
            add(part.get());
            path = SaveTree(part.get(), dir_, "part.jt");
        }
        // Starts from a fresh configuration on each call, because the table-driven tests call Read
        // several times and an option of one case, such as a layer mapping, would otherwise still
        // be set in the next.
        configuration_ = norix_api::Configuration();
        configuration_.Set("adapters/JT/general/Features", "TRUE");
        // The caller's options are set last, so they can also override the Features switch above.
        for (const auto& [key, value] : options) configuration_.Set(key, value);
        // The base class name is needed here: the Read of this class hides the one it inherits.
        norix60::Document* document = JtFixture::Read(path);
        // A failed read comes back as text with the message codes in it, so the caller's
        // comparison fails and shows the codes instead of following a null document.
        if (!document) return "no document: " + Codes();
        std::string out;
        // The dump follows the order of the class list first and the document's order second,
        // which is why the expected texts put units before shapes. An element is dumped if the
        // document or a FeatureDescriptions owns it directly; one nested deeper does not get an
        // entry of its own.
        for (const char* c : classes)
            for (norix_api::Object* o : document->GetElementsByClass(c))
                if (o->GetOwner() == document || o->GetOwner()->IsExactly(norix60::norixClassFeatureDescriptions))
                    out += DescribeElement(o);
        // The text is complete by now and holds no pointers into the document, so the document can
        // be dropped before the next read.
        DropDocument(adapter_.get(), document);
        return out;
    }
};

// Creates a feature of type T, gives it an id and adds it to the part. The caller goes on filling
// it through the returned pointer after it has been added, and does not delete it. The id shows up
// in the dump as the ApplicationRef label, so id 7 is expected as "label=id=7".
template <class T>
T* Make(TvxPart* part, int id)
{
    // The factory returns a more general pointer; the cast holds because the type id asked for is
    // T's own.
    auto* feature = static_cast<T*>(TvxEntityFactory::createFeature(T::classTypeID()));
    feature->setId(id);
    part->addFeature(feature);
    return feature;
}

// Fills a thread with the same values each time except the diameter. Extent code 2 is expected as
// toExtent, length 12 as 0.012 and pitch 1.25 as 0.00125, while the taper angle 1.5 is not scaled.
TvxThread* Thread(TvxThread* thread, double diameter)
{
    thread->setType("M8");
    thread->setExtent(2);
    thread->setLength(12);
    thread->setNominalDiameter(diameter);
    thread->setTaperAngle(1.5);
    thread->setPitch(1.25);
    // The three zeros are not treated alike in the expected text: extendStart appears as false,
    // but leftHanded and starts do not appear at all.
    thread->setLeftHanded(0);
    thread->setStarts(0);
    thread->setExtendStart(0);
    return thread;
}

}  // namespace

// One hole with a bore, a component and a sink, so that the order of the elements, their threads
// and their face references can be checked together. The ids 11 to 14 differ so that a face tied
// to the wrong element would show.
TEST_F(ReadFeatures, HolesWithTheirElementsThreadsAndFaces)
{
    std::string text = Read(
        [](TvxPart* part) {
            auto* hole = Make<TvxHoleFeature>(part, 7);
            hole->setName("H1");
            // Code 3 is expected as the orientation "coaxial".
            hole->setOrientation(3);
            hole->setDirection(0, 0, 1);
            // For a hole this flag leaves no trace in the expected text, unlike the datum further
            // down, where the same call brings a PropertyGroup with a Suppression.
            hole->setSuppressed(0);
            hole->setEditable(1);
            TvxHolePosition* position = hole->addHolePosition();
            position->setPosition(10, 0, 5);
            position->setDirection(0, 0, -1);
            TvxCounterBore* bore = hole->addCounterBore();
            bore->setDiameter(8);
            bore->setLength(2);
            bore->addFace(11, "");
            Thread(bore->addThread(), 8);
            TvxHoleComponent* component = hole->addHoleComponent();
            component->setDiameter(5);
            component->setLength(20);
            // Extent codes are turned into names here as well: 4 is expected as finite, where the
            // threads' 2 is toExtent.
            component->setExtent(4);
            component->setBlindHoleAngle(118);
            component->addFace(12, "");
            component->addFace(13, "");
            // Two threads with different diameters on one component show that both are kept and in
            // the order added: 0.005, then 0.006, both ahead of the face references.
            Thread(component->addThread(), 5);
            Thread(component->addThread(), 6);
            TvxCounterSink* sink = hole->addCounterSink();
            sink->setDiameter(10);
            sink->setLength(1);
            sink->setAngle(90);
            sink->addFace(14, "");
        },
        {"FeatureDescriptions"});
    // Lengths and positions in metres, directions and angles as they are; every element
    // listed in the hole's sequence, pointing at the hole's attached references to its
    // faces (made as each element is read).
    auto face = [](int id) {
        // The four-space indent matters: the reference is a child of the hole, while the
        // LocatorRef that points to it sits one level deeper, inside the bore, component or sink.
        return "    GDEReference type=attached\n      LocatorRef locationRef=#PLMXML(JT-doc/part[@name='p']/face[@ID='" +
               std::to_string(id) + "']) type=PLMXMLPointer\n";
    };
    // The diameter is passed as finished text because it is the one value that differs between the
    // three threads.
    auto thread = [](const char* diameter) {
        return std::string("      Thread extendStart=false extent=toExtent length=0.012 nominalDiameter=") + diameter +
               " pitch=0.00125 taperAngle=1.5 type=M8\n";
    };
    // The HolePosition is a child of the hole but is not named in sequenceRefs, which lists the
    // bore, the component and the sink. Each block of face references follows the element it
    // belongs to, so face 11 stands before the HoleComponent and faces 12 and 13 after it.
    EXPECT_EQ(text, "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
                    "  HoleFeature direction=0 0 1 editable=true name=H1 orientation=coaxial "
                    "sequenceRefs=->CounterBore,->HoleComponent,->CounterSink\n"
                    "    HolePosition direction=0 0 -1 position=0.01 0 0.005\n"
                    "    CounterBore diameter=0.008 length=0.002\n"
                    "      LocatorRef locationRef=->GDEReference\n" +
                        thread("0.008") + face(11) +
                        "    HoleComponent blindHoleAngle=118 diameter=0.005 extent=finite length=0.02\n"
                        "      LocatorRef locationRef=->GDEReference\n"
                        "      LocatorRef locationRef=->GDEReference\n" +
                        thread("0.005") + thread("0.006") + face(12) + face(13) +
                        "    CounterSink angle=90 diameter=0.01 length=0.001\n"
                        "      LocatorRef locationRef=->GDEReference\n" +
                        face(14) + "    ApplicationRef application=Morvane label=id=7\n");
}

// The same threaded feature is read twice with faces 21 and 22; the start is first one of them and
// then face 23. The two expected texts differ just in the extra reference of type start.
TEST_F(ReadFeatures, ThreadedFeaturesAndTheirStart)
{
    struct Case {
        const char* name;
        int startId;
        const char* start;  // the reference made for the start, if any
    };
    const Case cases[] = {
        // A start among the faces is not referenced twice.
        {"start among the faces", 21, ""},
        {"start of its own", 23,
         "    GDEReference type=start\n"
         "      LocatorRef locationRef=#PLMXML(JT-doc/part[@name='p']/face[@ID='23']) type=PLMXMLPointer\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = Read(
            [&](TvxPart* part) {
                auto* threaded = Make<TvxThreadedFeature>(part, 3);
                threaded->setPosition(1, 2, 3);
                threaded->setDirection(0, 1, 0);
                threaded->setInside(0);
                // Setting code 2 is expected as straightPipe.
                threaded->setSetting(2);
                threaded->setSuppressed(0);
                // This thread is filled by hand instead of through Thread() so that starts and
                // leftHanded are non-zero and do appear in the dump. The fields left unset here,
                // such as length and pitch, are absent from it.
                TvxThread* thread = threaded->addThread();
                thread->setStarts(2);
                thread->setLeftHanded(1);
                thread->setMethod("tap");
                // The value 3 is expected as true, so the flag is not limited to 0 and 1.
                thread->setExtendStart(3);
                // Faces added to the feature itself put their LocatorRef directly under the
                // feature, right after the GDEReference, and not inside an element as with the
                // hole.
                threaded->addFace(21, "");
                threaded->addFace(22, "");
                threaded->setStart(c.startId, 49, "");
            },
            {"FeatureDescriptions"});
        EXPECT_EQ(text,
                  "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
                  "  ThreadedFeature direction=0 1 0 inside=false position=0.001 0.002 0.003 sequenceRefs=->Thread "
                  "setting=straightPipe\n"
                  "    Thread extendStart=true leftHanded=true method=tap starts=2\n"
                  "    GDEReference type=attached\n"
                  "      LocatorRef locationRef=#PLMXML(JT-doc/part[@name='p']/face[@ID='21']) type=PLMXMLPointer\n"
                  "    LocatorRef locationRef=->GDEReference\n"
                  "    GDEReference type=attached\n"
                  "      LocatorRef locationRef=#PLMXML(JT-doc/part[@name='p']/face[@ID='22']) type=PLMXMLPointer\n"
                  "    LocatorRef locationRef=->GDEReference\n" +
                      std::string(c.start) + "    ApplicationRef application=Morvane label=id=3\n");
    }
}

// Asks for Section and ConstructionGeometry too, because the section plane becomes separate
// elements: the datum refers to the Section, which refers to the geometry holding the Plane.
TEST_F(ReadFeatures, DatumsWithTheirTransformAndSectionPlane)
{
    std::string text = Read(
        [](TvxPart* part) {
            auto* datum = Make<TvxDatumFeature>(part, 4);
            // A quarter turn about z plus a translation. The turn is not symmetric, so a
            // transposed matrix would print 0 -1 where 0 1 is expected. Of the sixteen numbers,
            // 10, 20 and 30 are scaled, to 0.01, 0.02 and 0.03; the rest stay as they are.
            double t[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
            datum->setTransform(t);
            datum->setControlDirections(1, 0, 1);
            datum->setDerived(1);
            // This datum has no measured property, so the PropertyGroup holds nothing but the
            // suppression and comes after the ApplicationRef. In the join and fill cases below,
            // the suppression goes last into the group that already holds the measures.
            datum->setSuppressed(0);
            datum->setRevision("B");
            datum->setStringId("D-1");
            // The origin is a position and is scaled to 0.001 0.002 0.003; the two axes are
            // directions and are not.
            const double origin[3] = {1, 2, 3}, x[3] = {1, 0, 0}, z[3] = {0, 0, 1};
            datum->setSectionPlane("S", origin, x, z);
        },
        {"FeatureDescriptions", "Section", "ConstructionGeometry"});
    // The toolkit's numbers column by column (as PLM XML lists a matrix too), the
    // translation in metres; controlled directions are the ones the toolkit marks with 0.
    EXPECT_EQ(text,
              "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
              "  DatumDesignFeature controlDirections=0 1 0 derived=true designFeatureId=D-1 revision=B "
              "sectionRef=->Section(S) subType=Datum\n"
              "    Transform \"0 1 0 0 -1 0 0 0 0 0 1 0 0.01 0.02 0.03 1\"\n"
              "    ApplicationRef application=Morvane label=id=4\n"
              "    PropertyGroup\n"
              "      Suppression determination=unknown value=false\n"
              "Section geometryRef=->ConstructionGeometry geometryType=singlePlane name=S\n"
              "ConstructionGeometry\n"
              "  Plane origin=0.001 0.002 0.003 xAxis=1 0 0 zAxis=0 0 1\n");
}

namespace {

// A tri-strip set of two strips of 4 and 5 vertices, coloured when asked.
TvxTriStripSet* WeldShape(bool coloured)
{
    // The same flag chooses the colour binding of the set and whether colour arrays are passed
    // below, so the two have to agree.
    TvxTriStripSet* set = TvxEntityFactory::createTriStripSet(0, coloured ? 1 : 0);
    std::vector<float> v, c;
    for (int i = 0; i < 5; ++i) {
        // Point i is (i, 2i, 1000), so each one is distinct and the scaling can be read off: point
        // 3 is expected as 0.003 0.006 1.
        v.insert(v.end(), {float(i), float(2 * i), 1000});
        c.insert(c.end(), {0.5f, 0.25f, float(i) / 4});
    }
    // The first strip takes the first four points. Its expected fillColour, 0.5 0.25 0, is that of
    // its first vertex; the others have a different blue, so taking another vertex would show.
    set->addPrimitive(v.data(), 4, nullptr, 0, coloured ? c.data() : nullptr, coloured ? 4 : 0, nullptr, 0, 1);
    set->addPrimitive(v.data(), 5, nullptr, 0, coloured ? c.data() + 3 : nullptr, coloured ? 5 : 0, nullptr, 0, 2);
    return set;
}

}  // namespace

// A table of features with the complete dump expected for each. Lengths are treated in two ways:
// those written as attributes are turned into metres, while those written as properties keep the
// part's number and refer to a unit.
TEST_F(ReadFeatures, WeldsJoinsAndSurfaceFeatures)
{
    // A part whose features have measured properties brings two units: one for the display
    // preferences, present in all these cases, and a Metre with a milli prefix for the lengths.
    // Cases without such properties therefore expect just the first.
    const std::string mmUnits =
        "Unit\n  GeneralUnitComponent name=millimeters\n"  // the view's display preferences
        "Unit\n  Metre prefix=milli\n";
    // The volume unit is the millimetre with exponent 3, so a volume of 3 stays 3 and is not
    // scaled.
    const std::string volumeUnit = "Unit\n  Metre exponent=3 prefix=milli\n";
    // Builds the expected text of one measured property; the value is given as it was set in the
    // part, so 12 remains 12.
    auto property = [](const char* kind, const char* value) {
        return std::string("      ") + kind + " determination=unknown\n        ValueWithUnit unitRef=->Unit value=" +
               value + "\n";
    };
    const std::string notSuppressed = "      Suppression determination=unknown value=false\n";
    struct Case {
        const char* name;
        std::function<void(TvxPart*)> add;
        std::string expected;
    };
    const Case cases[] = {
        {"continuous join: length and volume keep the part's units",
         [](TvxPart* part) {
             // Both measures are put into one PropertyGroup, length before volume, and the
             // suppression follows them.
             auto* join = Make<TvxContinuousJoinFeature>(part, 1);
             join->setLength(12);
             join->setVolume(3);
             join->setSuppressed(0);
         },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  ContinuousJoinDesignFeature subType=ContinuousJoin\n    PropertyGroup\n" +
             property("LengthProperty", "12") + property("Volume", "3") + notSuppressed +
             "    ApplicationRef application=Morvane label=id=1\n" + mmUnits + volumeUnit},
        {"arc weld: its enumerations, lengths in metres and its shape",
         [](TvxPart* part) {
             auto* weld = Make<TvxArcWeldFeature>(part, 2);
             // The codes are expected as names: contour 1 as flush, groove type 6 as flaredBevel
             // and joint type 4 as tee.
             weld->setContour(1);
             weld->setGrooveType(6);
             weld->setJointType(4);
             weld->setHasFillet(1);
             // Flags set to 0 on the weld, this one and staggered, are missing from the expected
             // text, while those set to 1 appear as true.
             weld->setContinuous(0);
             // Bead radius 2 and pitch 50 are attributes and become 0.002 and 0.05. The length of
             // 100 set below is a property and stays 100 with a unit beside it.
             weld->setBeadRadius(2);
             weld->setPitch(50);
             weld->setStaggered(0);
             weld->setTangentialPropagation(1);
             weld->setWeldProcess("MIG");
             weld->setLength(100);
             // The shape becomes a ConstructionGeometry with one PolyTriangle per strip, which the
             // feature refers to by a GDEReference of type implementation.
             weld->setLightweightRepresentation(WeldShape(true));
         },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  ArcWeldDesignFeature beadRadius=0.002 contour=flush grooveType=flaredBevel hasFillet=true jointType=tee "
         "pitch=0.05 subType=ArcWeld tangentialPropagation=true weldProcess=MIG\n"
         "    GDEReference targetRef=->ConstructionGeometry type=implementation\n"
         "    PropertyGroup\n" +
             property("LengthProperty", "100") + "    ApplicationRef application=Morvane label=id=2\n" + mmUnits +
             "ConstructionGeometry\n"
             "  PolyTriangle dimension=3 fillColour=0.5 0.25 0 points=0 0 1 0.001 0.002 1 0.002 0.004 1 0.003 0.006 1 "
             "type=strip\n"
             "  PolyTriangle dimension=3 fillColour=0.5 0.25 0.25 points=0 0 1 0.001 0.002 1 0.002 0.004 1 0.003 0.006 1 "
             "0.004 0.008 1 type=strip\n"},
        {"arc weld: codes outside the tables and a shape without colours",
         [](TvxPart* part) {
             // The three codes try both ends: groove type 7 is one past the 6 used above, and
             // joint type -1 is below zero. Each attribute is simply left out; the weld and its
             // shape still convert, and the loop below expects no message.
             auto* weld = Make<TvxArcWeldFeature>(part, 2);
             weld->setContour(4);
             weld->setGrooveType(7);
             weld->setJointType(-1);
             weld->setLightweightRepresentation(WeldShape(false));
         },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  ArcWeldDesignFeature subType=ArcWeld\n"
         "    GDEReference targetRef=->ConstructionGeometry type=implementation\n"
         "    ApplicationRef application=Morvane label=id=2\n"
         "Unit\n  GeneralUnitComponent name=millimeters\n"
         "ConstructionGeometry\n"
         "  PolyTriangle dimension=3 points=0 0 1 0.001 0.002 1 0.002 0.004 1 0.003 0.006 1 type=strip\n"
         "  PolyTriangle dimension=3 points=0 0 1 0.001 0.002 1 0.002 0.004 1 0.003 0.006 1 0.004 0.008 1 type=strip\n"},
        {"discrete join: a cone, its group and its transform",
         [](TvxPart* part) {
             // Symbol code 2 makes a cone from radius 3 and height 4. The radius becomes 0.003 and
             // the half angle is atan(3/4) = 0.6435 radians; being a ratio, it is the same in
             // either unit.
             auto* join = Make<TvxDiscreteJoinFeature>(part, 3);
             join->setWeldSymbol(2, 3, 4, 0);
             join->setGroupId("G");
             join->setNumberOfSheetsJoined(2);
             join->setNumberOfJoinsInGroup(3);
             join->setAssociative(1);
             // As with the weld's flags, a 0 here gives no attribute, while associative set to 1
             // gives true.
             join->setChecked(0);
             // The last row holds the translation, so its 5 is expected as 0.005 and the identity
             // part is unchanged.
             const double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
             join->setTransform(t);
         },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  DiscreteJoinDesignFeature associative=true groupId=G numberOfJoinsInGroup=3 numberOfSheetsJoined=2 "
         "subType=DiscreteJoin\n"
         "    GDEReference targetRef=->Cone type=implementation\n"
         "    Transform \"1 0 0 0 0 1 0 0 0 0 1 0 0.005 0 0 1\"\n"
         "    ApplicationRef application=Morvane label=id=3\n"
         "Unit\n  GeneralUnitComponent name=millimeters\n"
         "Cone halfAngle=0.6435011087932844 radius=0.003\n"},
        // A cone of no height and no radius has no half angle: no shape, no reference.
        {"discrete join: a cone of nothing", [](TvxPart* part) { Make<TvxDiscreteJoinFeature>(part, 3)->setWeldSymbol(2, 0, 0, 0); },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  DiscreteJoinDesignFeature subType=DiscreteJoin\n"
         "    ApplicationRef application=Morvane label=id=3\n"
         "Unit\n  GeneralUnitComponent name=millimeters\n"},
        {"discrete join: a shape code outside the table", [](TvxPart* part) { Make<TvxDiscreteJoinFeature>(part, 3)->setWeldSymbol(4, 1, 1, 0); },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  DiscreteJoinDesignFeature subType=DiscreteJoin\n"
         "    ApplicationRef application=Morvane label=id=3\n"
         "Unit\n  GeneralUnitComponent name=millimeters\n"},
        {"resistance weld: texts, numbers and flags, on a prism",
         [](TvxPart* part) {
             auto* weld = Make<TvxResistanceWeldFeature>(part, 4);
             weld->setGoverningMetalThickness("1.2");
             weld->setMetalCombination("");
             // Resistance, tolerance and weld force are copied as plain numbers: the tolerance of
             // 2 is expected as 2, not as 0.002.
             weld->setResistance(0.5);
             weld->setSpotDimensionalControl(1);
             weld->setSpotKeyProductCharacteristic(0);
             weld->setSpotKPCJustification("kpc");
             weld->setSpotProcessControl(0);
             weld->setStackup("A/B");
             weld->setTolerance(2);
             weld->setWeldClass("C");
             weld->setWeldForce(300);
             // Symbol code 3 makes a prism: 2 is the radius and 6 the height, expected as 0.002
             // and endV 0.006, while 5 is the number of sides and is not scaled.
             weld->setWeldSymbol(3, 2, 6, 5);
         },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  ResistanceWeldDesignFeature governingMetalThickness=1.2 resistance=0.5 spotDimensionalControl=true "
         "spotKPCJustification=kpc stackup=A/B subType=ResistanceWeld tolerance=2 weldClass=C weldForce=300\n"
         "    GDEReference targetRef=->Prism type=implementation\n"
         "    ApplicationRef application=Morvane label=id=4\n"
         "Unit\n  GeneralUnitComponent name=millimeters\n"
         "Prism endV=0.006 filled=true radius=0.002 sides=5\n"},
        {"surface add: thickness and volume",
         [](TvxPart* part) {
             // This kind has no subType in the expected text, unlike the other kinds in the table.
             auto* surface = Make<TvxSurfaceAddFeature>(part, 5);
             surface->setThickness(2);
             surface->setVolume(5);
         },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  SurfaceAddDesignFeature\n    PropertyGroup\n" +
             property("MaterialThickness", "2") + property("Volume", "5") +
             "    ApplicationRef application=Morvane label=id=5\n" + mmUnits + volumeUnit},
        {"adhesive fill: length, thickness and volume, then the suppression",
         [](TvxPart* part) {
             // The three measures are expected in one group in this order, with the suppression
             // last; its 1 reads as true.
             auto* fill = Make<TvxAdhesiveFillFeature>(part, 6);
             fill->setLength(10);
             fill->setThickness(1);
             fill->setVolume(7);
             fill->setSuppressed(1);
         },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  AdhesiveFillDesignFeature subType=AdhesiveFill\n    PropertyGroup\n" +
             property("LengthProperty", "10") + property("MaterialThickness", "1") + property("Volume", "7") +
             "      Suppression determination=unknown value=true\n"
             "    ApplicationRef application=Morvane label=id=6\n" +
             mmUnits + volumeUnit},
        {"surface weld: surfacing type, no empty weld process",
         [](TvxPart* part) {
             auto* weld = Make<TvxSurfaceWeldFeature>(part, 8);
             // Surfacing type 3 is expected as hardfacing.
             weld->setSurfacingType(3);
             weld->setWeldProcess("");
         },
         "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
         "  SurfaceWeldDesignFeature subType=SurfaceWeld surfacingType=hardfacing\n"
         "    ApplicationRef application=Morvane label=id=8\n"
         "Unit\n  GeneralUnitComponent name=millimeters\n"},
    };
    // Each case saves and reads a part of its own, so a failure in one does not affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All four shape classes are asked for in every case, so a shape of the wrong kind, or one
        // where none should be made, also breaks the comparison.
        EXPECT_EQ(Read(c.add, {"FeatureDescriptions", "Unit", "ConstructionGeometry", "Sphere", "Cylinder", "Cone", "Prism"}),
                  c.expected);
        // Codes outside the tables and a cone without size must pass silently, so no case may
        // leave a message.
        EXPECT_TRUE(result_.IsEmpty()) << Codes();
    }
}

// The same hole is read under three layer mappings; what changes is where the LAYER property ends
// up, and the other properties must stay the same.
TEST_F(ReadFeatures, PropertiesAndTheLayerPropertyByLayerMapping)
{
    // The last argument decides the group: properties with 0 go to TvxProperties and those with 1
    // to Hidden_Metadata, which is expected first although its property was added last.
    auto add = [](TvxPart* part) {
        auto* hole = Make<TvxHoleFeature>(part, 1);
        hole->addProperty("Shown", "1", 0);
        // The name is matched with its case: this one follows the mapping, while the lower-case
        // "layer" below is an ordinary property in all three cases.
        hole->addProperty("LAYER", "12", 0);
        hole->addProperty("layer", "13", 0);
        hole->addProperty("Kept", "2", 1);
    };
    struct Case {
        const char* mapping;
        const char* expected;
    };
    // With Property the value 12 becomes a Layer element that refers to the hole, and leaves the
    // user data. With legacy it stays in the user data under its name. With none it appears in
    // neither place.
    const Case cases[] = {
        {"Property",
         "    UserData type=Hidden_Metadata\n      UserValue title=Kept type=string value=2\n"
         "    UserData type=TvxProperties\n      UserValue title=Shown type=string value=1\n"
         "      UserValue title=layer type=string value=13\n"
         "PropertyGroup name=Layer Information\n  Layer ownerRefs=->HoleFeature value=12\n"},
        {"legacy",
         "    UserData type=Hidden_Metadata\n      UserValue title=Kept type=string value=2\n"
         "    UserData type=TvxProperties\n      UserValue title=Shown type=string value=1\n"
         "      UserValue title=LAYER type=string value=12\n      UserValue title=layer type=string value=13\n"},
        {"none",
         "    UserData type=Hidden_Metadata\n      UserValue title=Kept type=string value=2\n"
         "    UserData type=TvxProperties\n      UserValue title=Shown type=string value=1\n"
         "      UserValue title=layer type=string value=13\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapping);
        const std::string text = Read(add, {"FeatureDescriptions", "PropertyGroup"}, {{"adapters/JT/import/mapping/Layers", c.mapping}});
        // The hole's own lines and its application reference left out.
        const std::string head = "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n  HoleFeature\n"
                                 "    ApplicationRef application=Morvane label=id=1\n";
        // This has to stop the test on failure: a text shorter than the head would make the substr
        // below throw.
        ASSERT_EQ(text.substr(0, head.size()), head);
        EXPECT_EQ(text.substr(head.size()), c.expected);
    }
}

TEST_F(ReadFeatures, GeneralAttributesWithMeasuresUnitsAndLists)
{
    const std::string text = Read(
        [](TvxPart* part) {
            auto* hole = Make<TvxHoleFeature>(part, 1);
            hole->addGeneralAttribute("", "lost", "", "", 0, 6, 0);
            // After name, value, unit and category come the codes for dimensionality and type,
            // then the editable flag. Here 0 is expected as length and 2 as real. The unit text
            // matches the one of the display preferences, so no second millimetre unit is made.
            hole->addGeneralAttribute("depth", "5", "millimeters", "size", 0, 2, 1);
            // Dimensionality 83 still has a name, while 84 on "span" below is expected as unset.
            // The unit micrometers becomes a Metre with a micro prefix.
            hole->addGeneralAttribute("width", "4", "micrometers", "", 83, 2, 0);
            // Dimensionality -1 leaves the attribute out altogether, which is not the same as the
            // "unset" expected for 84 and -2. Degrees have no metre form and are kept by name.
            hole->addGeneralAttribute("turn", "90", "degrees", "", -1, 6, 0);
            hole->addGeneralAttribute("span", "1", "meters", "", 84, 0, 0);
            // Type code 13 is expected as string, the same as code 6.
            hole->addGeneralAttribute("odd", "", "", "", -2, 13, 0);
            hole->addGeneralAttribute("list", "", "", "c", 1, 2, 0);
            // The values are attached by position, and the nameless attribute counts: "lost" is 0
            // and "list" is 6. Having list values turns the attribute's type into list, and its
            // own code 2 gives the elements their type, real.
            for (const char* v : {"1.5", "2.5", "3.5"}) hole->addGeneralAttributeListValue(6, v);
        },
        {"FeatureDescriptions", "Unit"});
    // An attribute without a name is left out; units are shared by their text, with the
    // display preferences too (the part is in millimetres).
    EXPECT_EQ(text,
              "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
              "  HoleFeature\n"
              "    ApplicationRef application=Morvane label=id=1\n"
              "    GeneralAttribute category=size dimensionality=length editable=true name=depth type=real unitRef=->Unit "
              "value=5\n"
              "    GeneralAttribute category= dimensionality=magneticFluxDensity editable=false name=width type=real "
              "unitRef=->Unit value=4\n"
              "    GeneralAttribute category= editable=false name=turn type=string unitRef=->Unit value=90\n"
              "    GeneralAttribute category= dimensionality=unset editable=false name=span type=int unitRef=->Unit value=1\n"
              "    GeneralAttribute category= dimensionality=unset editable=false name=odd type=string value=\n"
              "    GeneralAttribute category=c dimensionality=area editable=false name=list type=list value=\n"
              "      UserList type=real\n        UserListElement value=1.5\n        UserListElement value=2.5\n"
              "        UserListElement value=3.5\n"
              "Unit\n  GeneralUnitComponent name=millimeters\n"
              "Unit\n  Metre prefix=micro\n"
              "Unit\n  GeneralUnitComponent name=degrees\n"
              "Unit\n  Metre\n");
}

// Covers three things a feature may carry besides its own data: links to other geometry, polylines
// and a label. The polylines and the label share one Ann3DInstance, and the links come before it.
TEST_F(ReadFeatures, AssociatedGeometryPolylinesAndTheLabel)
{
    const std::string text = Read(
        [](TvxPart* part) {
            auto* weld = Make<TvxArcWeldFeature>(part, 9);
            // The expected paths show how the second number is read: 49 gives a face, 48 an edge
            // and 55 the part's type.
            weld->addAssociatedGeometry(5, 49, "");
            weld->addAssociatedGeometry(5, 49, "");  // the same target once only
            weld->addAssociatedGeometry(6, 48, "elsewhere:");
            weld->addAssociatedGeometry(1, 55, "");
            weld->addAssociatedGeometry(2, 98, "");  // a model view: no reference
            // Polylines of 3 and 2 points; the empty one between makes nothing.
            const int offsets[] = {0, 3, 3, 5};
            std::vector<float> points;
            // Five points along x at height 1000. The offsets split them into points 0 to 2 and
            // points 3 to 4, and the 1000 is expected as 1.
            for (int i = 0; i < 5; ++i) points.insert(points.end(), {float(i), 0, 1000});
            // The per-polyline arrays also have an entry for the empty polyline, so the last one
            // takes index 2: width 0, style 8 and colour 0 0 1 0.25. Width 2 makes a LineWidth
            // that the first polyline refers to; width 0 makes no widthRef.
            const int widths[] = {2, 0, 0};
            const int styles[] = {7, 0, 8};
            const float colours[] = {1, 0, 0, 0.5f, 0, 1, 0, 1, 0, 0, 1, 0.25f};
            // The counts have to fit the arrays: 4 offsets for 3 polylines, 15 floats for 5
            // points, and 4 colour values per polyline, so 12 in all.
            weld->setPolylineData(4, offsets, 15, points.data(), widths, styles, 4, colours);
            // A degenerate x axis is replaced; a y axis along it spans no plane.
            const double origin[3] = {10, 0, 0}, xAxis[3] = {0, 0, 0}, yAxis[3] = {2, 0, 0};
            // The zero x axis is expected as 1 0 0. The y axis (2, 0, 0) is parallel to that, yet
            // the plane still comes out, with z axis 0 0 1. The final 1 sets parallelToScreen, and
            // the text height 3.5 becomes 0.0035.
            weld->setLabelParameters("W1", origin, xAxis, yAxis, 1, 3.5);
        },
        {"FeatureDescriptions", "ExternalReference", "Ann3DInstance", "UserDefinedSymbol", "UserDefinedSymbolDisplay",
         "LineWidthList"});
    // One message for each bad axis, x before y; neither keeps the label from being made.
    EXPECT_EQ(Codes(), "1/1 1/1 ");
    EXPECT_EQ(result_.GetError(0).message, String("Inapropriate Vector of Feature Label X Axis found."));
    EXPECT_EQ(result_.GetError(1).message, String("Parallel Vectors of Feature Label X and Y Axes found."));
    EXPECT_EQ(text,
              "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
              "  ArcWeldDesignFeature subType=ArcWeld\n"
              "    ApplicationRef application=Morvane label=id=9\n"
              "    GDEReference type=associated\n"
              "      LocatorRef locationRef=#PLMXML(JT-doc/part[@name='p']/face[@ID='5']) type=PLMXMLPointer\n"
              // A path that leads nowhere names its target in the context of an external
              // reference, not of this part.
              "    GDEReference type=associated\n"
              "      LocatorRef contextRef=->ExternalReference locationRef=#PLMXML(JT-doc/edge[@ID='6']) "
              "type=PLMXMLPointer\n"
              "    GDEReference type=associated\n"
              "      LocatorRef locationRef=#PLMXML(JT-doc/part[@name='p']/type[@name='JT']) type=PLMXMLPointer\n"
              "    GDEReference targetRef=->Ann3DInstance type=implementation\n"
              "ExternalReference ngid=elsewhere:\n"
              "Ann3DInstance displayRef=->UserDefinedSymbolDisplay instancedRef=->UserDefinedSymbol\n"
              "UserDefinedSymbol\n"
              "  Ann3DUserDefinedSymbolText\n"
              "    Ann3DText\n"
              "      Ann3DTextItem \"W1\"\n"
              "UserDefinedSymbolDisplay parallelToScreen=true textHeight=0.0035\n"
              "  ConstructionGeometry\n"
              "    PolyLine colour=1 0 0 0.5 dimension=3 points=0 0 1 0.001 0 1 0.002 0 1\n"
              "      PropertyGroup\n"
              "        LineDisplay style=centreline widthRef=->LineWidth\n"
              "    PolyLine colour=0 0 1 0.25 dimension=3 points=0.003 0 1 0.004 0 1\n"
              "      PropertyGroup\n"
              "        LineDisplay style=solid\n"
              "  Plane origin=0.01 0 0 xAxis=1 0 0 zAxis=0 0 1\n"
              "LineWidthList\n"
              "  LineWidth pixels=2\n");
}

// Mixes features that convert with some that do not, both inside groups and directly on the part,
// to show that a feature left out does not take its neighbours or its group with it.
TEST_F(ReadFeatures, GroupsAndTheFeaturesTheReaderCannotConvert)
{
    const std::string text = Read(
        [](TvxPart* part) {
            // A group is itself added to the part as a feature and becomes a FeatureDescriptions
            // of its own, with its name, its id and its properties.
            auto* group = Make<TvxFeatureGroup>(part, 20);
            group->setName("G");
            group->addProperty("Shown", "1", 0);
            group->addAssociatedGeometry(5, 49, "");  // descriptions take no reference
            // Make adds to the part, so members of a group are created here and added to the group
            // instead.
            auto member = [&](TvxEntity::TypeID type, int id) {
                TvxFeature* f = TvxEntityFactory::createFeature(type);
                f->setId(id);
                group->addFeature(f);
            };
            member(TvxEntity::kTvxHoleFeature, 21);
            member(TvxEntity::kTvxMeasurementLocatorFeature, 22);
            member(TvxEntity::kTvxSurfaceAddFeature, 23);
            // Of no kind the reader knows, as the only feature of a group of its own.
            auto* other = Make<TvxFeatureGroup>(part, 30);
            // Created from the base class itself, so it has none of the specific types. It gets no
            // id, and its group is still expected, empty but for its own label.
            TvxFeature* unknown = TvxEntityFactory::create<TvxFeature>();
            other->addFeature(unknown);
            // The same unsupported kind again, this time directly on the part: it adds a warning
            // but no FeatureDescriptions.
            Make<TvxMeasurementLocatorFeature>(part, 40);
        },
        {"FeatureDescriptions"});
    // Each is a warning: the part and the other features still convert.
    EXPECT_EQ(Codes(), "6/1 6/1 6/1 ");
    // The message for the unknown feature comes first, although the locator in the first group was
    // added before it.
    EXPECT_EQ(result_.GetError(0).message, String("Unsupported TvxFeature type found"));
    EXPECT_EQ(result_.GetError(2).message, String("TvxFeature of type MeasurementLocator is not supported."));
    EXPECT_EQ(text,
              "FeatureDescriptions name=G ownerRef=->ProductRevisionView(p)\n"
              "  HoleFeature\n"
              "    ApplicationRef application=Morvane label=id=21\n"
              "  SurfaceAddDesignFeature\n"
              "    ApplicationRef application=Morvane label=id=23\n"
              "  ApplicationRef application=Morvane label=id=20\n"
              "  UserData type=TvxProperties\n"
              "    UserValue title=Shown type=string value=1\n"
              "FeatureDescriptions ownerRef=->ProductRevisionView(p)\n"
              "  ApplicationRef application=Morvane label=id=30\n");
}

// A damaged polyline block must cost the polylines alone: the read succeeds and the weld is still
// there.
TEST_F(ReadFeatures, PolylineDataThatDoesNotFitIsNotRead)
{
    std::string path;
    {
        TvxEntityPtr<TvxPart> part(Part("p", 2));
        auto* weld = Make<TvxArcWeldFeature>(part.get(), 9);
        // Two polylines of one point each, with three colour values apiece, so the data is
        // consistent before the file is edited.
        const int offsets[] = {0, 1, 2};
        const float points[] = {0, 0, 0, 1, 1, 1};
        const float colours[] = {1, 0, 0, 0, 1, 0};
        // Checks that the setter accepts the data, so that the edit below is the one thing wrong
        // with the file.
        ASSERT_TRUE(weld->setPolylineData(3, offsets, 6, points, nullptr, nullptr, 3, colours));
        path = SaveTree(part.get(), dir_, "part.jt");
    }
    // The file claims four colour values per polyline where it holds three.
    testsupport::EditJtFile(path, [](std::string& bytes) {
        const char spec[] = {3, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
        // The pattern has to be found exactly once, otherwise the edit could change some other
        // place in the file. A failed ASSERT in here leaves just the lambda; the test goes on but
        // is already marked as failed.
        const size_t at = bytes.find(std::string(spec, sizeof spec));
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find(std::string(spec, sizeof spec), at + 1), std::string::npos);
        // One byte is replaced in place, so the file keeps its length. Two polylines would now
        // need 8 colour values, and 6 are stored.
        bytes[at] = 4;
    });

    // This test does not use the Read of its own class, so it has to switch features on itself.
    configuration_.Set("adapters/JT/general/Features", "TRUE");
    norix60::Document* document = JtFixture::Read(path);
    // Must stop the test on failure, since the lines below use the document.
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(document->GetElementsByClass("ArcWeldDesignFeature").Count(), 1u);
    EXPECT_EQ(document->GetElementsByClass("PolyLine").Count(), 0u);
    DropDocument(adapter_.get(), document);
}
