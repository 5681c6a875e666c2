// Text compositions and triangle sets of displays both ways: characters as glyphs of
// the glyph set of their font (one glyph a code and set, kept in the JT file) with the
// visual text records that place them; triangle sets as the display's visual polygons,
// and back as outlines or, with tessellation, as triangle sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;

class PmiGlyphs : public PmiRoundTrip {};

// The session's glyph sets: "name id: code fields; ..." for each set.
std::string GlyphSets()
{
    std::string out;
    int* ids = nullptr;
    const int count = TvxPMIGlyphSetTable::numGlyphSets(ids);
    for (int i = 0; i < count; ++i) {
        TvxString name;
        int n = 0;
        int* codes = nullptr;
        TvxPMIGlyph** glyphs = nullptr;
        if (!TvxPMIGlyphSetTable::getGlyphSet(ids[i], name, n, codes, glyphs)) continue;
        out += name.toUtf8() + " " + std::to_string(ids[i]) + ":";
        for (int k = 0; k < n; ++k) out += " " + std::to_string(codes[k]) + " " + WrittenFields(glyphs[k]) + ";";
        out += "\n";
        TvxEntityFactory::deleteMemory(codes);
        TvxEntityFactory::deleteMemory(glyphs);
    }
    TvxEntityFactory::deleteMemory(ids);
    return out;
}

}  // namespace

TEST_F(PmiGlyphs, CharactersBecomeGlyphsOfTheirFontsSetOncePerCode)
{
    struct Case {
        PartUnits units;
        // The records: set, character, frame (origin, and y + height), colour; then the
        // A of the display's own triangles.
        const char* records;
        const char* a;
    };
    const Case cases[] = {
        {PartUnits::Millimetres,
         "VisualTextData=[5] {-1, \"A\", (10 20 0 0 0 25), 4, (1 0 0 1), 0, 0} "
         "{-1, \"B\", (20 20 0 0 0 24), 4, (0 0 1 1), 0, 0} {-1, \"A\", (30 20 0 0 0 25), 0, (-1 0 0 1), 0, 0} "
         "{-1, \" \", (35 20 0 0 0 25), 0, (-1 0 0 1), 0, 0} {-2, \"C\", (40 20 0 0 0 25), 0, (-1 0 0 1), 0, 0}",
         "0 0 0.6 0 0.3 0.8"},
        {PartUnits::Metres,
         "VisualTextData=[5] {-1, \"A\", (0.01 0.02 0 0 0 0.025), 4, (1 0 0 1), 0, 0} "
         "{-1, \"B\", (0.02 0.02 0 0 0 0.024), 4, (0 0 1 1), 0, 0} "
         "{-1, \"A\", (0.03 0.02 0 0 0 0.025), 0, (-1 0 0 1), 0, 0} "
         "{-1, \" \", (0.035 0.02 0 0 0 0.025), 0, (-1 0 0 1), 0, 0} "
         "{-2, \"C\", (0.04 0.02 0 0 0 0.025), 0, (-1 0 0 1), 0, 0}",
         "0 0 0.6 0 0.3 0.8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        tervex::testing::ClearGlyphSets();
        ASSERT_TRUE(Write(PmiFixture("glyphs/glyphs.plmxml", c.units)).Ok()) << testsupport::Codes(writeResult_);
        // The two-character composition writes nothing; the second A only its record.
        EXPECT_EQ(WrittenFields(Entity(0), {"VisualTextData"}), c.records);
        // Outlines and triangles in character heights (B's own 4 mm, the others the
        // display's 5 mm) from their lowest corner, C's from the shared font as they
        // stand: the same glyphs in either unit.
        const std::string sets =
            std::string("Mono -1: 32 Dimension=2 OutlineLoops=[1] {1, [1] 1, [1] 0, [6] 0 0 0.2 0 0.2 0.2}; "
                        "65 Dimension=2 Primitives={[1] 0, [2] 0 3, [6] ") +
            c.a +
            ", [0], [0], [0]}; 66 Dimension=2 OutlineLoops=[1] {1, [1] 1, [1] 0, [8] 0 0 0.5 0 0.5 1 0 1};\n"
            "Shared -2: 67 Dimension=2 Primitives={[1] 2, [2] 0 4, [8] 0 0 0.6 0 0.6 0.7 0 0.7, [0], [0], [0]};\n";
        EXPECT_EQ(GlyphSets(), sets);
        // The file keeps the sets its text is drawn from: a session without them gets
        // them back from the file.
        tervex::testing::ClearGlyphSets();
        ASSERT_EQ(ReadDisplays().size(), 2u);
        EXPECT_EQ(GlyphSets(), sets);
    }
}

TEST_F(PmiGlyphs, TriangleSetsBecomeVisualPolygonsAndComeBack)
{
    struct Case {
        PartUnits units;
        const char* polygons;
        // The strip's points read back: the toolkit keeps single precision.
        const char* strip;
    };
    // A strip and a fan (runs of one each) in the display plane at 0.1 along x, coloured
    // per vertex, numbered for the reading-direction group, which lists the fan first;
    // the set of four values a point is left out.
    const Case cases[] = {
        {PartUnits::Millimetres,
         "VisualPolygonData={3, 7, [4] 1 1 2 2, [3] 0 4 7, [7] 0 1 2 3 4 5 6, 10, [21] 100 0 0 110 0 0 100 10 0 110 "
         "10 0 120 0 0 130 0 0 130 10 0, [0], [21] 0 1 0 0 1 0 0 1 0 0 1 0 0 0 1 0 0 1 0 0 1, [0], [2] 1 2}",
         "0 0 0 0.01 0 0 0 0.01 0 0.01 0.01 0"},
        {PartUnits::Metres,
         "VisualPolygonData={3, 7, [4] 1 1 2 2, [3] 0 4 7, [7] 0 1 2 3 4 5 6, 10, [21] 0.1 0 0 0.11 0 0 0.1 0.01 0 "
         "0.11 0.01 0 0.12 0 0 0.13 0 0 0.13 0.01 0, [0], [21] 0 1 0 0 1 0 0 1 0 0 1 0 0 0 1 0 0 1 0 0 1, [0], [2] "
         "1 2}",
         "1.490116e-09 0 0 0.009999999 0 0 1.490116e-09 0.01 0 0.009999999 0.01 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.polygons);
        configuration_.Set("adapters/JT/import/PMI/IncludeTessellation", "FALSE");
        ASSERT_TRUE(Write(PmiFixture("glyphs/glyphs.plmxml", c.units)).Ok()) << testsupport::Codes(writeResult_);
        EXPECT_EQ(WrittenFields(Entity(1), {"VisualPolygonData"}), c.polygons);
        TvxPMIDisplayAreaGeometryGroup* written = nullptr;
        ASSERT_TRUE(Entity(1)->getDisplayAreaGeometryGroup(0, written));
        EXPECT_EQ(WrittenFields(written, {"Geometry"}), "Geometry={[2] 1 1, [2] 2 1, 1}");

        // Without tessellation each polygon is an outline; three-dimensional ones are
        // leaders, in the display frame and in metres.
        const std::string head =
            "NoteDisplay attachmentType=noLeader textDirection=1 0 0 textHeight=0.005 textOrigin=0.1 0 0\n"
            "  Plane origin=0.1 0 0 xAxis=1 0 0 zAxis=0 0 1\n";
        const std::string strip(c.strip), fanPoints("0.02 0 0 0.03 0 0 0.03 0.01 0");
        std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 2u);
        EXPECT_EQ(RoundedNumbers(DescribeElement(displays[1])),
                  head + "  Ann3DDisplayAreaGeometryGroup purpose=readingDirection\n  Ann3DLeader\n"
                         "    PolyLine dimension=3 points=" + strip + "\n  Ann3DLeader\n"
                         "    PolyLine dimension=3 points=" + fanPoints + "\n");

        // With it, the triangle sets come back with their kinds and colours, each in a
        // composition of the leader geometry, and in their group.
        configuration_.Set("adapters/JT/import/PMI/IncludeTessellation", "TRUE");
        displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 2u);
        EXPECT_EQ(RoundedNumbers(DescribeElement(displays[1])),
                  head + "  Ann3DDisplayAreaGeometryGroup geometryRefs=->PolyTriangle,->PolyTriangle "
                         "purpose=readingDirection\n  ConstructionGeometry purpose=leader\n    GeometryComposition\n"
                         "      PolyTriangle colour=0 1 0 1 dimension=3 points=" + strip + " type=strip\n"
                         "    GeometryComposition\n      PolyTriangle colour=0 0 1 1 dimension=3 points=" + fanPoints +
                         " type=fan\n");
        auto* group = displays[1]->GetDisplayAreaGeometryGroup(0);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->NumberOfGeometryURIs(), 2u);
        // In the order of the pieces.
        auto* fan = dynamic_cast<norix60::PolyTriangle*>(group->ResolveGeometryURI(1));
        ASSERT_TRUE(fan);
        EXPECT_TRUE(fan->GetType() == norix60::ePolyTriangleEnumFan);
    }
}

TEST_F(PmiGlyphs, TriangleSetsWithoutColourEachAndCompositionsWithoutHeight)
{
    // One set without a colour: no colours at all. A composition outline without any
    // height (its own or the display's) has no glyph and no record.
    const std::string display =
        "<NoteDisplay id=\"d\"><Plane origin=\"0 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/>"
        "<ConstructionGeometry purpose=\"text\" font=\"Mono\"><GeometryComposition name=\"O\">"
        "<PolyLine dimension=\"2\" closed=\"true\" filled=\"true\" points=\"0 0 1 0 1 1\"/>"
        "</GeometryComposition></ConstructionGeometry><ConstructionGeometry>"
        "<PolyTriangle dimension=\"2\" type=\"triangles\" points=\"0 0 0.01 0 0 0.01\" colour=\"1 0 0 1\"/>"
        "<PolyTriangle dimension=\"2\" type=\"triangles\" points=\"0 0 0.01 0 0 0.01\"/>"
        "</ConstructionGeometry></NoteDisplay>";
    ASSERT_TRUE(Write(AnnotatedPart("<Note id=\"n\" name=\"N\"/>" + display +
                                        "<Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\"/>",
                                    "i", PartUnits::Metres))
                    .Ok())
        << testsupport::Codes(writeResult_);
    EXPECT_EQ(WrittenFields(Entity(0), {"VisualTextData", "VisualPolygonData"}),
              "VisualPolygonData={3, 6, [2] 2 0, [3] 0 3 6, [6] 0 1 2 3 4 5, 0, [18] 0 0 0 0.01 0 0 0 0.01 0 0 0 0 "
              "0.01 0 0 0 0.01 0, [0], [0], [0], [0]}");
    EXPECT_EQ(GlyphSets(), "Mono -1:\n");
}

TEST_F(PmiGlyphs, GlyphTextComesBackInEachTessellationMode)
{
    // The polygon glyphs of the text (A twice from the first A's triangles, and C) are
    // drawn where their records place them, in the entry's colour; outline glyphs (B,
    // the space) draw nothing on reading.
    const std::string head =
        "NoteDisplay attachmentType=noLeader textDirection=1 0 0 textHeight=0.005 textOrigin=0 0 0\n"
        "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n";
    const char* const a1 = "points=0.01 0.02 0.013 0.02 0.0115 0.024";
    const char* const a2 = "points=0.03 0.02 0.033 0.02 0.0315 0.024";
    const char* const c = "points=0.04 0.02 0.043 0.02 0.043 0.0235 0.04 0.0235";
    struct Case {
        PartUnits units;
        const char* mode;
        std::string display;
    };
    const std::string perDisplay =
        head + "  ConstructionGeometry font=Mono purpose=text\n    GeometryComposition font=Mono name=A textHeight=" +
        "{h}\n      PolyTriangle colour=1 0 0 1 dimension=2 " + a1 +
        " type=triangles\n    GeometryComposition font=Mono name=A textHeight={h}\n      PolyTriangle dimension=2 " +
        a2 + " type=triangles\n  ConstructionGeometry font=Shared purpose=text\n"
             "    GeometryComposition font=Shared name=C textHeight=0.005\n      PolyTriangle dimension=2 " +
        c + " type=fan\n";
    auto withHeight = [&](const char* h) {
        std::string out = perDisplay;
        for (size_t at; (at = out.find("{h}")) != std::string::npos;) out.replace(at, 3, h);
        return out;
    };
    const Case cases[] = {
        {PartUnits::Millimetres, "FALSE",
         head + "  ConstructionGeometry purpose=text\n    PolyLine dimension=2 " + a1 + "\n    PolyLine dimension=2 " +
             a2 + "\n    PolyLine dimension=2 " + c + "\n"},
        // The same in a metre part after a millimetre one: the glyphs are in text heights.
        {PartUnits::Millimetres, "TRUE", withHeight("0.005")},
        {PartUnits::Metres, "TRUE", withHeight("0.005")},
        {PartUnits::Millimetres, "SHARED",
         head + "  ConstructionGeometry purpose=text\n"
                "    GeometryComposition entityRefs=->GeometryComposition(A) textColour=1 0 0 1 textHeight=0.005\n"
                "      Transform \"1 0 0 0 0 1 0 0 0 0 1 0 0.01 0.02 0 1\"\n"
                "    GeometryComposition entityRefs=->GeometryComposition(A) textHeight=0.005\n"
                "      Transform \"1 0 0 0 0 1 0 0 0 0 1 0 0.03 0.02 0 1\"\n"
                "    GeometryComposition entityRefs=->GeometryComposition(C) textHeight=0.005\n"
                "      Transform \"1 0 0 0 0 1 0 0 0 0 1 0 0.04 0.02 0 1\"\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        ASSERT_TRUE(Write(PmiFixture("glyphs/glyphs.plmxml", k.units)).Ok()) << testsupport::Codes(writeResult_);
        configuration_.Set("adapters/JT/import/PMI/IncludeTessellation", k.mode);
        std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 2u);
        EXPECT_EQ(RoundedNumbers(DescribeElement(displays[0])), k.display);
    }
    // Shared glyphs are the document's, once each, in their own units.
    std::string shared;
    for (norix_api::Object* e : ReadBack()->GetElements())
        if (e->Is(norix60::norixClassConstructionGeometry)) shared += RoundedNumbers(DescribeElement(e));
    EXPECT_EQ(shared,
              "ConstructionGeometry font=Mono purpose=text\n"
              "  GeometryComposition font=Mono name=A textHeight=0.005\n"
              "    PolyTriangle colour=1 0 0 1 dimension=2 points=0 0 0.6 0 0.3 0.8 type=triangles\n"
              "  GeometryComposition font=Shared name=C textHeight=0.005\n"
              "    PolyTriangle dimension=2 points=0 0 0.6 0 0.6 0.7 0 0.7 type=fan\n");
}

TEST_F(PmiGlyphs, SharedGlyphsOfDownwardTextTurnDownward)
{
    // The turn of a shared glyph's use keeps the sign of the text direction.
    std::string xml = PmiFixture("glyphs/glyphs.plmxml", PartUnits::Metres);
    const std::string plain = "<NoteDisplay id=\"glyphs_display\" textHeight=\"0.005\">";
    ASSERT_NE(xml.find(plain), std::string::npos);
    xml.replace(xml.find(plain), plain.size(),
                "<NoteDisplay id=\"glyphs_display\" textHeight=\"0.005\" textDirection=\"0 -1 0\">");
    ASSERT_TRUE(Write(xml).Ok()) << testsupport::Codes(writeResult_);
    configuration_.Set("adapters/JT/import/PMI/IncludeTessellation", "SHARED");
    std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
    ASSERT_EQ(displays.size(), 2u);
    const std::string described = RoundedNumbers(DescribeElement(displays[0]));
    const size_t at = described.find("Transform \"");
    ASSERT_NE(at, std::string::npos) << described;
    EXPECT_EQ(described.substr(at, 36), "Transform \"0 -1 0 0 1 0 0 0 0 0 1 0 ") << described;
}

TEST_F(PmiGlyphs, GlyphsAndTriangleSetsAreNumberedForTheDisplaysGroups)
{
    // With a reading-direction group, the records and the polygons take one numbering
    // from 1, the characters first; the group names its members by those numbers.
    const std::string display =
        "<NoteDisplay id=\"d\" textHeight=\"0.005\"><Plane origin=\"0 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/>"
        "<Ann3DDisplayAreaGeometryGroup purpose=\"readingDirection\" geometryRefs=\"#y #t\"/>"
        "<ConstructionGeometry purpose=\"text\" font=\"Mono\">"
        "<GeometryComposition id=\"x\" name=\"X\"><PolyTriangle dimension=\"2\" points=\"0 0 0.001 0 0 0.001\"/>"
        "</GeometryComposition>"
        "<GeometryComposition id=\"y\" name=\"Y\"><PolyTriangle dimension=\"2\" points=\"0.01 0 0.011 0 0.01 0.001\"/>"
        "</GeometryComposition></ConstructionGeometry>"
        "<ConstructionGeometry><PolyTriangle id=\"t\" dimension=\"2\" type=\"fan\" points=\"0 0 0.01 0 0 0.01\"/>"
        "</ConstructionGeometry></NoteDisplay>";
    ASSERT_TRUE(Write(AnnotatedPart("<Note id=\"n\" name=\"N\"/>" + display +
                                        "<Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\"/>",
                                    "i", PartUnits::Millimetres))
                    .Ok())
        << testsupport::Codes(writeResult_);
    EXPECT_EQ(WrittenFields(Entity(0), {"VisualTextData"}),
              "VisualTextData=[2] {-1, \"X\", (0 0 0 0 0 5), 0, (-1 0 0 1), 1, 1} "
              "{-1, \"Y\", (10 0 0 0 0 5), 0, (-1 0 0 1), 1, 2}");
    TvxPMIDisplayAreaGeometryGroup* group = nullptr;
    ASSERT_TRUE(Entity(0)->getDisplayAreaGeometryGroup(0, group));
    EXPECT_EQ(WrittenFields(group, {"Geometry"}), "Geometry={[2] 2 1, [2] 2 3, 1}");
    EXPECT_EQ(WrittenFields(Entity(0), {"VisualPolygonData"}).substr(0, 30), "VisualPolygonData={3, 3, [2] 1");

    // Read back with tessellation, the group holds Y's composition and the fan.
    configuration_.Set("adapters/JT/import/PMI/IncludeTessellation", "TRUE");
    std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
    ASSERT_EQ(displays.size(), 1u);
    norix60::Ann3DDisplayAreaGeometryGroup* read = displays[0]->GetDisplayAreaGeometryGroup(0);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->NumberOfGeometryURIs(), 2u);
    auto* y = dynamic_cast<norix60::GeometryComposition*>(read->ResolveGeometryURI(0));
    ASSERT_TRUE(y);
    EXPECT_EQ(y->GetName(), norix_api::String("Y"));
    EXPECT_TRUE(dynamic_cast<norix60::PolyTriangle*>(read->ResolveGeometryURI(1)));
}

TEST_F(PmiGlyphs, TextInAFontOfTheToolkitsOwnWritesNoGlyphs)
{
    // The first composition's font is one of the toolkit's: none of the display's
    // compositions is written, whatever font the others name.
    tervex::testing::AddToolkitFontSet("Builtin", 0);
    const std::string display =
        "<NoteDisplay id=\"d\" textHeight=\"0.005\"><Plane origin=\"0 0 0\" xAxis=\"1 0 0\" zAxis=\"0 0 1\"/>"
        "<ConstructionGeometry purpose=\"text\" font=\"Builtin\">"
        "<GeometryComposition name=\"X\"><PolyTriangle dimension=\"2\" points=\"0 0 0.001 0 0 0.001\"/>"
        "</GeometryComposition>"
        "<GeometryComposition name=\"Y\" font=\"Mono\"><PolyTriangle dimension=\"2\" points=\"0 0 0.001 0 0 0.001\"/>"
        "</GeometryComposition></ConstructionGeometry></NoteDisplay>";
    ASSERT_TRUE(Write(AnnotatedPart("<Note id=\"n\" name=\"N\"/>" + display +
                                        "<Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\"/>",
                                    "i", PartUnits::Millimetres))
                    .Ok())
        << testsupport::Codes(writeResult_);
    EXPECT_EQ(WrittenFields(Entity(0), {"VisualTextData"}), "");
    EXPECT_EQ(GlyphSets(), "Builtin 0:\n");
}

TEST_F(PmiGlyphs, NoteTextInAToolkitFontIsStrokedOnReading)
{
    // The note's H and I are characters of one of the toolkit's own fonts: the file
    // places them by records of that font, and reading strokes each record's text with
    // the built-in font of its id, at the record's place and height, in metres.
    struct Box {
        double minX = 1, maxX = -1, minY = 1, maxY = -1;
        void Add(double x, double y)
        {
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    };
    std::vector<std::vector<double>> first;
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Metres ? "metres" : "millimetres");
        tervex::testing::ClearGlyphSets();
        tervex::testing::AddToolkitFontSet("Simplex", 1);
        ASSERT_TRUE(Write(PmiFixture("glyphs/stroked_note.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        EXPECT_EQ(WrittenFields(Entity(0), {"VisualTextData"}),
                  units == PartUnits::Metres
                      ? "VisualTextData=[2] {1, \"H\", (0.01 0.02 0 0 0 0.025), 0, (-1 0 0 1), 0, 0} "
                        "{1, \"I\", (0.0155 0.02 0 0 0 0.025), 0, (-1 0 0 1), 0, 0}"
                      : "VisualTextData=[2] {1, \"H\", (10 20 0 0 0 25), 0, (-1 0 0 1), 0, 0} "
                        "{1, \"I\", (15.5 20 0 0 0 25), 0, (-1 0 0 1), 0, 0}");

        std::vector<norix60::Ann3DDisplay*> displays = ReadDisplays();
        ASSERT_EQ(displays.size(), 1u);
        const std::vector<ReadAnnotation> notes = Annotations(ReadBack(), "Note");
        ASSERT_EQ(notes.size(), 1u);
        auto* note = dynamic_cast<norix60::Note*>(notes[0].definition);
        ASSERT_TRUE(note);
        ASSERT_EQ(note->NumberOfTexts(), 1u) << "the note's own text, not its strokes again";
        std::vector<std::vector<double>> strokes;
        for (norix60::ConstructionGeometry* g : displays[0]->GetGeometries())
            if (g->GetPurpose() == norix60::eGeometryPurposeEnumText)
                for (norix60::Curve* curve : g->GetCurves())
                    if (auto* line = dynamic_cast<norix60::PolyLine*>(curve)) {
                        EXPECT_EQ(line->GetDimension(), 2);
                        strokes.push_back(line->GetPoints().Items());
                    }
        // The H of three strokes (two stems and the bar), the I of one stem.
        ASSERT_EQ(strokes.size(), 4u);
        Box h, i;
        for (size_t s = 0; s < strokes.size(); ++s)
            for (size_t p = 0; p + 1 < strokes[s].size(); p += 2) (s < 3 ? h : i).Add(strokes[s][p], strokes[s][p + 1]);
        // Each letter in its own cell: from its record's x, on the font's baseline (a grid
        // step, 1/22 of the height, above the foot of the cell), most of the height high
        // and less than a height wide.
        for (const auto& [box, x0] : {std::pair(h, 0.01), std::pair(i, 0.0155)}) {
            EXPECT_GE(box.minX, x0 - 1e-9);
            EXPECT_LT(box.maxX, x0 + 0.005);
            EXPECT_NEAR(box.minY, 0.02 + 0.005 / 22, 1e-7);
            EXPECT_GT(box.maxY, 0.02 + 0.005 * 0.6);
            EXPECT_LE(box.maxY, 0.025 + 1e-9);
        }
        EXPECT_LT(h.maxX, i.minX) << "the I stands right of the H";
        EXPECT_GT(h.maxX - h.minX, 0.005 * 0.4) << "the H is as wide as a letter";
        // Stems upright, the bar across from one to the other.
        for (size_t s : {0, 1, 3}) {
            ASSERT_EQ(strokes[s].size(), 4u);
            EXPECT_NEAR(strokes[s][0], strokes[s][2], 1e-9);
        }
        ASSERT_EQ(strokes[2].size(), 4u);
        EXPECT_NEAR(strokes[2][0], strokes[0][0], 1e-9);
        EXPECT_NEAR(strokes[2][2], strokes[1][0], 1e-9);
        EXPECT_NEAR(strokes[2][1], strokes[2][3], 1e-9);
        // The same strokes in either part.
        if (first.empty()) {
            first = strokes;
        } else {
            ASSERT_EQ(strokes.size(), first.size());
            for (size_t s = 0; s < strokes.size(); ++s) {
                ASSERT_EQ(strokes[s].size(), first[s].size());
                for (size_t k = 0; k < strokes[s].size(); ++k) EXPECT_NEAR(strokes[s][k], first[s][k], 1e-7);
            }
        }
    }
}
