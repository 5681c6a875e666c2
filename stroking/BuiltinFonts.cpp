// The built-in stroke fonts and the glyph transform that every glyph routine shares.

#include "stroking/BuiltinFontTable.h"
#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;
using strokefonts::BuiltinFontTable;
using strokefonts::kBuiltinFonts;

namespace {

constexpr float kFixedAdvance = 0.909091f;  // 20/22, the width of the widest text glyphs

const BuiltinFontTable& FontOfStyle(int fontStyle)
{
    switch (fontStyle) {
    case 2:
    case 8: return kBuiltinFonts[1];
    case 3: return kBuiltinFonts[2];
    case 4: return kBuiltinFonts[3];
    case 5: return kBuiltinFonts[4];
    case 6: return kBuiltinFonts[5];
    case 7: return kBuiltinFonts[6];
    case 9: return kBuiltinFonts[7];
    default: return kBuiltinFonts[0];
    }
}

// How a Latin-1 code is drawn when not from its own slot.
struct Remap {
    int slot = -1;  // -1: the code's own slot
    int fontStyle = 0;  // 0: the style asked for
    bool superscript = false;
    float penYShift = 0.0f;
    bool softHyphen = false;
};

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
    if (valueCount < 2) return;
    const float s = glyphScale;
    const float c = (1.0f - s) * 0.5f;
    const std::size_t pairs = static_cast<std::size_t>(valueCount) / 2;
    const std::size_t at = points->Count();
    points->Resize(at + 2 * pairs);
    float* out = points->Data() + at;
    float widest = *maxX;
    for (std::size_t i = 0; i < pairs; ++i) {
        const float gx = glyphPoints[2 * i];
        const float gy = glyphPoints[2 * i + 1];
        if (gx > widest) widest = gx;
        out[2 * i] = (s * gx - c + penX) * cellWidth + originX;
        out[2 * i + 1] = (s * gy - c + penY) * cellHeight + originY;
    }
    *maxX = widest;
}

void GetBuiltinGlyph(int fontStyle, int* glyphIndex, const int** strokeEnds, const float** glyphPoints,
                     int* strokeEndCount, int* valueCount)
{
    if (*glyphIndex < 0 || *glyphIndex > 222) *glyphIndex = 3;
    const BuiltinFontTable& font = FontOfStyle(fontStyle);
    const int slot = *glyphIndex;
    *strokeEnds = font.strokeEnds + font.strokeEndStarts[slot];
    *strokeEndCount = font.strokeEndStarts[slot + 1] - font.strokeEndStarts[slot];
    *glyphPoints = font.points + font.pointStarts[slot];
    *valueCount = font.pointStarts[slot + 1] - font.pointStarts[slot];
}

int StrokeBuiltinGlyph(const TextMetrics* metrics, int glyphIndex, int fontStyle, float* penX, float cellHeight,
                       float cellWidth, Array<int>* breaks, Array<float>* points, float penY, float glyphScale,
                       float originX, float originY)
{
    const Remap remap = RemapOf(static_cast<unsigned char>(glyphIndex + 32));
    int slot = remap.slot >= 0 ? remap.slot : glyphIndex;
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

    const int* run = nullptr;
    const float* values = nullptr;
    int runCount = 0;
    int valueCount = 0;
    GetBuiltinGlyph(fontStyle, &slot, &run, &values, &runCount, &valueCount);
    if (valueCount == 0 && slot != 0) return 0;

    AppendRun(breaks, run, runCount);
    float width = 0.0f;
    TransformGlyphPoints(metrics, values, valueCount, cellHeight, cellWidth, *penX, penY, glyphScale, originX,
                         originY, points, &width);
    const float s = static_cast<float>(metrics->spaceFactor);
    if (valueCount == 0) width = 1.0f - s;
    if (remap.superscript) *penX += 2.0f * glyphScale * width + s;
    else if (metrics->fixedPitch) *penX += s + kFixedAdvance;
    else *penX += width + s;
    return 1;
}

}  // namespace morvane
