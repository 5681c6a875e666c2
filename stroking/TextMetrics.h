#pragma once

// The text metrics of one annotation display: all that the glyph routines read of a
// stroking frame. The frames (stroking/PMITessFrame.h) carry them; the glyph
// routines take them alone, so that drawing text needs no document objects.

namespace morvane {

struct TextMetrics {
    double textHeight = 1.0;  // height of a character cell, in model units
    double textWidth = 1.0;   // width of a character cell, in model units
    // 1: every glyph of the built-in fonts and of the stroke-font data file advances
    // the pen by the same amount, spaceFactor + 20/22.
    int fixedPitch = 0;
    double spaceFactor = 0.2;  // gap after each glyph, in cell units
    double lineSpacing = 1.5;  // distance between text lines, in cell units
};

}  // namespace morvane
