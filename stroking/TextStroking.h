#pragma once

// Text drawn as strokes, character by character, into a stroke list (see
// stroking/Glyphs.h for the stroke list, the cell units and the pen).
//
// Each UTF-16 code unit goes to the glyph routes in a fixed order: the hand-made
// glyphs, the symbol characters, then the stroke fonts: the built-in fonts for
// U+0020 to U+00FE, the East Asian fonts of the stroke-font data file for the rest
// (the font of the PMI locale first, then the fallback order). A unit outside the
// basic plane arrives as its two surrogates, each drawn on its own.

#include <cstddef>

#include "norix_api/Array.h"
#include "norix_api/String.h"
#include "stroking/TextMetrics.h"

namespace morvane {

// Strokes every code unit of text in order; a bullet is drawn as a middle dot and
// U+0089 as a per mille sign. Always 1; an empty text changes nothing.
int StrokeString(const TextMetrics* metrics, int fontStyle, float* penX, float cellHeight, float cellWidth,
                 const norix_api::String& text, norix_api::Array<int>* breaks, norix_api::Array<float>* points,
                 float penY, float glyphScale, float originX, float originY);

// Strokes one character exactly as StrokeString strokes each of its own. Always 1.
int StrokeStringCharacter(const TextMetrics* metrics, char16_t ch, int fontStyle, float* penX, float cellHeight,
                          float cellWidth, norix_api::Array<int>* breaks, norix_api::Array<float>* points,
                          float penY, float glyphScale, float originX, float originY);

// One character from a stroke font: the built-in fonts, then the data file's font of
// localeFontId (-1 or 101 to 106), then the fallback order. A control character is
// skipped (1, nothing drawn); a no-break space is drawn as a space. 0 when no font
// has the character.
int StrokeCharacter(const TextMetrics* metrics, int localeFontId, char16_t ch, int fontStyle, float* penX,
                    float cellHeight, float cellWidth, norix_api::Array<int>* breaks,
                    norix_api::Array<float>* points, float penY, float glyphScale, float originX, float originY);

// The strokes of a stroke list as point ranges: visit(first, end) for each entry of
// breaks after the first, with the points first .. end - 1. An entry below the end
// of the stroke before it is skipped (the next stroke again starts there); a stroke
// stops at pointCount, so no range reaches past the points there are.
template <class Visit>
void ForEachStroke(const norix_api::Array<int>& breaks, std::size_t pointCount, Visit&& visit)
{
    long start = 0;
    for (std::size_t i = 1; i < breaks.Count(); ++i) {
        const long end = breaks[i];
        if (end < start) continue;
        const std::size_t first = static_cast<std::size_t>(start);
        std::size_t last = static_cast<std::size_t>(end);
        if (last > pointCount) last = pointCount;
        visit(first < last ? first : last, last);
        start = end;
    }
}

}  // namespace morvane
