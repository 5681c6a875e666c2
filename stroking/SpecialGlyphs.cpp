// The hand-made glyphs: twenty-three characters under twenty-four codes, drawn from
// this table before any font is asked. Coordinates are in cell units; [a, b] is the
// grid point (a / 22, b / 22) of the built-in fonts.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;

namespace {

// Kept in double while glyphs are built and scaled; narrowed to float when they are flattened.
struct Point {
    double x;
    double y;
};
using Stroke = std::vector<Point>;
using Strokes = std::vector<Stroke>;

// 22 grid steps make one cell unit, so (11, 22) becomes (0.5, 1).
Point G(int a, int b) { return {a / 22.0, b / 22.0}; }

// The list is read as a, b pairs and must hold an even number of values, or the loop would step
// past its end. {10, 22, 10, 1} gives two points, a vertical line at x 0.4545 from y 1 down to
// 0.045.
Stroke Grid(std::initializer_list<int> ab)
{
    Stroke s;
    for (auto it = ab.begin(); it != ab.end(); it += 2) s.push_back(G(it[0], it[1]));
    return s;
}

// Works on its own copy, so the caller can draw the original stroke and the shifted one side by
// side.
Stroke Moved(Stroke s, double dx)
{
    for (Point& p : s) p.x += dx;
    return s;
}

// A stroke of the built-in font style 1 with every point (x, y) made (k x + dx, k y + dy).
Stroke Copy(const Stroke& s, double k, double dx, double dy)
{
    Stroke out;
    for (const Point& p : s) out.push_back({k * p.x + dx, k * p.y + dy});
    return out;
}

// 21 points from the top, clockwise, ending where it began.
Stroke Circle(double cx, double cy, double r)
{
    Stroke s;
    // Sine gives x and cosine y, so step 0 is the top, (cx, cy + r), and step 5, at 90 degrees, is
    // the right side, (cx + r, cy). Step 20 comes back to the top and closes the stroke, which is
    // why the loop includes it.
    for (int i = 0; i <= 20; ++i) {
        const double a = 18.0 * i * std::numbers::pi / 180.0;
        s.push_back({cx + r * std::sin(a), cy + r * std::cos(a)});
    }
    return s;
}

// The glyphs of font style 1 that the table copies.
Stroke SmallC()
{
    // One open stroke, from the upper right round the left side to the lower right. It is used at
    // full size in one glyph and scaled to 0.7 inside a circle in another.
    return Grid({16, 12, 14, 14, 12, 15, 9, 15, 7, 14, 5, 12, 4, 9, 4, 7, 5, 4, 7, 2, 9, 1, 12, 1, 14, 2, 16, 4});
}

Strokes CapitalR()
{
    return {Grid({3, 22, 3, 1}),
            Grid({3, 22, 12, 22, 15, 21, 16, 20, 17, 18, 17, 16, 16, 14, 15, 13, 12, 12, 3, 12}),
            Grid({10, 12, 17, 1})};
}

// Has shapes for 1 to 4 only; any other value draws the 4, so a fraction with another digit needs
// a new case here first.
Strokes Digit(int digit)
{
    switch (digit) {
    case 1: return {Grid({6, 18, 8, 19, 11, 22, 11, 1})};
    case 2:
        return {Grid({4, 17, 4, 18, 5, 20, 6, 21, 8, 22, 12, 22, 14, 21, 15, 20, 16, 18, 16, 16, 15, 14, 13, 11, 3, 1,
                      17, 1})};
    case 3:
        return {Grid({5, 22, 16, 22, 10, 14, 13, 14, 15, 13, 16, 12, 17, 9, 17, 7, 16, 4, 14, 2, 11, 1, 8, 1, 5, 2, 4,
                      3, 3, 5})};
    default: return {Grid({13, 22, 3, 8, 18, 8}), Grid({13, 22, 13, 1})};  // 4
    }
}

// Numerator over denominator, and the slash.
Strokes Fraction(int numerator, int denominator)
{
    // Both digits are drawn at a quarter size. The grid's top, y 1, lands at 0.25 + 0.625 = 0.875
    // for the numerator and at 0.25 + 0.025 = 0.275 for the denominator, which also stands 0.4
    // further right, so the slash passes between them.
    Strokes out;
    for (const Stroke& s : Digit(numerator)) out.push_back(Copy(s, 0.25, 0.125, 0.625));
    for (const Stroke& s : Digit(denominator)) out.push_back(Copy(s, 0.25, 0.525, 0.025));
    out.push_back(Grid({2, 0, 18, 20}));
    return out;
}

Strokes Pilcrow()
{
    const Stroke stem = Grid({10, 22, 10, 1});
    Stroke bowl;
    // Adds the point at this angle on a circle of radius 0.25 about (0.45, 0.75).
    auto q = [&](double degrees) {
        const double t = degrees * std::numbers::pi / 180.0;
        bowl.push_back({0.45 + 0.25 * std::cos(t), 0.75 + 0.25 * std::sin(t)});
    };
    // Starting at the far left, the angles jump between the upper and the lower arc. Pairs such as
    // 162 and 198 share the same x, so the stroke zigzags to the right and hatches the left half
    // of the circle.
    for (double t : {180, 162, 198, 144, 216, 126, 234, 108, 252, 90, 270}) q(t);
    // Continues from the bottom, at 270 degrees, back along the arc to the top, outlining the
    // hatched half; the point after it extends the top edge to x 0.65, past the second stem.
    for (double t : {252, 234, 216, 198, 180, 162, 144, 126, 108, 90}) q(t);
    bowl.push_back({0.65, 1});
    return {stem, Moved(stem, 0.15), bowl};
}

struct Entry {
    char16_t code;
    Strokes strokes;
};

// The glyphs given point by point.
Strokes Points(std::initializer_list<std::initializer_list<double>> strokes)
{
    // Each inner list is one stroke of x, y pairs, again an even number of values. Coordinates may
    // leave the cell: tails go below 0 and accents rise above 1.
    Strokes out;
    for (const auto& xy : strokes) {
        Stroke s;
        for (auto it = xy.begin(); it != xy.end(); it += 2) s.push_back({it[0], it[1]});
        out.push_back(s);
    }
    return out;
}

// The rows must stay in ascending order of code, because the lookup is a binary search; a row out
// of order could be missed. Shapes used more than once are built first, and one of them appears
// under two codes, in the first and the last row.
std::vector<Entry> Table()
{
    const Strokes doubleDagger = Points({{0.35, 0.95, 0.35, 0.05}, {0.1, 0.25, 0.6, 0.25}, {0.1, 0.75, 0.6, 0.75}});
    const Stroke leftAngle = Grid({6, 16, 2, 10, 6, 4});
    const Stroke rightAngle = Grid({2, 16, 6, 10, 2, 4});
    const Stroke smallC = SmallC();
    Strokes circledR = {Circle(0.35, 0.45, 0.375)};
    // Halved and shifted by 0.15, the letter spans about 0.22 to 0.54 across and 0.17 to 0.65 up,
    // which fits inside the circle of radius 0.375 about (0.35, 0.45).
    for (const Stroke& s : CapitalR()) circledR.push_back(Copy(s, 0.5, 0.15, 0.15));
    return {
        {0x0087, doubleDagger},
        {0x00A2, {smallC, Points({{0.454545, 0.8, 0.454545, -0.154546}})[0]}},
        {0x00A8, Points({{0.1, 0.9, 0.1, 1}, {0.4, 0.9, 0.4, 1}})},
        {0x00A9, {Circle(0.485, 0.45, 0.375), Copy(smallC, 0.7, 0.135, 0.2)}},
        {0x00AB, {leftAngle, Moved(leftAngle, 0.16)}},
        {0x00AC, Points({{0.1, 0.7, 0.5, 0.7, 0.5, 0.55}})},
        {0x00AE, circledR},
        {0x00B6, Pilcrow()},
        {0x00B8, {Grid({13, 1, 10, -3, 9, -3, 8, -3})}},
        {0x00BB, {rightAngle, Moved(rightAngle, 0.16)}},
        {0x00BC, Fraction(1, 4)},
        {0x00BD, Fraction(1, 2)},
        {0x00BE, Fraction(3, 4)},
        {0x00C2, Points({{0.454539, 1, 0.090825, 0.0454286},
                         {0.454539, 1, 0.818254, 0.0454286},
                         {0.227396, 0.363714, 0.681682, 0.363714},
                         {0.227396, 1.08171, 0.454539, 1.30914, 0.681682, 1.08171}})},
        {0x00CA, Points({{0.181799, 1, 0.181799, 0.0454286},
                         {0.181799, 1, 0.772656, 1},
                         {0.181799, 0.545429, 0.545513, 0.545429},
                         {0.181799, 0.0454286, 0.772656, 0.0454286},
                         {0.227227, 1.08171, 0.45437, 1.30914, 0.681799, 1.08171}})},
        {0x00CE, Points({{0.454656, 1, 0.454656, 0.0454286}, {0.227228, 1.08171, 0.454656, 1.30914, 0.681799, 1.08171}})},
        {0x00DD, Points({{-0.136248, 1, 0.22718, 0.545429, 0.22718, 0.0454286},
                         {0.590895, 1, 0.22718, 0.545429},
                         {0.181752, 1.03629, 0.272609, 1.30914, 0.318323, 1.30914, 0.22718, 1.03629, 0.181752,
                          1.03629}})},
        {0x00DE, Points({{0.136286, 0.0454286, 0.136286, 0.272857, 0.136286, 0.75, 0.454571, 0.75, 0.590857, 0.727143,
                          0.681714, 0.681714, 0.727143, 0.636286, 0.772857, 0.568286, 0.772857, 0.454571, 0.727143,
                          0.386286, 0.681714, 0.340857, 0.590857, 0.295429, 0.454571, 0.272857, 0.136286, 0.272857,
                          0.136286, 1}})},
        {0x00F0, Points({{0.772857, 0.409143, 0.727143, 0.545429, 0.636286, 0.636286, 0.545429, 0.681714, 0.409143,
                          0.681714, 0.318286, 0.636286, 0.227143, 0.545429, 0.181714, 0.409143, 0.181714, 0.318286,
                          0.227143, 0.181714, 0.318286, 0.0908571, 0.409143, 0.0454286, 0.545429, 0.0454286, 0.636286,
                          0.0908571, 0.727143, 0.181714, 0.772857, 0.318286, 0.772857, 0.409143, 0.752857, 0.55, 0.68,
                          0.7, 0.62, 0.8, 0.5, 0.9, 0.3, 1},
                         {0.4, 0.8, 0.6, 1}})},
        {0x00F8, Points({{0.409143, 0.681714, 0.318286, 0.636286, 0.227143, 0.545429, 0.181714, 0.409143, 0.181714,
                          0.318286, 0.227143, 0.181714, 0.318286, 0.0908571, 0.409143, 0.0454286, 0.545429, 0.0454286,
                          0.636286, 0.0908571, 0.727143, 0.181714, 0.772857, 0.318286, 0.772857, 0.409143, 0.727143,
                          0.545429, 0.636286, 0.636286, 0.545429, 0.681714, 0.409143, 0.681714},
                         {0.190857, 0.02, 0.768286, 0.709143}})},
        {0x00FD, Points({{0.181797, 0.681714, 0.454654, 0.0454286},
                         {0.727226, 0.681714, 0.454654, 0.0454286, 0.363797, -0.136286, 0.272654, -0.227143, 0.181797,
                          -0.272857, 0.136368, -0.272857},
                         {0.409226, 0.736286, 0.500083, 1.00914, 0.545511, 1.00914, 0.454654, 0.736286, 0.409226,
                          0.736286}})},
        {0x00FE, Points({{0.181714, 1, 0.181714, 0.681714, 0.181714, -0.272857, 0.181714, 0.545429, 0.272857, 0.636286,
                          0.363714, 0.681714, 0.5, 0.681714, 0.590857, 0.636286, 0.681714, 0.545429, 0.727143, 0.409143,
                          0.727143, 0.318286, 0.681714, 0.181714, 0.590857, 0.0908571, 0.5, 0.0454286, 0.363714,
                          0.0454286, 0.272857, 0.0908571, 0.181714, 0.181714}})},
        {0x00FF, Points({{0.181882, 0.681714, 0.45474, 0.0454286},
                         {0.727311, 0.681714, 0.45474, 0.0454286, 0.363597, -0.136286, 0.27274, -0.227143, 0.181882,
                          -0.272857, 0.136454, -0.272857},
                         {0.300168, 0.8, 0.300168, 0.9},
                         {0.600168, 0.8, 0.600168, 0.9}})},
        {0x2021, doubleDagger},
    };
}

// A glyph as the glyph transform takes it: its values and the point count at the
// end of each stroke.
struct FlatGlyph {
    char16_t code;
    std::vector<float> values;
    // Running totals within the glyph, not lengths: two strokes of three points each give 3 and 6,
    // with twelve values.
    std::vector<int> ends;
    // Measured from x 0, so a part drawn left of the origin does not add to the pen's advance.
    float width;  // the greatest x, 0 when none is positive
};

const std::vector<FlatGlyph>& Glyphs()
{
    // Built at the first lookup that needs it and kept until the program ends, so the pointers
    // handed out by the lookup stay valid.
    static const std::vector<FlatGlyph> glyphs = [] {
        std::vector<FlatGlyph> out;
        for (const Entry& e : Table()) {
            FlatGlyph g{e.code, {}, {}, 0.0f};
            for (const Stroke& s : e.strokes) {
                for (const Point& p : s) {
                    g.values.push_back(static_cast<float>(p.x));
                    g.values.push_back(static_cast<float>(p.y));
                    // The x just added is the second value from the end, since its y follows it.
                    g.width = std::max(g.width, g.values[g.values.size() - 2]);
                }
                g.ends.push_back(static_cast<int>(g.values.size() / 2));
            }
            out.push_back(std::move(g));
        }
        return out;
    }();
    return glyphs;
}

const FlatGlyph* Find(char16_t code)
{
    // Turns other characters away before the table is built or searched. A code added to the table
    // is found only if this test lets it through as well.
    if (!MayBeSpecialGlyph(code)) return nullptr;
    const std::vector<FlatGlyph>& glyphs = Glyphs();
    // The search stops at the first code not below the one asked for, which may be a different
    // one: 0x00AA stops at 0x00AB. Hence the comparison for equality.
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                               [](const FlatGlyph& g, char16_t c) { return g.code < c; });
    return it != glyphs.end() && it->code == code ? &*it : nullptr;
}

}  // namespace

// Returns 1 when the character was drawn and 0 when the table does not have it. In the second case
// pen and points are untouched, so the caller can draw the character another way, but an empty
// break list has already received its leading 0.
int StrokeSpecialGlyph(const TextMetrics* metrics, char16_t character, float* penX, float cellHeight,
                       float cellWidth, Array<int>* breaks, Array<float>* points, float penY, float glyphScale,
                       float originX, float originY)
{
    if (breaks->IsEmpty()) breaks->Append(0);
    const FlatGlyph* glyph = Find(character);
    if (!glyph) return 0;
    // The last break is the number of points already in the list, and the glyph's own ends are
    // counted on from it: with 10 points before, ends 3 and 6 become 13 and 16. It is read before
    // the loop because appending changes the last entry.
    const int base = breaks->Last();
    for (int end : glyph->ends) breaks->Append(base + end);
    // The count passed is of float values, two per point. The glyph is placed at the old pen, so
    // the pen moves only afterwards, by the glyph's width plus the space factor; glyphScale does
    // not enter into that advance.
    MapGlyphPoints(glyph->values.data(), static_cast<int>(glyph->values.size()), cellHeight, cellWidth, *penX, penY,
                   glyphScale, originX, originY, points);
    *penX = (static_cast<float>(metrics->spaceFactor) + glyph->width) + *penX;
    return 1;
}

}  // namespace morvane
