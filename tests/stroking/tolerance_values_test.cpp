// The texts of feature control frames: tolerance numbers formatted for display, the
// number test, and symbol markup; the same under a decimal-comma locale.

#include <cstdio>
#include <string>

#include "Strokes.h"
#include "norix60/Model.h"
#include "stroking/FeatureControlFrame.h"

namespace {

using morvane::FormatToleranceValue;
using norix_api::Array;
using norix_api::String;

std::string Formatted(double value, int precision, int leadingZero, int trailingZero)
{
    String out("stale");
    EXPECT_EQ(FormatToleranceValue(out, value, precision, leadingZero, trailingZero), 1);
    return out.ToUtf8();
}

struct FormatCase {
    double value;
    int precision;
    int leadingZero;
    int trailingZero;
    const char* text;
};
const FormatCase kFormatCases[] = {
    {0.05, 3, 0, 0, ".05"},
    {0.05, 3, 1, 0, "0.05"},
    {0.05, 3, 0, 1, ".050"},
    {0.05, 3, 1, 1, "0.050"},
    {12, 2, 0, 0, "12"},
    {0.25, -1, 0, 0, ".25"},
    {0.25, -1, 1, 1, "0.250000"},
    {3, 0, 0, 0, "3"},
    {0, 0, 0, 0, ""},
    {0, 2, 0, 0, ""},
    {0, 2, 1, 0, "0"},
    // Rounds to zero at the precision: nothing left.
    {0.004, 2, 0, 0, ""},
    {0.004, 2, 0, 1, ".00"},
    // Precision 0 has no decimal point; the leading-zero rule still empties a lone 0.
    {0.4, 0, 0, 0, ""},
    {0.4, 0, 1, 0, "0"},
    {2.5, 0, 1, 1, "2"},
    {3.5, 0, 1, 1, "4"},
    // Six decimals for -1 (and for any other precision below 0) before the zeros go.
    {1.5, -1, 1, 0, "1.5"},
    {1.5, -1, 0, 1, "1.500000"},
    {1.5, -7, 1, 1, "1.500000"},
    // A negative number keeps its sign and the zero before the point.
    {-0.5, 1, 0, 0, "-0.5"},
    {-0.5, 3, 0, 1, "-0.500"},
    {-0.0001, 3, 0, 0, "-0"},
    {10, 1, 0, 0, "10"},
    {100.25, 4, 0, 0, "100.25"},
};

void ExpectFormatCases()
{
    for (const FormatCase& c : kFormatCases)
        EXPECT_EQ(Formatted(c.value, c.precision, c.leadingZero, c.trailingZero), c.text)
            << c.value << " precision " << c.precision << " zeros " << c.leadingZero << c.trailingZero;
}

TEST(ToleranceValues, FormattedForDisplay) { ExpectFormatCases(); }

TEST(ToleranceValues, WithBothZerosShownTheyAreTheFixedNotation)
{
    // The C library's "%.*f", which the display texts of other tools follow, rounding
    // halves to even on the exact binary value.
    const double values[] = {0.125, 0.375, 2.675, 1e-7, 123456.789, -3.14159, 1e21, 0.1 + 0.2};
    for (double value : values)
        for (int precision : {0, 1, 2, 3, 6, 12, 30}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", precision, value);
            EXPECT_EQ(Formatted(value, precision, 1, 1), expected) << value << " precision " << precision;
        }
    // A precision past the last decimal a double holds adds nothing more.
    EXPECT_EQ(Formatted(0.5, 2000000000, 1, 0), "0.5");
    EXPECT_EQ(Formatted(0.5, 2000000000, 1, 1).size(), 2u + 1074u);
}

TEST(ToleranceValues, TheSameUnderADecimalCommaLocale)
{
    strokes::ProcessLocale german("de_DE.ISO-8859-1");
    if (!german.Ok()) GTEST_SKIP() << "locale de_DE.ISO-8859-1 is not installed (scripts/setup.sh)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5") << "the locale writes a decimal comma";
    ExpectFormatCases();
}

TEST(ToleranceValues, TheNumberTest)
{
    struct Case {
        const char16_t* text;
        int allDigits;
        bool plainNumber;
    };
    const Case cases[] = {
        {u"12", 1, true},       {u"0.05", 1, true},     {u".5", 1, true},     {u"12.", 1, true},
        // Digits and full stops, but not a number as it stands: drawn as stored.
        {u"", 1, false},        {u"1.2.3", 1, false},   {u".", 1, false},     {u"..", 1, false},
        {u"-1", 0, false},      {u"1e5", 0, false},     {u" 1", 0, false},    {u"0,05", 0, false},
        {u"1 ", 0, false},      {u"\u0661", 0, false},  {u"+1", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).ToUtf8());
        EXPECT_EQ(morvane::IsAllDigits(String(c.text)), c.allDigits);
        EXPECT_EQ(morvane::IsPlainNumber(String(c.text)), c.plainNumber);
    }
}

struct Parsed {
    int result;
    // "text" for a content item, "<name>" for a symbol item.
    std::vector<std::string> items;
};

Parsed Parse(const char16_t* text)
{
    Array<norix60::Ann3DTextItem*> items;
    Parsed p{morvane::ParseSymbolMarkup(String(text), &items), {}};
    for (norix60::Ann3DTextItem* item : items) {
        EXPECT_EQ(item->GetOwner(), nullptr);
        if (item->HasContent()) {
            String content;
            item->GetContent(content);
            EXPECT_FALSE(item->HasAttributeValue("symbol"));
            p.items.push_back(content.ToUtf8());
        } else {
            String symbol;
            EXPECT_TRUE(item->GetAttributeValue("symbol", symbol).Ok());
            p.items.push_back("<" + symbol.ToUtf8() + ">");
        }
        delete item;
    }
    return p;
}

TEST(SymbolMarkup, RunsAndNames)
{
    struct Case {
        const char16_t* text;
        int result;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {u"A<x>B", 1, {"A", "<x>", "B"}},
        {u"<diameter>", 1, {"<diameter>"}},
        {u"A>B", 0, {"A>B"}},
        {u"A<B", 0, {"A"}},  // the unclosed rest is dropped
        {u"<a<b>", 1, {"<b>"}},
        {u"<>", 1, {"<>"}},
        {u"", 0, {}},
        {u"0.1<MMC><diameter>2", 1, {"0.1", "<MMC>", "<diameter>", "2"}},
        {u"a>b<c>d", 1, {"a>b", "<c>", "d"}},
        {u"Ø<x>", 1, {"Ø", "<x>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.text).ToUtf8());
        const Parsed p = Parse(c.text);
        EXPECT_EQ(p.result, c.result);
        EXPECT_EQ(p.items, c.items);
    }
    // Without a list only the answer is worked out.
    EXPECT_EQ(morvane::ParseSymbolMarkup(String("A<x>B"), nullptr), 1);
    EXPECT_EQ(morvane::ParseSymbolMarkup(String("A>B<"), nullptr), 0);
    // The markup test of compartment values and datum labels.
    for (auto [text, marked] : {std::pair{"A<x>", true}, {"<", false}, {"a>b<c", false}, {"", false}, {"<>", true}})
        EXPECT_EQ(morvane::IsMarkedUp(String(text)), marked) << text;
}

}  // namespace
