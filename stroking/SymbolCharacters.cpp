// The symbols of dimensioning and tolerancing: the symbol names of rich text, and the
// characters of plain text that stand for them (tolerance signs, circled capitals,
// less-than or equal and greater-than or equal, the euro sign, backslash and grave
// accent, which the built-in fonts keep other signs in place of).

#include <algorithm>
#include <iterator>
#include <utility>
#include <string_view>

#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;

namespace {

// glyphIndex counts from the space, as a character code less 32: in font style 1 index 8 is code
// 40, the left parenthesis. Index 60 is code 92, where that font holds plus-minus instead of a
// backslash, so a literal backslash needs a route of its own.
struct NamedGlyph {
    std::u16string_view name;
    int fontStyle;
    int glyphIndex;
};

// Style 9 keeps the tolerance signs in its lower-case slots and plain capitals above.
constexpr NamedGlyph kNamedGlyphs[] = {
    {u"phi", 1, 92},
    {u"diameter", 1, 92},
    {u"conicalTaper", 9, 89},
    {u"centerline", 9, 81},
    {u"centreline", 9, 81},
    {u"counterbore", 9, 86},
    {u"countersink", 9, 87},
    {u"slope", 9, 90},
    {u"leftParenthesis", 1, 8},
    {u"rightParenthesis", 1, 9},
    {u"plus-minus", 1, 60},
    {u"square", 9, 79},
    {u"degrees", 1, 64},
    {u"depth", 9, 88},
    {u"profileOfALine", 9, 75},
    {u"circularRunout", 9, 72},
    {u"perpendicularity", 9, 66},
    {u"position", 9, 74},
    {u"totalRunout", 9, 84},
    {u"profileOfASurface", 9, 68},
    {u"cylindricity", 9, 71},
    {u"symmetry", 9, 73},
    {u"angularity", 9, 65},
    {u"parallelism", 9, 70},
    {u"concentricity", 9, 82},
    {u"flatness", 9, 67},
    {u"circularity", 9, 69},
    {u"straightness", 9, 85},
    {u"radial", 9, 50},
    {u"omega", 8, 88},
    {u"threadPrefix", 1, 45},
    {u"upTriangle", 8, 69},
};

// An entry swaps the modifier's name for the matching "circled" name, so the caller has one family
// of circled names to draw.
struct Rename {
    std::u16string_view name;
    const char16_t* circled;
};

// The modifiers written as a letter in a circle.
constexpr Rename kCircledNames[] = {
    {u"envelope", u"circledE"}, {u"RFS", u"circledS"}, {u"LMC", u"circledL"},
    {u"MMC", u"circledM"},      {u"projectedZone", u"circledP"},
};

// These names have no entry in the glyph table. SymbolNameToGlyph answers them with index -1,
// which StrokeSymbolCharacter takes as the signal to call StrokeModifierSymbol.
constexpr std::u16string_view kModifierNames[] = {u"ohm", u"statistical", u"tangent", u"freeState", u"between"};

// Codes are unique but names may repeat: 0x03A6 and 0x2300 both give "diameter".
struct SymbolCode {
    char16_t code;
    const char16_t* name;
};

// Sorted by code.
constexpr SymbolCode kSymbolCodes[] = {
    {0x03A6, u"diameter"},         {0x2104, u"centerline"},    {0x2126, u"ohm"},
    {0x2194, u"between"},          {0x2197, u"circularRunout"}, {0x21A7, u"depth"},
    {0x2225, u"parallelism"},      {0x22A5, u"perpendicularity"}, {0x2300, u"diameter"},
    {0x2312, u"profileOfALine"},   {0x2313, u"profileOfASurface"}, {0x2316, u"position"},
    {0x232D, u"cylindricity"},     {0x232F, u"symmetry"},      {0x2330, u"totalRunout"},
    {0x2332, u"conicalTaper"},     {0x2333, u"slope"},         {0x2334, u"counterbore"},
    {0x2335, u"countersink"},      {0x233E, u"concentricity"}, {0x2500, u"straightness"},
    {0x25A1, u"square"},           {0x25B1, u"flatness"},      {0x25B3, u"upTriangle"},
    {0x25EF, u"circularity"},
};
// SymbolNameOf searches by halves, so an entry added out of order could make others unfindable;
// this stops the build instead.
static_assert(std::is_sorted(std::begin(kSymbolCodes), std::end(kSymbolCodes),
                             [](const SymbolCode& a, const SymbolCode& b) { return a.code < b.code; }));

// Returns nullptr for a code that is not in the table.
const char16_t* SymbolNameOf(char16_t code)
{
    // lower_bound yields the first entry not below code, which need not be a match: 0x2301 lands
    // on the entry for 0x2312. The comparison of codes below rejects that.
    const auto* it = std::lower_bound(std::begin(kSymbolCodes), std::end(kSymbolCodes), code,
                                      [](const SymbolCode& s, char16_t c) { return s.code < c; });
    return it != std::end(kSymbolCodes) && it->code == code ? it->name : nullptr;
}

// breaks holds running totals of points, not lengths: after a last entry of 10, a stroke of 2
// points is entered as 12. The caller must append exactly that many points, in the same order as
// the ends.
void AppendStrokeEnd(Array<int>* breaks, int pointCount)
{
    breaks->Append((breaks->IsEmpty() ? 0 : breaks->Last()) + pointCount);
}

// The smallest and the greatest x of the points from value `from` on.
void XRange(const Array<float>& points, std::size_t from, float* xMin, float* xMax)
{
    *xMin = *xMax = from < points.Count() ? points[from] : 0.0f;
    // Points lie flat as x, y pairs, so `from` must be the position of an x; stepping by two then
    // passes over the y values.
    for (std::size_t i = from; i < points.Count(); i += 2) {
        *xMin = std::min(*xMin, points[i]);
        *xMax = std::max(*xMax, points[i]);
    }
}

// The slash of font 1 with the x of its two points exchanged.
void Backslash(const TextMetrics* metrics, float* penX, float cellHeight, float cellWidth, Array<int>* breaks,
               Array<float>* points, float penY, float glyphScale, float originX, float originY)
{
    // The count before the glyph is drawn marks where its own values start; whatever earlier
    // characters left in the list stays untouched.
    const std::size_t n = points->Count();
    StrokeBuiltinGlyph(metrics, 15, 1, penX, cellHeight, cellWidth, breaks, points, penY, glyphScale, originX,
                       originY);
    // Values n and n + 2 are the two x; with the y left alone, a line from (0, 0) to (1, 1)
    // becomes (1, 0) to (0, 1). The guard covers a glyph that added fewer than two points.
    if (points->Count() >= n + 4) std::swap((*points)[n], (*points)[n + 2]);
}

// The less-than or greater-than sign over a rule on the glyph baseline.
void OrEqual(const TextMetrics* metrics, int glyphIndex, float* penX, float cellHeight, float cellWidth,
             Array<int>* breaks, Array<float>* points, float penY, float glyphScale, float originX, float originY)
{
    // The sign is drawn at full scale whatever glyphScale is; glyphScale only places the rule. At
    // 1 the rule lies at penY, at 0.7 it lies 0.15 of a cell lower.
    const std::size_t n = points->Count();
    StrokeBuiltinGlyph(metrics, glyphIndex, 1, penX, cellHeight, cellWidth, breaks, points, penY, 1.0f, originX,
                       originY);
    float xMin, xMax;
    XRange(*points, n, &xMin, &xMax);
    const float baseline = (penY - (1.0f - glyphScale) * 0.5f) * cellHeight + originY;
    AppendStrokeEnd(breaks, 2);
    for (float x : {xMin, xMax}) {
        points->Append(x);
        points->Append(baseline);
    }
}

}  // namespace

// Has three outcomes. A table name sets both outputs; a modifier name sets the index to -1 and may
// replace name itself; an unknown name changes nothing, so callers must preset the outputs.
void SymbolNameToGlyph(norix_api::String& name, int* fontStyle, int* glyphIndex)
{
    const std::u16string_view n = name.Units();
    for (const NamedGlyph& g : kNamedGlyphs) {
        if (n == g.name) {
            *fontStyle = g.fontStyle;
            *glyphIndex = g.glyphIndex;
            return;
        }
    }
    for (const Rename& r : kCircledNames) {
        if (n == r.name) {
            // n still views the old characters of name, so it must not be read after this
            // assignment; the return below sees to that. fontStyle keeps the caller's value here.
            name = norix_api::String(r.circled);
            *glyphIndex = -1;
            return;
        }
    }
    if (std::find(std::begin(kModifierNames), std::end(kModifierNames), n) != std::end(kModifierNames) ||
        n.starts_with(u"circled")) {
        *fontStyle = -1;
        *glyphIndex = -1;
    }
}

// Draws the capital C (index 35, code 67), flattens it, then lays two bars across it. The pen
// moves only by the advance of the C, since the bars are added straight to the points.
void StrokeEuroSign(const TextMetrics* metrics, float* penX, float cellHeight, float cellWidth, Array<int>* breaks,
                    Array<float>* points, float penY, float glyphScale, float originX, float originY)
{
    const std::size_t n = points->Count();
    const float s = glyphScale;
    const float a = (1.0f - s) * 0.5f;
    StrokeBuiltinGlyph(metrics, 35, 1, penX, cellHeight, cellWidth, breaks, points, penY, 1.0f, originX, originY);
    // One end for each bar, entered ahead of their points; the loop at the bottom must therefore
    // add exactly two points per bar.
    AppendStrokeEnd(breaks, 2);
    AppendStrokeEnd(breaks, 2);
    float xMin, xMax;
    XRange(*points, n, &xMin, &xMax);
    // The C pressed to 0.8 of its height about the middle of the cell.
    const float yMid = (0.5f * s - a + penY) * cellHeight + originY;
    // Starts at n + 1 to touch y values only. With a cell height of 1, a scale of 1 and no
    // offsets, yMid is 0.5, so a top at 1.0 comes down to 0.9 and a foot at 0 rises to 0.1.
    for (std::size_t i = n + 1; i < points->Count(); i += 2) (*points)[i] = ((*points)[i] - yMid) * 0.8f + yMid;
    // At scale 1 the bars start 0.09 of a cell left of the C, so that they stick out beyond its
    // curve.
    const float xLeft = xMin - (0.09f * s - a) * cellWidth;
    const float bars[2][2] = {{0.55f, 0.55f}, {0.45f, 0.5f}};  // height, right end
    for (const auto& bar : bars) {
        const float y = (bar[0] * s - a + penY) * cellHeight + originY;
        points->Append(xLeft);
        points->Append(y);
        points->Append(xMin + (bar[1] * s - a) * cellWidth);
        points->Append(y);
    }
}

// Returns 0 with nothing drawn when the character is no symbol, which lets the caller go on to the
// stroke fonts; 1 means it has been dealt with.
int StrokeSymbolCharacter(const TextMetrics* metrics, char16_t ch, float* penX, float cellHeight, float cellWidth,
                          Array<int>* breaks, Array<float>* points, float penY, float glyphScale, float originX,
                          float originY)
{
    // A code added to the tables or the switch below is reached only if MayBeSymbolCharacter
    // accepts it too.
    if (!MayBeSymbolCharacter(ch)) return 0;
    // The 26 circled capitals: 0x24B6 less 0x2495 is 33, the index of A (65 - 32), and 0x24CF
    // gives 58, the index of Z.
    if (ch >= 0x24B6 && ch <= 0x24CF) {
        // The capital of style 9 at the place of the letter's own code.
        StrokeCircledGlyph(metrics, ch - 0x2495, penX, cellHeight, cellWidth, breaks, points, penY, glyphScale,
                           originX, originY);
        return 1;
    }
    switch (ch) {
    case 0x2264:
    case 0x2265:
        // Index 28 is the less-than sign (60 - 32) and 30 the greater-than sign (62 - 32).
        OrEqual(metrics, ch == 0x2264 ? 28 : 30, penX, cellHeight, cellWidth, breaks, points, penY, glyphScale,
                originX, originY);
        return 1;
    case 0x20AC:
        StrokeEuroSign(metrics, penX, cellHeight, cellWidth, breaks, points, penY, glyphScale, originX, originY);
        return 1;
    case u'\\':
        Backslash(metrics, penX, cellHeight, cellWidth, breaks, points, penY, 1.0f, originX, originY);
        return 1;
    case u'`': {
        // A short backslash high in the cell; its share of the advance shrinks with
        // it, the spacing stays whole.
        const float start = *penX;
        Backslash(metrics, penX, cellHeight, cellWidth, breaks, points, penY, 0.33f, originX + 0.33f * cellWidth,
                  originY + cellHeight);
        // The spacing is taken out before scaling and put back after. With a spacing of 0.2 and a
        // full advance of 1.2, the pen ends 1.0 * 0.33 + 0.2 = 0.53 past start.
        const double spacing = metrics->spaceFactor;
        *penX = static_cast<float>(((*penX - start) - spacing) * 0.33 + start + spacing);
        return 1;
    }
    default: break;
    }
    const char16_t* symbol = SymbolNameOf(ch);
    if (!symbol) return 0;
    norix_api::String name(symbol);
    // Presets for a name SymbolNameToGlyph does not know. Every name in kSymbolCodes is known to
    // it; a new one without an entry there would be drawn as glyph 0 of style 1, the space.
    int fontStyle = 1;
    int glyphIndex = 0;
    SymbolNameToGlyph(name, &fontStyle, &glyphIndex);
    // Of the names in kSymbolCodes, only "ohm" and "between" come back with -1 and take the branch
    // below.
    if (glyphIndex != -1)
        StrokeBuiltinGlyph(metrics, glyphIndex, fontStyle, penX, cellHeight, cellWidth, breaks, points, penY, 1.0f,
                           originX, originY);
    else
        StrokeModifierSymbol(metrics, name, penX, cellHeight, cellWidth, breaks, points, penY, 1.0f, originX,
                             originY);
    return 1;
}

}  // namespace morvane
