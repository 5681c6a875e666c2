#pragma once

// The East Asian stroke fonts of the stroke-font data file "GlyphPMIFonts.bin".
//
// The file holds up to five fonts, numbered by the code page that numbers their
// glyphs: 101 Shift-JIS, 102 EUC-JP, 103 Big5, 104 KS X 1001, 105 GB2312 (106, a
// PMI locale, is drawn as 105). Each font is read from the file the first time one
// of its characters is drawn, checked whole and kept decoded; when the stroke-font
// folder changes, the fonts are read again from the new folder. A missing file is
// looked for once per folder; a damaged font is refused once per folder.
//
// This is the only process-wide state of the stroking: the folder and the five
// fonts, on the caller's thread, unlocked.

#include <string>

#include "norix_api/Array.h"
#include "norix_api/String.h"
#include "stroking/TextMetrics.h"

namespace morvane {

// The folder of the data file. A folder other than the present one drops the
// fonts read so far.
void SetGlyphPMIFontsPath(const norix_api::String& folder);

// The data file's path: the folder with each backslash made a slash, then
// "/GlyphPMIFonts.bin" (no separator is tested: "./" gives ".//GlyphPMIFonts.bin").
std::string StrokeFontFilePath();

// Draws ch with font 101 ... 105 (the parameters are those of the glyph routines of
// stroking/Glyphs.h). A unit whose code is below 128 is drawn with the built-in
// glyph code - 32 (1 whatever that draws; 0 below 32), without the file. 1 when
// drawn (or a blank), 0 when the font cannot draw it.
int StrokeFontFileGlyph(int fontId, const TextMetrics* metrics, char16_t ch, int fontStyle, float* penX,
                        float cellHeight, float cellWidth, norix_api::Array<int>* breaks,
                        norix_api::Array<float>* points, float penY, float glyphScale, float originX,
                        float originY);

#define MORVANE_FONT_FILE_GLYPH(id)                                                                        \
    inline int StrokeFontFileGlyph##id(const TextMetrics* metrics, char16_t ch, int fontStyle, float* penX, \
                                       float cellHeight, float cellWidth, norix_api::Array<int>* breaks,   \
                                       norix_api::Array<float>* points, float penY, float glyphScale,      \
                                       float originX, float originY)                                       \
    {                                                                                                      \
        return StrokeFontFileGlyph(id, metrics, ch, fontStyle, penX, cellHeight, cellWidth, breaks, points, \
                                   penY, glyphScale, originX, originY);                                    \
    }
MORVANE_FONT_FILE_GLYPH(101)
MORVANE_FONT_FILE_GLYPH(102)
MORVANE_FONT_FILE_GLYPH(103)
MORVANE_FONT_FILE_GLYPH(104)
MORVANE_FONT_FILE_GLYPH(105)
#undef MORVANE_FONT_FILE_GLYPH

// The first font of the fallback order of fontId (106 counts as 105) that can draw
// ch, or -1; an id outside -1 and 101 to 106 has no fallback.
int ChooseFallbackFont(const TextMetrics* metrics, char16_t ch, int fontId);

// Draws ch with the font ChooseFallbackFont would choose; 0, nothing drawn, when
// there is none.
int StrokeFallbackGlyph(int fontId, const TextMetrics* metrics, char16_t ch, int fontStyle, float* penX,
                        float cellHeight, float cellWidth, norix_api::Array<int>* breaks,
                        norix_api::Array<float>* points, float penY, float glyphScale, float originX,
                        float originY);

// For tests: forgets the folder and every font, as at load.
void ResetStrokeFontFiles();

}  // namespace morvane
