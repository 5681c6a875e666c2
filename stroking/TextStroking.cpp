/*
 * Turns text into strokes by trying one source of glyphs after another for each UTF-16 unit until
 * one takes it. Strings and single characters share StrokeOneCharacter, which tries the special
 * glyphs and the symbol characters before handing over to the font lookup in FromFonts.
 * StrokeCharacter enters at that font lookup directly, skipping the earlier steps. The pen, breaks
 * and points are passed through every step and added to in place, so characters must be stroked in
 * reading order.
 */
#include "stroking/TextStroking.h"

#include "frame/TextConversions.h"
#include "stroking/FontFile.h"
#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;

namespace {

// The data-file font a locale font id draws with; 0 for none.
int FileFontOfLocale(int localeFontId)
{
    // 106 has no font of its own here and shares that of 105. Any other id, -1 included, gives 0,
    // and FromFonts then goes straight to the fallback order.
    if (localeFontId >= 101 && localeFontId <= 105) return localeFontId;
    return localeFontId == 106 ? 105 : 0;
}

// StrokeCharacter, inline in the per-character loop.
[[gnu::always_inline]] inline int FromFonts(const TextMetrics* metrics, int localeFontId, char16_t ch, int fontStyle,
                                            float* penX, float cellHeight, float cellWidth, Array<int>* breaks,
                                            Array<float>* points, float penY, float glyphScale, float originX,
                                            float originY)
{
    // Also keeps ch - 32 below from going negative. Returning 1 counts the character as handled,
    // with the pen left where it was.
    if (ch < 0x20) return 1;
    // No font holds the no-break space; it is drawn as the space it stands for, so
    // that the words it joins keep their gap.
    if (ch == 0xA0) ch = 0x20;
    // A result of 0 from the built-in fonts is not final: the character goes on to the locale font
    // and the fallback below.
    if (ch <= 0xFE) {
        if (int drawn = StrokeBuiltinGlyph(metrics, ch - 32, fontStyle, penX, cellHeight, cellWidth, breaks, points,
                                           penY, glyphScale, originX, originY))
            return drawn;
    } else if (ch == 0x0410) {
        // Cyrillic capital A borrows the Latin A (index 33, code 65) in style 1 at full scale,
        // whatever style and scale were asked for.
        return StrokeBuiltinGlyph(metrics, 33, 1, penX, cellHeight, cellWidth, breaks, points, penY, 1.0f, originX,
                                  originY);
    } else if (ch >= 0x0411 && ch <= 0x044F) {
        // The other Cyrillic letters return the result of font 105 as it is, so a 0 here does not
        // lead to the fallback.
        return StrokeFontFileGlyph105(metrics, ch, fontStyle, penX, cellHeight, cellWidth, breaks, points, penY,
                                      glyphScale, originX, originY);
    }
    if (int font = FileFontOfLocale(localeFontId)) {
        if (int drawn = StrokeFontFileGlyph(font, metrics, ch, fontStyle, penX, cellHeight, cellWidth, breaks,
                                            points, penY, glyphScale, originX, originY))
            return drawn;
    }
    return StrokeFallbackGlyph(localeFontId, metrics, ch, fontStyle, penX, cellHeight, cellWidth, breaks, points,
                               penY, glyphScale, originX, originY);
}

int StrokeOneCharacter(const TextMetrics* metrics, int localeFontId, char16_t ch, int fontStyle, float* penX,
                       float cellHeight, float cellWidth, Array<int>* breaks, Array<float>* points, float penY,
                       float glyphScale, float originX, float originY)
{
    // Done ahead of every lookup, so that all later steps see the replaced code.
    if (ch == u'\u2022') ch = u'\u00B7';
    else if (ch == u'\u0089') ch = u'\u2030';
    if (!MayBeSpecialGlyph(ch)) {
        // The first entry of breaks is the start of the first stroke, not an end; ForEachStroke
        // begins with the second. Without this 0 the first stroke would be lost.
        if (breaks->IsEmpty()) breaks->Append(0);  // as the hand-made glyphs do for every character
    } else if (StrokeSpecialGlyph(metrics, ch, penX, cellHeight, cellWidth, breaks, points, penY, glyphScale,
                                  originX, originY)) {
        return 1;
    }
    if (MayBeSymbolCharacter(ch) && StrokeSymbolCharacter(metrics, ch, penX, cellHeight, cellWidth, breaks, points,
                                                          penY, glyphScale, originX, originY))
        return 1;
    // The result is dropped: a character that no font has is passed over, and the rest of the
    // string is still drawn.
    FromFonts(metrics, localeFontId, ch, fontStyle, penX, cellHeight, cellWidth, breaks, points, penY, glyphScale,
              originX, originY);
    return 1;
}

}  // namespace

int StrokeString(const TextMetrics* metrics, int fontStyle, float* penX, float cellHeight, float cellWidth,
                 const norix_api::String& text, Array<int>* breaks, Array<float>* points, float penY,
                 float glyphScale, float originX, float originY)
{
    if (text.IsEmpty()) return 1;
    const int localeFontId = GetPmiLocaleFontId();  // worked out once, the same for every character
    for (char16_t ch : text.Units())
        StrokeOneCharacter(metrics, localeFontId, ch, fontStyle, penX, cellHeight, cellWidth, breaks, points, penY,
                           glyphScale, originX, originY);
    return 1;
}

int StrokeStringCharacter(const TextMetrics* metrics, char16_t ch, int fontStyle, float* penX, float cellHeight,
                          float cellWidth, Array<int>* breaks, Array<float>* points, float penY, float glyphScale,
                          float originX, float originY)
{
    // The locale font id is fetched on each call here; for whole texts StrokeString fetches it
    // once.
    return StrokeOneCharacter(metrics, GetPmiLocaleFontId(), ch, fontStyle, penX, cellHeight, cellWidth, breaks,
                              points, penY, glyphScale, originX, originY);
}

// Unlike StrokeStringCharacter, this passes on the 0 for a missing glyph, does not replace the
// bullet and does not put the leading 0 into an empty breaks.
int StrokeCharacter(const TextMetrics* metrics, int localeFontId, char16_t ch, int fontStyle, float* penX,
                    float cellHeight, float cellWidth, Array<int>* breaks, Array<float>* points, float penY,
                    float glyphScale, float originX, float originY)
{
    return FromFonts(metrics, localeFontId, ch, fontStyle, penX, cellHeight, cellWidth, breaks, points, penY,
                     glyphScale, originX, originY);
}

}  // namespace morvane
