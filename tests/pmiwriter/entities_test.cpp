// Annotation instances of a part written to JT PMI entities and read back: the class
// of each definition decides the entity's toolkit class, type code and default name;
// its JT id travels as the instance's application reference; the PMI option decides
// which nodes carry PMI, both ways.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

class PmiEntities : public PmiRoundTrip {};

struct ClassRow {
    const char* element;  // the PLM XML class of the definition
    int typeCode;
    const char* toolkitClass;
    const char* defaultName;
};

// Every class that has a JT counterpart, in the order of one document: the default
// names count per kind, tables and the two callouts sharing one counter.
const ClassRow kClasses[] = {
    {"Balloon", 137, "TvxPMIBalloon", "Balloon1"},
    {"DatumFeatureSymbol", 128, "TvxPMIDatumFeatureSymbol", "DatumFeatureSymbol1"},
    {"DatumTarget", 129, "TvxPMIDatumTarget", "DatumTarget1"},
    {"Dimension", 124, "TvxPMIDimension", "Dimension1"},
    {"Fastener", 125, "TvxPMIFastener", "Fastener1"},
    {"FeatureControlFrame", 127, "TvxPMIFeatureControlFrame", "FeatureControlFrame1"},
    {"LineWeld", 131, "TvxPMILineWeld", "LineWeld1"},
    {"MeasurementPoint", 138, "TvxPMIMeasurementPoint", "MeasurementPoint1"},
    {"Note", 136, "TvxPMINote", "Note1"},
    {"SpotWeld", 130, "TvxPMISpotWeld", "SpotWeld1"},
    {"SurfaceFinish", 126, "TvxPMISurfaceFinish", "SurfaceFinish1"},
    {"Locator", 139, "TvxPMILocator", "Locator1"},
    {"CuttingPlaneSymbol", 145, "TvxPMICuttingPlaneSymbol", "CuttingPlaneSymbol1"},
    {"Crosshatch", 146, "TvxPMICrosshatch", "Crosshatch1"},
    {"UserDefinedSymbol", 140, "TvxPMIUserDefinedSymbol", "UserDefinedSymbol1"},
    {"Ann3DeMarking", 147, "TvxPMIeMarking", "eMarking1"},
    {"MaterialSpec", 132, "TvxPMIMaterialSpec", "MaterialSpec1"},
    {"PartSpec", 134, "TvxPMIPartSpec", "PartSpec1"},
    {"ProcessSpec", 133, "TvxPMIProcessSpec", "ProcessSpec1"},
    {"CoordinateNote", 142, "TvxPMICoordinateNote", "CoordinateNote1"},
    {"Ann3DOrganisation", 135, "TvxPMIOrganisation", "Organisation1"},
    {"AttributeNote", 143, "TvxPMIAttributeNote", "AttributeNote1"},
    {"CircleCentre", 141, "TvxPMICircleCentre", "CircleCentre1"},
    {"Ann3DRegion", 158, "TvxPMIRegion", "Region1"},
    {"BundleDressingNote", 144, "TvxPMIBundleDressingNote", "BundleDressingNote1"},
    {"FitDesignation", 161, "TvxPMIFitDesignation", "FitDesignation1"},
    {"Centerline", 160, "TvxPMICenterline", "Centerline1"},
    {"Chamfer", 167, "TvxPMIChamfer", "Chamfer1"},
    {"Ann3DTable", 265, "TvxPMITable", "Table1"},
    {"CalloutDimension", 165, "TvxPMICalloutDimension", "CalloutDimension2"},
    {"CalloutFitDesignation", 284, "TvxPMICalloutFitDesignation", "CalloutFitDesignation3"},
    {"EdgeCondition", 286, "TvxPMIEdgeCondition", "EdgeCondition1"},
};

// One instance per row, "i0" ... in row order, each of the definition "a0" ...
std::string EveryClass(std::string& refs)
{
    std::string xml;
    for (size_t i = 0; i < std::size(kClasses); ++i) {
        const std::string n = std::to_string(i);
        xml += "<" + std::string(kClasses[i].element) + " id=\"a" + n + "\"/>";
        xml += "<Ann3DInstance id=\"i" + n + "\" instancedRef=\"#a" + n + "\"/>\n";
        refs += (i ? " i" : "i") + n;
    }
    return xml;
}

}  // namespace

TEST_F(PmiEntities, EveryClassBecomesItsToolkitEntityAndComesBackAsItself)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        std::string refs;
        const std::string annotations = EveryClass(refs);
        ASSERT_TRUE(Write(AnnotatedPart(annotations, refs, units)).Ok()) << testsupport::Codes(writeResult_);

        std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
        ASSERT_EQ(written.size(), std::size(kClasses));
        for (size_t i = 0; i < written.size(); ++i) {
            SCOPED_TRACE(kClasses[i].element);
            EXPECT_EQ(written[i].entity->typeID(), kClasses[i].typeCode);
            EXPECT_EQ(written[i].className, kClasses[i].toolkitClass);
            EXPECT_EQ(written[i].name, kClasses[i].defaultName);
            EXPECT_EQ(written[i].id, int(i) + 1);
        }

        std::vector<ReadAnnotation> read = Annotations(ReadBack());
        ASSERT_EQ(read.size(), std::size(kClasses)) << Codes();
        for (size_t i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(kClasses[i].element);
            EXPECT_EQ(read[i].className, kClasses[i].element);
            EXPECT_EQ(read[i].name, kClasses[i].defaultName);
            EXPECT_EQ(read[i].idLabel, "id=" + std::to_string(i + 1));
        }
    }
}

namespace {

// An assembly "Frame" with a note of its own and a part "Bolt" with a note of its own.
std::string FrameAndBolt()
{
    return AnnotatedAssembly("fn", {{"Bolt", "bn"}},
                             "<Ann3DInstance id=\"fn\" instancedRef=\"#frameNote\"/>"
                             "<Ann3DInstance id=\"bn\" instancedRef=\"#boltNote\"/>"
                             "<Note id=\"frameNote\" name=\"On the frame\"/><Note id=\"boltNote\" name=\"On the bolt\"/>");
}

// The names of the annotations of the view of that name.
std::string NotesOf(norix60::Document* document, const char* viewName)
{
    norix60::ProductRevisionView* view = View(document, viewName);
    std::string out;
    for (size_t i = 0; view && i < view->NumberOfGdeInstanceURIs(); ++i)
        if (auto* group = dynamic_cast<norix60::Ann3DInstanceGroup*>(view->ResolveGdeInstanceURI(i)))
            for (norix60::GDEInstance* member : group->GetGdeInstances())
                if (auto* d = dynamic_cast<norix60::Annotation3D*>(member->ResolveInstancedURI()))
                    out += (out.empty() ? "" : ",") + d->GetName().ToUtf8();
    return out;
}

}  // namespace

TEST_F(PmiEntities, ThePmiOptionChoosesTheNodesWhosePmiIsWrittenAndRead)
{
    struct Case {
        const char* option;
        bool assembly, part;
    };
    const Case cases[] = {{"NONE", false, false}, {"PART_ONLY", false, true}, {"ASM_ONLY", true, false},
                          {"PART_AND_ASM", true, true}};
    // Written with each option, then read with PMI of both kinds.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("write ") + c.option);
        configuration_.Set("adapters/JT/general/PMIOption", c.option);
        ASSERT_TRUE(Write(FrameAndBolt(), c.option).Ok()) << testsupport::Codes(writeResult_);
        auto* frame = dynamic_cast<TvxUnitHierarchy*>(Written());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(WrittenEntities(frame).size(), c.assembly ? 1u : 0u);
        EXPECT_EQ(WrittenEntities(WrittenPart()).size(), c.part ? 1u : 0u);
    }
    configuration_.Set("adapters/JT/general/PMIOption", "PART_AND_ASM");
    ASSERT_TRUE(Write(FrameAndBolt()).Ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("read ") + c.option);
        configuration_.Set("adapters/JT/general/PMIOption", c.option);
        norix60::Document* read = ReadBack();
        ASSERT_NE(read, nullptr) << Codes();
        EXPECT_EQ(NotesOf(read, "Frame"), c.assembly ? "On the frame" : "");
        EXPECT_EQ(NotesOf(read, "Bolt"), c.part ? "On the bolt" : "");
    }
}

TEST_F(PmiEntities, ADefinitionPlacedTwiceInANodeIsOneEntity)
{
    const std::string annotations =
        "<Note id=\"n\"/><Ann3DInstance id=\"i1\" instancedRef=\"#n\"/><Ann3DInstance id=\"i2\" instancedRef=\"#n\"/>"
        "<Note id=\"m\"/><Ann3DInstance id=\"i3\" instancedRef=\"#m\"/>";
    ASSERT_TRUE(Write(AnnotatedPart(annotations, "i1 i2 i3", PartUnits::Metres)).Ok());
    std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].name + " " + std::to_string(written[0].id), "Note1 1");
    EXPECT_EQ(written[1].name + " " + std::to_string(written[1].id), "Note2 2");
    std::vector<ReadAnnotation> read = Annotations(ReadBack());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name + " " + read[0].idLabel, "Note1 id=1");
    EXPECT_EQ(read[1].name + " " + read[1].idLabel, "Note2 id=2");
}

TEST_F(PmiEntities, AnInstanceInTwoNodesGivesAnEntityToEachWithItsOneId)
{
    // Two parts list the same instance: an entity in each, the default names counting
    // on over the write, the id the instance received first.
    const std::string xml = AnnotatedAssembly(
        "", {{"A", "n"}, {"B", "n"}}, "<Ann3DInstance id=\"n\" instancedRef=\"#note\"/><Note id=\"note\"/>");
    ASSERT_TRUE(Write(xml).Ok()) << testsupport::Codes(writeResult_);
    auto* frame = dynamic_cast<TvxAssembly*>(Written());
    ASSERT_TRUE(frame && frame->numChildren() == 2);
    std::string names;
    for (int i = 0; i < 2; ++i)
        for (const WrittenEntity& e : WrittenEntities(dynamic_cast<TvxUnitHierarchy*>(frame->getChild(i))))
            names += e.name + "/" + std::to_string(e.id) + " ";
    EXPECT_EQ(names, "Note1/1 Note2/1 ");
}

TEST_F(PmiEntities, NamesAreTheDefinitionsOrTheDefaultOfTheKind)
{
    const std::string annotations =
        "<Note id=\"a\"/><Note id=\"b\" name=\"Material note\"/><Note id=\"c\"/>"
        "<Ann3DInstance id=\"i1\" instancedRef=\"#a\"/><Ann3DInstance id=\"i2\" instancedRef=\"#b\"/>"
        "<Ann3DInstance id=\"i3\" instancedRef=\"#c\"/>"
        // No JT counterpart: neither entity nor error, and the next goes on.
        "<Annotation3D id=\"plain\"/><Ann3DInstance id=\"i4\" instancedRef=\"#plain\"/>";
    ASSERT_TRUE(Write(AnnotatedPart(annotations, "i1 i4 i2 i3", PartUnits::Metres)).Ok())
        << testsupport::Codes(writeResult_);
    std::string names;
    for (const WrittenEntity& e : WrittenEntities(WrittenPart())) names += e.name + ",";
    EXPECT_EQ(names, "Note1,Material note,Note3,");
    std::string read;
    for (const ReadAnnotation& a : Annotations(ReadBack())) read += a.name + ",";
    EXPECT_EQ(read, "Note1,Material note,Note3,");
}

TEST_F(PmiEntities, TheAnnotatedExampleComesBack)
{
    ASSERT_TRUE(WriteFile(std::string(PLMXMLJT_EXAMPLES_DIR) + "/annotated.plmxml").Ok())
        << testsupport::Codes(writeResult_);
    std::string read;
    for (const ReadAnnotation& a : Annotations(ReadBack())) read += a.className + " " + a.name + " " + a.idLabel + "\n";
    // The datum is made with the frame that refers to it, and keeps the id of its own instance.
    EXPECT_EQ(read,
              "Note Deburr id=1\nDimension Width id=2\nFeatureControlFrame Parallelism id=4\nDatumFeatureSymbol A id=3\n"
              "SurfaceFinish Seat finish id=5\nAnn3DRegion Grip id=6\nNote Lift point id=7\n");
}

TEST_F(PmiEntities, AssociativeUpdateTypesStayOnlyWhereEveryObjectHasItsId)
{
    // Folders of the view that all carry JT ids keep their type; model views and lists
    // the view does not have lose theirs; a note of a new id loses its own.
    configuration_.Set("adapters/JT/export/PMIAssociativeUpdateTypes",
                       "Folder:all,ModelViewList:all,ProductView:all,Note:own");
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
        "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"root\"><Instance id=\"root\" partRef=\"#part\"/>"
        "<ProductRevisionView id=\"part\" name=\"Part\" type=\"solid\" gdeInstanceRefs=\"n\">"
        "<AssociatedFolder folderRef=\"#folder\"/></ProductRevisionView>"
        "<Ann3DInstance id=\"n\" instancedRef=\"#note\"/></InstanceGraph>"
        "<Folder id=\"folder\" name=\"Views\"><ApplicationRef application=\"Morvane\" label=\"id=7\"/></Folder>"
        "<Note id=\"note\"/></ProductDef></PLMXML>\n";
    ASSERT_TRUE(Write(xml).Ok()) << testsupport::Codes(writeResult_);
    TvxProperty* property = nullptr;
    ASSERT_TRUE(WrittenPart()->getProperty("PMI_ASSOCIATIVE_UPDATE_TYPES", property));
    EXPECT_EQ(property->valueText().toUtf8(), "ViewSet:all");
}
