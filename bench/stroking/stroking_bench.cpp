// 10,000 notes of 100 characters stroked as the reader strokes visual text (a text
// frame of fixed pitch, a fresh stroke list per note), Latin from the built-in fonts
// and East Asian from a fixture data file, beside the floor: copying the same glyph
// points and stroke ends into a fresh list per note. Printed per character: ours, the
// floor, their ratio (aim: within 3), and how often the data file's font was read
// (aim: once).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/Measure.h"
#include "codepages/CodePages.h"
#include "frame/MessageHandler.h"
#include "frame/TextConversions.h"
#include "stroking/FontFile.h"
#include "stroking/Glyphs.h"
#include "stroking/PMITessFrame.h"
#include "stroking/TextStroking.h"
#include "tests/stroking/GlyphFontFile.h"

namespace {

namespace fs = std::filesystem;
using norix_api::Array;
using norix_api::String;

constexpr int kNotes = 10000;
constexpr int kLength = 100;

// A glyph of a CJK character's size: eight strokes of five points.
glyphfile::Glyph Ideograph(unsigned seed)
{
    glyphfile::Glyph glyph;
    for (int s = 0; s < 8; ++s) {
        glyphfile::Stroke stroke;
        for (int p = 0; p < 5; ++p) {
            seed = seed * 1103515245u + 12345u;
            const float x = static_cast<float>(seed >> 16 & 0x3FF) / 1100.0f;
            seed = seed * 1103515245u + 12345u;
            stroke.emplace_back(x, static_cast<float>(seed >> 16 & 0x3FF) / 1100.0f);
        }
        glyph.push_back(stroke);
    }
    return glyph;
}

// The 200 kanji of Shift-JIS rows 88-8B with trails 9F-D0, and a data file with a
// glyph for each; the file goes into a fresh folder made the stroke-font folder.
std::u16string EastAsianRepertoire()
{
    static const std::u16string repertoire = [] {
        std::u16string chars;
        std::map<int, glyphfile::Glyph> glyphs;
        for (unsigned u = 0x4E00; u <= 0x9FFF && chars.size() < 200; ++u) {
            int code = -1;
            if (!morvane::MapToShiftJis(static_cast<char16_t>(u), &code)) continue;
            chars += static_cast<char16_t>(u);
            glyphs[code] = Ideograph(u);
        }
        const fs::path folder = fs::temp_directory_path() / ("bench_stroking_" + std::to_string(getpid()));
        glyphfile::Write(folder / "GlyphPMIFonts.bin", glyphfile::FontFile({{101, 1, glyphfile::FontBlockOf(glyphs)}}));
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("bench_stroking_" + std::to_string(getpid())), ec);
        });
        morvane::SetGlyphPMIFontsPath(String(folder.string()));
        return chars;
    }();
    return repertoire;
}

std::vector<String> Notes(const std::u16string& repertoire)
{
    std::vector<String> notes;
    for (int n = 0; n < kNotes; ++n) {
        std::u16string text;
        for (int i = 0; i < kLength; ++i) text += repertoire[(n * 7 + i * 13) % repertoire.size()];
        notes.emplace_back(text);
    }
    return notes;
}

// The reader's text frame for a visual text: no display, fixed pitch.
struct Frame : morvane::PMITessTextFrame {
    Frame()
    {
        cellHeight = 0.004f;
        fixedPitch = 1;
    }
};

void StrokeNotes(const std::vector<String>& notes)
{
    Frame frame;
    for (const String& note : notes) {
        Array<int> breaks{0};
        Array<float> points;
        float pen = 0.0f;
        morvane::StrokeString(&frame, 1, &pen, frame.cellHeight, frame.cellHeight, note, &breaks, &points, 0.0f, 1.0f,
                              0.01f, 0.02f);
        benchmark::DoNotOptimize(points.Data());
    }
}

// The same glyph points and stroke ends, copied: what any stroking must at least do.
struct Copied {
    std::vector<float> values;
    std::vector<int> ends;
};
void CopyNotes(const std::vector<String>& notes, const std::vector<Copied>& glyphOf)
{
    for (const String& note : notes) {
        Array<int> breaks{0};
        Array<float> points;
        for (char16_t ch : note.Units()) {
            const Copied& g = glyphOf[ch];
            const int base = breaks.Last();
            for (int e : g.ends) breaks.Append(base + e);
            points.Items().insert(points.Items().end(), g.values.begin(), g.values.end());
        }
        benchmark::DoNotOptimize(points.Data());
    }
}

// Each character's glyph as the stroking draws it, at the origin of a unit cell.
std::vector<Copied> GlyphsOf(const std::u16string& repertoire)
{
    std::vector<Copied> out(0x10000);
    Frame frame;
    for (char16_t ch : repertoire) {
        Array<int> breaks{0};
        Array<float> points;
        float pen = 0.0f;
        morvane::StrokeStringCharacter(&frame, ch, 1, &pen, 1.0f, 1.0f, &breaks, &points, 0.0f, 1.0f, 0.0f, 0.0f);
        out[ch].values.assign(points.begin(), points.end());
        out[ch].ends.assign(breaks.begin() + 1, breaks.end());
    }
    return out;
}

int g_reports = 0;
void Count(const char*) { ++g_reports; }

void Run(benchmark::State& state, const std::u16string& repertoire)
{
    setenv("PMI_LOCALE", "-1", 1);  // no East Asian locale: every ideograph goes through the fallback
    morvane::ResetPmiLocaleFontId();
    morvane::CreateMessageHandler(morvane::kBuiltInMessages, morvane::kBuiltInMessageCount, nullptr, 0, nullptr,
                                  "FALSE")
        ->SetDebugCallback(Count);
    g_reports = 0;
    const std::vector<String> notes = Notes(repertoire);
    const std::vector<Copied> glyphs = GlyphsOf(repertoire);
    double ours = 0, floor = 0;
    for (auto _ : state) {
        ours += benchsupport::Seconds([&] { StrokeNotes(notes); });
        floor += benchsupport::Seconds([&] { CopyNotes(notes, glyphs); });
    }
    const double characters = double(kNotes) * kLength * double(state.iterations());
    state.counters["per_char_ns"] = ours / characters * 1e9;
    state.counters["floor_per_char_ns"] = floor / characters * 1e9;
    state.counters["ratio"] = ours / floor;
    state.counters["font_reads"] = g_reports / 4.0;
}

void BM_LatinNotes(benchmark::State& state)
{
    Run(state, u"The quick brown fox jumps over the lazy dog; 0123456789 (a+b=c) #42, 25.4 mm @ 90\u00B0 \u00B1 0.05");
}

void BM_EastAsianNotes(benchmark::State& state) { Run(state, EastAsianRepertoire()); }

}  // namespace

BENCHMARK(BM_LatinNotes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EastAsianNotes)->Unit(benchmark::kMillisecond)->Iterations(3);
