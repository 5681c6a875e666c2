// The PMI writer's own rules, white-box: its option flags and glyph-set snapshot, the
// current part, and the small conversions its converters share.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../writer/RulesFixture.h"
#include "pmiwriter/JTPMIWriter.h"
#include "support/PmiRoundTrip.h"

namespace {

using morvane::JTPMIWriter;
using morvane::JTPMIWriterNew;
using norix_api::Vector;
using writerules::Load;

// Gives the tests the PMI writer that belongs to a JT writer, so that they can set options and
// then look straight at its members and rules.
class PmiWriterRules : public writerules::WriterFixture {
protected:
    // The settings are pairs of option path and text; without any, the writer runs on its
    // defaults. The cast is unchecked, so pmiWriter has to be a JTPMIWriterNew. The reference
    // points into the fixture's writer and the caller does not own it.
    JTPMIWriterNew& Pmi(const std::vector<std::pair<const char*, const char*>>& settings = {})
    {
        return *static_cast<JTPMIWriterNew*>(Writer(settings).pmiWriter);
    }
};

// Puts five flags into one text, a digit each, so that one comparison covers them all. With 00110
// only modelViewIdNotDefault and applyTextDirection are on. The order of the digits must match the
// texts in the cases below.
std::string Flags(const JTPMIWriterNew& w)
{
    return std::to_string(w.parallelToScreenAsProperty) + std::to_string(w.preventTextReorientation) +
           std::to_string(w.modelViewIdNotDefault) + std::to_string(w.applyTextDirection) +
           std::to_string(w.orthographicReverse);
}

}  // namespace

TEST_F(PmiWriterRules, OptionFlagsCompareTheirTextsExactly)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> settings;
        const char* flags;  // parallel, prevent, model-view id, text direction, reverse
    };
    // The second case turns over every flag: 00110 becomes 11001. The last two show that letter
    // case counts: "default" and "false" are not the texts "Default" and "FALSE" the flags are
    // compared with, so they give the same result as no setting at all.
    const Case cases[] = {
        {{}, "00110"},
        {{{"adapters/JT/export/PMIParallelToScreenMapping", "PROPERTY"},
          {"adapters/JT/export/PMI/PreventTextReorientation", "TRUE"},
          {"adapters/JT/export/ModelViewId", "Default"},
          {"adapters/JT/export/PMI/ApplyTextDirection", "FALSE"},
          {"adapters/JT/general/ModelViews/Orthographic", "VZJT_REVERSE"}},
         "11001"},
        // The option's own default keeps the ids of application references.
        {{{"adapters/JT/export/ModelViewId", "DEFAULT"}}, "00110"},
        {{{"adapters/JT/export/ModelViewId", "default"}, {"adapters/JT/export/PMI/ApplyTextDirection", "false"}},
         "00110"},
    };
    for (const Case& c : cases) EXPECT_EQ(Flags(Pmi(c.settings)), c.flags);
    // A writer made from null pointers has the same flags as one without settings, so the defaults
    // do not depend on options being there to read.
    JTPMIWriterNew alone(nullptr, nullptr, nullptr);
    EXPECT_EQ(Flags(alone), "00110");
}

TEST_F(PmiWriterRules, TheGlyphSetsOfTheToolkitAreTakenAtTheStart)
{
    int empty = 0, filled = 0;
    // The table is reached through static calls, so it is state shared with the writer without
    // being passed to it. The id of the new set comes back through the second argument.
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Empty", empty));
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Symbols", filled));
    for (int code : {65, 66}) {
        TvxEntityPtr<TvxPMIGlyph> glyph(TvxEntityFactory::create<TvxPMIGlyph>());
        ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSetCharacter(filled, code, glyph.get(), 0));
    }
    // The writer must be asked for after the sets are filled, because it takes its snapshot of the
    // table at its start.
    JTPMIWriterNew& w = Pmi();
    int id = 0;
    EXPECT_TRUE(w.glyphSetIdByName.Get("Empty", id) && id == empty);
    EXPECT_TRUE(w.glyphSetIdByName.Get("Symbols", id) && id == filled);
    // A set without glyphs is known by its name but has no entry in glyphCodesBySet. Code that
    // looks up codes must therefore expect a missing key, not an empty list.
    EXPECT_FALSE(w.glyphCodesBySet.Contains(empty));
    norix_api::Array<int>* codes = nullptr;
    // An ASSERT, since codes stays null if nothing is found and is dereferenced in the next step.
    ASSERT_TRUE(w.glyphCodesBySet.Get(filled, codes));
    EXPECT_EQ(codes->Count(), 2u);
}

TEST_F(PmiWriterRules, TheCurrentPartDecidesWhatAssociationsGoToAndWhatWasConverted)
{
    TvxPart* part = Node("Part");
    TvxEntityPtr<TvxAssembly> assembly(TvxEntityFactory::createAssembly("Assembly"));
    for (const char* target : {"ASSEMBLY_ONLY", "ASSEMBLY_AND_PARTS"}) {
        JTPMIWriterNew& w = Pmi({{"adapters/JT/Tervex/exporter/TargetType", target}});
        // The same writer gets a part and then an assembly. With ASSEMBLY_ONLY the flag goes from
        // 0 to 1, so it is worked out anew at each SetCurrentPart and is not fixed by the option
        // alone.
        w.SetCurrentPart(nullptr, part, nullptr);
        // Assembly-only targets take associations on assemblies only.
        EXPECT_EQ(w.targetAcceptsAssociations, std::string(target) == "ASSEMBLY_ONLY" ? 0 : 1) << target;
        w.SetCurrentPart(nullptr, assembly.get(), nullptr);
        EXPECT_EQ(w.targetAcceptsAssociations, 1) << target;
    }
    JTPMIWriterNew& w = Pmi();
    w.SetCurrentPart(nullptr, part, nullptr);
    // The null key and value are just a filler entry: the checks only count what the map holds.
    w.annotationEntities.Insert(nullptr, nullptr);
    // Setting the same part again keeps what was converted for it, while the change to another one
    // below empties the map. Entries are thus only good for the part they were made for.
    w.SetCurrentPart(nullptr, part, nullptr);
    EXPECT_EQ(w.annotationEntities.Count(), 1u);
    w.SetCurrentPart(nullptr, assembly.get(), nullptr);
    EXPECT_TRUE(w.annotationEntities.IsEmpty());
}

TEST_F(PmiWriterRules, SignedAnglesAndCameraUpAngles)
{
    // -1 is no angle these functions should give, so a call that leaves its result unset cannot
    // pass.
    double degrees = -1;
    JTPMIWriter::SignedAngle(Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), degrees);
    EXPECT_NEAR(degrees, 90, 1e-4);
    // Angles run from 0 up to 360 and are not negative: from x to -y about z is a quarter turn
    // backwards, given as 270 and not as -90.
    JTPMIWriter::SignedAngle(Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 0, 1), degrees);
    EXPECT_NEAR(degrees, 270, 1e-4);
    // A vector of length 0 (an up vector left at 0, say) has no angle: 0, never NaN.
    for (const Vector& zero : {Vector(0, 0, 0), Vector(0, 0, -0.0)}) {
        JTPMIWriter::SignedAngle(zero, Vector(0, 1, 0), Vector(0, 0, 1), degrees);
        EXPECT_EQ(degrees, 0);
        // For the camera only the absence of NaN is checked, not a particular angle.
        JTPMIWriter::CameraUpAngle(Vector(0, 0, -1), zero, degrees);
        EXPECT_FALSE(std::isnan(degrees));
    }

    struct Case {
        Vector direction, up;
        double degrees;
    };
    // The angle is counted from a reference up vector that depends on the view direction: -z when
    // looking along +y, and +y when looking along -z. In the latter view, up along -x is a quarter
    // turn counterclockwise as the viewer sees it, 90, and up along +x is 270.
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, -1}, 0}, {{0, 1, 0}, {0, 0, 1}, 180}, {{0, 0, -1}, {0, 1, 0}, 0},
        {{0, 0, -1}, {1, 0, 0}, 270}, {{0, 0, -1}, {-1, 0, 0}, 90},
    };
    for (const Case& c : cases) {
        JTPMIWriter::CameraUpAngle(c.direction, c.up, degrees);
        EXPECT_NEAR(degrees, c.degrees, 1e-3) << c.up.x << "," << c.up.y << "," << c.up.z;
    }
}

TEST_F(PmiWriterRules, TextsSplitIntoRunsAndSymbols)
{
    struct Case {
        std::u16string text;
        const char* segments;
    };
    // Symbols cut the text, and no empty runs arise around them: two symbols side by side give two
    // segments, and a symbol at the end is the last one. Only an empty text gives an empty
    // segment, so the result has at least one in all these cases.
    const Case cases[] = {
        {u"a\u00B1b", "a|plusMinus|b|"},
        {u"10\u2264", "10|lessThanOrEqual|"},
        {u"\u2300\u2316", "phi|position|"},
        {u"plain", "plain|"},
        {u"", "|"},
    };
    for (const Case& c : cases) {
        norix_api::Array<morvane::TextSegment> segments;
        const int n = JTPMIWriterNew::SplitTextSegments(norix_api::String(c.text), segments);
        std::string out;
        // Kind 1 marks a symbol, whose name is in textSymbol; for the other segments the
        // characters are in text. The bar after each segment makes an empty one visible.
        for (const morvane::TextSegment& s : segments)
            out += (s.kind == 1 ? s.textSymbol.ToString().ToUtf8() : s.text.ToUtf8()) + "|";
        EXPECT_EQ(out, c.segments);
        EXPECT_EQ(n, int(segments.Count()));
    }
}

TEST_F(PmiWriterRules, UsageVisibilityAddressesAndUnitNames)
{
    // The instance "shown" has a Visibility without a value before the one that says true, so an
    // element without a value must not count as hidden.
    auto document = Load(
        "<Instance id=\"hidden\"><PropertyGroup><Visibility value=\"false\"/></PropertyGroup></Instance>"
        "<Instance id=\"shown\"><PropertyGroup><Visibility/><Visibility value=\"true\"/></PropertyGroup></Instance>"
        "<Instance id=\"plain\"/>"
        "<Address id=\"a\" street=\"Main Street\" town=\"Springfield\" web=\"example.com\"/>"
        "<Ann3DUnit id=\"u\"><Metre prefix=\"milli\"/><Ann3DText/></Ann3DUnit>"
        "<Unit id=\"g\"><GeneralUnitComponent name=\"inches\"/></Unit><NoteDisplay id=\"d\"/>");
    ASSERT_TRUE(document);
    // The casts here are unchecked, so each id has to name an element of the type asked for.
    auto usage = [&](const char* id) { return static_cast<norix60::StructureUsage*>(document->ResolveId(id)); };
    EXPECT_EQ(JTPMIWriterNew::GetUsageVisibility(usage("hidden")), 0);
    EXPECT_EQ(JTPMIWriterNew::GetUsageVisibility(usage("shown")), 1);
    // Visible is the default: an instance without the property and a null usage both give 1, and
    // only an explicit false gives 0.
    EXPECT_EQ(JTPMIWriterNew::GetUsageVisibility(usage("plain")), 1);
    EXPECT_EQ(JTPMIWriterNew::GetUsageVisibility(nullptr), 1);

    TvxEntityPtr<TvxAddress> address(TvxEntityFactory::create<TvxAddress>());
    JTPMIWriterNew::ConvertAddress(static_cast<norix60::Address*>(document->ResolveId("a")), address.get());
    TvxString text;
    // Starts at -1 so that the 0 checked for the street must come from the address.
    int visibility = -1;
    EXPECT_TRUE(address->getStreet(text, visibility) && text.toUtf8() == "Main Street" && visibility == 0);
    EXPECT_TRUE(address->getWeb(text) && text.toUtf8() == "example.com");
    // An attribute the source does not have is left unset in the target, not written as an empty
    // text.
    EXPECT_FALSE(address->hasCountry());

    JTPMIWriterNew& w = Pmi();
    TvxPart* part = Node("Part");
    TvxEntityPtr<TvxPMIEntity> entity(TvxEntityFactory::createPMI(136, part));
    auto* display = static_cast<norix60::Ann3DDisplay*>(document->ResolveId("d"));
    norix_api::String name;
    norix_api::Array<norix60::Ann3DText*> symbols;
    // The prefix and the base unit are joined into one name, milli and Metre giving "millimeters".
    // The text inside the unit is handed back in symbols for the caller.
    w.ConvertAnn3DUnit(display, entity.get(), static_cast<norix60::Unit*>(document->ResolveId("u")), name, symbols);
    EXPECT_EQ(name.ToUtf8(), "millimeters");
    EXPECT_EQ(symbols.Count(), 1u);
    // A general component has no prefix to join, so its name is taken as it stands.
    w.ConvertAnn3DUnit(display, entity.get(), static_cast<norix60::Unit*>(document->ResolveId("g")), name, symbols);
    EXPECT_EQ(name.ToUtf8(), "inches");
    // Without a display the name is cleared. It still holds "inches" from the call before, so this
    // also shows that an old value does not survive.
    w.ConvertAnn3DUnit(nullptr, entity.get(), static_cast<norix60::Unit*>(document->ResolveId("g")), name, symbols);
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(PmiWriterRules, ConstructionGeometrySortsGlyphsFromDrawnGeometry)
{
    auto document = Load(
        "<ConstructionGeometry id=\"text\" purpose=\"text\">"
        "<GeometryComposition name=\"A\"><PolyLine closed=\"true\" filled=\"true\" points=\"0 0 0 1 0 0 1 1 0\"/>"
        "</GeometryComposition>"
        "<GeometryComposition entityRefs=\"#PLMXML(x)\"><Line/></GeometryComposition>"
        "<GeometryComposition name=\"open\"><PolyLine points=\"0 0 0 1 0 0\"/></GeometryComposition>"
        "<Line/><Point/><PolyTriangle/><Plane/></ConstructionGeometry>");
    ASSERT_TRUE(document);
    JTPMIWriter::Curves curves;
    JTPMIWriter::Points points;
    JTPMIWriter::Surfaces surfaces;
    JTPMIWriter::Compositions glyphs;
    int count = 0;
    // The line inside the unnamed composition belongs to its glyph, so the two curves are the open
    // polyline and the line that stands alone. The result count is 3 although the lists hold 2 + 1
    // + 1 = 4 items, so it is not their total.
    Pmi().CollectConstructionGeometry(static_cast<norix60::ConstructionGeometry*>(document->ResolveId("text")), curves,
                                      points, surfaces, count, glyphs);
    // A filled closed outline and an unnamed composition with an entity are glyphs; the
    // open polyline is drawn; planes are no drawable surface.
    EXPECT_EQ(glyphs.Count(), 2u);
    EXPECT_EQ(curves.Count(), 2u);
    EXPECT_EQ(points.Count(), 1u);
    EXPECT_EQ(surfaces.Count(), 1u);
    EXPECT_EQ(count, 3);
}

TEST_F(PmiWriterRules, LineTypesAndStylesGivePolylineStyles)
{
    // An unset type gives 0, the same style as solid.
    const std::pair<const char*, int> types[] = {{"dottedDashed", 3}, {"centreline", 6}, {"longDashedDotted", 9},
                                                 {"railway", 15},     {"solid", 0},       {"unset", 0}};
    for (const auto& [text, style] : types) {
        int code = -1;
        JTPMIWriter::PolylineStyleFromLineType(norix60::eAnn3DLineType(norix_api::String(text)), code);
        EXPECT_EQ(code, style) << text;
    }
    // Line styles are a separate enumeration with words of their own, but they lead to the same
    // codes: dotDash here and dottedDashed above both give 3.
    const std::pair<const char*, int> styles[] = {{"dotDash", 3}, {"longDashedDotted", 9}, {"solid", 0}};
    for (const auto& [text, style] : styles) {
        int code = -1;
        JTPMIWriter::PolylineStyleFromLineStyle(norix60::eLineStyleEnum(norix_api::String(text)), code);
        EXPECT_EQ(code, style) << text;
    }
}

namespace {

// The code a map gives for an enumeration value of the text; -1 when it maps nothing
// (the code it was given stays as it was).
template <class Enum, class Map>
int MappedCode(Map map, const char* text)
{
    // Tells three outcomes apart: the code if the map succeeds, -1 if it fails and leaves the code
    // alone, and -100, which no case expects, if it fails but has changed the code.
    int code = -1;
    return map(Enum(norix_api::String(text)), code) ? code : (code == -1 ? -1 : -100);
}

}  // namespace

TEST_F(PmiWriterRules, CodeMapsOfTextsLinesAndWelds)
{
    // A plain function pointer is enough because the lambdas below capture nothing. Each of them
    // fixes the enumeration type, which lets maps of different types share one table.
    struct Case {
        int (*map)(const char* text);
        const char* text;
        int code;
    };
    auto lineType = [](const char* t) { return MappedCode<norix60::eAnn3DLineType>(JTPMIWriterNew::MapLineType, t); };
    auto symbol = [](const char* t) { return MappedCode<norix60::eAnn3DTextSymbol>(JTPMIWriterNew::MapTextSymbol, t); };
    auto justification = [](const char* t) {
        return MappedCode<norix60::eTextJustificationType>(JTPMIWriterNew::MapTextJustification, t);
    };
    auto thickness = [](const char* t) {
        return MappedCode<norix60::eTextLineThicknessType>(JTPMIWriterNew::MapTextThickness, t);
    };
    auto weld = [](const char* t) {
        return MappedCode<norix60::eAnn3DLineWeldSymbol>(JTPMIWriterNew::MapWeldSymbol, t);
    };
    auto supplemental = [](const char* t) {
        return MappedCode<norix60::eAnn3DLineWeldSupplementalSymbol>(JTPMIWriterNew::MapWeldSupplementalSymbol, t);
    };
    auto finish = [](const char* t) {
        return MappedCode<norix60::eAnn3DLineWeldFinishSymbol>(JTPMIWriterNew::MapWeldFinishSymbol, t);
    };
    auto valueType = [](const char* t) {
        return MappedCode<norix60::eUserValueDataType>(JTPMIWriterNew::MapUserValueDataType, t);
    };
    // The codes belong to their own map and cannot be swapped: meltThrough is 43 as a weld symbol
    // and 21 as a supplemental one, and solid is 6 here but 0 as a polyline style.
    const Case cases[] = {
        {lineType, "longDashed", 1},       {lineType, "solid", 6},          {lineType, "railway", 14},
        {lineType, "unset", -1},           {symbol, "centreline", 0},       {symbol, "radius", 43},
        {symbol, "datumTranslation", 63},  {justification, "right", 0},     {justification, "left", 2},
        {justification, "bottomCentre", 8}, {justification, "unset", -1},   {thickness, "normal", 0},
        {thickness, "thin", 2},            {thickness, "unset", -1},        {weld, "jisSeam", 1},
        {weld, "fillet", 12},              {weld, "spot", 14},              {weld, "meltThrough", 43},
        {weld, "isoEdge", 57},             {weld, "unset", -1},             {supplemental, "convex", 1},
        {supplemental, "spacer", 11},      {supplemental, "meltThrough", 21}, {supplemental, "unset", -1},
        {finish, "unspecified", 1},        {finish, "rolling", 8},          {finish, "unset", -1},
        {valueType, "int", 0},             {valueType, "none", 11},         {valueType, "unset", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.map(c.text), c.code) << c.text;
    // A symbol that is not one gives -1 as its code.
    int code = 5;
    // This map does write a code when it fails, replacing the 5. MappedCode would report -1 either
    // way, so the case is checked by itself outside the table.
    EXPECT_EQ(JTPMIWriterNew::MapTextSymbol(norix60::eAnn3DTextSymbolUnset, code), 0);
    EXPECT_EQ(code, -1);
    // Position words are exact.
    for (auto [word, expected] : {std::pair{"before", 0}, {"after", 3}, {"Above", -1}, {"", -1}}) {
        // Reset for each word, since a word that does not match, such as "Above" with its capital,
        // leaves the code as it was.
        code = -1;
        JTPMIWriterNew::MapTextPosition(norix_api::String(word), code);
        EXPECT_EQ(code, expected) << word;
    }
}

TEST_F(PmiWriterRules, OutlineStylesOfTheSidesOfAnOutline)
{
    auto doc = Load("<LineWidthList><LineWidth id=\"w\" name=\"THIN\" pixels=\"1\" metres=\"0.0002\"/></LineWidthList>"
                    "<Ann3DOutlineStyle id=\"full\" colour=\"0 0.5 1 1\" style=\"solid\" thickness=\"thin\" "
                    "widthRef=\"#w\"/>"
                    "<Ann3DOutlineStyle id=\"bad\" colour=\"1 x\" style=\"unset\" thickness=\"normal\"/>");
    ASSERT_NE(doc, nullptr);
    auto style = [&](const char* id) { return static_cast<norix60::Ann3DOutlineStyle*>(doc->ResolveId(id)); };
    // In "full" the colour 0 0.5 1 becomes 0x00ff7f00: blue 1 is ff, green 0.5 * 255 = 127.5 is
    // cut to 127 = 7f, red 0 is the lowest byte, and the alpha of 1 does not appear. In "bad" the
    // unset style writes no Style field, while the thickness normal is written although its code
    // is 0.
    struct Case {
        const char* id;
        const char* written;
    };
    // A colour that does not read is black; a width writes each of its values.
    const Case cases[] = {
        {"full", "Colour={\"0x00ff7f00\", 1} Style={6, 1} Thickness={2, 1} Width={1, 0.0002, \"THIN\", 7, 1}"},
        {"bad", "Colour={\"0x00000000\", 1} Thickness={0, 1}"},
    };
    for (const Case& c : cases) {
        // A new target for each case, so that fields set by "full" cannot show up in the result of
        // "bad".
        TvxEntityPtr<TvxPMIAnnotationOutlineStyle> target(TvxEntityFactory::create<TvxPMIAnnotationOutlineStyle>());
        // A colour that cannot be read and an unset style are no errors: the conversion still ends
        // Ok.
        EXPECT_TRUE(JTPMIWriterNew::ConvertOutlineStyle(style(c.id), target.get()).Ok());
        EXPECT_EQ(testsupport::WrittenFields(target.get()), c.written) << c.id;
    }
    // With neither a style nor a target there is nothing to convert, and that counts as success.
    EXPECT_TRUE(JTPMIWriterNew::ConvertOutlineStyle(nullptr, nullptr).Ok());
}
