// Outlines and display areas both ways: the frame around an annotation's text with its
// shape, styles, fill, sides, place and size (in the part's units there, in metres
// here), and the display-area geometry groups, whose members are named by the indices
// the display's lines were written under.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

class PmiOutlines : public PmiRoundTrip {};

// Notes, one per display given (its id d<k>), the other elements beside them.
std::string Notes(const std::vector<std::string>& displays, const std::string& others, PartUnits units)
{
    std::string annotations = others, refs;
    for (size_t k = 0; k < displays.size(); ++k) {
        const std::string n = std::to_string(k);
        annotations += "<Note id=\"n" + n + "\" name=\"N" + n + "\"/><Ann3DInstance id=\"i" + n +
                       "\" instancedRef=\"#n" + n + "\" displayRef=\"#d" + n + "\"/>" + displays[k];
        refs += (k ? " i" : "i") + n;
    }
    return AnnotatedPart(annotations, refs, units);
}

}  // namespace

TEST_F(PmiOutlines, EachOutlineShapeHasItsCode)
{
    // The toolkit's codes in the order of its table; the two triangles of a side swap
    // places against the document's order.
    const char* const shapes[] = {"box",          "triangle",      "circle",       "ellipse",    "underline",
                                  "square",       "scoredCircle",  "diamond",      "flagRight",  "flagLeft",
                                  "flagBoth",     "oblong",        "oblongRight",  "oblongLeft", "sticking",
                                  "set",          "fixedSupport",  "nota",         "symmetricalPart",
                                  "symmetricalSet", "scoredRectangle", "parallelogram", "triangleLeft",
                                  "triangleRight", "squaredCircle"};
    std::vector<std::string> displays;
    std::string outlines;
    for (size_t k = 0; k < std::size(shapes); ++k) {
        const std::string n = std::to_string(k);
        displays.push_back("<NoteDisplay id=\"d" + n + "\" outlineRef=\"#o" + n + "\"/>");
        outlines += "<AnnotationOutline id=\"o" + n + "\" type=\"" + shapes[k] + "\"/>";
    }
    ASSERT_TRUE(Write(Notes(displays, outlines, PartUnits::Metres)).Ok()) << testsupport::Codes(writeResult_);
    const std::vector<ReadAnnotation> read = Annotations(ReadBack());
    ASSERT_EQ(read.size(), std::size(shapes));
    for (size_t k = 0; k < std::size(shapes); ++k) {
        SCOPED_TRACE(shapes[k]);
        TvxPMIAnnotationOutline* outline = nullptr;
        ASSERT_TRUE(Entity(k)->getOutline(outline));
        EXPECT_EQ(WrittenFields(outline), "Type={" + std::to_string(k) + ", 1}");
        const std::string display = DescribeDisplay(read[k]);
        EXPECT_NE(display.find(std::string("AnnotationOutline type=") + shapes[k] + "\n"), std::string::npos)
            << display;
    }
}

TEST_F(PmiOutlines, EveryAttributeOfAnOutlineGoesThereAndBackInMetres)
{
    const std::string outline =
        "<LineWidthList id=\"ws\"><LineWidth id=\"w\" name=\"W\" pixels=\"3\"/></LineWidthList>"
        "<AnnotationOutline id=\"o\" type=\"triangleLeft\" colour=\"1 0 0 1\" style=\"dashed\" thickness=\"thin\" "
        "widthRef=\"#w\" doubleOffset=\"0.002\" visible=\"false\" filled=\"true\" fillColour=\"0 1 0 1\" "
        "origin=\"0.01 0 0\" direction=\"0 1 0\" outlineHeight=\"0.005\" outlineWidth=\"0.02\">"
        "<Ann3DOutlineLeft colour=\"0 0 1 1\" style=\"dotted\"/></AnnotationOutline>";
    struct Case {
        PartUnits units;
        const char* lengths;
    };
    for (const Case& c : {Case{PartUnits::Millimetres, "Origin={(10 0 0), 1} Direction={(0 1 0), 1} "
                                                       "OutlineHeight={5, 1} OutlineWidth={20, 1}"},
                          Case{PartUnits::Metres, "Origin={(0.01 0 0), 1} Direction={(0 1 0), 1} "
                                                  "OutlineHeight={0.005, 1} OutlineWidth={0.02, 1}"}}) {
        SCOPED_TRACE(c.lengths);
        ASSERT_TRUE(Write(Notes({"<NoteDisplay id=\"d0\" outlineRef=\"#o\"/>"}, outline, c.units)).Ok());
        TvxPMIAnnotationOutline* written = nullptr;
        ASSERT_TRUE(Entity(0)->getOutline(written));
        // A double offset is no length of the part; only the left side has a style.
        EXPECT_EQ(WrittenFields(written),
                  std::string("Type={22, 1} Colour={\"0x000000ff\", 1} Style={5, 1} Thickness={2, 1} "
                              "Width={3, 0, \"W\", 5, 1} DoubleOffset={0.002, 1} Visible={0, 1} Filled={1, 1} "
                              "FillColour={\"0x0000ff00\", 1} Left=# ") +
                      c.lengths +
                      "\nTvxPMIAnnotationOutlineStyle: Colour={\"0x00ff0000\", 1} Style={2, 1}");
        const std::vector<ReadAnnotation> read = Annotations(ReadBack());
        ASSERT_EQ(read.size(), 1u);
        const std::string display = DescribeDisplay(read[0]);
        EXPECT_NE(display.find("AnnotationOutline colour=1 0 0 1 direction=0 1 0 doubleOffset=0.002 fillColour=0 1 0 1 "
                               "filled=true origin=0.01 0 0 outlineHeight=0.005 outlineWidth=0.02 "
                               "style=dashed thickness=thin type=triangleLeft visible=false widthRef=->LineWidth(W)\n"
                               "  Ann3DOutlineLeft colour=0 0 1 1 style=dotted\n"),
                  std::string::npos)
            << display;
    }
}

TEST_F(PmiOutlines, DisplayAreaGroupsNameTheLinesTheyHold)
{
    // A group of the second line (index 2), a point and the display itself, a rotation
    // point in the part's units: a point's marker is no curve, surface or composition,
    // and the display no geometry the display wrote, so both are left out.
    const std::string display =
        "<NoteDisplay id=\"d0\" textHeight=\"0.005\"><Plane origin=\"0 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/>"
        "<ConstructionGeometry purpose=\"text\"><PolyLine id=\"l1\" dimension=\"3\" points=\"0 0 0 0.001 0 0\"/>"
        "<PolyLine id=\"l2\" dimension=\"3\" points=\"0 0.001 0 0.001 0.001 0\"/>"
        "<Point id=\"p\" position=\"0.005 0 0\"/></ConstructionGeometry>"
        "<Ann3DDisplayAreaGeometryGroup name=\"Reading\" purpose=\"readingDirection\" rotationAxes=\"vertical\" "
        "rotationPoint=\"0.001 0.002 0.003\" direction=\"0 1 0\" geometryRefs=\"#l2 #p #d0\"/></NoteDisplay>";
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        ASSERT_TRUE(Write(Notes({display}, "", units)).Ok()) << testsupport::Codes(writeResult_);
        TvxPMIDisplayAreaGeometryGroup* group = nullptr;
        ASSERT_TRUE(Entity(0)->getDisplayAreaGeometryGroup(0, group));
        EXPECT_EQ(WrittenFields(group),
                  std::string("Purpose={1, 1} Name={\"Reading\", 1} RotationAxes={2, 1} RotationPoint={(") +
                      (units == PartUnits::Millimetres ? "1 2 3" : "0.001 0.002 0.003") +
                      "), 1} Direction={(0 1 0), 1} Geometry={[1] 0, [1] 2, 1}");
        const std::vector<ReadAnnotation> read = Annotations(ReadBack());
        ASSERT_EQ(read.size(), 1u);
        const std::string described = DescribeDisplay(read[0]);
        EXPECT_NE(described.find("Ann3DDisplayAreaGeometryGroup direction=0 1 0 geometryRefs=->PolyLine "
                                 "name=Reading purpose=readingDirection rotationAxes=vertical "
                                 "rotationPoint=0.001 0.002 0.003"),
                  std::string::npos)
            << described;
    }
}
