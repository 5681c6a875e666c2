#pragma once

// The glyph routines: one character drawn into a stroke list.
//
// A stroke list is two arrays the caller owns. breaks holds the stroke ends: a first
// entry 0, then for each stroke the number of points in points at its end. points
// holds x, y pairs. A glyph is added by taking the last entry of breaks as its base
// (0 when breaks is empty) and appending base + end for each of its strokes.
//
// Glyph coordinates are in cell units (x from the pen to the right, y up); a glyph
// point (gx, gy) lands at ((s gx - (1 - s) / 2 + penX) cellWidth + originX,
// (s gy - (1 - s) / 2 + penY) cellHeight + originY) with s the glyph scale. Each
// routine that draws a glyph advances *penX by the glyph's advance.
//
// The routines keep no state; they read only the spacing and the pitch of metrics.

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "norix_api/Array.h"
#include "norix_api/String.h"
#include "stroking/TextMetrics.h"

namespace morvane {

// Appends one stroke of count points (x + dx, y + dy), given in cell units, as
// ((x + dx) cellWidth, (y + dy) cellHeight); the break is the last one (0 for an
// empty breaks) plus count.
inline void AppendStroke(const float (*xy)[2], std::size_t count, float dx, float dy, float cellHeight,
                         float cellWidth, norix_api::Array<int>* breaks, norix_api::Array<float>* points)
{
    breaks->Append((breaks->IsEmpty() ? 0 : breaks->Last()) + static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
        points->Append((xy[i][0] + dx) * cellWidth);
        points->Append((xy[i][1] + dy) * cellHeight);
    }
}
inline void AppendStroke(std::initializer_list<std::pair<float, float>> xy, float cellHeight, float cellWidth,
                         norix_api::Array<int>* breaks, norix_api::Array<float>* points)
{
    breaks->Append((breaks->IsEmpty() ? 0 : breaks->Last()) + static_cast<int>(xy.size()));
    for (auto [x, y] : xy) {
        points->Append(x * cellWidth);
        points->Append(y * cellHeight);
    }
}

// Appends the valueCount / 2 points of a glyph, mapped as above, to points (nothing
// for a count below 1) and raises *maxX to the greatest raw glyph x. metrics is not
// read. An odd last value is not read.
void TransformGlyphPoints(const TextMetrics* metrics, const float* glyphPoints, int valueCount, float cellHeight,
                          float cellWidth, float penX, float penY, float glyphScale, float originX, float originY,
                          norix_api::Array<float>* points, float* maxX);

// TransformGlyphPoints for a glyph whose width is known: the points alone. Inline:
// every glyph drawn passes here.
[[gnu::always_inline]] inline void MapGlyphPoints(const float* glyphPoints, int valueCount, float cellHeight,
                                                  float cellWidth, float penX, float penY, float glyphScale,
                                                  float originX, float originY, norix_api::Array<float>* points)
{
    if (valueCount < 2) return;
    const float s = glyphScale;
    const float c = (1.0f - s) * 0.5f;
    const std::size_t n = static_cast<std::size_t>(valueCount) & ~std::size_t(1);
    const std::size_t at = points->Count();
    points->Resize(at + n);
    float* out = points->Data() + at;
    // Two points at a time, loaded before they are stored, so that the compiler may
    // map them as one vector.
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const float x0 = glyphPoints[i], y0 = glyphPoints[i + 1], x1 = glyphPoints[i + 2], y1 = glyphPoints[i + 3];
        out[i] = (s * x0 - c + penX) * cellWidth + originX;
        out[i + 1] = (s * y0 - c + penY) * cellHeight + originY;
        out[i + 2] = (s * x1 - c + penX) * cellWidth + originX;
        out[i + 3] = (s * y1 - c + penY) * cellHeight + originY;
    }
    if (i < n) {
        out[i] = (s * glyphPoints[i] - c + penX) * cellWidth + originX;
        out[i + 1] = (s * glyphPoints[i + 1] - c + penY) * cellHeight + originY;
    }
}

// Whether ch may be one of the hand-made glyphs: all their codes lie here.
constexpr bool MayBeSpecialGlyph(char16_t ch) { return (ch >= 0x87 && ch <= 0xFF) || ch == 0x2021; }

// The glyph of a slot of a built-in font (slot i is character code i + 32). A slot
// outside 0 to 222 becomes 3, the number sign, and is written back. An empty slot
// gives a run of one entry and no values. Every style outside 2 to 9 selects the
// first font; styles 2 and 8 are one font.
void GetBuiltinGlyph(int fontStyle, int* glyphIndex, const int** strokeEnds, const float** glyphPoints,
                     int* strokeEndCount, int* valueCount);

// Draws a slot of a built-in font; a few Latin-1 codes are drawn from another slot,
// size or place. 0 when the slot is empty and not the space (nothing drawn), else 1.
int StrokeBuiltinGlyph(const TextMetrics* metrics, int glyphIndex, int fontStyle, float* penX, float cellHeight,
                       float cellWidth, norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY,
                       float glyphScale, float originX, float originY);

// The hand-made glyphs (double dagger, cent sign, circled C and R, fractions, a few
// Latin-1 letters, ...), drawn whatever font is asked for; each advances by its own
// width plus the spacing, also in fixed-pitch text. An empty breaks gains its first
// 0 whatever the character. 1 when the character is one of them, else 0.
int StrokeSpecialGlyph(const TextMetrics* metrics, char16_t character, float* penX, float cellHeight,
                       float cellWidth, norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY,
                       float glyphScale, float originX, float originY);

// Whether ch may be a symbol character: all their codes lie here.
constexpr bool MayBeSymbolCharacter(char16_t ch)
{
    return ch == u'\\' || ch == u'`' || ch == 0x03A6 || (ch >= 0x20AC && ch <= 0x25EF);
}

// The symbol characters of plain text: the tolerance signs, the circled capitals,
// less-than or equal and greater-than or equal, the euro sign, and the backslash and
// grave accent, whose slots the built-in fonts give to other signs. Each is drawn
// with its own font whatever font the text asks for. 1 when ch is one of them (drawn,
// pen advanced), else 0 with nothing changed.
int StrokeSymbolCharacter(const TextMetrics* metrics, char16_t ch, float* penX, float cellHeight, float cellWidth,
                          norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY,
                          float glyphScale, float originX, float originY);

// The symbol vocabulary: a symbol name ("diameter", "position", "MMC", ...) as a slot
// of a built-in font (*fontStyle, *glyphIndex). A modifier written as a letter in a
// circle ("MMC", "LMC", "RFS", "envelope", "projectedZone") is renamed "circled" and
// its letter, with glyph index -1; the names StrokeModifierSymbol draws ("ohm",
// "statistical", "tangent", "freeState", "between", "circled...") get -1 for both.
// Any other name leaves both as they were: callers start from font 1, slot 0, the
// blank. Names compare exactly, letter case counting.
void SymbolNameToGlyph(norix_api::String& name, int* fontStyle, int* glyphIndex);

// The euro sign: the capital C of font 1, pressed to 0.8 of its height, with two bars
// across; the pen advances as for the C.
void StrokeEuroSign(const TextMetrics* metrics, float* penX, float cellHeight, float cellWidth,
                    norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY, float glyphScale,
                    float originX, float originY);

// The symbols drawn from outlines by name: "under" and "over" (a line under or over a
// symbol cell; the pen stays), "between" (two arrows), "ohm", "statistical" (S T in a
// hexagon), and every other name as a circle with a letter of style 9 in it: the
// letter after "circled" (none when it is not Basic Latin), F for "freeState", T for
// "tangent", the blank for a name outside the vocabulary.
void StrokeModifierSymbol(const TextMetrics* metrics, norix_api::String name, float* penX, float cellHeight,
                          float cellWidth, norix_api::Array<int>* breaks, norix_api::Array<float>* points,
                          float penY, float glyphScale, float originX, float originY);

// A circle of one cell at the pen, then slot glyphIndex of style 9 at 70 % in it (no
// letter when glyphIndex < 0); the pen advances by 0.2 and the letter's advance.
void StrokeCircledGlyph(const TextMetrics* metrics, int glyphIndex, float* penX, float cellHeight, float cellWidth,
                        norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY,
                        float glyphScale, float originX, float originY);

}  // namespace morvane
