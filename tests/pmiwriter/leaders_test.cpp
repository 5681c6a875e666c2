// Leaders and the visual polylines of displays both ways: every attribute of a leader
// on its JT entity and back in the document, lengths and points in the part's units
// there and in metres here; the lines of a display as the entity's visual polylines
// (leader and text parts, widths, styles, colours, ids, point markers, the cut of files
// below version 10) and back as leader curves and construction geometry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../stroking/ArrowheadShapes.h"
#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

class PmiLeaders : public PmiRoundTrip {};

}  // namespace

// The first line of an element as DescribeElement gives it, numbers rounded.
std::string Attributes(const norix_api::Object* object)
{
    const std::string text = DescribeElement(object);
    return RoundedNumbers(text.substr(0, text.find('\n')));
}

TEST_F(PmiLeaders, EveryAttributeOfALeaderGoesThereAndBackInMetres)
{
    const char* const kFull =
        "Ann3DLeader allAroundSymbolSize=0.004 arrowAngle=0.5 arrowColour=0 1 0 1 arrowLength=0.004 "
        "arrowLineType=dotted arrowOutsideLength=0.007 arrowPlacement=out arrowThickness=thin "
        "arrowType=filled arrowWidthRef=->LineWidth(W4) colour=1 0 0 1 direction=0 1 0 dotDiameter=0.001 "
        "extensionColour=0 0 1 1 extensionJogAngle=0.3 extensionJogDefinition=endAngle extensionJogEnd=0.2 "
        "extensionJogOut=true extensionJogStart=0.1 extensionJogging=application extensionLineExtension=0.003 "
        "extensionLineGap=0.0015 extensionLineType=phantom extensionThickness=normal "
        "extensionWidthRef=->LineWidth(W5) halfArrow=right leaderAttachment=bottom lineTextGap=0.002 "
        "lineType=dashed offsetCentre=true perpendicularToStub=true perpendicularToTerminator=true "
        "radiusToCentre=true stubAttachment=underline stubDirection=right stubLength=0.006 suppressed=true "
        "tParm=0.25 terminator=0.1 0.2 0 textOverLeaderFactor=2.5 textOverStubFactor=1.5 thickness=thick "
        "uvParms=0.5 0.75 widthRef=->LineWidth(W3)";
    struct Case {
        PartUnits units;
        double scale;
    };
    for (const Case& c : {Case{PartUnits::Millimetres, 1000}, Case{PartUnits::Metres, 1}}) {
        SCOPED_TRACE(c.scale);
        ASSERT_TRUE(Write(PmiFixture("leaders/leaders.plmxml", c.units)).Ok()) << testsupport::Codes(writeResult_);
        TvxPMIAnnotation* full = Entity(0);
        ASSERT_TRUE(full);
        ASSERT_EQ(full->numLeaders(), 2);
        // Lengths and points in the part's units; angles, factors, parameters and the
        // extension line's extension as the document holds them.
        double x = 0, y = 0, z = 0, value = 0;
        ASSERT_TRUE(full->getLeaderTerminator(0, x, y, z));
        EXPECT_DOUBLE_EQ(y, 0.2 * c.scale);
        ASSERT_TRUE(full->getLeaderStubLength(0, value));
        EXPECT_DOUBLE_EQ(value, 0.006 * c.scale);
        ASSERT_TRUE(full->getLeaderAllAroundSymbolSize(0, value));
        EXPECT_DOUBLE_EQ(value, 0.004 * c.scale);
        ASSERT_EQ(full->numLeaderJogs(0), 2);
        ASSERT_TRUE(full->getLeaderJog(0, 1, x, y, z));
        EXPECT_DOUBLE_EQ(x, 0.02 * c.scale);
        ASSERT_TRUE(full->getLeaderExtensionLineExtension(0, value));
        EXPECT_DOUBLE_EQ(value, 0.003);
        ASSERT_TRUE(full->getLeaderArrowAngle(0, value));
        EXPECT_DOUBLE_EQ(value, 0.5);
        int code = -1;
        ASSERT_TRUE(full->getLeaderArrowPlacement(0, code));
        EXPECT_EQ(code, 0);
        TvxString colour;
        ASSERT_TRUE(full->getLeaderColour(0, colour));
        EXPECT_EQ(colour.toUtf8(), "0x000000ff");
        // The first leader's colour is the annotation's geometry colour.
        ASSERT_TRUE(full->getAttrProperty("PMIGeometryColor", colour));
        EXPECT_EQ(colour.toUtf8(), "0x000000ff");
        // The bare leader has its terminator only.
        EXPECT_EQ(WrittenFields(full->getLeader(1)), "Terminator={(0 -" + RoundedNumbers(std::to_string(0.1 * c.scale)) + " 0), 1}");

        const std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 2u);
        ASSERT_EQ(displays[0]->NumberOfLeaders(), 2u);
        EXPECT_EQ(Attributes(displays[0]->GetLeader(0)), kFull);
        std::string jogs;
        for (const norix60::Ann3DLeaderJog* jog : displays[0]->GetLeader(0)->GetJogs()) jogs += Attributes(jog) + ";";
        EXPECT_EQ(jogs, "Ann3DLeaderJog \"0.05 0.1 0\";Ann3DLeaderJog \"0.02 0.04 0\";");
        EXPECT_EQ(Attributes(displays[0]->GetLeader(1)), "Ann3DLeader terminator=0 -0.1 0");
    }
}

TEST_F(PmiLeaders, EachArrowTypeHasItsCodeAndComesBack)
{
    const norix_api::EnumInfo& arrows = norix60::eAnn3DArrow::Info();
    ASSERT_EQ(arrows.count, 29);
    ASSERT_TRUE(Write(PmiFixture("leaders/leaders.plmxml", PartUnits::Millimetres)).Ok());
    TvxPMIAnnotation* entity = Entity(1);
    ASSERT_TRUE(entity);
    ASSERT_EQ(entity->numLeaders(), 28);
    const std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
    ASSERT_EQ(displays.size(), 2u);
    ASSERT_EQ(displays[1]->NumberOfLeaders(), 28u);
    // The fixture lists the arrows in the toolkit's order of codes.
    const char* const order[] = {"closed", "open", "filled", "none", "origin", "cross", "dot", "filledDot", "wedge",
                                 "plus", "x", "closedSolid", "closedDouble", "closedDoubleSolid", "openDouble",
                                 "filledDouble", "integral", "box", "filledBox", "datum", "filledDatum", "solidOrigin",
                                 "filledOrigin", "xOrigin", "solidBox", "roundBackDart", "solidRoundBackDart",
                                 "filledRoundBackDart"};
    for (int i = 0; i < 28; ++i) {
        SCOPED_TRACE(order[i]);
        int code = -1;
        EXPECT_TRUE(entity->getLeaderArrowType(i, code));
        EXPECT_EQ(code, i);
        EXPECT_EQ(displays[1]->GetLeader(size_t(i))->GetArrowType().ToString().ToUtf8(),
                  order[i]);
    }
}

TEST_F(PmiLeaders, LeaderLinesAreVisualPolylinesAndComeBackAsTheLeadersCurves)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        ASSERT_TRUE(Write(PmiFixture("leaders/leaders.plmxml", units)).Ok());
        // Two leader lines of 3 and 2 points, all in the leader part; the first leader's
        // line type and width, the second's defaults; no colours, since no line has one
        // of its own.
        const std::string s = units == PartUnits::Millimetres ? "100 200 0 50 100 0 0 0 0 0 -100 0 0 0 0"
                                                              : "0.1 0.2 0 0.05 0.1 0 0 0 0 0 -0.1 0 0 0 0";
        EXPECT_EQ(WrittenFields(Entity(0), {"VisualPolylines"}),
                  "VisualPolylines={3, [3] 0 3 5, [2] 3 0, [15] " + s + ", [2] 3 2, [2] 1 0, 4, [0], [0], 3}");
        const std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 2u);
        EXPECT_EQ(RoundedNumbers(DescribeElement(displays[0]->GetLeader(1)->GetCurve())),
                  "PolyLine dimension=3 points=0 -0.1 0 0 0 0\n  PropertyGroup\n"
                  "    LineDisplay style=solid widthRef=->LineWidth\n");
        // The first leader's filled arrow is drawn at its tip (43 points), then its line
        // goes on.
        const std::string first = RoundedNumbers(DescribeElement(displays[0]->GetLeader(0)->GetCurve()));
        const std::string tail = " 0.05 0.1 0 0 0 0\n  PropertyGroup\n    LineDisplay style=dashed widthRef=->LineWidth\n";
        ASSERT_GE(first.size(), tail.size());
        EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
        auto* line = dynamic_cast<norix60::PolyLine*>(displays[0]->GetLeader(0)->GetCurve());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetPoints().Count(), 3u * (43 + 2));
    }
}

namespace {

// A part whose one note has a display with the plane at the origin and the inner
// elements given.
std::string NoteDisplay(const std::string& inner, PartUnits units, const std::string& attributes = "")
{
    return AnnotatedPart("<Note id=\"n\" name=\"N\"/><Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\"/>"
                         "<NoteDisplay id=\"d\" " +
                             attributes + "><Plane origin=\"0 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/>" + inner +
                             "</NoteDisplay>",
                         "i", units);
}

// A polyline of count points along x, one unit (a millimetre) apart.
std::string LongPolyline(int count, const std::string& attributes = "")
{
    std::string points;
    for (int i = 0; i < count; ++i) points += (i ? " " : "") + std::to_string(i) + "e-3 0 0";
    return "<PolyLine dimension=\"3\" " + attributes + " points=\"" + points + "\"/>";
}

}  // namespace

TEST_F(PmiLeaders, TheDisplaysLinesSplitIntoALeaderAndATextPart)
{
    // Two leader lines, one text line of its own colour and one point (a marker of five
    // points, a tenth of the text height to each side), with and without the option that
    // keeps the text from turning.
    const std::string inner =
        "<Ann3DLeader colour=\"1 0 0 1\"><PolyLine dimension=\"3\" points=\"0 0 0 0.001 0 0\"/></Ann3DLeader>"
        "<Ann3DLeader><PolyLine dimension=\"3\" points=\"0 0.001 0 0.001 0.001 0 0.002 0.002 0\"/></Ann3DLeader>"
        "<ConstructionGeometry purpose=\"text\"><PolyLine dimension=\"3\" colour=\"0 0 1 1\" points=\"0.01 0 0 "
        "0.02 0 0\"/><Point position=\"0.005 0.005 0\"/></ConstructionGeometry>";
    struct Case {
        const char* prevent;
        const char* ranges;
        size_t leaders;  // read back: with the text kept from turning, every line is a leader's
    };
    for (const Case& c : {Case{"FALSE", "[4] 3 0 5 8", 2}, Case{"TRUE", "[2] 5 0", 4}}) {
        SCOPED_TRACE(c.prevent);
        configuration_.Set("adapters/JT/export/PMI/PreventTextReorientation", c.prevent);
        ASSERT_TRUE(Write(NoteDisplay(inner, PartUnits::Millimetres, "textHeight=\"0.005\" textColour=\"0 1 0 1\"")).Ok())
            << testsupport::Codes(writeResult_);
        // Leader lines take the first leader's red, the text line its own blue, the marker
        // the text's green.
        EXPECT_EQ(WrittenFields(Entity(0), {"VisualPolylines"}),
                  std::string("VisualPolylines={3, [5] 0 2 5 7 12, ") + c.ranges +
                      ", [36] 0 0 0 1 0 0 0 1 0 1 1 0 2 2 0 10 0 0 20 0 0 4.5 5.5 0 5.5 4.5 0 4.5 4.5 0 5.5 5.5 0 "
                      "4.5 5.5 0, [0], [0], 4, [16] 1 0 0 1 1 0 0 1 0 0 1 1 0 1 0 1, [0], 4}");
        // Back: two leader curves, and the text line and the marker in the construction
        // geometry, each with its colour.
        const std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 1u);
        ASSERT_EQ(displays[0]->NumberOfLeaders(), c.leaders);
        EXPECT_EQ(Attributes(displays[0]->GetLeader(1)->GetCurve()),
                  "PolyLine colour=1 0 0 1 dimension=3 points=0 0.001 0 0.001 0.001 0 0.002 0.002 0");
        const std::string geometry = RoundedNumbers(DescribeElement(displays[0]->GetGeometry(0)));
        if (std::string(c.prevent) == "FALSE") {
            EXPECT_EQ(geometry, "ConstructionGeometry\n"
                                "  PolyLine colour=0 0 1 1 dimension=3 points=0.01 0 0 0.02 0 0\n"
                                "  PolyLine colour=0 1 0 1 dimension=3 points=0.0045 0.0055 0 0.0055 0.0045 0 "
                                "0.0045 0.0045 0 0.0055 0.0055 0 0.0045 0.0055 0\n");
        }
    }
}

TEST_F(PmiLeaders, ALineThatFailsOrHasNoColourCostsOnlyItself)
{
    // A line without a direction cannot be sampled; the polyline after it has no colour of
    // its own and the display none for its text: it is drawn black, and the first keeps
    // its own colour and width.
    const std::string inner =
        "<ConstructionGeometry purpose=\"text\"><PolyLine dimension=\"3\" colour=\"0 0 1 1\" points=\"0 0 0 0.001 "
        "0 0\"><PropertyGroup><LineDisplay widthRef=\"#w\"/></PropertyGroup></PolyLine><Line origin=\"0 0 0\"/>"
        "<PolyLine dimension=\"3\" points=\"0 0 0 0 0.001 0\"/></ConstructionGeometry>"
        "<LineWidthList id=\"ws\"><LineWidth id=\"w\" pixels=\"3\"/></LineWidthList>";
    Write(NoteDisplay(inner, PartUnits::Metres));
    EXPECT_EQ(WrittenFields(Entity(0), {"VisualPolylines"}),
              "VisualPolylines={3, [3] 0 2 4, [2] 3 8, [12] 0 0 0 0.001 0 0 0 0 0 0 0.001 0, [2] 3 2, [0], 4, "
              "[8] 0 0 1 1 0 0 0 1, [0], 5}");

    // A leader whose line fails leaves the leader part empty: the text line stays text.
    Write(NoteDisplay("<Ann3DLeader><Line origin=\"0 0 0\"/></Ann3DLeader><ConstructionGeometry purpose=\"text\">"
                      "<PolyLine dimension=\"3\" points=\"0 0 0 0.001 0 0\"/></ConstructionGeometry>",
                      PartUnits::Metres));
    EXPECT_EQ(WrittenFields(Entity(0), {"VisualPolylines"}),
              "VisualPolylines={3, [2] 0 2, [2] 2 8, [6] 0 0 0 0.001 0 0, [0], [0], 4, [0], [0], 0}");
    const std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
    ASSERT_EQ(displays.size(), 1u);
    ASSERT_TRUE(displays[0]->GetGeometry(0));
    EXPECT_EQ(displays[0]->GetGeometry(0)->NumberOfCurves(), 1u);
}

TEST_F(PmiLeaders, FilesBelowVersion10CutThePolylinesPast32767PointsWithAWarning)
{
    // 30,000 and 10,000 points: below version 10 only the first polyline is written, and
    // keeps its colour; from version 10 both.
    const std::string inner = "<ConstructionGeometry purpose=\"text\">" + LongPolyline(30000, "colour=\"1 0 0 1\"") +
                              LongPolyline(10000, "colour=\"0 1 0 1\"") + "</ConstructionGeometry>";
    struct Case {
        const char* version;
        int polylines;
        bool warned;
    };
    for (const Case& c : {Case{"95", 1, true}, Case{"100", 2, false}}) {
        SCOPED_TRACE(c.version);
        configuration_.Set("adapters/JT/Tervex/exporter/JTVersion", c.version);
        Warnings().clear();
        ASSERT_TRUE(Write(NoteDisplay(inner, PartUnits::Millimetres)).Ok());
        int dimension = 0, n = 0, rangeCount = 0, components = 0;
        int *offsets = nullptr, *ranges = nullptr, *widths = nullptr, *styles = nullptr;
        double *coordinates = nullptr, *colours = nullptr;
        unsigned int* ids = nullptr;
        ASSERT_TRUE(Entity(0)->getVisualPolylines(dimension, n, offsets, rangeCount, ranges, coordinates, widths,
                                                  styles, components, colours, ids));
        EXPECT_EQ(n, c.polylines + 1);
        EXPECT_EQ(offsets[1], 30000);
        ASSERT_TRUE(colours);
        EXPECT_EQ(colours[0], 1.0);
        for (void* p : {static_cast<void*>(offsets), static_cast<void*>(ranges), static_cast<void*>(coordinates),
                        static_cast<void*>(colours), static_cast<void*>(widths), static_cast<void*>(styles),
                        static_cast<void*>(ids)})
            TvxEntityFactory::deleteMemory(p);
        bool warned = false;
        for (const std::string& w : Warnings()) warned = warned || w.find("cut to 1 of 2") != std::string::npos;
        EXPECT_EQ(warned, c.warned);
        const std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 1u);
        EXPECT_EQ(displays[0]->GetGeometry(0)->NumberOfCurves(), size_t(c.polylines));
    }
}

TEST_F(PmiLeaders, ACentrelinesLinesAreAllLeaderLines)
{
    // The text line of a centreline's display belongs to the leader part; read back, a
    // centreline's lines are its construction geometry.
    const std::string doc = AnnotatedPart(
        "<Centerline id=\"c\" name=\"C\"/><Ann3DInstance id=\"i\" instancedRef=\"#c\" displayRef=\"#d\"/>"
        "<CenterlineDisplay id=\"d\"><Plane origin=\"0 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/>"
        "<ConstructionGeometry purpose=\"text\"><PolyLine dimension=\"3\" points=\"0 0 0 0.001 0 0\"/>"
        "</ConstructionGeometry></CenterlineDisplay>",
        "i", PartUnits::Metres);
    Write(doc);
    EXPECT_EQ(WrittenFields(Entity(0), {"VisualPolylines"}),
              "VisualPolylines={3, [2] 0 2, [2] 2 0, [6] 0 0 0 0.001 0 0, [0], [0], 4, [0], [0], 0}");
    const std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
    ASSERT_EQ(displays.size(), 1u);
    ASSERT_TRUE(displays[0]);
    EXPECT_EQ(displays[0]->NumberOfLeaders(), 0u);
    ASSERT_TRUE(displays[0]->GetGeometry(0));
    EXPECT_EQ(displays[0]->GetGeometry(0)->NumberOfCurves(), 1u);
}

TEST_F(PmiLeaders, LeadersReadBackHaveTheirArrowheadsDrawnAtTheirTips)
{
    // Each arrow type on a leader from the origin along x, arrows of 2 mm, dots of 4 across:
    // the arrowhead's point count, first and last point, in metres whatever the part's
    // unit; the leader goes on from there to its second point.
    using norix_api::Vector;
    const auto& cases = strokingtest::kArrowheadShapes;
    std::string leaders;
    for (const strokingtest::ArrowheadShape& c : cases)
        leaders += std::string("<Ann3DLeader arrowType=\"") + c.type +
                   "\" arrowLength=\"0.002\" dotDiameter=\"0.004\">"
                   "<PolyLine dimension=\"3\" points=\"0 0 0 0.01 0 0\"/></Ann3DLeader>";
    // Leaders with nothing to draw keep their lines.
    leaders += "<Ann3DLeader arrowType=\"none\"><PolyLine dimension=\"3\" points=\"0 0 0 0.01 0 0\"/></Ann3DLeader>"
               "<Ann3DLeader><PolyLine dimension=\"3\" points=\"0 0 0 0.01 0 0\"/></Ann3DLeader>";
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "mm" : "m");
        ASSERT_TRUE(Write(NoteDisplay(leaders, units)).Ok()) << testsupport::Codes(writeResult_);
        // What JT holds is the leader lines alone.
        const std::string line = units == PartUnits::Millimetres ? "0 0 0 10 0 0" : "0 0 0 0.01 0 0";
        const std::string fields = WrittenFields(Entity(0), {"VisualPolylines"});
        EXPECT_NE(fields.find("[174] " + line + " " + line), std::string::npos) << fields;

        const std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 1u);
        ASSERT_EQ(displays[0]->NumberOfLeaders(), std::size(cases) + 2);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const strokingtest::ArrowheadShape& c = cases[i];
            SCOPED_TRACE(c.type);
            norix60::Ann3DLeader* leader = displays[0]->GetLeader(i);
            ASSERT_EQ(leader->GetArrowType().ToString().ToUtf8(), c.type);
            auto* curve = dynamic_cast<norix60::PolyLine*>(leader->GetCurve());
            ASSERT_NE(curve, nullptr);
            ASSERT_EQ(curve->GetDimension(), 3);
            const norix_api::Array<double> p = curve->GetPoints();
            ASSERT_EQ(p.Count(), 3 * (c.count + 1));
            auto near = [&](size_t k, const Vector& v) {
                EXPECT_NEAR(p[3 * k], v.x, 1e-7) << "point " << k;
                EXPECT_NEAR(p[3 * k + 1], v.y, 1e-7) << "point " << k;
                EXPECT_NEAR(p[3 * k + 2], v.z, 1e-7) << "point " << k;
            };
            near(0, c.first);
            near(c.count - 1, c.last);
            near(c.count, Vector(0.01, 0, 0));
        }
        for (size_t i = std::size(cases); i < std::size(cases) + 2; ++i) {
            auto* curve = dynamic_cast<norix60::PolyLine*>(displays[0]->GetLeader(i)->GetCurve());
            ASSERT_NE(curve, nullptr);
            EXPECT_EQ(RoundedNumbers(DescribeElement(curve).substr(0, DescribeElement(curve).find('\n'))),
                      "PolyLine dimension=3 points=0 0 0 0.01 0 0");
        }
    }
}
