// Stroke-font data files through the stroking: whatever the file holds, each of its
// fonts is read or refused, and what is drawn from it is a sound stroke list: whole
// points, and no stroke end past the points there are.

#include <cstdint>

#include "FuzzSupport.h"
#include "frame/TextConversions.h"
#include "norix_api/String.h"
#include "stroking/FontFile.h"
#include "stroking/TextStroking.h"

namespace {

// Characters of each of the five code pages (those the seeds hold glyphs for, and
// their neighbours), a Cyrillic letter, and a few the file is never asked for.
const char16_t kText[] = u"\u3042\u3044\u4E00\u4E01\u4E2D\uAC00\uAC01\u0411\u0430\u00E9Ab\u3000";

void CheckSound(const norix_api::Array<int>& breaks, const norix_api::Array<float>& points)
{
    if (points.Count() % 2 != 0) fuzzsupport::Fail("a half point in the stroke list");
    for (int end : breaks)
        if (end < 0 || static_cast<std::size_t>(end) > points.Count() / 2)
            fuzzsupport::Fail("a stroke end past the points");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::filesystem::path file = fuzzsupport::WriteInput("GlyphPMIFonts.bin", data, size);
    morvane::ResetStrokeFontFiles();
    morvane::SetGlyphPMIFontsPath(norix_api::String(file.parent_path().string()));
    setenv("PMI_LOCALE", "-1", 1);
    morvane::ResetPmiLocaleFontId();
    morvane::TextMetrics metrics;
    for (int fixedPitch : {0, 1}) {
        metrics.fixedPitch = fixedPitch;
        norix_api::Array<int> breaks{0};
        norix_api::Array<float> points;
        float pen = 0.0f;
        morvane::StrokeString(&metrics, 1, &pen, 1.0f, 1.0f, norix_api::String(kText), &breaks, &points, 0.0f, 1.0f,
                              0.0f, 0.0f);
        CheckSound(breaks, points);
        for (int font = 101; font <= 105; ++font) {
            for (char16_t ch : kText) {
                norix_api::Array<int> one{0};
                norix_api::Array<float> drawn;
                morvane::StrokeFontFileGlyph(font, &metrics, ch, 1, &pen, 1.0f, 1.0f, &one, &drawn, 0.0f, 1.0f, 0.0f,
                                             0.0f);
                CheckSound(one, drawn);
            }
        }
    }
    morvane::ResetStrokeFontFiles();
    return 0;
}
