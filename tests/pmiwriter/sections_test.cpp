// Sections, cutting-plane symbols and crosshatches both ways: sections of model views
// cut by one plane, by several planes and by a cutting-plane symbol (and one whose
// symbol is not placed, which is not made); cutting-plane symbols with plane, closed
// and open cutters; a crosshatch annotation; each in the JT written and read back.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Fixture of the two tests below. It only adds a text form of the written entities; Write,
// ReadBack and writeResult_ are inherited, and each test calls Write before it looks at the
// written part or reads it back.
class PmiSections : public PmiRoundTrip {
protected:
    // Each written entity of the type as "name: fields".
    std::string WrittenOfType(int type)
    {
        // A type without entities gives an empty text. The entities are joined in the order
        // WrittenEntities gives them and the tests compare the whole text, so an extra, missing or
        // reordered entity fails as surely as a wrong field.
        std::string out;
        for (const WrittenEntity& e : WrittenEntities(WrittenPart(), type))
            out += e.name + ": " + RoundedNumbers(WrittenFields(e.entity, {}, SharedAnnotationFields())) + "\n";
        return out;
    }
};

// Numbers marked ~ are lengths, which InUnits puts into the units of the run. Directions, angles
// and fractions carry no mark and are the same in both runs: the origin ~0.01 of A-A depends on
// the units, its MarginFraction 0.1 does not. A new length in this text needs the mark, or one of
// the two runs fails.
const char* const kWrittenSymbols =
    "A-A: CpsLetters=# Standard={1, 0} CuttingPlaneSymbol={0, 1} CuttingPlanes=[2] # # TwoArrows={1, 1} "
    "ArrowTowardsCutter={1, 1} PlaneColour={\"0x00007fff\", 0} ShadedPlane={1, 1} LineStyle={5, 0} "
    "TextPlaneOrientation={2, 0} ArrowPlacement1={2, 0} ArrowPlacement2={4, 0} SizeBasedOnCut={1, 1} "
    "MarginFraction={0.1, 1} ArrowRotation={0.5, 1}\n"
    "TvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"A\", 0}\n"
    "TvxPMICuttingPlane: Origin={(~0.01 0 0), 0} XAxis={(0 1 0), 0} ZAxis={(1 0 0), 0} MaterialSide={0, 0}\n"
    "TvxPMICuttingPlane: Origin={(~0.02 ~0.005 0), 0} XAxis={(0 0 1), 0} ZAxis={(0 1 0), 0} MaterialSide={1, 0}\n"
    "B-B: Standard={2, 0} CuttingPlaneSymbol={2, 1} MaterialSide={1, 1} PlaneOrigin={(0 0 ~0.003), 1} "
    "PlaneXAxis={(1 0 0), 1} PlaneZAxis={(0 0 1), 1} ClosedCutterAftThroughAll={1, 1} "
    "ClosedCutterAftDistance={~0.05, 1} ClosedCutterForeDistance={~0.02, 1}\n"
    "C-C: CuttingPlaneSymbol={1, 1} MaterialSide={1, 1} PlaneOrigin={(~0.004 0 0), 1} PlaneXAxis={(0 1 0), 1} "
    "PlaneZAxis={(1 0 0), 1}\n";

// The sections of the model views: one plane with its display and crosshatch (spacing
// a length, angle in degrees), two parallel planes, the two-plane symbol; the section
// of the symbol no instance places and the one of four planes are not made.
const char* const kWrittenSections =
    "Cut 1: Position={(~0.1 0 0), 1} Normal={(1 0 0), 1} ReferenceAxis={(0 1 0), 1} Display={1, 1} Render={1, 1} "
    "CapDisplay={1, 1} CapColour={\"0x000000ff\", 1} CurveDisplay={1, 1} CurveColour={\"0x0000ff00\", 1} "
    "CrosshatchMethod={2, 1} CrosshatchPattern=# CrosshatchDefaultMaterialPattern=# CrosshatchSpacing={~0.003, 1} "
    "CrosshatchAngle={28.64789, 1} CrosshatchRotate={1, 1} CrosshatchColour={\"0x00ff0000\", 1} "
    "RemoveCoincidentEntities={0, 0} CapColourFromBody={1, 0} ClipWireframeEntities={1, 0} "
    "AssemblyCrosshatchAdjacency={0.002, 0} AssemblyCrosshatchMethod={1, 0}\n"
    "TvxCrosshatchPattern: Name=\"Lines\" Groups=[1] #\nTvxCrosshatchGroup: Scale=1 Angle=28.64789 Lines=[1] {[2] 1 0, 0.5}\n"
    "TvxCrosshatchPattern: Name=\"Dashes\" Groups=[1] #\nTvxCrosshatchGroup: Scale=2 Angle=0 Lines=[1] {[2] 0 1, 1}\n"
    "Section2: Display={0, 1} Render={0, 1} GeometryType={0, 1} SectionPlanes=[2] # #\n"
    "TvxPMISectionPlane: Origin={(0 0 ~0.001), 1} Normal={(0 0 1), 1} ReferenceAxis={(1 0 0), 1}\n"
    "TvxPMISectionPlane: Origin={(0 0 ~0.009), 1} Normal={(0 0 -1), 1} ReferenceAxis={(1 0 0), 1}\n"
    "From A: CuttingPlaneSymbolId={1, 1} CuttingPlaneSymbolCadType={99, 1}\n";

// There are no ~ marks here, since lengths read back are in metres whatever units were written.
// Colours change form on the way: the written 0x00007fff holds red in its lowest byte, so it reads
// as red 0xff = 1, green 0x7f = 127/255 = 0.4980392 and blue 0, with an alpha of 1 added.
const char* const kReadSymbols =
    "CuttingPlaneSymbol name=A-A standard=ISO\n  Ann3DCpsLetters\n    Ann3DTextItem \"A\"\n"
    "  Ann3DCPSPlaneCutter materialSide=0\n    Plane origin=0.01 0 0 xAxis=0 1 0 zAxis=1 0 0\n"
    "  Ann3DCPSPlaneCutter materialSide=1\n    Plane origin=0.02 0.005 0 xAxis=0 0 1 zAxis=0 1 0\n"
    "CuttingPlaneSymbolDisplay arrowPlacement1=top arrowPlacement2=topRight arrowRotation=0.5 arrowTowardsCutter=1 "
    "attachmentType=noLeader lineStyle=dashed marginFraction=0.1 planeColour=1 0.4980392 0 1 shadedPlane=true "
    "sizeBasedOnCut=true textDirection=1 0 0 textOrigin=0 0 0 textPlaneOrientation=perpendicular twoArrows=1\n"
    "CuttingPlaneSymbol name=B-B standard=ASME\n"
    "  Ann3DCPSClosedCutter aftDistance=0.05 aftThroughAll=true foreDistance=0.02 materialSide=1\n"
    "    Plane origin=0 0 0.003 xAxis=1 0 0 zAxis=0 0 1\n"
    "CuttingPlaneSymbolDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n"
    "CuttingPlaneSymbol name=C-C\n  Ann3DCPSOpenCutter materialSide=1\n    Plane origin=0.004 0 0 xAxis=0 1 0 zAxis=1 0 0\n"
    "CuttingPlaneSymbolDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n"
    "Crosshatch angle=0.5 name=Hatch pattern=brass rotate=true spacing=0.002\n"
    "CrosshatchDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n";

// One block for each view: its name, then its section, geometry and crosshatch as far as they
// exist. The last two views have a name only, because their sections are not made. The crosshatch
// angle is back in radians: 28.64789 degrees were written, and 28.64789 * pi / 180 = 0.5.
const char* const kReadSections =
    "One plane\n"
    "Section assemblyCrosshatchAdjacency=0.002 assemblyCrosshatchMethod=diagonal capColour=1 0 0 1 "
    "capColourFromBody=true capDisplay=true clipWireframeEntities=true crosshatchRef=->Crosshatch curvesColour=0 1 0 1 "
    "curvesDisplay=true defaultMaterialPatternRef=->CrosshatchPatternDefinition(Dashes) display=section "
    "geometryRef=->ConstructionGeometry geometryType=singlePlane hatchByMaterial=true hatchColour=0 0 1 1 name=Cut 1 "
    "removeCoincidentEntities=false render=wireframe\n"
    "ConstructionGeometry\n  Plane origin=0.1 0 0 xAxis=0 1 0 zAxis=1 0 0\n"
    "Crosshatch angle=0.5 definitionRef=->CrosshatchPatternDefinition(Lines) rotate=true spacing=0.003\n"
    "Two planes\n"
    "Section display=slice geometryRef=->ConstructionGeometry geometryType=parallelPlanes name=Section2 render=shaded\n"
    "ConstructionGeometry\n  Plane origin=0 0 0.001 xAxis=1 0 0 zAxis=0 0 1\n"
    "  Plane origin=0 0 0.009 xAxis=1 0 0 zAxis=0 0 -1\n"
    "Symbol\nSection geometryRef=->CuttingPlaneSymbol(A-A) name=From A\n"
    "Unplaced symbol\nFour planes\n";

// The element without the lines of the elements below it that the comparison leaves
// out (application references, the display's plane).
std::string Own(const norix_api::Object* object, bool children)
{
    // The kept lines gather in out, and whether out is still empty also tells the loop below if
    // the element's own line has been taken yet.
    std::string out, line;
    const std::string text = RoundedNumbers(DescribeElement(object));
    for (size_t at = 0; at < text.size();) {
        // This relies on each line, the last one too, ending in a newline. The step to end + 1
        // then lands on the start of the next line or on the size of the text, which ends the
        // loop.
        const size_t end = text.find('\n', at);
        line = text.substr(at, end - at + 1);
        at = end + 1;
        // Lines of application references go at any depth. Without children, the first line kept
        // is the only one: once out holds it, every later line is passed over.
        if (line.find("ApplicationRef") != std::string::npos || (!out.empty() && !children)) continue;
        // The match must start at column 0, so only a default plane directly below the element is
        // dropped. A plane nested deeper has more indent and stays, and so does one at 0 0 0.001,
        // because the pattern has a space after its third 0.
        if (line.find("  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1") == 0) continue;
        out += line;
    }
    return out;
}

}  // namespace

TEST_F(PmiSections, SectionsSymbolsAndCrosshatchesBothWays)
{
    // The expected written texts are converted for each run while the texts read back are the same
    // for both, so a length scaled in one direction only shows up in one of the runs.
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Metres ? "metres" : "millimetres");
        // A failed write ends the test here, as the checks below need the written part; the codes
        // of the result tell why it failed.
        ASSERT_TRUE(Write(PmiFixture("sections/sections.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        // The symbol no instance places is not written.
        EXPECT_EQ(WrittenOfType(145), InUnits(kWrittenSymbols, units));
        // The crosshatch annotation keeps its angle as 0.5, unlike the crosshatch of a section,
        // whose written angle is in degrees.
        EXPECT_EQ(WrittenOfType(146), InUnits("Hatch: Pattern=#\nTvxPMICrosshatchPattern: Rotate={1, 1} Pattern={5, 0} "
                                              "Angle={0.5, 1} Spacing={~0.002, 1}\n",
                                              units));
        EXPECT_EQ(WrittenOfType(159), InUnits(kWrittenSections, units));

        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        std::string symbols;
        // Each annotation adds its definition with the elements below it, but only the first line
        // of its display. The definition must come first, as the expected text pairs them in that
        // order.
        for (const ReadAnnotation& a : Annotations(document))
            symbols += Own(a.definition, true) + Own(a.instance->ResolveDisplayURI(), false);
        EXPECT_EQ(symbols, kReadSymbols);
        // Each view's section with its geometry and crosshatch.
        std::string sections;
        // This goes through all the views, not just those with a section, so that a section
        // wrongly made for one of the last two would appear under its name.
        for (norix_api::Object* o : document->GetElementsByClass("ProductView")) {
            auto* view = dynamic_cast<norix60::ProductView*>(o);
            sections += view->GetName().ToUtf8() + "\n";
            auto* section = dynamic_cast<norix60::Section*>(view->ResolveSectionURI());
            // The name has been added by now, so a view without a section still leaves its line in
            // the text.
            if (!section) continue;
            sections += Own(section, true);
            // The section From A refers to a cutting-plane symbol instead of construction
            // geometry. The cast then gives null and the symbol, already compared above, is not
            // repeated here.
            if (auto* geometry = dynamic_cast<norix60::ConstructionGeometry*>(section->ResolveGeometryURI()))
                sections += Own(geometry, true);
            // Only the first view has a crosshatch to resolve. Its text follows the geometry, in
            // the order kReadSections expects.
            if (norix_api::Object* crosshatch = section->ResolveCrosshatchURI()) sections += Own(crosshatch, true);
        }
        EXPECT_EQ(sections, kReadSections);
    }
}

// Regions (their pattern a crosshatch of the document beside the region) and edge
// conditions come back as written: lengths in metres, the edge condition's limits in order.
TEST_F(PmiSections, RegionsAndEdgeConditionsBothWays)
{
    // The expected texts below are literals without InUnits: a diameter of 0.005 has to come back
    // as 0.005 from the millimetre run and from the metre run.
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Metres ? "metres" : "millimetres");
        ASSERT_TRUE(Write(PmiFixture("common/regions.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        std::string regions;
        for (const ReadAnnotation& a : Annotations(document, "Ann3DRegion")) {
            regions += Own(a.definition, true);
            // The pattern hangs on the region class itself, so the definition is cast before it is
            // asked. Region3 has no pattern, and no crosshatch line follows it in the expected
            // text.
            if (auto* region = dynamic_cast<norix60::Ann3DRegion*>(a.definition))
                if (norix_api::Object* pattern = region->ResolvePatternURI()) {
                    // The region refers to its pattern but does not contain it: both must have the
                    // same owner, which Own's text alone would not show.
                    EXPECT_EQ(pattern->GetOwner(), region->GetOwner());
                    regions += Own(pattern, true);
                }
        }
        EXPECT_EQ(regions,
                  "Ann3DRegion name=Region1 patternRef=->Crosshatch\n"
                  "  Ann3DArea diameter=0.005 originAnchor=middleCentre type=circular\n"
                  "  Ann3DArea diameter=0.02 innerDiameter=0.01 insidePoint=0.001 0.002 0.003 type=annular\n"
                  "    Plane origin=0.1 0 0 xAxis=1 0 0 zAxis=0 0 1\n"
                  "  Ann3DArea height=0.05 length=0.03 width=0.04\n"
                  "Crosshatch angle=45 pattern=steel rotate=true spacing=0.002\n"
                  "Ann3DRegion name=Region2 patternRef=->Crosshatch\n  Ann3DArea diameter=0.005\n"
                  "Crosshatch spacing=0.001\n"
                  "Ann3DRegion conformsToFaces=true name=Region3\n");

        // A second file is written within the same run, so document has to be read again before
        // the edge condition is looked up.
        ASSERT_TRUE(Write(PmiFixture("dimensions/fits.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        document = ReadBack();
        ASSERT_NE(document, nullptr);
        const std::vector<ReadAnnotation> edges = Annotations(document, "EdgeCondition");
        // This has to be an ASSERT, because edges[0] is used right after it and an empty list
        // would be read out of range.
        ASSERT_EQ(edges.size(), 1u);
        // One direction of each kind and two limits of each are written.
        EXPECT_EQ(Own(edges[0].definition, true),
                  "EdgeCondition allAround=1 name=Edge terminator=arrowInternal\n"
                  "  Ann3DEdgeConditionVertical\n    StringField \"+0.1\"\n    StringField \"-0.2\"\n"
                  "  Ann3DEdgeConditionHorizontal\n    StringField \"0.05\"\n");
        // Only the display's own line is compared, so elements below it do not matter here.
        EXPECT_EQ(Own(edges[0].instance->ResolveDisplayURI(), false),
                  "EdgeConditionDisplay attachmentType=noLeader extendedReferenceLine=0 textDirection=1 0 0 "
                  "textOrigin=0 0 0\n");
    }
}
