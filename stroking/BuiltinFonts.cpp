// The built-in stroke fonts and the glyph transform that every glyph routine shares.

#include "stroking/BuiltinFontTable.h"
#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;
using strokefonts::BuiltinFontTable;
using strokefonts::kBuiltinFonts;

namespace {

constexpr float kFixedAdvance = 0.909091f;  // 20/22, the width of the widest text glyphs

// Font styles 0 to 9 by their place in kBuiltinFonts; every other style is the first font.
constexpr int kFontOfStyle[10] = {0, 0, 1, 2, 3, 4, 5, 6, 1, 7};

inline const BuiltinFontTable& FontOfStyle(int fontStyle)
{
    // The range test has to come before kFontOfStyle is indexed, since that array has ten entries.
    // Style 8 gives place 1, the same font as style 2, while -1 and 12 both give place 0.
    return kBuiltinFonts[fontStyle >= 0 && fontStyle <= 9 ? kFontOfStyle[fontStyle] : 0];
}

// Slots outside the font draw the number sign.
inline int ClampedSlot(int slot) { return slot < 0 || slot > 222 ? 3 : slot; }

// The run and values of a slot (0 to 222) of a font.
struct Slot {
    const int* run;
    // Includes the leading 0, so a glyph of two strokes has 3 here.
    int runCount;
    const float* values;
    int valueCount;
    float width;
};

// Needs a slot already within 0 to 222, as ClampedSlot gives it; slot 222 finds its end in entry
// 223, the closing total. The pointers returned lead into the font's tables, so nothing is copied.
inline Slot SlotOf(const BuiltinFontTable& font, int slot)
{
    const int r = font.strokeEndStarts[slot];
    const int v = font.pointStarts[slot];
    return {font.strokeEnds + r, font.strokeEndStarts[slot + 1] - r, font.points + v, font.pointStarts[slot + 1] - v,
            font.widths[slot]};
}

// How a Latin-1 code is drawn when not from its own slot.
struct Remap {
    int slot = -1;  // -1: the code's own slot
    int fontStyle = 0;  // 0: the style asked for
    bool superscript = false;
    float penYShift = 0.0f;
    bool softHyphen = false;
};

// The braces fill Remap in field order. 0xB2 gives slot 18, the digit 2 (code 50), in the style
// asked for and as a superscript; a code without a case keeps slot -1.
Remap RemapOf(unsigned code)
{
    switch (code) {
    case 0x80:
    case 0x8F: return {0, 1};
    case 0x82: return {12, 1};
    case 0xAA: return {65, 5, true};
    case 0xAD: return {13, 0, false, 0.0f, true};
    case 0xAF: return {63, 0, false, 1.0f};
    case 0xB0: return {64};
    case 0xB1: return {60};
    case 0xB2: return {18, 0, true};
    case 0xB3: return {19, 0, true};
    case 0xB7: return {14, 0, false, 0.5f};
    case 0xB9: return {17, 0, true};
    case 0xBA: return {79, 0, true};
    case 0xD7: return {88};
    case 0xF7: return {66, 8};
    default: return {};
    }
}

// The breaks are running point totals over the glyphs so far, so the run is shifted by the last
// total and its leading 0 skipped. After a total of 10, the run 0, 4, 7 appends 14 and 17.
void AppendRun(Array<int>* breaks, const int* run, int count)
{
    const int base = breaks->IsEmpty() ? 0 : breaks->Last();
    for (int i = 1; i < count; ++i) breaks->Append(base + run[i]);
}

}  // namespace

void TransformGlyphPoints(const TextMetrics*, const float* glyphPoints, int valueCount, float cellHeight,
                          float cellWidth, float penX, float penY, float glyphScale, float originX, float originY,
                          Array<float>* points, float* maxX)
{
    // Raises maxX by the glyph's own x, before pen and scale apply, so the caller must give it a
    // starting value.
    for (int i = 0; i + 1 < valueCount; i += 2)
        if (glyphPoints[i] > *maxX) *maxX = glyphPoints[i];
    MapGlyphPoints(glyphPoints, valueCount, cellHeight, cellWidth, penX, penY, glyphScale, originX, originY, points);
}

// The clamped slot is written back: an index of 300 returns as 3.
void GetBuiltinGlyph(int fontStyle, int* glyphIndex, const int** strokeEnds, const float** glyphPoints,
                     int* strokeEndCount, int* valueCount)
{
    *glyphIndex = ClampedSlot(*glyphIndex);
    const Slot slot = SlotOf(FontOfStyle(fontStyle), *glyphIndex);
    *strokeEnds = slot.run;
    *strokeEndCount = slot.runCount;
    *glyphPoints = slot.values;
    *valueCount = slot.valueCount;
}

int StrokeBuiltinGlyph(const TextMetrics* metrics, int glyphIndex, int fontStyle, float* penX, float cellHeight,
                       float cellWidth, Array<int>* breaks, Array<float>* points, float penY, float glyphScale,
                       float originX, float originY)
{
    const unsigned code = static_cast<unsigned char>(glyphIndex + 32);
    const Remap remap = code < 0x80 ? Remap() : RemapOf(code);
    const int slot = ClampedSlot(remap.slot >= 0 ? remap.slot : glyphIndex);
    if (remap.fontStyle) fontStyle = remap.fontStyle;
    penY += remap.penYShift;
    if (remap.superscript) {
        glyphScale = 0.25f;
        originX += 0.5f * cellWidth;
        originY += cellHeight;
    } else if (remap.softHyphen) {
        glyphScale = 0.75f;
        originX += 0.25f * cellWidth;
        originY += 0.25f * cellHeight;
    }

    const Slot glyph = SlotOf(FontOfStyle(fontStyle), slot);
    // An empty slot returns 0 with the pen unmoved, except slot 0, the space, which still has to
    // advance.
    if (glyph.valueCount == 0 && slot != 0) return 0;

    AppendRun(breaks, glyph.run, glyph.runCount);
    MapGlyphPoints(glyph.values, glyph.valueCount, cellHeight, cellWidth, *penX, penY, glyphScale, originX, originY,
                   points);
    const float s = static_cast<float>(metrics->spaceFactor);
    // An empty space takes 1 - s so that adding s below moves the pen by exactly one cell.
    const float width = glyph.valueCount == 0 ? 1.0f - s : glyph.width;
    // Tested before fixed pitch, so superscripts stay narrow there too: at scale 0.25, a width of
    // 0.8 and s of 0.2 advance 0.4 + 0.2 = 0.6.
    if (remap.superscript) *penX += 2.0f * glyphScale * width + s;
    else if (metrics->fixedPitch) *penX += s + kFixedAdvance;
    else *penX += width + s;
    return 1;
}

}  // namespace morvane
