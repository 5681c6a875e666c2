// The stroke-font data file: its fonts read, checked and decoded once per folder,
// and drawn glyph by glyph.
//
// The file: a count (u32, exactly 5), then entries of four u32 (font id, kind 1 for a
// stroke font, offset and size of the font's block). A block: FirstChar, NumChars,
// numPoints (i32), numPoints packed coordinates of 3 bytes, numIndices (i32),
// numIndices stroke ends (u16), then NumChars index offsets and NumChars point
// offsets (u24). All little-endian. Every size and count is checked against what
// the file holds, in 64-bit arithmetic, before anything is allocated.

#include "stroking/FontFile.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <span>

#include "codepages/CodePages.h"
#include "frame/MessageHandler.h"
#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;

namespace {

constexpr float kFixedAdvance = 0.909091f;
constexpr int kFirstFont = 101;
constexpr int kFontCount = 5;

enum class FontState { Unread, Loaded, Refused };

struct FileStrokeFont {
    FontState state = FontState::Unread;
    int firstChar = 0;
    int numChars = 0;
    int numPoints = 0;
    int numIndices = 0;
    std::unique_ptr<float[]> glyphCoordinates;
    std::unique_ptr<int[]> glyphStrokeEnds;
    // Per slot, where its runs begin (the two offset tables side by side, so that a
    // glyph costs one lookup) and its width, the greatest x of its values (0 when
    // none is positive), worked out when the font is checked.
    struct Offsets {
        int index;
        int point;
        float width;
    };
    std::unique_ptr<Offsets[]> charOffsets;
};

struct FontFiles {
    norix_api::String folder;
    bool fileMissing = false;  // the folder's file could not be opened
    FileStrokeFont fonts[kFontCount];
};

FontFiles g_files;

// ---------------------------------------------------------------- reading

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::uint32_t U32(const unsigned char* p)
{
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[3]) << 24;
}
std::int32_t I32(const unsigned char* p) { return static_cast<std::int32_t>(U32(p)); }
int U24(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16; }

float Coordinate(const unsigned char* p)
{
    return std::bit_cast<float>(0x40000000u | static_cast<std::uint32_t>(U24(p))) - 5.0f;
}

template <class T>
std::unique_ptr<T[]> Allocate(std::int64_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<std::size_t>(count > 0 ? count : 1)]());
}

void Report(const char* field, int value)
{
    if (MessageHandler* handler = GetMessageHandler()) handler->Debug("DBG_VARIABLE_DVALUE", field, value);
}

// The block of font fontId read whole, or empty.
std::unique_ptr<unsigned char[]> ReadBlock(int fontId, std::int64_t* blockSize)
{
    File file(std::fopen(StrokeFontFilePath().c_str(), "rb"));
    if (!file) {
        g_files.fileMissing = true;
        return nullptr;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    const std::int64_t length = std::ftell(file.get());
    if (length < 4 || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;
    unsigned char word[16];
    if (std::fread(word, 4, 1, file.get()) != 1 || U32(word) != kFontCount) return nullptr;
    for (int k = 0; k < kFontCount; ++k) {
        if (std::fread(word, 16, 1, file.get()) != 1) return nullptr;
        if (I32(word) != fontId || U32(word + 4) != 1) continue;
        const std::int64_t offset = U32(word + 8);
        const std::int64_t size = U32(word + 12);
        if (offset + size > length || std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
            return nullptr;
        std::unique_ptr<unsigned char[]> block = Allocate<unsigned char>(size);
        if (!block || std::fread(block.get(), 1, static_cast<std::size_t>(size), file.get()) !=
                          static_cast<std::size_t>(size))
            return nullptr;
        *blockSize = size;
        return block;
    }
    return nullptr;
}

// Every glyph's runs keep to its own values: whole points only, and no stroke end
// past the glyph's last point. A run that reaches outside its table is left to the
// drawing, which refuses that glyph alone. Notes each sound glyph's width.
bool CheckRuns(FileStrokeFont& font)
{
    for (int g = 0; g + 1 < font.numChars; ++g) {
        FileStrokeFont::Offsets& slot = font.charOffsets[g];
        slot.width = 0.0f;
        const std::int64_t a = slot.index;
        const std::int64_t nIdx = font.charOffsets[g + 1].index - a;
        const std::int64_t p = slot.point;
        const std::int64_t nVal = font.charOffsets[g + 1].point - p;
        const bool valuesInTable = nVal <= 0 || p + nVal <= font.numPoints;
        const bool endsInTable = nIdx <= 0 || a + nIdx <= font.numIndices;
        if (!valuesInTable || !endsInTable) continue;
        if (nVal > 0 && nVal % 2 != 0) return false;
        const std::int64_t pointCount = nVal > 0 ? nVal / 2 : 0;
        for (std::int64_t j = 1; j < nIdx; ++j)
            if (font.glyphStrokeEnds[a + j] > pointCount) return false;
        for (std::int64_t i = 0; i < nVal; i += 2)
            if (font.glyphCoordinates[p + i] > slot.width) slot.width = font.glyphCoordinates[p + i];
    }
    return true;
}

// Decodes a block into font; false, with nothing kept, when it is damaged.
bool Decode(const unsigned char* block, std::int64_t size, FileStrokeFont& font)
{
    FileStrokeFont out;
    if (size < 12) return false;
    out.firstChar = I32(block);
    Report("FirstChar", out.firstChar);
    out.numChars = I32(block + 4);
    Report("NumChars", out.numChars);
    out.numPoints = I32(block + 8);
    Report("numPoints", out.numPoints);
    std::int64_t at = 12;
    if (out.numPoints < 0 || at + 3 * static_cast<std::int64_t>(out.numPoints) + 4 > size) return false;
    out.glyphCoordinates = Allocate<float>(out.numPoints);
    if (!out.glyphCoordinates) return false;
    for (int i = 0; i < out.numPoints; ++i, at += 3) out.glyphCoordinates[i] = Coordinate(block + at);

    out.numIndices = I32(block + at);
    Report("numIndices", out.numIndices);
    at += 4;
    if (out.numIndices < 0 || at + 2 * static_cast<std::int64_t>(out.numIndices) > size) return false;
    out.glyphStrokeEnds = Allocate<int>(out.numIndices);
    if (!out.glyphStrokeEnds) return false;
    for (int i = 0; i < out.numIndices; ++i, at += 2) out.glyphStrokeEnds[i] = block[at] | block[at + 1] << 8;

    if (out.numChars < 0 || at + 6 * static_cast<std::int64_t>(out.numChars) > size) return false;
    out.charOffsets = Allocate<FileStrokeFont::Offsets>(out.numChars);
    if (!out.charOffsets) return false;
    for (int i = 0; i < out.numChars; ++i, at += 3) out.charOffsets[i].index = U24(block + at);
    for (int i = 0; i < out.numChars; ++i, at += 3) out.charOffsets[i].point = U24(block + at);
    if (!CheckRuns(out)) return false;
    out.state = FontState::Loaded;
    font = std::move(out);
    return true;
}

// The font of fontId, read on first use; null when the folder has none to give.
const FileStrokeFont* LoadedFont(int fontId)
{
    FileStrokeFont& font = g_files.fonts[fontId - kFirstFont];
    if (font.state == FontState::Unread && !g_files.fileMissing) {
        std::int64_t size = 0;
        std::unique_ptr<unsigned char[]> block = ReadBlock(fontId, &size);
        if (!block || !Decode(block.get(), size, font)) font.state = FontState::Refused;
    }
    return font.state == FontState::Loaded ? &font : nullptr;
}

// ---------------------------------------------------------------- drawing

struct Pen {
    float* penX;
    float cellHeight, cellWidth;
    Array<int>* breaks;
    Array<float>* points;
    float penY, glyphScale, originX, originY;
};

// Draws ch with font fontId, or with a null pen only answers whether it could.
int FileGlyph(int fontId, const TextMetrics* metrics, char16_t ch, int fontStyle, const Pen* pen)
{
    int code = -1;
    if (fontId < kFirstFont || fontId >= kFirstFont + kFontCount || !MapToCodePage(fontId, ch, &code)) return 0;
    if (code <= 127) {
        if (code < 32) return 0;
        if (pen)
            StrokeBuiltinGlyph(metrics, code - 32, fontStyle, pen->penX, pen->cellHeight, pen->cellWidth,
                               pen->breaks, pen->points, pen->penY, pen->glyphScale, pen->originX, pen->originY);
        return 1;
    }
    const FileStrokeFont* font = LoadedFont(fontId);
    if (!font) return 0;
    const std::int64_t g = static_cast<std::int64_t>(code) + font->firstChar;
    if (g < 0 || g + 1 >= font->numChars) return 0;
    const int a = font->charOffsets[g].index;
    const int nIdx = font->charOffsets[g + 1].index - a;
    const int p = font->charOffsets[g].point;
    const int nVal = font->charOffsets[g + 1].point - p;
    if ((nIdx > 0 && a + nIdx > font->numIndices) || (nVal > 0 && p + nVal > font->numPoints)) return 0;
    if (nVal == 0 && g != 0) return 0;
    if (!pen) return 1;

    const int base = pen->breaks->IsEmpty() ? 0 : pen->breaks->Last();
    for (int j = 1; j < nIdx; ++j) pen->breaks->Append(font->glyphStrokeEnds[a + j] + base);
    MapGlyphPoints(font->glyphCoordinates.get() + p, nVal, pen->cellHeight, pen->cellWidth, *pen->penX, pen->penY,
                   pen->glyphScale, pen->originX, pen->originY, pen->points);
    const float width = nVal == 0 ? 1.0f : font->charOffsets[g].width;
    const float s = static_cast<float>(metrics->spaceFactor);
    *pen->penX += metrics->fixedPitch ? s + kFixedAdvance : width + s;
    return 1;
}

}  // namespace

void SetGlyphPMIFontsPath(const norix_api::String& folder)
{
    if (folder == g_files.folder) return;
    ResetStrokeFontFiles();
    g_files.folder = folder;
}

std::string StrokeFontFilePath()
{
    std::string path = g_files.folder.ToUtf8();
    for (char& c : path)
        if (c == '\\') c = '/';
    return path + "/GlyphPMIFonts.bin";
}

int StrokeFontFileGlyph(int fontId, const TextMetrics* metrics, char16_t ch, int fontStyle, float* penX,
                        float cellHeight, float cellWidth, Array<int>* breaks, Array<float>* points, float penY,
                        float glyphScale, float originX, float originY)
{
    const Pen pen{penX, cellHeight, cellWidth, breaks, points, penY, glyphScale, originX, originY};
    return FileGlyph(fontId, metrics, ch, fontStyle, &pen);
}

namespace {

// The fallback order after fontId (106 counts as 105); empty for an id outside -1 and
// 101 to 106.
std::span<const int> FallbackOrder(int fontId)
{
    static constexpr int kNone[] = {101, 102, 103, 105, 104};
    static constexpr int kAfter[][4] = {
        {102, 103, 105, 104},  // after 101
        {101, 103, 105, 104},  // after 102
        {105, 104, 101, 102},  // after 103
        {105, 103, 101, 102},  // after 104
        {104, 103, 101, 102},  // after 105 and 106
    };
    if (fontId == -1) return kNone;
    if (fontId == 106) fontId = 105;
    if (fontId < kFirstFont || fontId >= kFirstFont + kFontCount) return {};
    return kAfter[fontId - kFirstFont];
}

}  // namespace

int ChooseFallbackFont(const TextMetrics* metrics, char16_t ch, int fontId)
{
    for (int candidate : FallbackOrder(fontId))
        if (FileGlyph(candidate, metrics, ch, 1, nullptr)) return candidate;
    return -1;
}

int StrokeFallbackGlyph(int fontId, const TextMetrics* metrics, char16_t ch, int fontStyle, float* penX,
                        float cellHeight, float cellWidth, Array<int>* breaks, Array<float>* points, float penY,
                        float glyphScale, float originX, float originY)
{
    // A font that cannot draw the character changes nothing, so drawing with each in
    // turn is choosing the first that can and drawing with it.
    const Pen pen{penX, cellHeight, cellWidth, breaks, points, penY, glyphScale, originX, originY};
    for (int candidate : FallbackOrder(fontId))
        if (FileGlyph(candidate, metrics, ch, fontStyle, &pen)) return 1;
    return 0;
}

void ResetStrokeFontFiles()
{
    g_files.folder = norix_api::String();
    g_files.fileMissing = false;
    for (FileStrokeFont& font : g_files.fonts) font = FileStrokeFont();
}

}  // namespace morvane
