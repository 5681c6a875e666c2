#pragma once

// The form of the generated glyph tables of the built-in stroke fonts
// (stroking/generate_fonts.py writes them at build time).

namespace morvane::strokefonts {

// One font: 223 glyph slots, slot i for character code i + 32. Slot i's stroke-end
// run is strokeEnds[strokeEndStarts[i] .. strokeEndStarts[i + 1]) (a first entry 0,
// then the glyph's point count at the end of each stroke) and its x, y values are
// points[pointStarts[i] .. pointStarts[i + 1]), in cell units on a grid of 1/22.
struct BuiltinFontTable {
    const float* points;
    const int* strokeEnds;
    const int* strokeEndStarts;  // 224 entries; the last is the total
    const int* pointStarts;      // 224 entries; the last is the total
    const float* widths;         // per slot, the greatest x of its points (0 when none is positive)
};

// In this order: style 1 (and every style outside 2 to 9), 2 and 8, 3, 4, 5, 6, 7, 9.
extern const BuiltinFontTable kBuiltinFonts[8];

}  // namespace morvane::strokefonts
