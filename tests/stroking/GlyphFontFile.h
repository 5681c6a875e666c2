#pragma once

// Stroke-font data files ("GlyphPMIFonts.bin") made for tests and benchmarks: a
// directory of five entries, then one block per font, in the file's layout. The
// glyphs are our own; every count and offset is what a sound file holds, so that a
// test damages exactly the field it means to.

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glyphfile {

using Stroke = std::vector<std::pair<float, float>>;
using Glyph = std::vector<Stroke>;

inline void PutU32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
inline void PutU24(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 3; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
inline void PutU16(std::string& out, std::uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}
// Overwrites the 32-bit value at offset.
inline void PatchU32(std::string& bytes, std::size_t offset, std::uint32_t v)
{
    std::string word;
    PutU32(word, v);
    bytes.replace(offset, 4, word);
}

// The three bytes of a coordinate: the low bytes of the float v + 5 (v in [-3, 3)).
inline std::uint32_t PackedBits(float v) { return std::bit_cast<std::uint32_t>(v + 5.0f) & 0xFFFFFF; }
// The value a coordinate has once written and read back.
inline float Stored(float v) { return std::bit_cast<float>(0x40000000u | PackedBits(v)) - 5.0f; }

// Where the tables of a block start (offsets from the block's start).
struct BlockLayout {
    std::size_t numIndices;   // the numIndices field
    std::size_t strokeEnds;   // the first stroke end
    std::size_t indexOffsets;
    std::size_t pointOffsets;
};

// A font block whose glyph index g holds slots[g]; one more slot closes the runs, so
// NumChars is slots.size() + 1. An empty slot 0 is the blank.
inline std::string FontBlock(int firstChar, const std::vector<Glyph>& slots, BlockLayout* layout = nullptr)
{
    std::vector<std::uint32_t> ends, indexOffsets, pointOffsets;
    std::string coordinates;
    std::uint32_t values = 0;
    for (const Glyph& glyph : slots) {
        indexOffsets.push_back(static_cast<std::uint32_t>(ends.size()));
        pointOffsets.push_back(values);
        ends.push_back(0);
        std::uint32_t count = 0;
        for (const Stroke& stroke : glyph) {
            for (auto [x, y] : stroke) {
                PutU24(coordinates, PackedBits(x));
                PutU24(coordinates, PackedBits(y));
                values += 2;
            }
            count += static_cast<std::uint32_t>(stroke.size());
            ends.push_back(count);
        }
    }
    indexOffsets.push_back(static_cast<std::uint32_t>(ends.size()));
    pointOffsets.push_back(values);

    std::string block;
    PutU32(block, static_cast<std::uint32_t>(firstChar));
    PutU32(block, static_cast<std::uint32_t>(indexOffsets.size()));
    PutU32(block, values);
    block += coordinates;
    if (layout) layout->numIndices = block.size();
    PutU32(block, static_cast<std::uint32_t>(ends.size()));
    if (layout) layout->strokeEnds = block.size();
    for (std::uint32_t e : ends) PutU16(block, e);
    if (layout) layout->indexOffsets = block.size();
    for (std::uint32_t o : indexOffsets) PutU24(block, o);
    if (layout) layout->pointOffsets = block.size();
    for (std::uint32_t o : pointOffsets) PutU24(block, o);
    return block;
}

// The block of a font holding the glyph of each packed code: the lowest code at
// glyph index 1, after the blank.
inline std::string FontBlockOf(const std::map<int, Glyph>& glyphByCode)
{
    if (glyphByCode.empty()) return FontBlock(0, {Glyph()});
    const int first = glyphByCode.begin()->first;
    std::vector<Glyph> slots(static_cast<std::size_t>(glyphByCode.rbegin()->first - first + 2));
    for (const auto& [code, glyph] : glyphByCode) slots[static_cast<std::size_t>(code - first + 1)] = glyph;
    return FontBlock(1 - first, slots);
}

struct FontEntry {
    std::uint32_t fontId;
    std::uint32_t kind;  // 1: a stroke font
    std::string block;
};

// Offset of directory entry k in the file.
inline std::size_t EntryOffset(int k) { return 4 + 16 * static_cast<std::size_t>(k); }

// The file: the count, the entries (padded to five with entries of kind 0), the blocks.
inline std::string FontFile(const std::vector<FontEntry>& entries, std::uint32_t count = 5)
{
    const std::size_t slots = entries.size() > 5 ? entries.size() : 5;
    std::string file;
    PutU32(file, count);
    std::uint32_t offset = static_cast<std::uint32_t>(4 + 16 * slots);
    for (std::size_t k = 0; k < slots; ++k) {
        const FontEntry* e = k < entries.size() ? &entries[k] : nullptr;
        PutU32(file, e ? e->fontId : 0);
        PutU32(file, e ? e->kind : 0);
        PutU32(file, e ? offset : 0);
        PutU32(file, e ? static_cast<std::uint32_t>(e->block.size()) : 0);
        if (e) offset += static_cast<std::uint32_t>(e->block.size());
    }
    for (const FontEntry& e : entries) file += e.block;
    return file;
}

inline void Write(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace glyphfile
