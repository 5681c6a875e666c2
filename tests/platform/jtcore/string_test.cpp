// JtString's conversion to the code page of the current character-type locale.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "jtcore/JtString.h"

namespace {

// Switches LC_CTYPE for one test and puts it back.
class CtypeLocale {
public:
    // Called with a null name, setlocale only reports the current locale. The text is copied
    // before the switch, since a later setlocale call may overwrite the storage it points to.
    explicit CtypeLocale(const char* name) : old_(std::setlocale(LC_CTYPE, nullptr))
    {
        // setlocale returns null for a locale the system lacks and leaves the old one in force;
        // the tests ask ok() before converting.
        ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~CtypeLocale() { std::setlocale(LC_CTYPE, old_.c_str()); }
    bool ok() const { return ok_; }

private:
    std::string old_;
    bool ok_ = false;
};

// The buffer is filled with 0x7f, so the zero found at index n must come from the conversion. A
// failure has to leave an empty string at the start of the buffer and comes back as "<fail>".
std::string Mbs(const JtString& s, int size = 64)
{
    std::string buffer(size_t(size), '\x7f');
    int n = s.stringToMbs(buffer.data(), size);
    if (n < 0) {
        EXPECT_EQ(buffer[0], '\0');
        return "<fail>";
    }
    EXPECT_EQ(buffer[size_t(n)], '\0');
    return buffer.substr(0, size_t(n));
}

}  // namespace

TEST(JtString, LengthFieldCountsTheTerminator)
{
    EXPECT_EQ(JtString().length(), 1);
    EXPECT_EQ(JtString(u"abc").length(), 4);
    EXPECT_EQ(JtString("abc").length(), 4);
    EXPECT_EQ(JtString(u"abc", 2).length(), 3);
}

TEST(JtString, ConvertsToTheLocaleCodePageAndFailsOutsideIt)
{
    struct Case {
        const char* locale;
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {"C", u"plain", "plain"},
        {"C", u"caf\u00e9", "<fail>"},
        {"en_US.ISO-8859-1", u"caf\u00e9", "caf\xe9"},
        {"en_US.ISO-8859-1", u"\u2264", "<fail>"},                  // less-than-or-equal is not Latin-1
        {"en_US.ISO-8859-1", u"\u65e5\u672c", "<fail>"},            // Japanese in a Western locale
        {"ja_JP.SJIS", u"\u65e5\u672c", "\x93\xfa\x96\x7b"},
        {"ja_JP.EUC-JP", u"\u65e5", "\xc6\xfc"},
        {"ko_KR.EUC-KR", u"\u2264", "\xa1\xc2"},
        {"en_US.UTF-8", u"\U0001F600", "\xF0\x9F\x98\x80"},         // a surrogate pair is one character
        {"en_US.UTF-8", std::u16string(1, char16_t(0xD800)), "<fail>"},  // an unpaired surrogate is none
    };
    for (const Case& c : cases) {
        // The guard lives for one pass of the loop, so the previous locale is back before the next
        // case switches.
        CtypeLocale locale(c.locale);
        ASSERT_TRUE(locale.ok()) << c.locale << " is not installed (scripts/setup.sh)";
        EXPECT_EQ(Mbs(JtString(c.text.c_str())), c.expected) << c.locale;
    }
}

TEST(JtString, RefusesABufferTooSmall)
{
    CtypeLocale locale("ja_JP.SJIS");
    ASSERT_TRUE(locale.ok());
    JtString s(u"\u65e5\u672c");  // four bytes and the terminator
    EXPECT_EQ(Mbs(s, 5), "\x93\xfa\x96\x7b");
    // Four bytes would hold both characters but not the terminator; three would cut the second
    // character in half.
    EXPECT_EQ(Mbs(s, 4), "<fail>");
    EXPECT_EQ(Mbs(s, 3), "<fail>");
    char byte = 'x';
    EXPECT_EQ(s.stringToMbs(&byte, 0), -1);
    EXPECT_EQ(s.stringToMbs(nullptr, 8), -1);
}
