// Annotation texts both ways: texts with their items and formats, the items' runs and
// symbols (cut at symbol characters for targets below version 10), weld symbols, fonts,
// heights, colours, widths and justifications, and what comes back in the document.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "norix_api/EnumBase.h"
#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;

class PmiText : public PmiRoundTrip {
protected:
    // The unit symbol texts written, one after the other.
    std::string WrittenTexts()
    {
        std::string out;
        TvxPMIAnnotation* a = Entity();
        for (int i = 0; a && i < a->numUnitSymbol(); ++i) {
            TvxPMIText* text = nullptr;
            if (a->getUnitSymbol(i, text)) out += "text: " + WrittenFields(text) + "\n";
        }
        return out;
    }
    // The unit of the display read back, with its symbol texts.
    std::string ReadUnit()
    {
        std::vector<ReadAnnotation> read = Annotations(ReadBack());
        norix_api::Object* o = read.empty() ? nullptr : read[0].instance->ResolveDisplayURI();
        auto* display = dynamic_cast<norix60::Ann3DDisplay*>(o);
        return display ? DescribeElement(display->ResolveUnitURI()) : std::string("-");
    }
};

// A part whose note shows a unit with one text of the items.
std::string UnitText(const std::string& items, PartUnits units = PartUnits::Metres)
{
    return AnnotatedPart("<Ann3DUnit id=\"u\"><Metre/><Ann3DText>" + items +
                             "</Ann3DText></Ann3DUnit><Note id=\"n\"/><NoteDisplay id=\"d\" unitRef=\"#u\"/>"
                             "<Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\"/>",
                         "i", units);
}

// The first text's own fields, its styled item and what follows it, and the second
// text with an item for each justification, as written.
const char* const kStyledText =
    "text: Language={\"de\", 1} Font={\"Arial\", 1} TextHeight={0.003, 1} TextThickness={2, 1} "
    "TextLineWidth={0, 0.00035, \"\", 2, 1} TextAspect={0.9, 1} TextColour={\"0x0000ff00\", 0} Bold={1, 1} "
    "Italic={1, 1} ItalicAngle={0.3, 1} Strikethrough={1, 1} Subscript={0, 1} Underline={0, 1} "
    "SpaceFactor={1.1, 1} LineFactor={1.4, 1} Justification={7, 1} ";
const char* const kStyledItemAndRest =
    "TvxPMITextItem: Font={\"Courier\", 1} TextHeight={0.001, 1} TextLineWidth={1, 0, \"HAIR\", 5, 1} "
    "TextColour={\"0x000000ff\", 1} Bold={1, 1} String={\"plain\", 0} Format={2, 1} Outline=#\n"
    "TvxPMIAnnotationOutline: Type={2, 1}\n"
    "TvxPMITextItem: String={\"A\\x0aB\", 0}\n"
    "TvxPMITextItem:\n"
    "TvxPMIAnnotationOutline: Type={2, 1}\n"
    "text: Item=[9] # # # # # # # # #\n"
    "TvxPMITextItem: Justification={0, 1} String={\"J0\", 0}\n"
    "TvxPMITextItem: Justification={1, 1} String={\"J1\", 0}\n"
    "TvxPMITextItem: Justification={2, 1} String={\"J2\", 0}\n"
    "TvxPMITextItem: Justification={3, 1} String={\"J3\", 0}\n"
    "TvxPMITextItem: Justification={4, 1} String={\"J4\", 0}\n"
    "TvxPMITextItem: Justification={5, 1} String={\"J5\", 0}\n"
    "TvxPMITextItem: Justification={6, 1} String={\"J6\", 0}\n"
    "TvxPMITextItem: Justification={7, 1} String={\"J7\", 0}\n"
    "TvxPMITextItem: Justification={8, 1} String={\"J8\", 0}\n";
// The same read back: the first text's own attributes, then after its own items.
const char* const kReadText =
    "Ann3DUnit\n  Ann3DText bold=true font=Arial italic=true italicAngle=0.3 justification=bottomRight language=de "
    "lineFactor=1.4 maxExtend=true name=Limits outlineRef=->AnnotationOutline spaceFactor=1.1 "
    "strikethrough=single subscript=sub textAspect=0.9 "
    "textColour=0 1 0 1 textHeight=0.003 textLineWidthRef=->LineWidth textOrientation=vertical textThickness=thin "
    "underline=over\n";
const char* const kReadRest =
    "    Ann3DTextItem lineWeldSymbol=fillet\n"
    "    Ann3DTextItem lineWeldSupplementalSymbol=convex\n"
    "    Ann3DTextItem bold=true font=Courier format=real outlineRef=->AnnotationOutline textColour=1 0 0 1 "
    "textHeight=0.001 "
    "textLineWidthRef=->LineWidth(HAIR) \"plain\"\n"
    "    Ann3DTextItem \"A\nB\"\n"
    "    Ann3DTextItem\n"
    "  Ann3DText\n"
    "    Ann3DTextItem justification=right \"J0\"\n"
    "    Ann3DTextItem justification=centre \"J1\"\n"
    "    Ann3DTextItem justification=left \"J2\"\n"
    "    Ann3DTextItem justification=topLeft \"J3\"\n"
    "    Ann3DTextItem justification=topRight \"J4\"\n"
    "    Ann3DTextItem justification=topCentre \"J5\"\n"
    "    Ann3DTextItem justification=bottomLeft \"J6\"\n"
    "    Ann3DTextItem justification=bottomRight \"J7\"\n"
    "    Ann3DTextItem justification=bottomCentre \"J8\"\n"
    "  Metre prefix=milli\n";

}  // namespace

TEST_F(PmiText, TextsWithTheirItemsStylesAndFormatsBothWays)
{
    struct Case {
        const char* version;
        const char* items;  // the first text's items up to the styled one, written
        const char* read;   // and read back
    };
    const Case cases[] = {
        // Below version 10 the symbol characters and an item's own symbol become items of
        // their own; no text keeps a symbol character.
        {"95",
         "Item=[12] # # # # # # # # # # # # Name={\"Limits\", 0} Orientation={1, 1} MaxExtend={1, 1} Outline=#\n"
         "TvxPMITextItem: Symbol={8, 0}\nTvxPMITextItem: String={\"5\", 0}\n"
         "TvxPMITextItem: String={\"5\", 0}\nTvxPMITextItem: Symbol={9, 0}\n"
         "TvxPMITextItem: String={\"R\", 0}\nTvxPMITextItem: Symbol={43, 0}\n"
         "TvxPMITextItem: Symbol={43, 0}\nTvxPMITextItem: LineWeldSymbol={12, 0}\n"
         "TvxPMITextItem: LineWeldSupplementalSymbol={1, 0}\n",
         "    Ann3DTextItem symbol=phi\n    Ann3DTextItem \"5\"\n    Ann3DTextItem \"5\"\n"
         "    Ann3DTextItem symbol=plusMinus\n    Ann3DTextItem \"R\"\n    Ann3DTextItem symbol=radius\n"
         "    Ann3DTextItem symbol=radius\n"},
        // From version 10 on each item is one item, its content as it stands (an item with
        // content keeps no symbol).
        {"100",
         "Item=[9] # # # # # # # # # Name={\"Limits\", 0} Orientation={1, 1} MaxExtend={1, 1} Outline=#\n"
         "TvxPMITextItem: String={\"⌀5\", 0}\nTvxPMITextItem: String={\"5±\", 0}\n"
         "TvxPMITextItem: String={\"R\", 0}\nTvxPMITextItem: Symbol={43, 0}\n"
         "TvxPMITextItem: LineWeldSymbol={12, 0}\nTvxPMITextItem: LineWeldSupplementalSymbol={1, 0}\n",
         "    Ann3DTextItem \"⌀5\"\n    Ann3DTextItem \"5±\"\n    Ann3DTextItem \"R\"\n"
         "    Ann3DTextItem symbol=radius\n"},
    };
    for (const Case& c : cases)
        for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
            SCOPED_TRACE(std::string("version ") + c.version + (units == PartUnits::Metres ? " in metres" : ""));
            configuration_.Set("adapters/JT/Tervex/exporter/JTVersion", c.version);
            ASSERT_TRUE(Write(PmiFixture("text/texts.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
            // Heights of texts are written as the document holds them, in either unit.
            EXPECT_EQ(WrittenTexts(), std::string(kStyledText) + c.items + kStyledItemAndRest);
            // The display's text format: its style and an item of its own, never cut.
            TvxPMITextFormat* format = nullptr;
            ASSERT_TRUE(Entity()->getTextFormat(format));
            EXPECT_EQ(WrittenFields(format),
                      "Language={\"fr\", 1} TextHeight={0.0025, 1} TextThickness={0, 1} "
                      "TextLineWidth={1, 0, \"HAIR\", 5, 1} TextAspect={1.1, 1} Bold={1, 1} Italic={1, 1} "
                      "ItalicAngle={0.1, 1} Strikethrough={2, 1} Subscript={1, 1} Underline={1, 1} "
                      "SpaceFactor={0.9, 1} LineFactor={1.2, 1} Item=[1] #\n"
                      "TvxPMITextItem: String={\"⌀8\", 0}");
            EXPECT_EQ(RoundedNumbers(ReadUnit()), std::string(kReadText) + c.read + kReadRest);
        }
}

TEST_F(PmiText, TheSixtyFourTextSymbolsGoThereAndBack)
{
    // One item per symbol of the enumeration after Unset: the toolkit's codes 0 to 63.
    const norix_api::EnumInfo& symbols = norix60::eAnn3DTextSymbol::Info();
    ASSERT_EQ(symbols.count, 65);
    std::string items, written, read = "Ann3DUnit\n  Ann3DText\n";
    for (int i = 1; i < symbols.count; ++i) {
        items += std::string("<Ann3DTextItem symbol=\"") + symbols.texts[i] + "\"/>";
        written += "\nTvxPMITextItem: Symbol={" + std::to_string(i - 1) + ", 0}";
        read += std::string("    Ann3DTextItem symbol=") + symbols.texts[i] + "\n";
    }
    for (const char* version : {"95", "100"}) {
        SCOPED_TRACE(version);
        configuration_.Set("adapters/JT/Tervex/exporter/JTVersion", version);
        ASSERT_TRUE(Write(UnitText(items)).Ok()) << testsupport::Codes(writeResult_);
        const std::string texts = WrittenTexts();
        EXPECT_EQ(texts.substr(texts.find('\n')), written + "\n");
        EXPECT_EQ(ReadUnit(), read + "  Metre\n");
    }
}

TEST_F(PmiText, TheSymbolCharactersOfTextsBelowVersion10BecomeSymbols)
{
    // Each character that stands for a text symbol, between runs of plain text.
    const std::string content =
        "a\u00B1\u00B5\u03A6\u2104\u2126\u2194\u2197\u21A7\u2225\u2264\u2265\u22A5\u2300\u2312\u2313\u2316\u232D"
        "\u232F\u2330\u2332\u2333\u2334\u2335\u233E\u2500\u25A1\u25B1\u25B3\u25EFz";
    const int codes[] = {9,  33, 8,  0,  19, 11, 20, 2,  28, 38, 39, 27, 8,  23, 22,
                         34, 29, 26, 21, 4,  5,  6,  3,  30, 25, 7,  24, 41, 31};
    std::string written = "\nTvxPMITextItem: String={\"a\", 0}";
    for (int code : codes) written += "\nTvxPMITextItem: Symbol={" + std::to_string(code) + ", 0}";
    written += "\nTvxPMITextItem: String={\"z\", 0}\n";
    ASSERT_TRUE(Write(UnitText("<Ann3DTextItem>" + content + "</Ann3DTextItem>")).Ok());
    std::string texts = WrittenTexts();
    EXPECT_EQ(texts.substr(texts.find('\n')), written);
    // From version 10 on the text keeps them.
    configuration_.Set("adapters/JT/Tervex/exporter/JTVersion", "100");
    ASSERT_TRUE(Write(UnitText("<Ann3DTextItem>" + content + "</Ann3DTextItem>")).Ok());
    texts = WrittenTexts();
    EXPECT_EQ(texts.substr(texts.find('\n')), "\nTvxPMITextItem: String={\"" + content + "\", 0}\n");
}

TEST_F(PmiText, AnItemThatFailsKeepsOutTheColoursThatFollowIt)
{
    // A string the toolkit refuses: the text loses its colour, and so does the display
    // (its symbol and text colours come after its unit); everything else is written.
    tervex::testing::Refuse("TvxPMITextItem::setString");
    const std::string document =
        AnnotatedPart("<Ann3DUnit id=\"u\"><Metre/><Ann3DText font=\"Arial\" textColour=\"1 0 0 1\">"
                      "<Ann3DTextItem>x</Ann3DTextItem></Ann3DText></Ann3DUnit><Note id=\"n\"/>"
                      "<NoteDisplay id=\"d\" unitRef=\"#u\" symbolColour=\"0 1 0 1\" textColour=\"0 0 1 1\" "
                      "font=\"Arial\"/>"
                      "<Ann3DInstance id=\"i\" instancedRef=\"#n\" displayRef=\"#d\"/>",
                      "i", PartUnits::Metres);
    ASSERT_TRUE(Write(document).Ok()) << testsupport::Codes(writeResult_);
    EXPECT_EQ(WrittenTexts(), "text: Font={\"Arial\", 1} Item=[1] #\nTvxPMITextItem:\n");
    EXPECT_EQ(WrittenFields(Entity(), {"SymbolColour", "TextColour", "AttrProperties", "Font", "Unit"}),
              "Unit={\"meters\", 0} Font={\"Arial\", 0}");
}
