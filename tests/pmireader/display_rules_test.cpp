// The JT PMI reader's display rules, white-box: colour texts, line styles, outline
// shapes, thicknesses, justifications, text symbols by code and by token, dimension
// standards, weld symbols by code and by name, and texts given no toolkit text.

#include <gtest/gtest.h>

#include <string>

#include "../reader/ReaderFixture.h"
#include "pmireader/DisplayConversions.h"

namespace {

using morvane::JTReader;

// The fixture adds nothing to the shared reader fixture but a suite name. Reader() gives the
// instance that the token and text tests need; the tables by code are static or free functions and
// are called without one.
class PmiDisplayRules : public readertest::ReaderFixture {};

// Enum values are compared as their texts, so a failed expectation prints a readable name, and
// "unset" can be told from a code that is mapped.
std::string Text(const norix_api::EnumBase& value) { return value.ToString().ToUtf8(); }

}  // namespace

// The digits after 0x are two unused ones, then blue, green and red. In 0x00ff8000 blue is ff,
// green 80 and red 00; 0x80 is 128, and 128 / 255 rounds to 0.502, which gives "0 0.502 1 1" in
// the order red, green, blue, alpha.
TEST_F(PmiDisplayRules, ColourTextsAreBlueGreenRed)
{
    struct Case {
        const char* text;
        const char* colour;  // red, green, blue, alpha; "-" for none
    };
    // The refused rows lack the 0x prefix or, as 0x00FF00, have six digits instead of eight. Short
    // forms are not padded.
    const Case cases[] = {
        {"0x00FF0000", "0 0 1 1"}, {"0x000000FF", "1 0 0 1"}, {"0x00ff8000", "0 0.502 1 1"},
        {"#FF0000", "-"},          {"FF0000", "-"},           {"0x00FF00", "-"},
        {"", "-"},                 {"red", "-"},
    };
    for (const Case& c : cases) {
        // -1 lies outside the range 0 to 1 of a channel, so a value written by a failed parse
        // would show.
        double colour[4] = {-1, -1, -1, -1};
        std::string out = "-";
        if (morvane::ParseColour(c.text, colour)) {
            char buffer[64];
            // Green alone is cut to three digits, since it is the one channel in the rows that is
            // not exactly 0 or 1.
            std::snprintf(buffer, sizeof buffer, "%g %.3g %g %g", colour[0], colour[1], colour[2], colour[3]);
            out = buffer;
        } else {
            EXPECT_EQ(colour[0], -1) << "untouched";
        }
        EXPECT_EQ(out, c.colour) << c.text;
    }
}

// Each table is probed at its edges: the last code it knows and the first one past it. A row added
// to a table moves that edge, and the expected "unset" here must move with it.
TEST_F(PmiDisplayRules, CodesOfLinesOutlinesThicknessesJustificationsAndSymbols)
{
    EXPECT_EQ(Text(JTReader::GetLineType(0)), "unset");
    EXPECT_EQ(Text(JTReader::GetLineType(1)), "longDashed");
    EXPECT_EQ(Text(JTReader::GetLineType(7)), "centreline");
    EXPECT_EQ(Text(JTReader::GetLineType(14)), "railway");
    EXPECT_EQ(Text(JTReader::GetLineType(15)), "unset");
    EXPECT_EQ(Text(JTReader::GetOutlineType(0)), "box");
    EXPECT_EQ(Text(JTReader::GetOutlineType(4)), "underline");
    EXPECT_EQ(Text(JTReader::GetOutlineType(22)), "triangleLeft");
    EXPECT_EQ(Text(JTReader::GetOutlineType(23)), "triangleRight");
    EXPECT_EQ(Text(JTReader::GetOutlineType(24)), "squaredCircle");
    EXPECT_EQ(Text(JTReader::GetOutlineType(25)), "unset");
    // A negative code must give unset as well, so a check of the upper bound alone is not enough
    // for a lookup by index.
    EXPECT_EQ(Text(JTReader::GetOutlineType(-1)), "unset");
    EXPECT_EQ(Text(morvane::GetLineThickness(1)), "thick");
    EXPECT_EQ(Text(morvane::GetLineThickness(3)), "unset");
    for (auto [code, text] : {std::pair{0, "right"}, {1, "centre"}, {2, "left"}, {8, "bottomCentre"}, {9, "unset"},
                              {-1, "unset"}}) {
        // The function writes through its reference argument. Starting from left shows that codes
        // 9 and -1 really write unset rather than leave the variable as it was.
        norix60::eTextJustificationType justification = norix60::eTextJustificationTypeLeft;
        morvane::GetTextJustification(code, justification);
        EXPECT_EQ(Text(justification), text) << code;
    }
    EXPECT_EQ(Text(morvane::GetTextSymbol(0)), "centreline");
    EXPECT_EQ(Text(morvane::GetTextSymbol(8)), "phi");
    EXPECT_EQ(Text(morvane::GetTextSymbol(63)), "datumTranslation");
    EXPECT_EQ(Text(morvane::GetTextSymbol(64)), "unset");
    EXPECT_EQ(Text(JTReader::GetDimensionStandard(0)), "ASME");
    EXPECT_EQ(Text(JTReader::GetDimensionStandard(5)), "ASME2003");
    EXPECT_EQ(Text(JTReader::GetDimensionStandard(9)), "GB");
    EXPECT_EQ(Text(JTReader::GetDimensionStandard(10)), "unset");
    EXPECT_EQ(Text(JTReader::GetDimensionStandard(-1)), "unset");
}

// A token that names no known symbol depends on importPmiEnv: unset with 0, square with 1. Known
// tokens must give the same symbol under both values.
TEST_F(PmiDisplayRules, TokensOfSymbolsTakeTheSquareOnlyWithTheEnvironmentFlag)
{
    JTReader* reader = Reader();
    for (int flag : {0, 1}) {
        // The flag is set on the reader directly, so this test needs no environment variable.
        reader->importPmiEnv = flag;
        EXPECT_EQ(Text(reader->GetTextSymbolByToken("(between)")), "between");
        // The token and the enum text may differ, so tokens need a mapping of their own and cannot
        // be passed on as names.
        EXPECT_EQ(Text(reader->GetTextSymbolByToken("(projectedZone)")), "projectedTolerance");
        EXPECT_EQ(Text(reader->GetTextSymbolByToken("(statistical)")), "statistical");
        EXPECT_EQ(Text(reader->GetTextSymbolByToken("(Phi)")), flag ? "square" : "unset");
        EXPECT_EQ(Text(reader->GetTextSymbolByToken("(diameter)")), flag ? "square" : "unset");
    }
}

// Codes and names lead to different symbols for similar words: code 9 is singleVGroove, while the
// name "SingleV" is singleV. The two lookups cannot replace each other.
TEST_F(PmiDisplayRules, WeldSymbolsByCodeAndByName)
{
    EXPECT_EQ(Text(JTReader::GetWeldSymbol(0)), "unset");
    EXPECT_EQ(Text(JTReader::GetWeldSymbol(1)), "jisSeam");
    EXPECT_EQ(Text(JTReader::GetWeldSymbol(9)), "singleVGroove");
    EXPECT_EQ(Text(JTReader::GetWeldSymbol(57)), "isoEdge");
    EXPECT_EQ(Text(JTReader::GetWeldSymbol(58)), "unset");
    EXPECT_EQ(Text(JTReader::GetWeldSupplementalSymbol(21)), "meltThrough");
    EXPECT_EQ(Text(JTReader::GetWeldSupplementalSymbol(22)), "unset");
    // "none" is a value of the finish table, distinct from the unset given for a code beyond it.
    EXPECT_EQ(Text(JTReader::GetWeldFinishSymbol(5)), "none");
    EXPECT_EQ(Text(JTReader::GetWeldFinishSymbol(9)), "unset");
    EXPECT_EQ(Text(JTReader::GetWeldSymbolByName("SingleV")), "singleV");
    EXPECT_EQ(Text(JTReader::GetWeldSymbolByName("FlareVButt")), "flareSingleVGroove");
    EXPECT_EQ(Text(JTReader::GetWeldSymbolByName("bead")), "unset");
    EXPECT_EQ(Text(JTReader::GetWeldSupplementalSymbolByName("flushFinished")), "flush");
    // The supplemental names are matched in upper case too, and two spellings may share one
    // symbol.
    EXPECT_EQ(Text(JTReader::GetWeldSupplementalSymbolByName("FLUSH")), "flush");
    EXPECT_EQ(Text(JTReader::GetWeldSupplementalSymbolByName("spacer")), "unset");
}

// The converters must return early when the source or the target is null. Only the first call has
// a result to look at; the others pass by returning at all.
TEST_F(PmiDisplayRules, TextsWithoutAToolkitTextOrATargetAreLeftAlone)
{
    JTReader* reader = Reader();
    norix60::Ann3DText target;
    reader->ConvertText(nullptr, &target, true);
    EXPECT_EQ(target.NumberOfItems(), 0u);
    TvxEntityPtr<TvxPMIText> text(TvxEntityFactory::create<TvxPMIText>());
    reader->ConvertText(text.get(), nullptr, true);
    reader->ConvertTextFormat(nullptr, nullptr);
    reader->ConvertTextItem(nullptr, nullptr, false);
}
