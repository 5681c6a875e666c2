// Fasteners, locators and measurement points both ways: their values, texts and display
// options written onto the JT entities and read back, positions and lengths in metres
// whatever the part's units.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// The expected strings below list fields in the order WrittenFields prints them, not in the
// alphabetical order of this set. What an entity was not given is left out, so the second
// measurement point comes down to its Level. A field missing from this set would go uncompared, so
// a newly converted value is added here as well as to the expected strings.
const std::set<std::string> kFields = {
    "SymbolType", "Threaded", "Counterbored", "Diameter", "Depth", "AxisDirection", "IndexDirection", "OptDirection",
    "Type", "FastenerSubType", "Position", "GeneralText", "CoordinatedEntitys", "Precision", "DisplayType",
    "Symbol", "MainRectSlotFreeformType", "MainEdgeType", "MainHoleType", "MainSurfaceType", "SubType",
    "CoordinatePlane", "ChangeLevel", "FunctionalSubscript", "PunchDirection", "PinDirection", "NormalDirection",
    "HotSpotPosition", "PartNumber", "Note", "Level", "MeasurementDirection", "CoordinationDirection"};

// Adds nothing to PmiRoundTrip; it gives the tests of fasteners, locators and measurement points a
// suite name of their own.
class PmiManufacturingPoints : public PmiRoundTrip {};

}  // namespace

// Writes one fixture in two units and compares three stages: the fields on the JT entities, the
// warnings, and the document read back. The written lengths differ with the unit, while the read
// texts are shared by both passes, which is how the conversion to metres is shown.
TEST_F(PmiManufacturingPoints, EveryValueIsWrittenAndReadBackWithLengthsInMetres)
{
    // The third entry of lengths is the fastener's position. The fastener's diameters and depth
    // have their own string because they are printed with more around them than a plain vector.
    struct Case {
        PartUnits units;
        const char* fastener;
        const char* lengths[3];  // the locator's hot spot, the measurement point's position
    };
    // The same sizes in both rows: a diameter of 6 in millimetres is 0.006 in metres, and the
    // position (100 200 300) is (0.1 0.2 0.3). Directions, codes and texts have no unit and so
    // stand outside the table.
    const Case cases[] = {
        {PartUnits::Millimetres, "Diameter=[2] {6, 0} {10, 0} Depth=[1] {20, 0}", {"(10 0 0)", "(5 6 7)", "(100 200 300)"}},
        {PartUnits::Metres, "Diameter=[2] {0.006, 0} {0.01, 0} Depth=[1] {0.02, 0}",
         {"(0.01 0 0)", "(0.005 0.006 0.007)", "(0.1 0.2 0.3)"}},
    };
    // Read back, the same in both units.
    const char* const read[5] = {
        "Fastener axisDirection=0 0 1 counterbored=true depth=0.02 diameter=0.006 0.01 fastenerSubType=ISO 4017 "
        "indexDirection=1 0 0 name=Bolt optDirection=0 1 0 position=0.1 0.2 0.3 symbolType=hex threaded=false "
        "type=M6\n  Ann3DGeneralText\n    Ann3DTextItem \"torque 10 Nm\"\n"
        "  Ann3DCoordinatedEntity\n    Ann3DTextItem \"flange\"\n"
        "FastenerDisplay attachmentType=noLeader displayType=flatToScreen precision=2 textDirection=1 0 0 "
        "textOrigin=0 0 0\n",
        "Locator changeLevel=hard coordinatePlane=XYZ functionalSubscript=Fxy hotSpotPosition=0.01 0 0 "
        "mainEdgeType=e mainHoleType=ch mainRectSlotFreeformType=hk mainSurfaceType=s name=RPS 1 "
        "normalDirection=1 0 0 pinDirection=0 0 1 punchDirection=0 0 -1 subtype=jClamps symbol=hole\n"
        "  Ann3DPartNumber\n    Ann3DTextItem \"P-100\"\n  Ann3DLocatorNote\n    Ann3DTextItem \"primary\"\n"
        "  Ann3DCoordinatedEntity\n    Ann3DTextItem \"body side\"\n"
        "LocatorDisplay attachmentType=noLeader precision=3 textDirection=1 0 0 textOrigin=0 0 0\n",
        "Locator changeLevel=soft coordinatePlane=Y mainEdgeType=E mainHoleType=CH mainRectSlotFreeformType=HK "
        "mainSurfaceType=S name=RPS 2 subtype=mechanicallyFastened symbol=rectangle\n"
        "LocatorDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n",
        "MeasurementPoint coordinationDirection=0 1 0 level=2 measurementDirection=0 0 1 name=MP 1 "
        "normalDirection=1 0 0 position=0.005 0.006 0.007\n"
        "  Ann3DCoordinatedEntity\n    Ann3DTextItem \"gauge\"\n"
        "MeasurementPointDisplay attachmentType=noLeader displayType=flatToSurface textDirection=1 0 0 "
        "textOrigin=0 0 0\n",
        "MeasurementPoint level=1 name=MP 2\n"
        "MeasurementPointDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"};
    // The passes share the fixture's configuration and result members, so each one writes and
    // reads anew before it compares.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units == PartUnits::Metres ? "metres" : "millimetres");
        // Emptied for each pass because the count of the display warning further down expects
        // exactly one; a message kept from the millimetre pass would make it two in the metre
        // pass.
        Warnings().clear();
        ASSERT_TRUE(Write(PmiFixture("welds/manufacturing_points.plmxml", c.units)).Ok())
            << testsupport::Codes(writeResult_);
        EXPECT_EQ(testsupport::Codes(writeResult_), "");
        // The entities come in a fixed order that the indices below rely on: the fastener, the
        // locators RPS 1 and RPS 2, then the measurement points MP 1 and MP 2. The array of read
        // texts follows the same order.
        std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
        // Fatal rather than expected, since entries 0 to 4 are indexed right after it.
        ASSERT_EQ(written.size(), 5u);
        EXPECT_EQ(WrittenFields(written[0].entity, kFields),
                  std::string("SymbolType={\"hex\", 0} Threaded={0, 0} Counterbored={1, 0} ") + c.fastener +
                      " AxisDirection={(0 0 1), 0} IndexDirection={(1 0 0), 0} OptDirection={(0 1 0), 0} "
                      "Type={\"M6\", 0} FastenerSubType={\"ISO 4017\", 0} Position={" + c.lengths[2] +
                      ", 0} GeneralText=# CoordinatedEntitys=[1] # Precision={2, 0} DisplayType={1, 1}");
        // Codes follow the values; letter case tells Hk (2) from HK (4), Ch (3) from CH (8).
        EXPECT_EQ(WrittenFields(written[1].entity, kFields),
                  std::string("Symbol={2, 0} MainRectSlotFreeformType={2, 0} MainEdgeType={1, 0} MainHoleType={3, 0} "
                              "MainSurfaceType={3, 0} SubType={13, 0} CoordinatePlane={5, 0} ChangeLevel={2, 0} "
                              "FunctionalSubscript={\"Fxy\", 0} PunchDirection={(0 0 -1), 0} "
                              "PinDirection={(0 0 1), 0} NormalDirection={(1 0 0), 0} HotSpotPosition={") +
                      c.lengths[0] + ", 0} PartNumber=# Note=# CoordinatedEntitys=[1] # Precision={3, 0}");
        // A functional subscript "unset" is none.
        EXPECT_EQ(WrittenFields(written[2].entity, kFields),
                  "Symbol={0, 0} MainRectSlotFreeformType={4, 0} MainEdgeType={2, 0} MainHoleType={8, 0} "
                  "MainSurfaceType={7, 0} SubType={0, 0} CoordinatePlane={0, 0} ChangeLevel={0, 0}");
        // The position is the middle entry of lengths, (5 6 7) in millimetres and (0.005 0.006
        // 0.007) in metres. The level goes out as a text, hence the quotes round the 2.
        EXPECT_EQ(WrittenFields(written[3].entity, kFields),
                  std::string("Level={\"2\", 0} MeasurementDirection={(0 0 1), 0} CoordinationDirection={(0 1 0), 0} "
                              "NormalDirection={(1 0 0), 0} Position={") +
                      c.lengths[1] + ", 0} CoordinatedEntitys=[1] # DisplayType={0, 1}");
        // Without a display: the toolkit's own display type, and a word about it.
        EXPECT_EQ(WrittenFields(written[4].entity, kFields), "Level={\"1\", 0}");
        // Each comparison adds 0 or 1. MP 1 has a display and MP 2 has none, so one message is
        // due; two would mean that it is said for both points or twice for one.
        int said = 0;
        for (const std::string& w : Warnings()) said += w.find("MeasurementPoint has no display") != std::string::npos;
        EXPECT_EQ(said, 1);
        // A locator's name replaces the entity's default name.
        TvxString name;
        // The index is that of RPS 1. The name is asked from the entity itself, as it is not among
        // the fields compared above.
        ASSERT_TRUE(written[1].entity->getName(name));
        EXPECT_EQ(name.toUtf8(), "RPS 1");

        norix60::Document* back = ReadBack();
        // Gathered kind by kind, so that the order matches the array of read texts whatever order
        // the document holds the kinds in. Within a kind the document's order counts: RPS 1 before
        // RPS 2.
        std::vector<ReadAnnotation> all;
        for (const char* kind : {"Fastener", "Locator", "MeasurementPoint"})
            for (const ReadAnnotation& a : Annotations(back, kind)) all.push_back(a);
        // The loop below runs to the size of this list and indexes five expected texts, so any
        // other count has to stop the test here.
        ASSERT_EQ(all.size(), 5u);
        // The definition and its display are compared as one text. All five displays lie in the
        // same plane, whose line is appended here instead of being repeated in each expected text;
        // the index printed on failure tells which annotation differs.
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_EQ(DescribeElement(all[i].definition) + DescribeDisplay(all[i]),
                      std::string(read[i]) + "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n")
                << i;
    }
}

// Sets the two ways of failing side by side: one entity skips a bad value, the others end at it.
// Either way the entity stays in the part with the values set before.
TEST_F(PmiManufacturingPoints, VectorsThatDoNotReadAreNeverWritten)
{
    // The locator leaves out what does not read and goes on; the measurement point, the
    // fastener and the spot weld stop there, with the document's error, keeping what
    // came before.
    EXPECT_FALSE(Write(PmiFixture("welds/bad_vectors.plmxml", PartUnits::Millimetres)).Ok());
    // Three codes for four annotations: one from each of the three that stop. The locator adds
    // none of its own.
    EXPECT_EQ(testsupport::Codes(writeResult_), "3008/2 3008/2 3008/2 ");
    // Holds fields that come after the bad vector as well, so that stopping can be told from
    // skipping. The locator still shows its Precision, past the missing PunchDirection and
    // HotSpotPosition, whereas the measurement point shows its Level and no DisplayType.
    const std::set<std::string> fields = {"Symbol", "PunchDirection", "PinDirection", "HotSpotPosition", "Precision",
                                          "Level", "MeasurementDirection", "Position", "DisplayType", "SymbolType",
                                          "Diameter", "Type", "ApproachDirection", "JointId"};
    // One line for each entity, with its class in front. A missing, extra or reordered entity
    // changes the text, so no separate count is needed.
    std::string written;
    for (const WrittenEntity& e : WrittenEntities(WrittenPart()))
        written += e.className + ": " + WrittenFields(e.entity, fields) + "\n";
    EXPECT_EQ(written,
              "TvxPMILocator: Symbol={4, 0} PinDirection={(0 0 1), 0} Precision={1, 0}\n"
              "TvxPMIMeasurementPoint: Level={\"1\", 0}\n"
              "TvxPMIFastener: SymbolType={\"hex\", 0}\n"
              "TvxPMISpotWeld: Diameter={5, 0}\n");
}
