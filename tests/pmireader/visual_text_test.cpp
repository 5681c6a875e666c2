// Visual text read from JT files built with the toolkit stand-in: entries of the
// built-in fonts arrive in the document as the stroked lines of their text, in the
// display's text geometry, in metres, placed by the text origin and turned by the text
// direction when the display has a plane.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;

using Build = std::function<void(TvxPMIAnnotation*, double unit)>;
using Strokes = std::vector<std::vector<double>>;

// What one display read back holds of its visual text.
struct ReadText {
    Strokes strokes;                 // the points of each polyline of the text geometry
    std::vector<int> dimensions;     // of each polyline
    int textGeometries = 0;          // construction geometries with the text purpose
    std::size_t grouped = 0;         // geometry references of its display-area groups
    double textHeight = -1;          // the display's text height, -1 without one
};

class PmiVisualText : public PmiRoundTrip {
protected:
    // A part in the units (2 millimetres, 5 metres) with one note made by setup, written
    // to JT; setup gets the length of one metre in the part's units.
    void WriteNote(int units, const Build& setup)
    {
        TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", units));
        auto* entity = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
        entity->setId(1);
        setup(entity, units == 2 ? 1000.0 : 1.0);
        written_ = SaveTree(part.get(), dir_, "pmi.jt");
    }
    // The note of WriteNote read back.
    ReadText ReadOne(int units, const Build& setup)
    {
        WriteNote(units, setup);
        ReadText out;
        const std::vector<ReadAnnotation> annotations = Annotations(ReadBack());
        if (annotations.size() != 1) return out;
        auto* display = dynamic_cast<norix60::Ann3DDisplay*>(annotations[0].instance->ResolveDisplayURI());
        if (!display) return out;
        if (display->HasTextHeight()) out.textHeight = display->GetTextHeight();
        for (norix60::ConstructionGeometry* g : display->GetGeometries()) {
            if (g->GetPurpose() != norix60::eGeometryPurposeEnumText) continue;
            ++out.textGeometries;
            for (norix60::Curve* curve : g->GetCurves())
                if (auto* line = dynamic_cast<norix60::PolyLine*>(curve)) {
                    out.strokes.push_back(line->GetPoints().Items());
                    out.dimensions.push_back(line->GetDimension());
                }
        }
        for (norix60::Ann3DDisplayAreaGeometryGroup* group : display->GetDisplayAreaGeometryGroups())
            out.grouped += group->NumberOfGeometryURIs();
        return out;
    }

    // The display of the note made by setup, read back in the tessellation mode, then the
    // text geometries the document shares, numbers rounded.
    std::string Described(int units, const char* mode, const Build& setup)
    {
        WriteNote(units, setup);
        configuration_.Set("adapters/JT/import/PMI/IncludeTessellation", mode);
        norix60::Document* document = ReadBack();
        const std::vector<ReadAnnotation> annotations = Annotations(document);
        if (annotations.size() != 1) return "no annotation";
        std::string out = DescribeElement(annotations[0].instance->ResolveDisplayURI());
        for (norix_api::Object* e : document->GetElements())
            if (e->Is(norix60::norixClassConstructionGeometry)) out += "shared " + DescribeElement(e);
        return RoundedNumbers(out);
    }
};

// A glyph of the set under the code: a triangle of the given width, one text height
// high; with no width, a glyph without any primitive.
void AddGlyph(int set, char16_t code, float width)
{
    TvxEntityPtr<TvxPMIGlyph> glyph(TvxEntityFactory::createGlyph(TvxPMIPolygonGlyph::classTypeID(), 2));
    const float xy[6] = {0, 0, width, 0, width / 2, 1};
    if (width > 0) static_cast<TvxPMIPolygonGlyph*>(glyph.get())->addPrimitive(0, 3, xy);
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSetCharacter(set, code, glyph.get(), 0));
}

// One entry of the built-in font 0: text at (x0, y0) with height h, all in metres.
void AddEntry(TvxPMIAnnotation* a, double unit, const TvxString& text, double x0, double y0, double h, int font = 0,
              int inGroup = 0)
{
    const double box[6] = {x0 * unit, y0 * unit, (x0 + h) * unit, y0 * unit, x0 * unit, (y0 + h) * unit};
    ASSERT_TRUE(a->addVisualTextData(font, text, box, 0, nullptr, inGroup, 1));
}

// A display plane through the origin in the xy plane, and the text there.
void InThePlane(TvxPMIAnnotation* a, double unit, double direction[3], double originX = 0)
{
    const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, n[3] = {0, 0, 1};
    a->setDisplayPlane(o, x, n, 1);
    a->setTextOrigin(originX * unit, 0, 0, 1);
    a->setTextDirection(direction[0], direction[1], direction[2], 1);
}

// The strokes with every point (x, y) mapped.
Strokes Mapped(const Strokes& strokes, const std::function<std::pair<double, double>(double, double)>& map)
{
    Strokes out = strokes;
    for (std::vector<double>& s : out)
        for (std::size_t p = 0; p + 1 < s.size(); p += 2) std::tie(s[p], s[p + 1]) = map(s[p], s[p + 1]);
    return out;
}

void ExpectNear(const Strokes& got, const Strokes& expected, const char* what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), expected[i].size()) << what << " stroke " << i;
        for (std::size_t k = 0; k < got[i].size(); ++k) EXPECT_NEAR(got[i][k], expected[i][k], 1e-6) << what;
    }
}

}  // namespace

TEST_F(PmiVisualText, BuiltInFontTextArrivesAsStrokedLinesInMetres)
{
    const auto setup = [](TvxPMIAnnotation* a, double unit) { AddEntry(a, unit, "AB", 0.01, 0.02, 0.005); };
    const ReadText millimetres = ReadOne(2, setup);
    ASSERT_FALSE(millimetres.strokes.empty());
    EXPECT_EQ(millimetres.textGeometries, 1);
    EXPECT_EQ(millimetres.dimensions, std::vector<int>(millimetres.strokes.size(), 2));
    // The text lies at its box: from x0 on, within two characters' widths, about its line.
    double minX = 1, maxX = -1, minY = 1, maxY = -1;
    for (const std::vector<double>& s : millimetres.strokes) {
        ASSERT_GE(s.size(), 4u);
        ASSERT_EQ(s.size() % 2, 0u);
        for (std::size_t p = 0; p < s.size(); p += 2) {
            minX = std::min(minX, s[p]), maxX = std::max(maxX, s[p]);
            minY = std::min(minY, s[p + 1]), maxY = std::max(maxY, s[p + 1]);
        }
    }
    EXPECT_GE(minX, 0.01 - 1e-6);
    EXPECT_LT(maxX, 0.01 + 2 * 0.005 * 1.5);
    EXPECT_GE(minY, 0.02 - 0.005);
    EXPECT_LE(maxY, 0.02 + 0.005 * 1.5);
    EXPECT_GT(maxY - minY, 0.005 * 0.5) << "drawn at the height of the box";
    EXPECT_NEAR(millimetres.textHeight, 0.005, 1e-9) << "the entry's height, as the display has none";
    // A metre part gives the same lines.
    const ReadText metres = ReadOne(5, setup);
    ExpectNear(metres.strokes, millimetres.strokes, "metre part");
    EXPECT_NEAR(metres.textHeight, 0.005, 1e-9);
}

TEST_F(PmiVisualText, TheDisplayPlaneTakesTheTextOriginAndDirection)
{
    double along[3] = {1, 0, 0};
    const ReadText plain = ReadOne(2, [&](TvxPMIAnnotation* a, double unit) {
        InThePlane(a, unit, along);
        AddEntry(a, unit, "L7", 0.01, 0.02, 0.004);
    });
    ASSERT_FALSE(plain.strokes.empty());
    struct Case {
        const char* what;
        double direction[3];
        double originX;  // metres
        bool plane;
        std::function<std::pair<double, double>(double, double)> map;
    };
    const Case cases[] = {
        {"up", {0, 1, 0}, 0, true, [](double x, double y) { return std::pair(-y, x); }},
        {"down", {0, -1, 0}, 0, true, [](double x, double y) { return std::pair(y, -x); }},
        {"up, not normalised", {0, 3, 0}, 0, true, [](double x, double y) { return std::pair(-y, x); }},
        // A direction of no length gives no turn (and no point that is not a number).
        {"no length", {0, 0, 0}, 0, true, [](double x, double y) { return std::pair(x, y); }},
        {"shifted by the origin", {1, 0, 0}, 0.003, true, [](double x, double y) { return std::pair(x + 0.003, y); }},
        // Without a plane the frame is the visual frame, and origin and direction are not used.
        {"no plane", {0, 1, 0}, 0.003, false, [](double x, double y) { return std::pair(x, y); }},
    };
    for (int units : {2, 5})
        for (const Case& c : cases) {
            const ReadText read = ReadOne(units, [&](TvxPMIAnnotation* a, double unit) {
                double direction[3] = {c.direction[0], c.direction[1], c.direction[2]};
                if (c.plane) {
                    InThePlane(a, unit, direction, c.originX);
                } else {
                    a->setTextOrigin(c.originX * unit, 0, 0, 1);
                    a->setTextDirection(direction[0], direction[1], direction[2], 1);
                }
                AddEntry(a, unit, "L7", 0.01, 0.02, 0.004);
            });
            ExpectNear(read.strokes, Mapped(plain.strokes, c.map), c.what);
        }
}

TEST_F(PmiVisualText, EntriesThatDrawNothingAndGroups)
{
    struct Case {
        const char* what;
        Build setup;
        bool drawn;
        std::size_t grouped;
    };
    const auto grouped = [](TvxPMIAnnotation* a, int count) {
        TvxPMIDisplayAreaGeometryGroup* group = nullptr;
        ASSERT_TRUE(a->addDisplayAreaGeometryGroup(group));
        group->setPurpose(1, 1);
        const int components[] = {2};
        const unsigned ids[] = {1};
        group->setGeometry(count, components, ids, 1);
    };
    const Case cases[] = {
        {"the annotation's name",
         [](TvxPMIAnnotation* a, double unit) {
             a->setName("N1");
             AddEntry(a, unit, "N1", 0, 0, 0.005);
         },
         false, 0},
        {"no height", [](TvxPMIAnnotation* a, double unit) { AddEntry(a, unit, "N1", 0, 0, 0); }, false, 0},
        {"empty", [](TvxPMIAnnotation* a, double unit) { AddEntry(a, unit, "", 0, 0, 0.005); }, false, 0},
        {"a height not a number",
         [](TvxPMIAnnotation* a, double unit) { AddEntry(a, unit, "N1", 0, 0, std::nan("")); }, false, 0},
        {"a glyph set of the file", [](TvxPMIAnnotation* a, double unit) { AddEntry(a, unit, "N1", 0, 0, 0.005, -1); },
         false, 0},
        // Symbol characters are drawn by the same stroking.
        {"a symbol character", [](TvxPMIAnnotation* a, double unit) { AddEntry(a, unit, u"\u2300", 0, 0, 0.005); },
         true, 0},
        {"in a reading-direction group",
         [&](TvxPMIAnnotation* a, double unit) {
             grouped(a, 1);
             AddEntry(a, unit, "I", 0, 0, 0.005, 0, 1);
         },
         true, 1},
        {"in a group the display lacks",
         [](TvxPMIAnnotation* a, double unit) { AddEntry(a, unit, "I", 0, 0, 0.005, 0, 1); }, true, 0},
    };
    for (const Case& c : cases) {
        const ReadText read = ReadOne(2, c.setup);
        EXPECT_FALSE(std::isnan(read.textHeight)) << c.what;
        EXPECT_EQ(!read.strokes.empty(), c.drawn) << c.what;
        EXPECT_EQ(read.textGeometries, c.drawn ? 1 : 0) << c.what;
        if (c.grouped) EXPECT_EQ(read.grouped, read.strokes.size()) << c.what;
        else EXPECT_EQ(read.grouped, 0u) << c.what;
    }
    // No entries: nothing, not even a text height.
    const ReadText none = ReadOne(2, [](TvxPMIAnnotation*, double) {});
    EXPECT_EQ(none.textGeometries, 0);
    EXPECT_EQ(none.textHeight, -1);
    // The file's visual text height goes before the entry's.
    const ReadText given = ReadOne(2, [](TvxPMIAnnotation* a, double unit) {
        a->setVisualTextHeight(static_cast<float>(0.002 * unit));
        AddEntry(a, unit, "I", 0, 0, 0.005);
    });
    EXPECT_NEAR(given.textHeight, 0.002, 1e-9);
}

TEST_F(PmiVisualText, SymbolCharactersAreStrokedAsTheirSigns)
{
    // Diameter, position, circled M, less than or equal and euro, 5 mm high at
    // (0.01, 0.02): the strokes of each sign (a circle and a stroke, a circle and a
    // cross, a circle with an M, the less-than sign on its rule, a pressed C with two
    // bars), in metres and the same in a millimetre and a metre part. The other
    // character of the diameter draws the same sign.
    const std::vector<size_t> counts = {13, 2, 17, 2, 2, 21, 2, 2, 2, 2, 3, 2, 18, 2, 2};
    Strokes first;
    for (int units : {2, 5}) {
        SCOPED_TRACE(units);
        const ReadText read = ReadOne(units, [](TvxPMIAnnotation* a, double unit) {
            AddEntry(a, unit, u"\u2300\u2316\u24C2\u2264\u20AC", 0.01, 0.02, 0.005);
        });
        std::vector<size_t> drawn;
        for (const std::vector<double>& s : read.strokes) drawn.push_back(s.size() / 2);
        EXPECT_EQ(drawn, counts);
        for (const std::vector<double>& s : read.strokes)
            for (std::size_t p = 0; p + 1 < s.size(); p += 2) {
                EXPECT_GE(s[p], 0.01 - 0.001);
                EXPECT_NEAR(s[p + 1], 0.0225, 0.005);
            }
        if (first.empty()) first = read.strokes;
        ExpectNear(read.strokes, first, "in either part");
        const ReadText phi = ReadOne(units, [](TvxPMIAnnotation* a, double unit) {
            AddEntry(a, unit, u"\u03A6", 0.01, 0.02, 0.005);
        });
        ExpectNear(phi.strokes, Strokes(first.begin(), first.begin() + 2), "the other diameter");
    }
}

TEST_F(PmiVisualText, GlyphSetTextAdvancesWithThePenAndGlyphsWithoutCurvesLeaveNothing)
{
    // "AEA" of a set whose E has no primitive, at (0.01, 0.02) m, 5 mm high: each A at its
    // pen (x0 and x0 + 2 × 1.109091 h), nothing at all for the E.
    const auto setup = [](const TvxString& text) {
        return [text](TvxPMIAnnotation* a, double unit) {
            int set = 0;
            ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Mono", set));
            AddGlyph(set, 'A', 0.5f);
            AddGlyph(set, 'E', 0);
            AddEntry(a, unit, text, 0.01, 0.02, 0.005, set);
        };
    };
    const std::string head =
        "NoteDisplay attachmentType=noLeader textDirection=0 0 0 textHeight=0.005 textOrigin=0 0 0\n"
        "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n";
    const std::string a1 = "points=0.01 0.02 0.0125 0.02 0.01125 0.025";
    const std::string a2 = "points=0.02109091 0.02 0.02359091 0.02 0.02234091 0.025";
    struct Case {
        const char* mode;
        const char16_t* text;
        std::string expected;
    };
    const Case cases[] = {
        {"FALSE", u"AEA",
         head + "  ConstructionGeometry purpose=text\n    PolyLine dimension=2 " + a1 + "\n    PolyLine dimension=2 " +
             a2 + "\n"},
        {"TRUE", u"AEA",
         head + "  ConstructionGeometry font=Mono purpose=text\n"
                "    GeometryComposition font=Mono name=A textHeight=0.005\n      PolyTriangle dimension=2 " +
             a1 + " type=triangles\n    GeometryComposition font=Mono name=A textHeight=0.005\n"
                  "      PolyTriangle dimension=2 " +
             a2 + " type=triangles\n"},
        {"SHARED", u"AEA",
         head + "  ConstructionGeometry purpose=text\n"
                "    GeometryComposition entityRefs=->GeometryComposition(A) textHeight=0.005\n"
                "      Transform \"1 0 0 0 0 1 0 0 0 0 1 0 0.01 0.02 0 1\"\n"
                "    GeometryComposition entityRefs=->GeometryComposition(A) textHeight=0.005\n"
                "      Transform \"1 0 0 0 0 1 0 0 0 0 1 0 0.02109091 0.02 0 1\"\n"
                "shared ConstructionGeometry font=Mono purpose=text\n"
                "  GeometryComposition font=Mono name=A textHeight=0.005\n"
                "    PolyTriangle dimension=2 points=0 0 0.5 0 0.25 1 type=triangles\n"},
        // A text of glyphs without curves makes no geometry, of the display or shared.
        {"FALSE", u"EE", head},
        {"TRUE", u"EE", head},
        {"SHARED", u"EE", head},
    };
    for (int units : {2, 5})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.mode) + (units == 2 ? " mm" : " m"));
            tervex::testing::ClearGlyphSets();
            EXPECT_EQ(Described(units, c.mode, setup(TvxString(c.text))), c.expected);
        }
}

TEST_F(PmiVisualText, SharedGlyphsOfSetsFarApartKeepTheirOwnKeys)
{
    // Sets -1 and -65537 (a file may keep ids that far down): their A's are two glyphs.
    // A key of 32 bits, (-id) × 65536 + code, took the second for the first.
    const std::string described = Described(2, "SHARED", [](TvxPMIAnnotation* a, double unit) {
        ASSERT_TRUE(tervex::testing::AddGlyphSetWithId("Near", -1));
        ASSERT_TRUE(tervex::testing::AddGlyphSetWithId("Far", -65537));
        AddGlyph(-1, 'A', 0.5f);
        AddGlyph(-65537, 'A', 0.25f);
        AddEntry(a, unit, "A", 0.01, 0.02, 0.005, -1);
        AddEntry(a, unit, "A", 0.03, 0.02, 0.005, -65537);
    });
    EXPECT_EQ(described.substr(described.find("shared ")),
              "shared ConstructionGeometry font=Near purpose=text\n"
              "  GeometryComposition font=Near name=A textHeight=0.005\n"
              "    PolyTriangle dimension=2 points=0 0 0.5 0 0.25 1 type=triangles\n"
              "  GeometryComposition font=Far name=A textHeight=0.005\n"
              "    PolyTriangle dimension=2 points=0 0 0.25 0 0.125 1 type=triangles\n");
}
