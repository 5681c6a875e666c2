// The contracts of the SDK's utility types that the adapter relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "norix_api/Array.h"
#include "norix_api/CompactText.h"
#include "norix_api/Configuration.h"
#include "norix_api/FileStream.h"
#include "norix_api/Geometry.h"
#include "norix_api/Map.h"
#include "norix_api/Plugin.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"
#include "support/Scratch.h"

using norix_api::Array;
using norix_api::Map;
using norix_api::Result;
using norix_api::String;

// Insert never replaces an entry: equal keys stay as separate entries in the order they came, so
// four inserts over three distinct keys count as 4. Find and Remove both act on the oldest match.
TEST(Map, WalksInsertionOrderAndFindsTheFirstOfEqualKeys)
{
    Map<String, int> m;
    m.Insert("b", 1);
    m.Insert("a", 2);
    m.Insert("b", 3);
    m.Insert("c", 4);
    ASSERT_EQ(m.Count(), 4u);
    ASSERT_NE(m.Find("b"), nullptr);
    EXPECT_EQ(*m.Find("b"), 1);
    EXPECT_EQ(m.CountOf("b"), 2u);
    EXPECT_EQ(m.Find("z"), nullptr);

    // ToUtf8 turns each key into a std::string, so that the whole walk, with order and duplicates,
    // is compared in a single check.
    std::vector<std::pair<std::string, int>> walked;
    for (auto e : m) walked.emplace_back(e.key.ToUtf8(), e.value);
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, int>>{{"b", 1}, {"a", 2}, {"b", 3}, {"c", 4}}));

    // Removing takes the first of the equal entries; the second then answers.
    EXPECT_TRUE(m.Remove("b"));
    // Only the entry ("b", 1) is gone. The later "b" keeps its place after "a", as the second walk
    // shows.
    EXPECT_EQ(*m.Find("b"), 3);
    walked.clear();
    for (auto e : m) walked.emplace_back(e.key.ToUtf8(), e.value);
    EXPECT_EQ(walked, (std::vector<std::pair<std::string, int>>{{"a", 2}, {"b", 3}, {"c", 4}}));
}

// Keys are compared as addresses. Taking out the 100 even entries of 200 must leave the odd ones
// findable and in order, which a removal that swaps the last entry into the gap would break.
TEST(Map, PointerKeysAndOrderSurviveManyRemovals)
{
    // The vector keeps its size for the whole test, because a reallocation would change the
    // addresses used as keys.
    std::vector<int> objects(200);
    Map<int*, int> m;
    for (int i = 0; i < 200; ++i) m.Insert(&objects[static_cast<size_t>(i)], i);
    for (int i = 0; i < 200; i += 2) EXPECT_TRUE(m.Remove(&objects[static_cast<size_t>(i)]));
    // The key went in the first pass of the loop above, so a second removal finds nothing and
    // returns false.
    EXPECT_FALSE(m.Remove(&objects[0]));
    EXPECT_EQ(m.Count(), 100u);
    // The survivors carry the values 1, 3, 5 up to 199, hence the start at 1 and the step of two.
    int expected = 1;
    for (auto e : m) {
        EXPECT_EQ(e.value, expected);
        EXPECT_EQ(e.key, &objects[static_cast<size_t>(expected)]);
        expected += 2;
    }
    EXPECT_EQ(*m.Find(&objects[199]), 199);
    // The copy must answer lookups by itself, with its own count and the same entries.
    Map<int*, int> copy = m;
    EXPECT_EQ(copy.Count(), 100u);
    EXPECT_EQ(*copy.Find(&objects[51]), 51);
}

TEST(Result, OkWhileNoErrorReachesSeverityTwo)
{
    struct Case {
        std::vector<int> severities;
        bool ok;
    };
    // The highest single severity decides, not the sum or the last one: {1, 1} stays ok, and in
    // {0, 4, 1} the mild error at the end does not undo the 4. No errors at all is also ok.
    const Case cases[] = {{{}, true}, {{0}, true}, {{1, 1}, true}, {{1, 2}, false}, {{3}, false}, {{0, 4, 1}, false}};
    for (const Case& c : cases) {
        Result r;
        for (int s : c.severities) r.AddError(7, s, "x");
        EXPECT_EQ(r.Ok(), c.ok) << c.severities.size();
    }
    // With the severity left out, the constructor takes one that already counts as failure.
    EXPECT_FALSE(Result(2, "default severity").Ok());
}

TEST(Result, MergeAppendsInOrderAndCopiesStayIndependent)
{
    Result a(1, "first", 1);
    Result b;
    b.AddError(2, 2, "second");
    b.AddError(3, 1, "third");
    // Taken before the merge, so it must keep its one error of severity 1 and stay ok while a
    // grows to three and fails through the severity 2 it takes from b.
    Result copy = a;
    a.Merge(b);
    ASSERT_EQ(a.Count(), 3u);
    EXPECT_EQ(a.GetError(0).code, 1);
    EXPECT_EQ(a.GetError(1).message, String("second"));
    EXPECT_EQ(a.GetError(2).code, 3);
    EXPECT_FALSE(a.Ok());
    EXPECT_EQ(copy.Count(), 1u);
    EXPECT_TRUE(copy.Ok());

    // An empty result that takes another's errors shares them until one side changes.
    Result empty;
    empty.Merge(b);
    empty.AddError(9, 1, "later");
    EXPECT_EQ(b.Count(), 2u);
    EXPECT_EQ(empty.Count(), 3u);

    // Merging a result into itself doubles it, 3 errors to 6. Merge must not loop up to a count
    // that grows as it appends, or it would not end.
    a.Merge(a);
    EXPECT_EQ(a.Count(), 6u);
}

TEST(String, ConvertsBetweenUtf8AndUtf16)
{
    // The literals are split before "e" because a hex escape takes every hex digit that follows:
    // \x9Fe would be one escape that is too large for a char.
    const char* texts[] = {"", "plain", "Gr\xC3\xBC\xC3\x9F" "e", "\xE2\x89\xA4 \xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80"};
    for (const char* t : texts) EXPECT_EQ(String(t).ToUtf8(), t);
    EXPECT_EQ(String("\xE2\x89\xA4").Length(), 1u);
    // Length and indexing count UTF-16 units, so three bytes of UTF-8 give one unit here.
    EXPECT_EQ(String("\xE2\x89\xA4")[0], 0x2264);
    EXPECT_EQ(String("\xF0\x9F\x98\x80").Length(), 2u);  // a surrogate pair
    EXPECT_EQ(String("a\xFF" "b").ToUtf8(), "a\xEF\xBF\xBD" "b");  // bad byte becomes U+FFFD
    // Overlong forms, encoded surrogates and code points past U+10FFFF are bad bytes:
    // each byte becomes U+FFFD, so that no control or markup character slips through.
    const std::string bad = "\xEF\xBF\xBD";
    const std::pair<const char*, std::string> badForms[] = {
        {"\xC0\x92", bad + bad},                // U+0012 in two bytes
        {"\xC0\xAF", bad + bad},                // '/' in two bytes
        {"\xE0\x80\xBC", bad + bad + bad},      // '<' in three bytes
        {"\xF0\x80\x80\xAF", bad + bad + bad + bad},
        {"\xED\xA0\x80", bad + bad + bad},      // a lone high surrogate
        {"\xF4\x90\x80\x80", bad + bad + bad + bad},  // past U+10FFFF
    };
    // The number of replacement characters equals the number of bad bytes: the decoder moves on
    // one byte at a time and does not skip a whole malformed sequence.
    for (const auto& [bytes, text] : badForms) EXPECT_EQ(String(bytes).ToUtf8(), text) << bytes;
    EXPECT_EQ(String("\xF4\x8F\xBF\xBF").ToUtf8(), "\xF4\x8F\xBF\xBF");  // U+10FFFF itself
    EXPECT_EQ(String::FromLatin1("\xE9").ToUtf8(), "\xC3\xA9");
    EXPECT_EQ(String::Format("%s-%d", "x", 42), String("x-42"));
}

// The form into a caller's buffer, which goes by blocks of units while they are ASCII: a
// unit that is not, at every place of a block and next to one, is encoded where it stands.
TEST(String, ConvertsToUtf8IntoABuffer)
{
    // The first units lie on both sides of the step from one byte to two: 0x7f is the last that
    // needs one, 0x80 the first that needs two. The low byte of 0x100 is zero, so a check for
    // ASCII that looks at low bytes alone would miss it.
    const struct {
        char16_t unit;
        std::string utf8;
    } units[] = {
        {u'\x7f', "\x7f"},
        {u'\x80', "\xC2\x80"},
        {u'\xe9', "\xC3\xA9"},
        {u'\x100', "\xC4\x80"},   // no bit of the low byte set
        {u'\x2264', "\xE2\x89\xA4"},
        {u'\xd800', "\xEF\xBF\xBD"},  // unpaired surrogates
        {u'\xdc00', "\xEF\xBF\xBD"},
    };
    for (const auto& u : units)
        for (std::size_t at = 0; at < 18; ++at) {
            // The odd unit moves through all 18 positions, with plain letters filling the rest, so
            // each position is tried once for each unit.
            std::u16string text(18, u'a');
            text[at] = u.unit;
            const std::string expected = std::string(at, 'a') + u.utf8 + std::string(17 - at, 'a');
            // One UTF-16 unit needs at most three bytes, and a surrogate pair needs four for two
            // units, so three bytes per unit is enough for any text.
            char out[3 * 18];
            EXPECT_EQ(std::string(out, String(text).ToUtf8(out)), expected) << at;
        }
    // A pair across a block's end, and the text after it.
    std::u16string pair = std::u16string(7, u'a') + u"\xd83d\xde00" + std::u16string(9, u'b');
    // The halves of the pair stand at indexes 7 and 8. The 18 units become 7 + 4 + 9 = 20 bytes,
    // and the returned count, not a terminator, sets the length of the string compared.
    char out[3 * 18];
    EXPECT_EQ(std::string(out, String(pair).ToUtf8(out)), std::string(7, 'a') + "\xF0\x9F\x98\x80" + std::string(9, 'b'));
    EXPECT_EQ(String().ToUtf8(out), 0u);
}

TEST(String, SearchCaseAndSplit)
{
    String s("Dir/Model.JT");
    EXPECT_EQ(s.Find("/"), 3);
    EXPECT_EQ(s.Find("?"), -1);
    EXPECT_TRUE(s.LowerCase().EndsWith(".jt"));
    EXPECT_EQ(String("\xC3\x89t\xC3\xA9").LowerCase().ToUtf8(), "\xC3\xA9t\xC3\xA9");
    EXPECT_TRUE(s.StartsWith("Dir"));
    // The arguments are a start and a length: five units from index 4. A start past the end gives
    // an empty string and no error.
    EXPECT_EQ(s.SubString(4, 5), String("Model"));
    EXPECT_EQ(s.SubString(99), String());

    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // An empty text gives no items, yet a comma always has an item on each side, even an empty
    // one: "a,,b," gives four. Blanks around items are kept.
    const Case cases[] = {{"", {}}, {"a", {"a"}}, {"a,b", {"a", "b"}}, {"a,,b,", {"a", "", "b", ""}}, {" a , b", {" a ", " b"}}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const String& item : String(c.text).Split(",")) got.push_back(item.ToUtf8());
        EXPECT_EQ(got, c.items) << c.text;
    }
}

// Unlike Map::Insert, Set on a present key replaces its value. After three calls there are two
// entries, and "k" keeps its first place in the order checked at the end.
TEST(Configuration, TextAndPointerEntries)
{
    norix_api::Configuration c;
    String v;
    EXPECT_FALSE(c.Get("k", v));
    c.Set("k", "1");
    c.Set("other", "x");
    c.Set("k", "2");
    ASSERT_TRUE(c.Get("k", v));
    EXPECT_EQ(v, String("2"));
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_FALSE(c.Get("K", v));  // keys compare exactly

    int target = 0;
    c.SetPointer("p", &target);
    EXPECT_EQ(c.GetPointer("p"), &target);
    EXPECT_EQ(c.GetPointer("p", "Streams"), nullptr);  // another label
    // A text entry has no pointer to give, so the answer is null although the key is present.
    EXPECT_EQ(c.GetPointer("k"), nullptr);
    EXPECT_TRUE(c.Get("p", v));  // a pointer entry is also a present key
    EXPECT_EQ(v, String());

    std::vector<std::string> keys;
    for (auto e : c.Entries()) keys.push_back(e.key.ToUtf8());
    EXPECT_EQ(keys, (std::vector<std::string>{"k", "other", "p"}));
}

TEST(Array, RemoveAtMovesLaterElementsDown)
{
    Array<int> a{10, 20, 30, 40};
    a.RemoveAt(1);
    EXPECT_EQ(a, (Array<int>{10, 30, 40}));
    // Indexes refer to the array as it is now: after the first removal, index 2 is the 40 that
    // began at index 3.
    a.RemoveAt(2);
    EXPECT_EQ(a, (Array<int>{10, 30}));
    EXPECT_EQ(a.IndexOf(30), 1);
    EXPECT_EQ(a.IndexOf(20), -1);
}

TEST(Pointer, SplitsALocation)
{
    struct Case {
        const char* location;
        const char* path;
        const char* base;
        const char* file;
    };
    // The path keeps its last separator and the base drops it, except at the root, where both are
    // "/". Slash and backslash both separate, and without either the whole location is the file
    // name.
    const Case cases[] = {
        {"/out/model.jt", "/out/", "/out", "model.jt"},
        {"model.jt", "", "", "model.jt"},
        {"C:\\out\\a.jt", "C:\\out\\", "C:\\out", "a.jt"},
        {"//server/share/a.jt", "//server/share/", "//server/share", "a.jt"},
        {"/a.jt", "/", "/", "a.jt"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        norix_api::Pointer p(c.location);
        EXPECT_EQ(p.GetFullPath().ToUtf8(), c.location);
        EXPECT_EQ(p.GetPath().ToUtf8(), c.path) << c.location;
        EXPECT_EQ(p.GetBasePath().ToUtf8(), c.base) << c.location;
        EXPECT_EQ(p.GetFileName().ToUtf8(), c.file) << c.location;
    }
}

TEST(FileStream, ReadsWritesAndRefusesWhatItCannotOpen)
{
    auto dir = testsupport::ScratchDir("fs");
    String name((dir / "f.bin").string());
    norix_api::FileStream out;
    // Opening for writing does not create missing folders. The failed call leaves the stream
    // usable, as the next Open on the same object shows.
    EXPECT_FALSE(out.Open(String((dir / "missing" / "f").string()), norix_api::FileStream::kWrite));
    ASSERT_TRUE(out.Open(name, norix_api::FileStream::kWrite));
    EXPECT_EQ(out.GetMode(), 2);
    EXPECT_TRUE(out.Write("abc", 3));
    char c;
    EXPECT_FALSE(out.ReadByte(c));
    // Closed before the second stream opens the same file, so that the three bytes are there to be
    // read.
    EXPECT_TRUE(out.Close());

    norix_api::FileStream in;
    EXPECT_FALSE(in.Open(String((dir / "nope").string()), norix_api::FileStream::kRead));
    ASSERT_TRUE(in.Open(name, norix_api::FileStream::kRead));
    ASSERT_TRUE(in.Peek(c));
    EXPECT_EQ(c, 'a');
    ASSERT_TRUE(in.ReadByte(c));
    EXPECT_EQ(c, 'a');
    char rest[8];
    // Peek left the position alone and ReadByte took the "a", so two of three bytes remain. Read
    // returns that short count when asked for eight.
    EXPECT_EQ(in.Read(rest, sizeof rest), 2u);
    EXPECT_FALSE(in.Peek(c));
    EXPECT_FALSE(in.Write("x", 1));
}

TEST(Transf, ProductAndInverse)
{
    // The matrix is given row by row with the translation in the fourth column. For the point (1,
    // 2, 3) the rows give -2 + 5 = 3, 1 + 6 = 7 and 2 * 3 + 7 = 13. The scale of 2 in z means that
    // a transpose would not do as the inverse.
    const double m[16] = {0, -1, 0, 5, 1, 0, 0, 6, 0, 0, 2, 7, 0, 0, 0, 1};
    norix_api::Transf t;
    t.FromMatrix4x4(m);
    norix_api::Vector p = t.TransformPoint({1, 2, 3});
    EXPECT_EQ(p, norix_api::Vector(3, 7, 13));
    norix_api::Transf inv;
    ASSERT_TRUE(t.Inverse(inv));
    norix_api::Vector back = inv.TransformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 2, 1e-12);
    EXPECT_NEAR(back.z, 3, 1e-12);
    const double singular[16] = {0};
    norix_api::Transf s;
    s.FromMatrix4x4(singular);
    EXPECT_FALSE(s.Inverse(inv));
}

TEST(CompactText, AKeptTextIsCopiedWhenMovedAndItsBlockIsNeverFreed)
{
    const std::string text = "longer than seven bytes";
    alignas(8) char block[64];
    // The caller supplies the block, so its size is checked against what the text needs before
    // AssignKept writes there.
    ASSERT_LE(norix_api::CompactText::BlockBytes(text.size()), sizeof block);
    norix_api::CompactText kept;
    kept.AssignKept(text, block);
    EXPECT_EQ(kept.View(), text);
    norix_api::CompactText moved(std::move(kept));
    norix_api::CompactText assigned("another long text");
    // This takes from kept a second time, which works because moving a kept text copies it and
    // leaves the source as it was.
    assigned = std::move(kept);
    // Overwriting the block shows that neither target still reads from it.
    std::fill(std::begin(block), std::end(block), 'x');
    EXPECT_EQ(moved.View(), text);
    EXPECT_EQ(assigned.View(), text);
    kept = "replaced";  // the kept block is let go, not freed
    norix_api::CompactText shortText;
    shortText.AssignKept("short", block);
    EXPECT_EQ(shortText.View(), "short");
}
