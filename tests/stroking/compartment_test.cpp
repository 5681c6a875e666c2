// A tolerance compartment of a feature control frame, item by item with the gaps
// between them, and the datum references after it.

#include <functional>

#include "FcfDocument.h"

namespace {

using namespace fcf;
using morvane::PMITessFcfFrame;
using norix60::Ann3DFCFToleranceCompartment;

// Half a unit above the row's bottom, which is 0 here. Drawn passes the row itself, so the
// expected scripts have to use this baseline to land on the same height.
constexpr float kBase = 0.5f;  // the baseline of a row from 0 to 2

// The compartment drawn from pen 0 in the row 0 .. 2.
strokes::Lists Drawn(Document& doc, Ann3DFCFToleranceCompartment* c)
{
    // The frame is built here, after the case's setup has run, so it sees the finished document
    // and display.
    PMITessFcfFrame frame(&doc.frame, &doc.display);
    strokes::Lists out;
    // The stroking routines append only the end count of each stroke, so two strokes of two points
    // add 2 and 4. The leading 0 gives the first stroke its start; without it Strokes() could not
    // pair up the first stroke's bounds.
    out.breaks.Append(0);
    // Both scales are 1, so the points come out in the same layout units as the pen and can be
    // compared with a script directly.
    frame.StrokeToleranceCompartment(c, &out.pen, 0.0f, 2.0f, 1.0f, 1.0f, &out.breaks, &out.points);
    return out;
}

// Compares the strokes and then the pen. The pen has its own check because a trailing gap leaves
// no stroke: an empty prefix draws nothing, yet must leave the pen at 1.0.
void ExpectDrawn(const strokes::Lists& drawn, const Script& expected)
{
    strokes::ExpectSameGlyph(drawn.Strokes(), expected.Strokes(), 1e-6f);
    EXPECT_FLOAT_EQ(drawn.pen, expected.pen);
}

// One row of a test table. The setup changes a new document and its compartment, and the expected
// function writes the same drawing by hand into a Script, advancing its pen item by item.
struct Case {
    const char* name;
    std::function<void(Document&, Ann3DFCFToleranceCompartment&)> setup;
    std::function<void(Script&)> expected;
};

// Runs each case through setup, script and comparison. The array is taken by reference so that N
// is deduced and a table can grow without a count to maintain.
template <std::size_t N>
void ExpectCases(const Case (&cases)[N])
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case keeps display settings such as the zero flags from leaking
        // into the next one.
        Document doc;
        Ann3DFCFToleranceCompartment* compartment = doc.Compartment();
        c.setup(doc, *compartment);
        Script expected;
        c.expected(expected);
        ExpectDrawn(Drawn(doc, compartment), expected);
    }
}

// Sets everything that number formatting depends on: the digits belong to the compartment, the two
// zero flags to the display. With 3 digits, "0.05" becomes ".05" for flags 0, 0 and "0.050" for
// flags 1, 1. The same settings also format the unequal, projected and unit basis values.
void Precision(Document& doc, Ann3DFCFToleranceCompartment& c, int precision, int leadingZero, int trailingZero)
{
    c.SetPrecision(precision);
    doc.display.SetLeadingZero(leadingZero);
    doc.display.SetTrailingZero(trailingZero);
}

TEST(ToleranceCompartment, ItemsInOrderWithTheirGaps)
{
    // The scripts spell out the spacing rules: 1.0 after a prefix or suffix and before the unequal
    // and projected signs, but 0.5 before a material modifier or a suffix. The unit basis follows
    // with no gap. A change to one gap shifts all that comes after it in the row.
    const Case cases[] = {
        {"nothing", [](Document&, auto&) {}, [](Script&) {}},
        {"an empty prefix still moves on", [](Document&, auto& c) { c.SetPrefix(""); },
         [](Script& s) { s.Gap(1.0f); }},
        {"prefix and value", [](Document&, auto& c) { c.SetPrefix("4X"), c.SetValue("0.2"); },
         [](Script& s) { s.Text(u"4X", kBase).Gap(1.0f).Text(u"0.2", kBase); }},
        {"no leading and no trailing zero",
         [](Document& d, auto& c) { c.SetValue("0.05"), Precision(d, c, 3, 0, 0); },
         [](Script& s) { s.Text(u".05", kBase); }},
        {"both zeros", [](Document& d, auto& c) { c.SetValue("0.05"), Precision(d, c, 3, 1, 1); },
         [](Script& s) { s.Text(u"0.050", kBase); }},
        {"no trailing zero on a whole number", [](Document& d, auto& c) { c.SetValue("12"), Precision(d, c, 2, 1, 0); },
         [](Script& s) { s.Text(u"12", kBase); }},
        {"formatted to nothing: as stored", [](Document& d, auto& c) { c.SetValue("0.0"), Precision(d, c, 1, 0, 0); },
         [](Script& s) { s.Text(u"0.0", kBase); }},
        {"no precision: as stored", [](Document& d, auto& c) { c.SetValue("0.050"), d.display.SetTrailingZero(0); },
         [](Script& s) { s.Text(u"0.050", kBase); }},
        {"two full stops: as stored", [](Document& d, auto& c) { c.SetValue("1.2.3"), Precision(d, c, 2, 1, 1); },
         [](Script& s) { s.Text(u"1.2.3", kBase); }},
        {"a decimal comma: as stored", [](Document& d, auto& c) { c.SetValue("0,05"), Precision(d, c, 3, 1, 1); },
         [](Script& s) { s.Text(u"0,05", kBase); }},
        {"spherical diameter",
         [](Document&, auto& c) { c.SetValue("0.2"), c.SetZoneShape(norix60::eAnn3DFCFZoneShapeSphericalDiameter); },
         [](Script& s) { s.Glyph(51, 1, kBase).Glyph(92, 1, kBase).Text(u"0.2", kBase); }},
        {"diameter", [](Document&, auto& c) { c.SetValue("0.2"), c.SetZoneShape(norix60::eAnn3DFCFZoneShapeDiameter); },
         [](Script& s) { s.Glyph(92, 1, kBase).Text(u"0.2", kBase); }},
        {"a square zone draws no sign",
         [](Document&, auto& c) { c.SetValue("0.2"), c.SetZoneShape(norix60::eAnn3DFCFZoneShapeSquare); },
         [](Script& s) { s.Text(u"0.2", kBase); }},
        {"RFS 1.0 after the value",
         [](Document&, auto& c) { c.SetValue("0.2"), c.SetModifier(norix60::eAnn3DFCFModifierRFS); },
         [](Script& s) { s.Text(u"0.2", kBase).Gap(0.5f).Circled(51, kBase); }},
        {"MMC and LMC",
         [](Document&, auto& c) { c.SetValue("1"), c.SetModifier(norix60::eAnn3DFCFModifierLMC); },
         [](Script& s) { s.Text(u"1", kBase).Gap(0.5f).Circled(44, kBase); }},
        {"unequal profile with its value",
         [](Document& d, auto& c) {
             // Two digits apply to both numbers: "0.1" is drawn as "0.10", while "0.05" already
             // has its two digits.
             c.SetValue("0.1"), c.SetUnequal(true), c.SetUnequalValue("0.05"), Precision(d, c, 2, 1, 1);
         },
         [](Script& s) { s.Text(u"0.10", kBase).Gap(1.0f).Circled(53, kBase).Gap(0.5f).Text(u"0.05", kBase); }},
        {"an unequal value that formats to nothing keeps its gap",
         [](Document& d, auto& c) {
             // With one digit and both zeros suppressed, "0.0" formats to nothing. The main value
             // falls back to its stored text in that situation, but the unequal value does not; it
             // is simply left out.
             c.SetValue("1"), c.SetUnequal(true), c.SetUnequalValue("0.0"), Precision(d, c, 1, 0, 0);
             // The suffix makes the kept gap visible in the strokes and not only in the final pen.
             c.SetSuffix("B");
         },
         [](Script& s) {
             // The first 0.5 follows the circled sign and belongs to the missing value; the second
             // is the suffix's own. The suffix therefore starts 1.0 past the circle.
             s.Text(u"1", kBase).Gap(1.0f).Circled(53, kBase).Gap(0.5f).Gap(0.5f).Text(u"B", kBase).Gap(1.0f);
         }},
        {"an empty unequal value is not drawn as 0",
         [](Document& d, auto& c) {
             // Empty text must not be parsed as zero, which would show as "0.000" at these
             // settings. The main value proves that the settings are active, since "1" becomes
             // "1.000".
             c.SetValue("1"), c.SetUnequal(true), c.SetUnequalValue(""), Precision(d, c, 3, 1, 1);
         },
         [](Script& s) { s.Text(u"1.000", kBase).Gap(1.0f).Circled(53, kBase).Gap(0.5f); }},
        {"unequal flag false", [](Document&, auto& c) { c.SetValue("1"), c.SetUnequal(false), c.SetUnequalValue("2"); },
         [](Script& s) { s.Text(u"1", kBase); }},
        {"projected zone with its height",
         [](Document& d, auto& c) {
             // The height takes the compartment's precision too, so "10" with one digit is drawn
             // as "10.0".
             c.SetValue("0.1"), c.SetProjected(true), c.SetProjectedValue("10"), Precision(d, c, 1, 1, 1);
         },
         [](Script& s) { s.Text(u"0.1", kBase).Gap(1.0f).Circled(48, kBase).Gap(0.5f).Text(u"10.0", kBase); }},
        {"an empty projected value is not drawn as 0",
         [](Document& d, auto& c) {
             // No main value is set, so the row begins with the 1.0 gap before the circled sign:
             // that gap does not depend on anything standing before it.
             c.SetProjected(true), c.SetProjectedValue(""), Precision(d, c, 2, 1, 1);
         },
         [](Script& s) { s.Gap(1.0f).Circled(48, kBase).Gap(0.5f); }},
        {"a projected height of 1.2.3 as stored",
         [](Document& d, auto& c) {
             // Text that is not a single number skips formatting and is drawn unchanged, just as
             // for the main value.
             c.SetProjected(true), c.SetProjectedValue("1.2.3"), Precision(d, c, 2, 1, 1);
         },
         [](Script& s) { s.Gap(1.0f).Circled(48, kBase).Gap(0.5f).Text(u"1.2.3", kBase); }},
        {"statistical, free state and tangent plane",
         [](Document&, auto& c) {
             // Statistical and free state count as present once added, whereas the tangent plane
             // is a flag that can also be set to false, which the next case covers.
             c.SetValue("1"), c.AddStatistical(), c.AddFreeState(), c.SetTangentPlane(true);
         },
         [](Script& s) {
             // The two gaps add up to 1.0 between the value and the hexagon.
             s.Text(u"1", kBase).Gap(0.5f).Gap(0.5f).Table(kHexagon, kBase).Gap(0.5f);
             // The two letters are drawn at 0.7 of full size and raised by 0.25, to 0.75 above the
             // row's bottom, so that they sit inside the hexagon.
             s.Glyph(51, 9, kBase + 0.25f, 0.7f).Glyph(52, 9, kBase + 0.25f, 0.7f);
             // Free state and tangent plane each bring their own 0.5 gap, in this fixed order.
             s.Gap(0.5f).Circled(38, kBase).Gap(0.5f).Circled(52, kBase);
         }},
        {"tangent plane false", [](Document&, auto& c) { c.SetValue("1"), c.SetTangentPlane(false); },
         [](Script& s) { s.Text(u"1", kBase); }},
        {"suffix", [](Document&, auto& c) { c.SetValue("1"), c.SetSuffix("CZ"); },
         [](Script& s) { s.Text(u"1", kBase).Gap(0.5f).Text(u"CZ", kBase).Gap(1.0f); }},
        {"unit basis of two numbers",
         [](Document& d, auto& c) { c.SetValue("1"), c.SetUnitBasisValue("25X25"), Precision(d, c, 1, 1, 1); },
         [](Script& s) { s.Text(u"1.0", kBase).Glyph(15, 1, kBase).Text(u"25.0X25.0", kBase); }},
        {"unit basis with a small x: as stored",
         [](Document& d, auto& c) { c.SetValue("1"), c.SetUnitBasisValue("25x25"), Precision(d, c, 1, 1, 1); },
         [](Script& s) { s.Text(u"1.0", kBase).Glyph(15, 1, kBase).Text(u"25x25", kBase); }},
        {"unit basis of three numbers: as stored",
         [](Document& d, auto& c) { c.SetUnitBasisValue("1X2X3"), Precision(d, c, 1, 1, 1); },
         [](Script& s) { s.Glyph(15, 1, kBase).Text(u"1X2X3", kBase); }},
        {"unit basis after a diameter sign",
         [](Document& d, auto& c) { c.SetUnitBasisValue("\u23005"), Precision(d, c, 1, 1, 1); },
         [](Script& s) { s.Glyph(15, 1, kBase).Text(u"\u23005.0", kBase); }},
        {"unit basis after a square",
         [](Document& d, auto& c) { c.SetUnitBasisValue("\u25a1.5"), Precision(d, c, 2, 0, 1); },
         [](Script& s) { s.Glyph(15, 1, kBase).Text(u"\u25a1.50", kBase); }},
        {"a plain unit basis", [](Document& d, auto& c) { c.SetUnitBasisValue("100"), Precision(d, c, 1, 1, 0); },
         [](Script& s) { s.Glyph(15, 1, kBase).Text(u"100", kBase); }},
        {"an empty unit basis is not drawn as 0",
         [](Document& d, auto& c) { c.SetUnitBasisValue(""), Precision(d, c, 2, 1, 1); },
         [](Script& s) { s.Glyph(15, 1, kBase); }},
        {"unit basis as rich text",
         [](Document&, auto& c) { c.AddTextUnitBasisValue()->AddItem()->SetContent(String("per 100")); },
         [](Script& s) { s.Glyph(15, 1, kBase).Text(u"per 100", kBase); }},
        {"unit basis as a text without items", [](Document&, auto& c) { c.AddTextUnitBasisValue(); },
         [](Script& s) { s.Glyph(15, 1, kBase); }},
        {"a marked-up value alone",
         [](Document&, auto& c) {
             // Markup in the value replaces the composed items that would surround it, except the
             // prefix. Glyph 92 is expected once, from the markup; a second one would mean that
             // the zone shape had been drawn as well.
             c.SetPrefix("2X"), c.SetValue("<diameter>0.1"), c.SetZoneShape(norix60::eAnn3DFCFZoneShapeDiameter);
             // None of the items set here and on the next line may leave a stroke or a gap, so the
             // pen has to stop right after "0.1".
             c.SetModifier(norix60::eAnn3DFCFModifierMMC), c.SetSuffix("S"), c.SetUnitBasisValue("25");
             c.AddStatistical(), c.SetUnequal(true), c.SetProjected(true);
         },
         [](Script& s) { s.Text(u"2X", kBase).Gap(1.0f).Glyph(92, 1, kBase).Text(u"0.1", kBase); }},
        {"a '>' before the '<' is no markup", [](Document&, auto& c) { c.SetValue(">1<"); },
         [](Script& s) { s.Text(u">1<", kBase); }},
    };
    ExpectCases(cases);
    // No compartment: nothing, and the pen stays.
    Document doc;
    strokes::Lists none = Drawn(doc, nullptr);
    // The single entry is the 0 that Drawn puts in beforehand, so nothing was appended.
    EXPECT_EQ(none.breaks.Count(), 1u);
    EXPECT_EQ(none.pen, 0.0f);
}

TEST(ToleranceCompartment, DatumGroupsAfterIt)
{
    // A separator stands before a datum group if anything came before it in the row, and an empty
    // prefix is enough for that. A trailing "(M)", "(L)" or "(S)" is cut from a plain label and
    // drawn as a circled letter 0.5 after it.
    const Case cases[] = {
        {"a compound datum: A, 0.2, hyphen, B, circled M",
         [](Document&, auto& c) { c.SetValue("1"), Document::Fill(c.AddPrimary(), {"A", "B(M)"}); },
         [](Script& s) {
             // The hyphen has a gap of 0.2 before it and none after it, so "B" follows directly.
             s.Text(u"1", kBase).Separator(0, 2).Text(u"A", kBase).Gap(0.2f).Glyph(13, 1, kBase);
             s.Text(u"B", kBase).Gap(0.5f).Circled(45, kBase);
         }},
        {"three groups, each in its cell",
         [](Document&, auto& c) {
             c.SetValue("1");
             Document::Fill(c.AddPrimary(), {"A"});
             Document::Fill(c.AddSecondary(), {"B(S)"});
             Document::Fill(c.AddTertiary(), {"C(L)"});
         },
         [](Script& s) {
             s.Text(u"1", kBase).Separator(0, 2).Text(u"A", kBase).Separator(0, 2).Text(u"B", kBase);
             s.Gap(0.5f).Circled(51, kBase).Separator(0, 2).Text(u"C", kBase).Gap(0.5f).Circled(44, kBase);
         }},
        {"nothing drawn before the primary group: no separator before it",
         [](Document&, auto& c) {
             // With no value or prefix the primary group opens the row at pen 0, and only the
             // secondary group gets a separator.
             Document::Fill(c.AddPrimary(), {"A"});
             Document::Fill(c.AddSecondary(), {"B"});
         },
         [](Script& s) { s.Text(u"A", kBase).Separator(0, 2).Text(u"B", kBase); }},
        {"only an empty prefix before it: a separator",
         [](Document&, auto& c) { c.SetPrefix(""), Document::Fill(c.AddPrimary(), {"A"}); },
         [](Script& s) { s.Gap(1.0f).Separator(0, 2).Text(u"A", kBase); }},
        {"a group without datums is its separator",
         [](Document&, auto& c) { c.SetValue("1"), c.AddPrimary(), c.AddTertiary(); },
         [](Script& s) { s.Text(u"1", kBase).Separator(0, 2).Separator(0, 2); }},
        {"a marked-up label draws no modifier",
         [](Document&, auto& c) { c.SetValue("1"), Document::Fill(c.AddPrimary(), {"<diameter>A(M)"}); },
         [](Script& s) { s.Text(u"1", kBase).Separator(0, 2).Glyph(92, 1, kBase).Text(u"A", kBase); }},
        {"a label with a '>' alone is plain",
         [](Document&, auto& c) { c.SetValue("1"), Document::Fill(c.AddPrimary(), {"A>(M)"}); },
         [](Script& s) { s.Text(u"1", kBase).Separator(0, 2).Text(u"A>", kBase).Gap(0.5f).Circled(45, kBase); }},
        {"an empty label draws its modifier alone",
         [](Document&, auto& c) { c.SetValue("1"), Document::Fill(c.AddPrimary(), {"(M)"}); },
         [](Script& s) { s.Text(u"1", kBase).Separator(0, 2).Gap(0.5f).Circled(45, kBase); }},
        {"any number of datums on one line",
         [](Document&, auto& c) { Document::Fill(c.AddPrimary(), {"A", "B", "C", "D"}); },
         [](Script& s) {
             s.Text(u"A", kBase);
             // The hyphen goes in front of every label but the first, so four datums give three
             // hyphens.
             for (const char16_t* label : {u"B", u"C", u"D"}) s.Gap(0.2f).Glyph(13, 1, kBase).Text(label, kBase);
         }},
        {"a marked-up value keeps its datums",
         [](Document&, auto& c) { c.SetValue("<MMC>"), Document::Fill(c.AddPrimary(), {"A"}); },
         [](Script& s) {
             // "MMC" in rich text is a circled M of its own (not the compartment's circle).
             norix60::Ann3DText text;
             text.AddItem()->SetAttributeValue("symbol", "MMC");
             // The array holds pointers to items that belong to the text, so the text has to
             // outlive the stroking call below.
             const Array<norix60::Ann3DTextItem*> items = text.GetItems();
             int lines = 0;
             float width = 0;
             // The expected symbol comes from the rich text routine itself, so this case checks
             // which path is taken and where the result lands, not the symbol's shape. Writing
             // into the script's own pen and lists lets the separator continue from the symbol's
             // end.
             morvane::StrokeTextLine(&s.metrics, &items, &s.pen, 1, 1, &lines, &width, &s.breaks, &s.points, kBase,
                                     nullptr);
             // Unlike the suffix and the modifiers, the datum groups are still drawn after a
             // marked-up value.
             s.Separator(0, 2).Text(u"A", kBase);
         }},
    };
    ExpectCases(cases);
}

TEST(ToleranceCompartment, ModifierRoutinesOnTheirOwn)
{
    Document doc;
    PMITessFcfFrame frame(&doc.frame, &doc.display);
    // A negative letter draws nothing and leaves the pen.
    strokes::Lists drawn;
    // The result is 1 even though nothing is drawn. The lists are used again below, so the next
    // call relies on this one leaving them and the pen untouched.
    EXPECT_EQ(frame.StrokeCircledModifier(&drawn.pen, 1, 1, -1, &drawn.breaks, &drawn.points, 0), 1);
    EXPECT_EQ(drawn.pen, 0.0f);
    EXPECT_TRUE(drawn.points.IsEmpty());
    // The circle is a twelve-sided figure about (0.431818, 0.431818) from the pen, the
    // letter 0.2 beyond.
    EXPECT_EQ(frame.StrokeCircledModifier(&drawn.pen, 2, 3, 45, &drawn.breaks, &drawn.points, 1), 1);
    ASSERT_GE(drawn.breaks.Count(), 2u);
    // Twelve sides take 13 points, because the first point is repeated to close the figure.
    EXPECT_EQ(drawn.breaks[0], 13);  // an empty list gains no leading 0
    // The pen moves on by 0.5 before the circle starts, which gives (0.568182 + 0.5) * 3 =
    // 3.204546 for the first x.
    EXPECT_FLOAT_EQ(drawn.points[0], (0.568182f + 0.5f) * 3);
    EXPECT_FLOAT_EQ(drawn.points[1], (0.977273f + 1) * 2);
    // The pen stays in layout units: neither scale enters it.
    EXPECT_FLOAT_EQ(drawn.pen, 0.5f + 0.2f + Advance(45, 9, 0.7f));
    // A material condition other than MMC, LMC and RFS draws nothing but its gap.
    strokes::Lists other;
    const norix60::eAnn3DFCFModifier unknown(static_cast<norix60::eAnn3DFCFModifierValue>(9));
    EXPECT_EQ(frame.StrokeMaterialModifier(&other.pen, 1, 1, unknown, &other.breaks, &other.points, 0), 1);
    // This 0.5 is the gap of the material modifier itself. A known modifier would add the circle's
    // own advance on top of it.
    EXPECT_EQ(other.pen, 0.5f);
    EXPECT_TRUE(other.points.IsEmpty());
    // Each refinement only when present.
    strokes::Lists none;
    // With all three flags at 0 not even a gap is left, in contrast to the unknown material
    // condition above.
    EXPECT_EQ(frame.StrokeRefinementSymbols(&none.pen, 1, 1, 0, 0, 0, &none.breaks, &none.points, 0), 1);
    EXPECT_EQ(none.pen, 0.0f);
    EXPECT_TRUE(none.breaks.IsEmpty());
}

}  // namespace
