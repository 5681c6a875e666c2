// The stroke-font data file: its path, its fonts read once per folder, the glyphs
// drawn from them, the fallback between the East Asian fonts, and damaged files
// refused without harm. The files are fixtures written here in the file's layout.

#include <filesystem>
#include <map>

#include "GlyphFontFile.h"
#include "Strokes.h"
#include "codepages/CodePages.h"
#include "frame/MessageHandler.h"
#include "norix_api/String.h"
#include "stroking/TextStroking.h"
#include "support/Scratch.h"

namespace {

using namespace strokes;
using glyphfile::FontBlockOf;
using glyphfile::FontEntry;
using glyphfile::FontFile;
using morvane::ChooseFallbackFont;
using morvane::SetGlyphPMIFontsPath;
using morvane::StrokeFontFileGlyph;
using morvane::TextMetrics;
using norix_api::String;
namespace fs = std::filesystem;

int Code(int fontId, char16_t ch)
{
    int code = -1;
    morvane::MapToCodePage(fontId, ch, &code);
    return code;
}

// The character whose code in font fontId's code page is code.
char16_t CharOf(int fontId, int code)
{
    for (unsigned u = 0x80; u <= 0xFFFF; ++u)
        if (Code(fontId, static_cast<char16_t>(u)) == code) return static_cast<char16_t>(u);
    ADD_FAILURE() << "no character has code " << code << " in font " << fontId;
    return 0;
}

// A glyph of our own for a character: a box and a diagonal, told apart by size.
glyphfile::Glyph Mark(float size)
{
    return {{{0.1f, 0.1f}, {size, 0.1f}, {size, size}, {0.1f, 0.1f}}, {{0.1f, size}, {size, 0.1f}}};
}

// The block of one font holding the given characters, each with its own mark.
std::string Block(int fontId, std::initializer_list<std::pair<char16_t, float>> marks)
{
    std::map<int, glyphfile::Glyph> byCode;
    for (auto [ch, size] : marks) byCode[Code(fontId, ch)] = Mark(size);
    return FontBlockOf(byCode);
}

// The debug reports of the loaders ("FirstChar has a value of: 5" ...).
std::vector<std::string> g_reports;
void Collect(const char* text) { g_reports.push_back(text); }

class FontFileTest : public StrokingTest {
protected:
    void SetUp() override
    {
        StrokingTest::SetUp();
        folder_ = testsupport::ScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        morvane::MessageHandler* handler = morvane::CreateMessageHandler(
            morvane::kBuiltInMessages, morvane::kBuiltInMessageCount, nullptr, 0, nullptr, "FALSE");
        handler->SetDebugCallback(Collect);
        g_reports.clear();
    }

    // Writes the file into the folder (or a sub-folder) and makes that the font folder.
    void UseFile(const std::string& bytes, const std::string& sub = "")
    {
        const fs::path folder = sub.empty() ? folder_ : folder_ / sub;
        glyphfile::Write(folder / "GlyphPMIFonts.bin", bytes);
        SetGlyphPMIFontsPath(String(folder.string()));
    }
    // The fonts read so far: each read reports its four counts.
    static size_t Reads() { return g_reports.size() / 4; }

    // One character through a loader at pen 0, with breaks seeded by 0.
    struct Drawn {
        int result;
        Lists lists;
    };
    static Drawn Draw(int fontId, char16_t ch, const TextMetrics& metrics = TextMetrics())
    {
        Drawn d{0, {}};
        d.lists.breaks.Append(0);
        d.result = StrokeFontFileGlyph(fontId, &metrics, ch, 1, &d.lists.pen, 1.0f, 1.0f, &d.lists.breaks,
                                       &d.lists.points, 0.0f, 1.0f, 0.0f, 0.0f);
        return d;
    }
    // A text through the whole dispatch, as the reader strokes visual text.
    static Lists Text(const String& text)
    {
        TextMetrics metrics;
        Lists lists;
        lists.breaks.Append(0);
        morvane::StrokeString(&metrics, 1, &lists.pen, 1.0f, 1.0f, text, &lists.breaks, &lists.points, 0.0f, 1.0f,
                              0.0f, 0.0f);
        return lists;
    }

    fs::path folder_;
};

TEST_F(FontFileTest, PathIsTheFolderWithSlashes)
{
    struct Case {
        const char* folder;
        const char* path;
    };
    for (const Case& c : {Case{"C:\\fonts", "C:/fonts/GlyphPMIFonts.bin"},
                          {"./", ".//GlyphPMIFonts.bin"},
                          {"", "/GlyphPMIFonts.bin"},
                          {"/opt/fonts", "/opt/fonts/GlyphPMIFonts.bin"}}) {
        SetGlyphPMIFontsPath(String(c.folder));
        EXPECT_EQ(morvane::StrokeFontFilePath(), c.path) << c.folder;
    }
}

TEST_F(FontFileTest, DrawsAGlyphOfTheFile)
{
    UseFile(FontFile({{101, 1, Block(101, {{u'\u3042', 0.8f}})}}));
    Drawn d = Draw(101, u'\u3042');
    EXPECT_EQ(d.result, 1);
    glyphfile::Glyph mark = Mark(0.8f);
    for (auto& stroke : mark)
        for (auto& [x, y] : stroke) x = glyphfile::Stored(x), y = glyphfile::Stored(y);
    ExpectSameGlyph(d.lists.Strokes(), mark);
    EXPECT_FLOAT_EQ(d.lists.pen, glyphfile::Stored(0.8f) + 0.2f);

    TextMetrics fixed;
    fixed.fixedPitch = 1;
    EXPECT_FLOAT_EQ(Draw(101, u'\u3042', fixed).lists.pen, 0.2f + 0.909091f);
    EXPECT_EQ(Reads(), 1u);
    EXPECT_EQ(g_reports[0], "FirstChar has a value of: " + std::to_string(1 - 20610));
    EXPECT_EQ(g_reports[1], "NumChars has a value of: 3");
    EXPECT_EQ(g_reports[2], "numPoints has a value of: 12");
    EXPECT_EQ(g_reports[3], "numIndices has a value of: 4");
}

TEST_F(FontFileTest, GlyphIndexIsCodePlusFirstChar)
{
    // FirstChar -8000 puts U+3042 (Shift-JIS 82A0, packed 20610) at glyph index 12610.
    std::vector<glyphfile::Glyph> slots(12611);
    slots[12610] = Mark(0.5f);
    UseFile(FontFile({{101, 1, glyphfile::FontBlock(-8000, slots)}}));
    EXPECT_EQ(Draw(101, u'\u3042').lists.PointCount(), 6u);
}

TEST_F(FontFileTest, SlotsThatDrawNothing)
{
    // Index 0 is the blank; the last slot only closes the runs; a slot without values
    // holds no glyph. Kanji of Shift-JIS leads 88 to 8B with trail A0 have the packed
    // codes b to b + 3.
    const int b = 0x88 + 128 * 0xA0;
    std::vector<glyphfile::Glyph> slots = {{}, Mark(0.5f), {}};
    UseFile(FontFile({{101, 1, glyphfile::FontBlock(-b, slots)}}));
    Drawn blank = Draw(101, CharOf(101, b));
    EXPECT_EQ(blank.result, 1);
    EXPECT_TRUE(blank.lists.points.IsEmpty());
    EXPECT_FLOAT_EQ(blank.lists.pen, 1.2f);
    TextMetrics fixed;
    fixed.fixedPitch = 1;
    EXPECT_FLOAT_EQ(Draw(101, CharOf(101, b), fixed).lists.pen, 0.2f + 0.909091f);
    EXPECT_EQ(Draw(101, CharOf(101, b + 1)).result, 1);
    EXPECT_EQ(Draw(101, CharOf(101, b + 2)).result, 0);  // no values
    EXPECT_EQ(Draw(101, CharOf(101, b + 3)).result, 0);  // NumChars - 1
    EXPECT_EQ(Draw(101, u'\u3042').result, 0);           // below FirstChar
    EXPECT_EQ(Draw(101, CharOf(101, b + 256)).result, 0);  // far past the slots
}

TEST_F(FontFileTest, StrokeEndsFollowTheLastBreak)
{
    UseFile(FontFile({{101, 1, FontBlockOf({{Code(101, u'\u3042'), {{{0, 0}, {0.1f, 0}, {0.2f, 0}}, {{0, 0.5f}, {0.5f, 0.5f}}}}})}}));
    TextMetrics metrics;
    Lists lists;
    lists.breaks = {0, 40};
    lists.points.Resize(80);
    StrokeFontFileGlyph(101, &metrics, u'\u3042', 1, &lists.pen, 1, 1, &lists.breaks, &lists.points, 0, 1, 0, 0);
    EXPECT_EQ(lists.breaks, (norix_api::Array<int>{0, 40, 43, 45}));
}

TEST_F(FontFileTest, LowCodesAreNotLookedForInTheFile)
{
    SetGlyphPMIFontsPath(String((folder_ / "none").string()));
    for (int font = 101; font <= 105; ++font) {
        Drawn a = Draw(font, u'A');
        EXPECT_EQ(a.result, 1);
        EXPECT_EQ(a.lists.PointCount(), 6u);  // the built-in A
        EXPECT_EQ(Draw(font, u'\x7F').result, 1);  // the built-in font has nothing there
        EXPECT_EQ(Draw(font, u'\x1F').result, 0);
        EXPECT_EQ(Draw(font, u'\u3000').result, 0);  // no code page holds the ideographic space
    }
    glyphfile::Write(folder_ / "none" / "GlyphPMIFonts.bin", FontFile({{101, 1, Block(101, {{u'\u3042', 0.5f}})}}));
    EXPECT_EQ(Draw(101, u'A').result, 1);
    EXPECT_EQ(Reads(), 0u);
    TextMetrics metrics;
    EXPECT_EQ(ChooseFallbackFont(&metrics, u'\u3000', -1), -1);
}

TEST_F(FontFileTest, TheDirectoryMustHoldFiveEntries)
{
    const std::string block = Block(103, {{u'\u4E00', 0.5f}});
    struct Case {
        const char* name;
        std::string file;
        int result;
    };
    const Case cases[] = {
        {"four", FontFile({{103, 1, block}}, 4), 0},
        {"six", FontFile({{103, 1, block}}, 6), 0},
        {"kind 2 first", FontFile({{103, 2, Block(103, {})}, {103, 1, block}}), 1},
        {"another id only", FontFile({{104, 1, block}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFile(c.file, c.name);
        Drawn d = Draw(103, u'\u4E00');
        EXPECT_EQ(d.result, c.result);
        EXPECT_EQ(d.lists.PointCount(), c.result ? 6u : 0u);
    }
}

TEST_F(FontFileTest, FontsAreIndependent)
{
    UseFile(FontFile({{103, 1, Block(103, {{u'\u4E00', 0.5f}})}}));
    EXPECT_EQ(Draw(101, u'\u4E00').result, 0);
    EXPECT_EQ(Draw(103, u'\u4E00').result, 1);
    EXPECT_EQ(Draw(105, u'\u4E00').result, 0);
    EXPECT_EQ(Reads(), 1u);
}

TEST_F(FontFileTest, EachFontIsReadOncePerFolder)
{
    UseFile(FontFile({{101, 1, Block(101, {{u'\u3042', 0.5f}, {u'\u3044', 0.6f}})}}));
    for (int i = 0; i < 50; ++i) Text(u"\u3042\u3044\u3046");
    EXPECT_EQ(Reads(), 1u);
    // Setting the same folder again keeps the fonts.
    SetGlyphPMIFontsPath(String(folder_.string()));
    Text(u"\u3042");
    EXPECT_EQ(Reads(), 1u);
}

TEST_F(FontFileTest, AChangedFolderIsHonoured)
{
    UseFile(FontFile({{101, 1, Block(101, {{u'\u3042', 0.5f}})}}), "first");
    EXPECT_FLOAT_EQ(Draw(101, u'\u3042').lists.pen, glyphfile::Stored(0.5f) + 0.2f);
    UseFile(FontFile({{101, 1, Block(101, {{u'\u3042', 0.9f}})}}), "second");
    EXPECT_FLOAT_EQ(Draw(101, u'\u3042').lists.pen, glyphfile::Stored(0.9f) + 0.2f);
    EXPECT_EQ(Reads(), 2u);
}

TEST_F(FontFileTest, AMissingFileIsLookedForOncePerFolder)
{
    const fs::path empty = folder_ / "empty";
    fs::create_directories(empty);
    SetGlyphPMIFontsPath(String(empty.string()));
    EXPECT_EQ(Draw(101, u'\u3042').result, 0);
    // The file that turns up later is not seen while the folder stays ...
    glyphfile::Write(empty / "GlyphPMIFonts.bin", FontFile({{101, 1, Block(101, {{u'\u3042', 0.5f}})}}));
    EXPECT_EQ(Draw(101, u'\u3042').result, 0);
    EXPECT_EQ(Draw(102, u'\u3042').result, 0);
    SetGlyphPMIFontsPath(String(empty.string()));
    EXPECT_EQ(Draw(101, u'\u3042').result, 0);
    EXPECT_EQ(Reads(), 0u);
    // ... and found once the folder is set anew.
    SetGlyphPMIFontsPath(String(folder_.string()));
    SetGlyphPMIFontsPath(String(empty.string()));
    EXPECT_EQ(Draw(101, u'\u3042').result, 1);
}

TEST_F(FontFileTest, FallbackOrderByStartFont)
{
    // U+4E00 is in fonts 101 and 103 only; U+AC00 in 104 only.
    UseFile(FontFile({{101, 1, Block(101, {{u'\u4E00', 0.5f}})},
                      {103, 1, Block(103, {{u'\u4E00', 0.5f}})},
                      {104, 1, Block(104, {{u'\uAC00', 0.5f}})}}));
    struct Case {
        int start;
        char16_t ch;
        int font;
    };
    const Case cases[] = {
        {104, u'\u4E00', 103}, {-1, u'\u4E00', 101}, {101, u'\u4E00', 103}, {102, u'\u4E00', 101},
        {103, u'\u4E00', 101}, {105, u'\u4E00', 103}, {106, u'\u4E00', 103}, {-1, u'\uAC00', 104},
        {104, u'\uAC00', -1},  {100, u'\u4E00', -1},  {0, u'\u4E00', -1},    {107, u'\u4E00', -1},
    };
    TextMetrics metrics;
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFallbackFont(&metrics, c.ch, c.start), c.font) << c.start << " " << int(c.ch);
}

TEST_F(FontFileTest, AnUnknownStartFontReadsNothing)
{
    UseFile(FontFile({{101, 1, Block(101, {{u'\u4E00', 0.5f}})}}));
    TextMetrics metrics;
    EXPECT_EQ(ChooseFallbackFont(&metrics, u'\u4E00', 100), -1);
    EXPECT_EQ(Reads(), 0u);
}

TEST_F(FontFileTest, TextUsesTheLocaleFontThenTheFallback)
{
    UseFile(FontFile({{101, 1, Block(101, {{u'\u4E00', 0.3f}})}, {103, 1, Block(103, {{u'\u4E00', 0.7f}})}}));
    struct Case {
        const char* locale;
        float mark;
    };
    for (const Case& c : {Case{"103", 0.7f}, {"101", 0.3f}, {"104", 0.7f}, {"-1", 0.3f}, {"105", 0.7f}}) {
        UsePmiLocale(c.locale);
        EXPECT_FLOAT_EQ(Text(u"\u4E00").pen, glyphfile::Stored(c.mark) + 0.2f) << c.locale;
    }
}

TEST_F(FontFileTest, CyrillicComesFromTheSimplifiedChineseFontOnly)
{
    UseFile(FontFile({{101, 1, Block(101, {{u'\u0411', 0.5f}, {u'\u0430', 0.5f}})}}), "japanese");
    UsePmiLocale("101");
    EXPECT_EQ(Text(u"\u0411\u0430").pen, 0.0f);
    UseFile(FontFile({{105, 1, Block(105, {{u'\u0411', 0.5f}})}}), "chinese");
    EXPECT_EQ(Text(u"\u0411").PointCount(), 6u);
}

// A sound block of one glyph (two points of one stroke) and its layout.
std::string OneGlyphBlock(glyphfile::BlockLayout* layout)
{
    return glyphfile::FontBlock(1 - 20610, {{}, {{{0.1f, 0.1f}, {0.5f, 0.5f}}}}, layout);
}

TEST_F(FontFileTest, DamagedFilesAreRefusedCleanly)
{
    glyphfile::BlockLayout l{};
    const std::string block = OneGlyphBlock(&l);
    const std::string sound = FontFile({{101, 1, block}, {102, 1, FontBlockOf({{Code(102, u'\u3042'), Mark(0.5f)}})}});
    const size_t blockAt = glyphfile::EntryOffset(5);
    const size_t sizeAt = glyphfile::EntryOffset(0) + 12;
    auto with = [&](size_t at, std::uint32_t v) {
        std::string f = sound;
        glyphfile::PatchU32(f, at, v);
        return f;
    };
    auto withByte = [&](size_t at, char v) {
        std::string f = sound;
        f[at] = v;
        return f;
    };
    struct Case {
        const char* name;
        std::string file;
        bool otherFontReads;  // font 102 of the same file still serves
    };
    const Case cases[] = {
        {"empty", "", false},
        {"header cut", sound.substr(0, 3), false},
        {"directory cut", sound.substr(0, 30), false},
        {"block cut", sound.substr(0, blockAt + block.size() - 1), false},
        {"size past the end", with(sizeAt, 0x7FFFFFF0), true},
        {"offset past the end", with(glyphfile::EntryOffset(0) + 8, 0xFFFFFF00), true},
        {"block shorter than its header", with(sizeAt, 8), true},
        {"huge point count", with(blockAt + 8, 0x7FFFFFFF), true},
        {"negative point count", with(blockAt + 8, 0xFFFFFFFF), true},
        {"huge stroke-end count", with(blockAt + l.numIndices, 0x7FFFFFFF), true},
        {"negative stroke-end count", with(blockAt + l.numIndices, 0x80000000), true},
        {"huge slot count", with(blockAt + 4, 0x7FFFFFFF), true},
        {"negative slot count", with(blockAt + 4, 0xFFFFFFFE), true},
        {"odd coordinate run", withByte(blockAt + l.pointOffsets + 2 * 3, 3), true},
        {"stroke end past the glyph", withByte(blockAt + l.strokeEnds + 2 * 2, 3), true},
        {"stroke end past every point", withByte(blockAt + l.strokeEnds + 2 * 2 + 1, 0x40), true},
        {"values shorter than the strokes", withByte(blockAt + l.pointOffsets + 3, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFile(c.file, c.name);
        for (int twice = 0; twice < 2; ++twice) {
            Drawn d = Draw(101, u'\u3042');
            EXPECT_EQ(d.result, 0);
            EXPECT_EQ(d.lists.breaks.Count(), 1u);
            EXPECT_TRUE(d.lists.points.IsEmpty());
            EXPECT_EQ(d.lists.pen, 0.0f);
        }
        EXPECT_EQ(Draw(102, u'\u3042').result, c.otherFontReads ? 1 : 0);
    }
    // The sound file itself draws.
    UseFile(sound, "sound");
    EXPECT_EQ(Draw(101, u'\u3042').result, 1);
}

TEST_F(FontFileTest, ARunOutsideItsTableRefusesOnlyItsGlyph)
{
    // Slot 2's values reach past the coordinates: slot 2 draws nothing, slot 1 draws.
    glyphfile::BlockLayout l{};
    std::string block =
        glyphfile::FontBlock(1 - 20610, {{}, {{{0.1f, 0.1f}, {0.5f, 0.5f}}}, {{{0.2f, 0.2f}, {0.4f, 0.4f}}}}, &l);
    block[l.pointOffsets + 3 * 3] = 12;  // the sentinel's point offset: 12 > 8 values
    UseFile(FontFile({{101, 1, block}}));
    EXPECT_EQ(Draw(101, u'\u3042').result, 1);
    EXPECT_EQ(Draw(101, CharOf(101, 20611)).result, 0);
}

}  // namespace
