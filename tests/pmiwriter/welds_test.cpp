// Line and spot welds both ways: symbols, sizes, flags, texts, the display options and a
// line weld's own surface finish written onto the JT welds and read back, with a spot
// weld's lengths in metres whatever the part's units.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// The fields that the line weld comparisons look at. A field not named here is left out of the
// printed text, so a new weld value needs its name added or it goes unchecked. The names have to
// match the printed ones exactly, "CoordinatedEntitys" included. The order in the set does not
// matter, as the expected text follows the order of the printout.
const std::set<std::string> kLineWeldFields = {
    "Standard", "Contour", "ArrowSideSymbol", "OtherSideSymbol", "ArrowSideSupplementalSymbol",
    "OtherSideSupplementalSymbol", "ArrowSideSupplementalSymbol2", "OtherSideSupplementalSymbol2",
    "ArrowSideFinishSymbol", "OtherSideFinishSymbol", "ArrowSideMainSize", "OtherSideMainSize",
    "ArrowSideLongitudinalSize", "OtherSideLongitudinalSize", "ArrowSideStaggeredSize", "OtherSideStaggeredSize",
    "ArrowSideGrooveGap", "OtherSideGrooveGap", "ArrowSideGrooveAngle", "OtherSideGrooveAngle",
    "ArrowSideCompoundMainSize", "OtherSideCompoundMainSize", "ArrowSideCompoundLongitudinalSize",
    "OtherSideCompoundLongitudinalSize", "ArrowSideCompoundStaggeredSize", "OtherSideCompoundStaggeredSize",
    "AllAround", "Delta", "FieldWeld", "ReferenceSign", "Symmetric", "Solder", "Glue", "JisStaggeredFilletWeld",
    "JisArrowSidePartialPenetrationGrooveWeld", "JisOtherSidePartialPenetrationGrooveWeld", "StaggeredWeld",
    "ArrowSideCompoundWeld", "OtherSideCompoundWeld", "Precision", "ReferenceSignType", "FieldWeldType",
    "ArrowSideAboveLine", "IdentificationLine", "IdentificationBelowReference", "FieldSpaceFactor",
    "SymbolSizeFactor", "LineGap", "FieldWeldDirection", "GrooveGapTextStyle", "GrooveGapTextFormat", "ProcessText", "CoordinatedEntitys",
    "LeaderTexts", "SurfaceFinish", "AttrProperties"};
// The same for spot welds. Thickness and Thicknesses are two separate fields: the first is a
// length and changes with the unit, the second is 2 in both units.
const std::set<std::string> kSpotWeldFields = {
    "Type",     "Diameter", "Thickness", "Thicknesses", "Position",    "ApproachDirection", "ClampingDirection",
    "NormalDirection", "JointId", "GroupId", "Delta", "ProcessText", "CoordinatedEntitys", "Precision",
    "DisplayType", "AttrProperties"};

// Takes everything from PmiRoundTrip, including the Warnings list that the test reads after
// writing.
class PmiWelds : public PmiRoundTrip {};

}  // namespace

// Writes two line welds and two spot welds, one full and one nearly bare of each, checks the JT
// entities, then reads them back. The bare ones show what is left out when a value is absent or
// has no effect. The surface finish of the first line weld is followed separately in both
// directions, since the weld's own text shows it only as a reference.
TEST_F(PmiWelds, EveryValueIsWrittenAndReadBackWithLengthsInMetres)
{
    // Sizes, gaps and angles are texts and travel as they are; a spot weld's diameter,
    // thickness and position are lengths, in the part's units in JT.
    const std::string lineWeld =
        "AttrProperties=[1] {\"inspection\", \"X-ray\", 0} Standard={1, 0} Contour={3, 0} ArrowSideSymbol={12, 0} Arrow"
        "SideSupplementalSymbol={1, 0} ArrowSideSupplementalSymbol2={4, 0} ArrowSideFinishSymbol={3, 0} OtherSideSymbol"
        "={57, 0} OtherSideSupplementalSymbol={21, 0} OtherSideSupplementalSymbol2={3, 0} OtherSideFinishSymbol={8, 0} "
        "ArrowSideMainSize={\"a5\", 0} OtherSideMainSize={\"a4\", 0} ArrowSideLongitudinalSize={\"3x50\", 0} OtherSideL"
        "ongitudinalSize={\"2x40\", 0} ArrowSideStaggeredSize={\"(100)\", 0} OtherSideStaggeredSize={\"(80)\", 0} Arrow"
        "SideGrooveGap={\"2\", 0} OtherSideGrooveGap={\"3\", 0} ArrowSideGrooveAngle={\"60\", 0} OtherSideGrooveAngle={"
        "\"45\", 0} ArrowSideCompoundMainSize={\"s6\", 1} OtherSideCompoundMainSize={\"s7\", 1} ArrowSideCompoundLongit"
        "udinalSize={\"4x20\", 0} OtherSideCompoundLongitudinalSize={\"5x20\", 0} ArrowSideCompoundStaggeredSize={\"(60"
        ")\", 0} OtherSideCompoundStaggeredSize={\"(70)\", 0} AllAround={2, 0} Delta={1, 0} FieldWeld={1, 0} ReferenceS"
        "ign={1, 0} Symmetric={1, 0} Solder={1, 0} Glue={1, 0} JisStaggeredFilletWeld={1, 0} JisArrowSidePartialPenetra"
        "tionGrooveWeld={1, 0} JisOtherSidePartialPenetrationGrooveWeld={1, 0} StaggeredWeld={1, 1} ArrowSideCompoundWe"
        "ld={1, 1} OtherSideCompoundWeld={1, 1} Precision={2, 0} ReferenceSignType={1, 1} FieldWeldType={1, 1} ArrowSid"
        "eAboveLine={1, 1} IdentificationLine={1, 1} IdentificationBelowReference={1, 1} FieldSpaceFactor={1.5, 1} Symb"
        "olSizeFactor={1.5, 0} LineGap={0.25, 1} FieldWeldDirection={1, 1} GrooveGapTextStyle={2, 1} ProcessText=# Coor"
        "dinatedEntitys=[2] # # LeaderTexts=[1] # GrooveGapTextFormat=# SurfaceFinish=#";
    // Only the spot weld text varies with the unit. The line weld text above serves both rounds,
    // because its sizes are passed on as texts and are not converted.
    struct Case {
        PartUnits units;
        const char* spotWeld;
    };
    // A diameter of 0.005 m is written as 5 in a millimetre part, a thickness of 0.0015 as 1.5 and
    // the position 0.01 0.02 0.03 as 10 20 30. The three directions have no unit and stay the
    // same.
    const Case cases[] = {
        {PartUnits::Millimetres,
         "Type={2, 0} Diameter={5, 0} Thickness={1.5, 0} Thicknesses={2, 0} Position={(10 20 30), 0} "
         "ApproachDirection={(0 0 1), 0} ClampingDirection={(0 1 0), 0} NormalDirection={(1 0 0), 0} "
         "JointId={\"J7\", 0} GroupId={\"G2\", 0} Delta={1, 0} ProcessText=# CoordinatedEntitys=[1] # "
         "Precision={1, 0} DisplayType={1, 1}"},
        {PartUnits::Metres,
         "Type={2, 0} Diameter={0.005, 0} Thickness={0.0015, 0} Thicknesses={2, 0} Position={(0.01 0.02 0.03), 0} "
         "ApproachDirection={(0 0 1), 0} ClampingDirection={(0 1 0), 0} NormalDirection={(1 0 0), 0} "
         "JointId={\"J7\", 0} GroupId={\"G2\", 0} Delta={1, 0} ProcessText=# CoordinatedEntitys=[1] # "
         "Precision={1, 0} DisplayType={1, 1}"},
    };
    // Read back, the same in both units.
    const char* const lineWelds[2] = {
        "LineWeld allAround=1 arrowSideCompoundLongitudinalSize=4x20 arrowSideCompoundMainSize=s6 "
        "arrowSideCompoundStaggeredSize=(60) arrowSideCompoundWeld=true arrowSideFinishSymbol=grinding "
        "arrowSideGrooveAngle=60 arrowSideGrooveGap=2 arrowSideLongitudinalSize=3x50 arrowSideMainSize=a5 "
        "arrowSideStaggeredSize=(100) arrowSideSupplementalSymbol=convex arrowSideSupplementalSymbol2=flush "
        "arrowSideSymbol=fillet contour=trilateral delta=1 fieldWeld=1 glue=1 "
        "jisArrowSidePartialPenetrationGrooveWeld=1 jisOtherSidePartialPenetrationGrooveWeld=1 "
        "jisStaggeredFilletWeld=1 name=Full otherSideCompoundLongitudinalSize=5x20 otherSideCompoundMainSize=s7 "
        "otherSideCompoundStaggeredSize=(70) otherSideCompoundWeld=true otherSideFinishSymbol=rolling "
        "otherSideGrooveAngle=45 otherSideGrooveGap=3 otherSideLongitudinalSize=2x40 otherSideMainSize=a4 "
        "otherSideStaggeredSize=(80) otherSideSupplementalSymbol=meltThrough otherSideSupplementalSymbol2=concave "
        "otherSideSymbol=isoEdge referenceSign=1 solder=1 staggeredWeld=true standard=ISO "
        "surfaceFinishInstanceRef=->Ann3DVirtualInstance symmetric=1\n"
        "  Ann3DProcessText\n    Ann3DTextItem \"111\"\n"
        "  Ann3DCoordinatedEntity\n    Ann3DTextItem \"plate A\"\n"
        "  Ann3DCoordinatedEntity\n    Ann3DTextItem \"plate B\"\n"
        "  Ann3DDimensionText position=after\n"
        "LineWeldDisplay arrowSideAboveLine=true attachmentType=noLeader fieldSpaceFactor=1.5 "
        "fieldWeldDirection=down fieldWeldType=eskd grooveGapTextStyle=arrow identificationBelowReference=true "
        "identificationLine=true lineGap=0.25 precision=2 referenceSignType=box symbolSizeFactor=1.5 "
        "textDirection=1 0 0 textOrigin=0 0 0\n  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n"
        "  Ann3DGrooveGapTextFormat\n    Ann3DTextFormat bold=true font=Courier\n",
        "LineWeld name=Bare\n"
        "LineWeldDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n"
        "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n"};
    // The second weld goes in without a display, yet one is expected back, with a text direction
    // of 0 0 0 where the others have 1 0 0. Its delta of 0 is written to JT but does not appear
    // among the attributes read back.
    const char* const spotWelds[2] = {
        "SpotWeld approachDirection=0 0 1 clampingDirection=0 1 0 delta=1 diameter=0.005 groupId=G2 jointId=J7 "
        "name=Spot normalDirection=1 0 0 position=0.01 0.02 0.03 thickness=0.0015 thicknesses=2 type=projection\n"
        "  Ann3DProcessText\n    Ann3DTextItem \"RSW\"\n  Ann3DCoordinatedEntity\n    Ann3DTextItem \"sheet 1\"\n"
        "SpotWeldDisplay attachmentType=noLeader displayType=flatToScreen precision=1 textDirection=1 0 0 "
        "textOrigin=0 0 0\n  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n",
        "SpotWeld name=Lone type=resistance\n"
        "SpotWeldDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"
        "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units == PartUnits::Metres ? "metres" : "millimetres");
        // Has to come before Write, which is what raises the warning counted below. Without it the
        // metre round would also find the warning of the millimetre round and count 2.
        Warnings().clear();
        ASSERT_TRUE(Write(PmiFixture("welds/welds.plmxml", c.units)).Ok()) << testsupport::Codes(writeResult_);
        // Stricter than Ok() above: the result may not carry a single code. The warning about the
        // missing display is expected in Warnings() and not here.
        EXPECT_EQ(testsupport::Codes(writeResult_), "");
        std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
        // The line welds come first, at 0 and 1, and the spot welds follow at 2 and 3; the checks
        // below rely on these positions. The surface finish inside the first weld is not counted
        // as an entity of the part.
        ASSERT_EQ(written.size(), 4u);
        // The numbers are the toolkit's codes, not the document's values: ArrowSideSymbol 12 comes
        // back as fillet, and AllAround 2 comes back as 1.
        EXPECT_EQ(WrittenFields(written[0].entity, kLineWeldFields), lineWeld);
        // Delta 0, a factor within 1e-10 of 1, a symmetric value other than 1 and an
        // outside groove-gap text style write nothing.
        EXPECT_EQ(WrittenFields(written[1].entity, kLineWeldFields), "");
        EXPECT_EQ(WrittenFields(written[2].entity, kSpotWeldFields), c.spotWeld);
        // A spot weld's delta is written when present, also 0; without a display it
        // has no precision or display type, and that is said.
        EXPECT_EQ(WrittenFields(written[3].entity, kSpotWeldFields), "Type={1, 0} Delta={0, 0}");
        // Each comparison adds 0 or 1, so this counts the warnings that contain the phrase; other
        // warnings do not disturb the test. Exactly one is expected, since only the second spot
        // weld lacks a display. A count of 2 would mean that the first one was reported as well.
        int said = 0;
        for (const std::string& w : Warnings()) said += w.find("SpotWeld has no display") != std::string::npos;
        EXPECT_EQ(said, 1);
        // The line weld's own surface finish is a finish of its own in JT.
        TvxPMISurfaceFinish* finish = nullptr;
        // In the weld's text the finish is just "SurfaceFinish=#", so its content has to be
        // fetched. The getter's result and the pointer are both checked, as success alone does not
        // prove that a finish was handed out.
        ASSERT_TRUE(dynamic_cast<TvxPMILineWeld*>(written[0].entity)->getSurfaceFinish(finish) && finish);
        TvxString roughness;
        ASSERT_TRUE(finish->getRoughness(roughness));
        // Unlike the weld's own sizes, the roughness of its finish is converted: 0.0016 m is 1.6
        // in a millimetre part.
        EXPECT_EQ(roughness.toUtf8(), c.units == PartUnits::Metres ? "0.0016" : "1.6");

        // Read once and used for both kinds of weld, so that the line welds and the spot welds are
        // checked in the same document.
        norix60::Document* back = ReadBack();
        std::vector<ReadAnnotation> read = Annotations(back, "LineWeld");
        ASSERT_EQ(read.size(), 2u);
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(DescribeElement(read[i].definition) + DescribeDisplay(read[i]), lineWelds[i]) << i;
        // Taken now because read is filled with the spot welds on the next line. The pointer is to
        // the weld and not to an element of the vector, so it can still be used after that.
        auto* weld = dynamic_cast<norix60::LineWeld*>(read[0].definition);
        read = Annotations(back, "SpotWeld");
        ASSERT_EQ(read.size(), 2u);
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(DescribeElement(read[i].definition) + DescribeDisplay(read[i]), spotWelds[i]) << i;
        // The finish comes back placed by the virtual instance the weld refers to.
        ASSERT_TRUE(weld);
        // The weld's text above shows only that it refers to some virtual instance. Following the
        // reference proves that it resolves, and leads on to the finish and its display.
        auto* instance = dynamic_cast<norix60::Ann3DVirtualInstance*>(weld->ResolveSurfaceFinishInstanceURI());
        ASSERT_TRUE(instance);
        auto* embedded = dynamic_cast<norix60::SurfaceFinish*>(instance->ResolveInstancedURI());
        // The display only has to exist and be of the right class; its values are not compared.
        ASSERT_TRUE(embedded && dynamic_cast<norix60::SurfaceFinishDisplay*>(instance->ResolveDisplayURI()));
        // Back in metres in both rounds, so the 1.6 of the millimetre part has been converted
        // again.
        EXPECT_EQ(DescribeElement(embedded), "SurfaceFinish roughness=0.0016 standard=ISO type=MRR\n");
    }
}
