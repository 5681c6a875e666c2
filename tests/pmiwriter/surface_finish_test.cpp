// Surface finishes both ways: the values of a finish and its display written onto the
// JT surface finish and read back, roughness and waviness texts that are numbers in
// metres whatever the part's units and whatever their format.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// The toolkit fields of a surface finish.
const std::set<std::string> kFinishFields = {
    "Standard",      "Type",          "Modifier",         "AllAround",        "Lay",
    "MachiningAllowance", "UpperDelta", "LowerDelta",     "Roughness",        "MaxRoughness",
    "MinRoughness",  "RoughnessSpacing", "RoughnessCutoff", "WavinessHeight",  "WavinessSpacing",
    "Direction",     "Roughness2",    "MaxRoughness2",    "MinRoughness2",    "Roughness3",
    "BottomExtensionLine", "Precision", "ToleranceDisplay", "SingleLine",     "InvertSymbol",     "Parenthesis",
    "ToleranceTrailingZero", "ToleranceLeadingZero", "InvertText", "ZeroToleranceDisplay",
    "AllAroundLeader", "JisSurfaceTexture", "ProcessText", "LayText", "AttrProperties"};

// Adds nothing to PmiRoundTrip. It gives the test below a suite name of its own, and the test uses
// the inherited Write, WrittenPart, ReadBack and writeResult_ as they are.
class PmiSurfaceFinish : public PmiRoundTrip {};

}  // namespace

// Takes one document through a write and a read in each unit. The toolkit entities are compared
// first, with texts that differ by unit, then the document read back, with texts that do not. The
// finishes range from one with nearly every value to one with none, so a value that gets lost and
// a value that is made up both show.
TEST_F(PmiSurfaceFinish, EveryValueIsWrittenAndReadBackWithLengthTextsInMetres)
{
    // Just the JT side depends on the unit, so a case holds the unit and the written texts, while
    // the texts read back stand once in read below.
    struct Case {
        PartUnits units;
        // Matched to the finishes by position. Neighbouring literals without a comma join into one
        // text, as the first finish does on purpose; a comma forgotten between two finishes would
        // merge them and leave the last pointer null.
        const char* written[5];  // the fields of the five finishes
    };
    // A cutoff of 0.8 m is 800 in a millimetre part, and an UpperDelta of 0.0001 is 0.1.
    // MachiningAllowance is 0.5 in both, so it is not scaled, and neither are texts that are not
    // plain numbers, such as Ra 3.2, N8 and x. The fourth finish has its standard BSI in
    // AttrProperties instead of Standard, yet it comes back as its standard. The empty text of the
    // fifth means that none of the listed fields may be written.
    const Case cases[] = {
        {PartUnits::Millimetres,
         {"Standard={7, 0} Type={1, 0} Modifier={2, 0} AllAround={1, 0} Lay={5, 0} MachiningAllowance={\"0.5\", 0} UpperDelta={0.1, 0} LowerDelta={-0.2, 0} Roughness={\"3.2\", 0} MaxRoughness={\"3.2\", 0} MinRoughness={\"Ra 3.2\", 0} RoughnessSpacing={\"2\", 0} RoughnessCutoff={\"800\", 0} WavinessHeight={\"0.1\", 0} WavinessSpacing={\"N8\", 0} Direction={(0 0 1), 0} Roughness2={\"1.6\", 0} MaxRoughness2={\"1.6\", 0} MinRoughness2={\"x\", 0} Roughness3={\"0.4\", 0} "
          "BottomExtensionLine={1, 1} Precision={3, 0} ToleranceDisplay={1, 1} SingleLine={1, 1} InvertSymbol={1, 1} Parenthesis={3, 1} ToleranceTrailingZero={0, 1} ToleranceLeadingZero={0, 1} InvertText={1, 1} ZeroToleranceDisplay={1, 1} AllAroundLeader={1, 0} JisSurfaceTexture={2, 1} ProcessText=# LayText=#",
          "Standard={9, 0} Type={0, 0} Lay={7, 0} Parenthesis={1, 1} JisSurfaceTexture={0, 1}",
          "Standard={8, 0} Type={2, 0} AllAround={0, 0} Lay={0, 0} ZeroToleranceDisplay={3, 1}",
          "AttrProperties=[1] {\"standard\", \"BSI\", 0} Roughness={\"1600\", 0}", ""}},
        {PartUnits::Metres,
         {"Standard={7, 0} Type={1, 0} Modifier={2, 0} AllAround={1, 0} Lay={5, 0} MachiningAllowance={\"0.5\", 0} UpperDelta={0.0001, 0} LowerDelta={-0.0002, 0} Roughness={\"0.0032\", 0} MaxRoughness={\"0.0032\", 0} MinRoughness={\"Ra 3.2\", 0} RoughnessSpacing={\"0.002\", 0} RoughnessCutoff={\"0.8\", 0} WavinessHeight={\"0.0001\", 0} WavinessSpacing={\"N8\", 0} Direction={(0 0 1), 0} Roughness2={\"0.0016\", 0} MaxRoughness2={\"0.0016\", 0} MinRoughness2={\"x\", 0} Roughness3={\"0.0004\", 0} "
          "BottomExtensionLine={1, 1} Precision={3, 0} ToleranceDisplay={1, 1} SingleLine={1, 1} InvertSymbol={1, 1} Parenthesis={3, 1} ToleranceTrailingZero={0, 1} ToleranceLeadingZero={0, 1} InvertText={1, 1} ZeroToleranceDisplay={1, 1} AllAroundLeader={1, 0} JisSurfaceTexture={2, 1} ProcessText=# LayText=#",
          "Standard={9, 0} Type={0, 0} Lay={7, 0} Parenthesis={1, 1} JisSurfaceTexture={0, 1}",
          "Standard={8, 0} Type={2, 0} AllAround={0, 0} Lay={0, 0} ZeroToleranceDisplay={3, 1}",
          "AttrProperties=[1] {\"standard\", \"BSI\", 0} Roughness={\"1.6\", 0}", ""}},
    };
    // Read back, the same in both units.
    const char* const read[5] = {
        "SurfaceFinish allAround=true allAroundLeader=true direction=0 0 1 jisSurfaceTexture=2 lay=angularBoth lowerDelta=-2e-04 machiningAllowance=0.500000 maxRoughness=0.0032 maxRoughness2=0.001600 minRoughness=Ra 3.2 minRoughness2=x modifier=1 name=Full roughness=0.003200 roughness2=0.0016 roughness3=0.0004 roughnessCutoff=0.8 roughnessSpacing=0.002 standard=ESKD type=MRR upperDelta=1e-04 wavinessHeight=0.000100 wavinessSpacing=N8\n"
        "  Ann3DProcessText\n    Ann3DTextItem \"GROUND\"\n  Ann3DLayText\n    Ann3DTextItem \"M\"\n"
        "SurfaceFinishDisplay attachmentType=noLeader bottomExtensionLine=true invertSymbol=true invertText=true parenthesis=both precision=3 singleLine=true textDirection=1 0 0 textOrigin=0 0 0 "
        "toleranceDisplay=bilateral toleranceLeadingZero=false toleranceTrailingZero=false zeroToleranceDisplay=blank\n",
        "SurfaceFinish jisSurfaceTexture=0 lay=userDefined name=Jis standard=JIS_1982 type=basic\nSurfaceFinishDisplay attachmentType=noLeader parenthesis=left textDirection=1 0 0 textOrigin=0 0 0\n",
        "SurfaceFinish lay=parallel name=Din standard=DIN_EN_ISO_1302_2002 type=MRP\nSurfaceFinishDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0 zeroToleranceDisplay=omit\n",
        "SurfaceFinish name=Other roughness=1.6 standard=BSI\nSurfaceFinishDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n",
        "SurfaceFinish name=Bare\nSurfaceFinishDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units == PartUnits::Metres ? "metres" : "millimetres");
        ASSERT_TRUE(Write(PmiFixture("welds/surface_finish.plmxml", c.units)).Ok()) << testsupport::Codes(writeResult_);
        std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
        // The loop and the cast below index by position, so another count has to end the test
        // here. An ASSERT leaves the whole test: if it fails in millimetres, the metre round does
        // not run.
        ASSERT_EQ(written.size(), 5u);
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].className, "TvxPMISurfaceFinish");
            // The set restricts what is printed, so a field left out of kFinishFields would go
            // unchecked even if it were written.
            EXPECT_EQ(WrittenFields(written[i].entity, kFinishFields), c.written[i]) << i;
        }
        // The six-decimal form stays six-decimal, other numbers are printed shortest.
        auto* full = dynamic_cast<TvxPMISurfaceFinish*>(written[0].entity);
        // The field texts above show both values as 3.2 (or 0.0032) and cannot tell their formats
        // apart, so the stored texts are fetched with the getters. The class name was only an
        // EXPECT, hence the check of the cast before it is used.
        ASSERT_TRUE(full);
        TvxString roughness, maxRoughness;
        ASSERT_TRUE(full->getRoughness(roughness) && full->getMaxRoughness(maxRoughness));
        // Scaling keeps the number of decimals here: 0.003200 in metres becomes 3.200000 in
        // millimetres, where 0.0032 becomes 3.2.
        EXPECT_EQ(roughness.toUtf8(), c.units == PartUnits::Metres ? "0.003200" : "3.200000");
        EXPECT_EQ(maxRoughness.toUtf8(), c.units == PartUnits::Metres ? "0.0032" : "3.2");
        std::vector<ReadAnnotation> back = Annotations(ReadBack(), "SurfaceFinish");
        ASSERT_EQ(back.size(), 5u);
        // The definition and its display are compared as one text. The plane line is the same for
        // the five finishes, so it is appended here instead of being repeated in read.
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(DescribeElement(back[i].definition) + DescribeDisplay(back[i]),
                      std::string(read[i]) + "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n")
                << i;
    }
}
