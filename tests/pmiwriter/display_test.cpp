// The display of annotations both ways: what a display writes onto its JT entity
// (plane and visual frame, text and visual attributes, units and their symbols,
// colours, widths, text formats, display-area groups) and what comes back in the
// document read from it, positions in metres whatever the part's units.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// The fields of a display that hold lengths, in the part's units.
const std::set<std::string> kLengths = {"VisualFrame",       "VisualTextHeight", "TextOrigin", "TextHeight",
                                        "TextRotationPoint", "ParallelToScreenRotationPoint", "DisplayPlane"};

class PmiDisplay : public PmiRoundTrip {
protected:
    std::vector<WrittenEntity> Entities() { return WrittenEntities(WrittenPart()); }
    // The display of each annotation read back, with the elements it refers to.
    std::vector<std::string> DescribedDisplays()
    {
        std::vector<std::string> out;
        for (const ReadAnnotation& a : Annotations(ReadBack())) out.push_back(DescribeDisplay(a));
        return out;
    }
};

// A part whose one note has the display; the annotations' other elements beside it.
std::string NoteWithDisplay(const std::string& display, const std::string& others = "",
                            PartUnits units = PartUnits::Metres)
{
    return AnnotatedPart("<Note id=\"n\"/><Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\"/>" + display +
                             others,
                         "i", units);
}

}  // namespace

TEST_F(PmiDisplay, EveryAttributeOfADisplayIsWrittenAndReadBackInMetres)
{
    struct Case {
        PartUnits units;
        const char* lengths[3];  // of the three displays, in the part's units
    };
    const Case cases[] = {
        {PartUnits::Millimetres,
         {"VisualFrame=(10 20 30 11 20 30 10 21 30) VisualTextHeight=3.5 TextOrigin={(10 20 30), 1} "
          "TextHeight={3.5, 1} TextRotationPoint={(1 2 3), 1} ParallelToScreenRotationPoint={(4 5 6), 1}",
          "TextOrigin={(0 0 0), 1}", "VisualFrame=(100 0 0 101 0 0 100 1 0) TextOrigin={(100 0 0), 1}"}},
        {PartUnits::Metres,
         {"VisualFrame=(0.01 0.02 0.03 1.01 0.02 0.03 0.01 1.02 0.03) VisualTextHeight=0.0035 "
          "TextOrigin={(0.01 0.02 0.03), 1} TextHeight={0.0035, 1} TextRotationPoint={(0.001 0.002 0.003), 1} "
          "ParallelToScreenRotationPoint={(0.004 0.005 0.006), 1}",
          "TextOrigin={(0 0 0), 1}", "VisualFrame=(0.1 0 0 1.1 0 0 0.1 1 0) TextOrigin={(0.1 0 0), 1}"}},
    };
    // What is not a length is the same in both units; the display's text format keeps
    // its height as the document holds it.
    const char* const others[] = {
        "AttrProperties=[2] {\"TERVEX MULTICAD VISIBILITY\", \"FALSE\", 1} {\"PMITextForegroundColor\", "
        "\"0x00996633\", 1} VisualPolylines={3, [1] 0, [0], [0], [0], [0], 4, [0], [0], 0} ShowFlatToScreenOnly=1 "
        "TextDirection={(1 0 0), 1} Blanked={1, 1} "
        "Unit={\"millimeters\", 0} UnitSymbols=[1] # SymbolColour={\"0x000000ff\", 1} Outline=# "
        "AttachmentType={9, 1} Language={\"en\", 0} Font={\"Arial\", 0} TextThickness={1, 1} "
        "TextLineWidth={2, 0, \"THICK\", 5, 1} TextAspect={0.8, 1} TextColour={\"0x00996633\", 0} Bold={1, 1} "
        "Italic={1, 1} ItalicAngle={0.2, 1} Strikethrough={2, 1} Subscript={1, 1} Underline={1, 1} "
        "SpaceFactor={1.2, 1} LineFactor={1.5, 1} Justification={1, 1} Flag={3, 1} OriginAnchor={4, 0} "
        "PanZoom={0, 1} CommaAsDecimal={1, 1} Prime={0, 1} TextFormat=# StackFactor={1.25, 0} "
        "ParallelToScreenAnchor={(0.5 0.25), 1} ParallelToScreenScale={2, 1} InFront={1, 1}\n"
        "TvxPMIText: Item=[1] #\n"
        "TvxPMITextItem: String={\"mm\", 0}\n"
        "TvxPMIAnnotationOutline: Type={0, 1}\n"
        "TvxPMITextFormat: Font={\"Courier\", 1} TextHeight={0.002, 1} TextColour={\"0x00ff0000\", 1} "
        "Justification={2, 1} Item=[1] #\n"
        "TvxPMITextItem: Symbol={10, 0}",
        // Without attributes: the text's place and direction, no lines and no leader.
        "VisualPolylines={3, [1] 0, [0], [0], [0], [0], 4, [0], [0], 0} TextDirection={(1 0 0), 1} AttachmentType={8, 1}",
        // The plane's origin is the text's; its axes of unit length; two leaders.
        "VisualPolylines={3, [1] 0, [0], [0], [0], [0], 4, [0], [0], 0} TextDirection={(1 0 0), 1} Unit={\"inches\", 0} AttachmentType={3, 1} "
        "Leader=[2] # #\nTvxPMILeader:\nTvxPMILeader:",
    };
    const char* const read[] = {
        "NoteDisplay attachmentType=stackedLeft blanked=true bold=true commaAsDecimal=true flag=1 font=Arial "
        "inFront=1 italic=true italicAngle=0.2 justification=centre language=en lineFactor=1.5 "
        "originAnchor=middleCentre outlineRef=->AnnotationOutline panZoom=false parallelToScreen=true "
        "parallelToScreenAnchor=0.5 0.25 "
        "parallelToScreenRotationPoint=0.004 0.005 0.006 parallelToScreenScale=2 prime=false spaceFactor=1.2 "
        "stackFactor=1.25 strikethrough=double subscript=super symbolColour=1 0 0 1 textAspect=0.8 "
        "textColour=0.2 0.4 0.6 1 textDirection=1 0 0 textHeight=0.0035 textLineWidthRef=->LineWidth(THICK) "
        "textOrigin=0.01 0.02 0.03 textRotationPoint=0.001 0.002 0.003 textThickness=thick underline=under "
        "unitRef=->Ann3DUnit\n"
        "  Plane origin=0.01 0.02 0.03 xAxis=1 0 0 zAxis=0 0 1\n"
        "  Ann3DTextFormat font=Courier justification=left textColour=0 0 1 1 textHeight=0.002\n"
        "    Ann3DTextItem symbol=degrees\n"
        "Ann3DUnit\n"
        "  Ann3DText\n"
        "    Ann3DTextItem \"mm\"\n"
        "  Metre prefix=milli\n"
        "AnnotationOutline type=box\n",
        "NoteDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n"
        "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n",
        "NoteDisplay attachmentType=leader textDirection=1 0 0 textOrigin=0.1 0 0 unitRef=->Unit\n"
        "  Plane origin=0.1 0 0 xAxis=1 0 0 zAxis=0 0 1\n"
        "  Ann3DLeader\n"
        "  Ann3DLeader\n"
        "Unit\n"
        "  GeneralUnitComponent name=inches\n",
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Write(PmiFixture("display/attributes.plmxml", c.units)).Ok()) << testsupport::Codes(writeResult_);
        std::vector<WrittenEntity> written = Entities();
        ASSERT_EQ(written.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(written[i].name);
            EXPECT_EQ(WrittenFields(written[i].entity, kLengths), c.lengths[i]);
            EXPECT_EQ(WrittenFields(written[i].entity, {}, kLengths), others[i]);
        }
        // The display's layer puts the entity on it, and the read instance on the layer.
        TvxLayerManager* layers = TvxEntityFactory::getLayerManager();
        ASSERT_NE(layers, nullptr);
        TvxLayer* five = layers->findLayer(5);
        ASSERT_NE(five, nullptr);
        EXPECT_TRUE(five->isMember(written[0].entity));
        EXPECT_FALSE(five->isMember(written[1].entity));

        std::vector<std::string> displays = DescribedDisplays();
        ASSERT_EQ(displays.size(), 3u);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(displays[i], read[i]);
        std::vector<ReadAnnotation> annotations = Annotations(ReadBack());
        ASSERT_EQ(annotations.size(), 3u);
        auto* layer = dynamic_cast<norix60::Layer*>(annotations[0].instance->ResolvePropertyURI(0));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetValue(), 5);
        EXPECT_EQ(annotations[1].instance->NumberOfPropertyURIs(), 0u);
        layers->clear();  // the layers the import made are the session's
    }
}

TEST_F(PmiDisplay, TheVisualFrameTurnsIntoTheTextsDirection)
{
    // A plane at 0.1 along x; the text 0.01 further along it, with a glyph to draw.
    auto document = [](const char* direction, bool glyph, PartUnits units) {
        return NoteWithDisplay(
            std::string("<NoteDisplay id=\"d\" textOrigin=\"0.11 0 0\" textDirection=\"") + direction +
                "\"><Plane origin=\"0.1 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/>" +
                (glyph ? "<ConstructionGeometry purpose=\"text\"><GeometryComposition name=\"A\">"
                         "<PolyTriangle dimension=\"2\" type=\"triangles\" points=\"0 0 1 0 0 1\"/>"
                         "</GeometryComposition></ConstructionGeometry>"
                       : "") +
                "</NoteDisplay>",
            "", units);
    };
    struct Case {
        const char* direction;
        bool glyph;
        bool applyDirection;
        // The visual frame and the display plane written, in millimetres and in metres:
        // the frame's points lie one unit of the part from its origin.
        const char* written[2];
    };
    const char* const asIs[2] = {"VisualFrame=(100 0 0 101 0 0 100 1 0)", "VisualFrame=(0.1 0 0 1.1 0 0 0.1 1 0)"};
    const Case cases[] = {
        {"1 0 0", true, true, {asIs[0], asIs[1]}},
        // Turned by a quarter about the plane's normal, each way, from the text's origin;
        // the display plane goes with it, in the part's units.
        {"0 1 0", true, true,
         {"VisualFrame=(110 0 0 110 1 0 109 0 0) DisplayPlane={(100 0 0 1 0 0 0 0 1), 1}",
          "VisualFrame=(0.11 0 0 0.11 1 0 -0.89 0 0) DisplayPlane={(0.1 0 0 1 0 0 0 0 1), 1}"}},
        {"0 -1 0", true, true,
         {"VisualFrame=(110 0 0 110 -1 0 111 0 0) DisplayPlane={(100 0 0 1 0 0 0 0 1), 1}",
          "VisualFrame=(0.11 0 0 0.11 -1 0 1.11 0 0) DisplayPlane={(0.1 0 0 1 0 0 0 0 1), 1}"}},
        {"0 1 0", true, false, {asIs[0], asIs[1]}},
        {"0 1 0", false, true, {asIs[0], asIs[1]}},
    };
    for (const Case& c : cases)
        for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
            SCOPED_TRACE(std::string(c.direction) + (c.glyph ? " glyph" : "") + (c.applyDirection ? "" : " as is") +
                         (units == PartUnits::Metres ? " in metres" : ""));
            configuration_.Set("adapters/JT/export/PMI/ApplyTextDirection", c.applyDirection ? "TRUE" : "FALSE");
            ASSERT_TRUE(Write(document(c.direction, c.glyph, units)).Ok()) << testsupport::Codes(writeResult_);
            const std::string expected = c.written[units == PartUnits::Metres ? 1 : 0];
            EXPECT_EQ(WrittenFields(Entity(0), {"VisualFrame", "DisplayPlane"}), expected);
            // The plane comes back where it was, the text's direction as the document gave it.
            std::vector<std::string> read = DescribedDisplays();
            ASSERT_EQ(read.size(), 1u);
            EXPECT_EQ(read[0], std::string("NoteDisplay attachmentType=noLeader textDirection=") + c.direction +
                                   " textOrigin=0.11 0 0\n  Plane origin=0.1 0 0 xAxis=1 0 0 zAxis=0 0 1\n");
        }
}

TEST_F(PmiDisplay, DisplayAreasOfAnotherPurposeThanReadingDirectionAreLeftOutWithAWarning)
{
    const std::string annotations =
        "<Note id=\"n\"/><Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\" valid=\"true\"/>"
        "<NoteDisplay id=\"d\" font=\"Arial\">"
        "<Ann3DDisplayAreaGeometryGroup id=\"reading\" purpose=\"readingDirection\" rotationAxes=\"horizontal\"/>"
        "<Ann3DDisplayAreaGeometryGroup id=\"other\" purpose=\"other\"/>"
        "<Ann3DDisplayAreaGeometryGroup id=\"none\"/></NoteDisplay>"
        "<Note id=\"m\"/><Ann3DInstance id=\"j\" instancedRef=\"#m\" displayRef=\"#e\"/>"
        "<NoteDisplay id=\"e\" font=\"Arial\"/>";
    ASSERT_TRUE(Write(AnnotatedPart(annotations, "i j", PartUnits::Metres)).Ok()) << testsupport::Codes(writeResult_);
    // Each group of another purpose is named (the last first); the annotation keeps the
    // rest of its display and its validity, and the next annotation is written whole.
    std::string warnings;
    for (const norix_api::Error& e : writeResult_)
        warnings += std::to_string(e.code) + "/" + std::to_string(e.severity) + " " + e.message.ToUtf8() + "\n";
    EXPECT_EQ(warnings,
              "6/1 Failed to convert Ann3DDisplayGeometryGroup id=none. Unsupported display group purpose.\n"
              "6/1 Failed to convert Ann3DDisplayGeometryGroup id=other. Unsupported display group purpose.\n");
    ASSERT_NE(Entity(1), nullptr);
    EXPECT_EQ(WrittenFields(Entity(0), {"Font", "Valid", "DisplayAreaGeometryGroups"}),
              "Valid={0, 1} Font={\"Arial\", 0}");
    EXPECT_EQ(WrittenFields(Entity(1), {"Font"}), "Font={\"Arial\", 0}");
}

TEST_F(PmiDisplay, AFailedReadCostsOnlyWhatDependsOnIt)
{
    // A plane whose origin does not read ends the display (and its annotation's later
    // values); a symbol colour that does not read keeps out itself and the text colour.
    const std::string annotations =
        "<Note id=\"n\"/><Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\" valid=\"true\"/>"
        "<NoteDisplay id=\"d\" font=\"Arial\"><Plane origin=\"1 2\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/></NoteDisplay>"
        "<Note id=\"m\"/><Ann3DInstance id=\"j\" instancedRef=\"#m\" displayRef=\"#e\"/>"
        "<NoteDisplay id=\"e\" symbolColour=\"1 x 0\" textColour=\"0 0 1 1\" font=\"Arial\"/>";
    Write(AnnotatedPart(annotations, "i j", PartUnits::Metres));
    EXPECT_FALSE(writeResult_.Ok());
    ASSERT_NE(Entity(1), nullptr);
    EXPECT_EQ(WrittenFields(Entity(0)), "");
    EXPECT_EQ(WrittenFields(Entity(1), {"SymbolColour", "TextColour", "AttrProperties", "Font"}),
              "Font={\"Arial\", 0}");
}

TEST_F(PmiDisplay, ParallelToScreenAsASettingOrAsAProperty)
{
    const std::string display = "<NoteDisplay id=\"d\" parallelToScreen=\"true\" textHeight=\"0.002\"/>";
    for (const char* mapping : {"USER_FLAG", "PROPERTY"}) {
        configuration_.Set("adapters/JT/export/PMIParallelToScreenMapping", mapping);
        ASSERT_TRUE(Write(NoteWithDisplay(display)).Ok()) << testsupport::Codes(writeResult_);
        EXPECT_EQ(WrittenFields(Entity(0), {"ShowFlatToScreenOnly", "AttrProperties"}),
                  std::string(mapping) == "PROPERTY" ? "AttrProperties=[1] {\"PMITextInPlane\", \"0\", 1}"
                                                     : "ShowFlatToScreenOnly=1");
        std::vector<std::string> read = DescribedDisplays();
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].find("parallelToScreen=true") != std::string::npos, std::string(mapping) == "USER_FLAG");
    }
}
