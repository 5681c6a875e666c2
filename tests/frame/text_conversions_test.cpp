// Text conversions for export and the PMI locale, under the character-type
// locales that scripts/setup.sh installs.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "frame/MessageLog.h"
#include "frame/TextConversions.h"
#include "tervex/testing.h"

using morvane::GetPmiLocaleFontId;
using morvane::PrepareExportText;
using morvane::ResetPmiLocaleFontId;
using norix_api::String;

namespace {

// Sets the character-type locale, an environment variable and the pre-version-10
// flag for one test and puts all back at its end.
class TextEnvironment : public testing::Test {
protected:
    // The saved locale name is a copy, because the next setlocale call may overwrite the buffer.
    // The variable is removed and the cached font id dropped so that neither the machine's
    // environment nor an earlier test decides the outcome.
    void SetUp() override
    {
        savedLocale_ = std::setlocale(LC_CTYPE, nullptr);
        savedPreV10_ = morvane::TargetIsPreV10;
        if (const char* v = std::getenv("PMI_LOCALE")) savedPmiLocale_ = v;
        unsetenv("PMI_LOCALE");
        ResetPmiLocaleFontId();
    }
    // The reset is needed here too: the font id is cached for the process and would otherwise
    // carry this test's locale into the next one.
    void TearDown() override
    {
        std::setlocale(LC_CTYPE, savedLocale_.c_str());
        morvane::TargetIsPreV10 = savedPreV10_;
        if (savedPmiLocale_) setenv("PMI_LOCALE", savedPmiLocale_->c_str(), 1);
        else unsetenv("PMI_LOCALE");
        ResetPmiLocaleFontId();
    }
    // False when the locale is not installed on this machine.
    static bool UseLocale(const char* name) { return std::setlocale(LC_CTYPE, name) != nullptr; }

private:
    std::string savedLocale_;
    bool savedPreV10_ = true;
    // Empty optional means the variable was not set, which TearDown must tell apart from one set
    // to an empty text.
    std::optional<std::string> savedPmiLocale_;
};

const std::u16string kSigns = u"a \u2264 b \u2265 c";

}  // namespace

using PmiLocale = TextEnvironment;
using ExportText = TextEnvironment;

TEST_F(PmiLocale, FontIdFollowsTheCharacterTypeLocale)
{
    struct Case {
        const char* locale;
        int fontId;
        bool keepsSigns;
    };
    // Korean and mainland Chinese locales are recognised in UTF-8 as well, whereas Japanese gets a
    // font id only with its own encodings. The signs are kept for 104 and 105 alone.
    const Case cases[] = {
        {"en_US.ISO-8859-1", -1, false}, {"en_US.UTF-8", -1, false},   {"ja_JP.SJIS", 101, false},
        {"ja_JP.EUC-JP", 102, false},    {"ja_JP.eucJP", 102, false},  {"ja_JP.UTF-8", -1, false},
        {"zh_TW.BIG5", 103, false},      {"ko_KR.EUC-KR", 104, true},  {"ko_KR.UTF-8", 104, true},
        {"zh_CN.GB2312", 105, true},     {"zh_CN.UTF-8", 105, true},
    };
    for (const Case& c : cases) {
        if (!UseLocale(c.locale)) {
            // A missing locale fails the test instead of skipping it, and the remaining rows are
            // still checked.
            ADD_FAILURE() << "locale " << c.locale << " is not installed (scripts/setup.sh)";
            continue;
        }
        ResetPmiLocaleFontId();
        EXPECT_EQ(GetPmiLocaleFontId(), c.fontId) << c.locale;
        EXPECT_EQ(morvane::PmiLocaleKeepsSigns(), c.keepsSigns) << c.locale;
    }
}

TEST_F(PmiLocale, ComputedOnceUntilReset)
{
    ASSERT_TRUE(UseLocale("ja_JP.SJIS"));
    EXPECT_EQ(GetPmiLocaleFontId(), 101);
    ASSERT_TRUE(UseLocale("zh_TW.BIG5"));
    // The locale has changed, but the cached 101 is still returned; code that switches the locale
    // must reset the id to get 103.
    EXPECT_EQ(GetPmiLocaleFontId(), 101);
    ResetPmiLocaleFontId();
    EXPECT_EQ(GetPmiLocaleFontId(), 103);
}

TEST_F(PmiLocale, TheCLocaleDefersToTheUsersDefault)
{
    const char* savedCtype = std::getenv("LC_CTYPE");
    std::string saved = savedCtype ? savedCtype : "";
    const char* savedAll = std::getenv("LC_ALL");
    std::string all = savedAll ? savedAll : "";
    // LC_ALL takes precedence over LC_CTYPE in the environment, so it has to go for the Korean
    // setting to count.
    unsetenv("LC_ALL");
    setenv("LC_CTYPE", "ko_KR.UTF-8", 1);
    std::setlocale(LC_CTYPE, "C");
    EXPECT_EQ(GetPmiLocaleFontId(), 104);
    // Looking up the user's default must not leave the process in that locale.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    if (savedCtype) setenv("LC_CTYPE", saved.c_str(), 1);
    else unsetenv("LC_CTYPE");
    // No else branch is needed, since LC_ALL was already removed above.
    if (savedAll) setenv("LC_ALL", all.c_str(), 1);
}

TEST_F(PmiLocale, EnvironmentOverridesTheLocaleButNotTheSigns)
{
    ASSERT_TRUE(UseLocale("ko_KR.UTF-8"));
    struct Case {
        const char* value;
        int fontId;
        bool keepsSigns;
    };
    // "106" is accepted and "107" is not; a value that is refused, is no number or is empty falls
    // back to the locale's 104. With an accepted value the signs are not kept, even for "104",
    // because keeping them is decided from the locale and not from the id.
    const Case cases[] = {
        {"104", 104, false}, {"106", 106, false}, {"-1", -1, false},
        {"107", 104, true},  {"abc", 104, true},  {"", 104, true},
    };
    for (const Case& c : cases) {
        setenv("PMI_LOCALE", c.value, 1);
        ResetPmiLocaleFontId();
        EXPECT_EQ(GetPmiLocaleFontId(), c.fontId) << c.value;
        EXPECT_EQ(morvane::PmiLocaleKeepsSigns(), c.keepsSigns) << c.value;
    }
}

TEST_F(ExportText, SignsAreSpelledOutForOldTargetsOutsideKoreanAndChinese)
{
    struct Case {
        const char* locale;
        bool preV10;
        bool replaced;
    };
    // The signs are replaced only if the target is old and the locale does not keep them, so the
    // last row keeps them just because its target is new.
    const Case cases[] = {
        {"en_US.ISO-8859-1", true, true}, {"ja_JP.SJIS", true, true},   {"ko_KR.EUC-KR", true, false},
        {"zh_CN.GB2312", true, false},    {"en_US.UTF-8", false, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(UseLocale(c.locale)) << c.locale;
        ResetPmiLocaleFontId();
        // This call computes the state that PrepareExportText reads. Without it the Korean and
        // Chinese rows would have their signs replaced.
        GetPmiLocaleFontId();
        morvane::TargetIsPreV10 = c.preV10;
        String text(kSigns);
        // The text is changed in place and its characters are also returned, so both must show the
        // same content.
        const char16_t* data = PrepareExportText(text);
        std::u16string expected = c.replaced ? u"a <= b >= c" : kSigns;
        EXPECT_EQ(text.Units(), expected) << c.locale;
        EXPECT_EQ(std::u16string(data), expected) << c.locale;
    }
}

TEST_F(ExportText, PreparationDoesNotComputeTheLocaleItself)
{
    ASSERT_TRUE(UseLocale("ko_KR.UTF-8"));
    morvane::TargetIsPreV10 = true;
    String text(kSigns);
    // A caller that wants the signs kept has to call GetPmiLocaleFontId beforehand.
    PrepareExportText(text);  // no computation since the reset: signs are replaced
    EXPECT_EQ(text.Units(), u"a <= b >= c");
}

// ---- Between toolkit and SDK texts ----

TEST(ToNorixString, CopiesAndOptionallyBlanksControls)
{
    struct Case {
        std::u16string in;
        bool replace;
        std::u16string out;
        bool result;
    };
    // Control characters below the blank become blanks, except tab, line feed and carriage return.
    // The result tells whether something was replaced, not whether the copy succeeded: with
    // replacing off it is false although the text was copied.
    const Case cases[] = {
        {u"\u0001a\tb\nc\rd\u001f", true, u" a\tb\nc\rd ", true},
        {u"\u0001a\tb", false, u"\u0001a\tb", false},
        {u"tab\tonly", true, u"tab\tonly", false},
        {u"\u65e5\u672c", true, u"\u65e5\u672c", false},
        {u"", true, u"", false},
    };
    long before = tervex::testing::LiveToolkitMemory();
    for (const Case& c : cases) {
        // The old content must vanish in every row, also when the input is empty.
        String out("stale");
        EXPECT_EQ(morvane::ToNorixString(TvxString(c.in), out, c.replace), c.result);
        EXPECT_EQ(out.Units(), c.out);
    }
    EXPECT_EQ(tervex::testing::LiveToolkitMemory(), before);  // every toolkit buffer went back
}

namespace {

// A reporter whose log collects what it writes.
struct Reporter {
    // The order of these members matters: the log takes the address of the stream and the base
    // that of the log, so each must be constructed before its user and destroyed after it.
    std::ostringstream written;
    morvane::JTMessageLog log{&written};
    morvane::JTBase base{nullptr, &log};
};

const char* kSkipped =
    "Export of PMI string with non-locale supported content detected and skipped due to pre v10 JT File format "
    "target.\n";

}  // namespace

TEST_F(ExportText, OldTargetsTakeOnlyTextsOfTheLocalesCodePage)
{
    const std::u16string japanese = u"\u65e5\u672c \u2265 1";
    const std::u16string korean = u"\ud55c\uad6d \u2265 1";
    const std::u16string chinese = u"\u4e2d\u6587 \u2264 1";
    struct Case {
        const char* locale;
        bool preV10;
        std::u16string text;
        bool ok;
        std::u16string out;
    };
    const Case cases[] = {
        {"en_US.ISO-8859-1", true, u"caf\u00e9 \u2265 1", true, u"caf\u00e9 >= 1"},
        {"en_US.ISO-8859-1", true, japanese, false, u""},
        {"en_US.ISO-8859-1", false, japanese, true, japanese},
        {"en_US.UTF-8", true, japanese, true, u"\u65e5\u672c >= 1"},
        {"ja_JP.SJIS", true, japanese, true, u"\u65e5\u672c >= 1"},
        {"ja_JP.EUC-JP", true, japanese, true, u"\u65e5\u672c >= 1"},
        {"ja_JP.SJIS", true, korean, false, u""},
        {"ko_KR.EUC-KR", true, korean, true, korean},
        {"ko_KR.UTF-8", true, korean, true, korean},
        {"zh_CN.GB2312", true, chinese, true, chinese},
        {"zh_CN.GB2312", true, korean, false, u""},
        {"zh_CN.UTF-8", true, chinese, true, chinese},
        {"en_US.ISO-8859-1", true, u"", true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        ASSERT_TRUE(UseLocale(c.locale));
        ResetPmiLocaleFontId();
        morvane::TargetIsPreV10 = c.preV10;
        Reporter reporter;
        TvxString out("stale");
        // No GetPmiLocaleFontId call stands between the reset and this one, yet the Korean rows
        // keep their signs, so the conversion sees to the locale itself, unlike PrepareExportText.
        EXPECT_EQ(morvane::ToTvxStringForExport(String(c.text), out, &reporter.base), c.ok);
        EXPECT_EQ(out.units(), c.out);
        // Each row has a fresh reporter, so the comparison also proves that a refused text is
        // logged exactly once and an accepted one not at all.
        EXPECT_EQ(reporter.written.str(), c.ok ? "" : kSkipped);
    }
}

TEST_F(ExportText, ASkippedTextNeedsNoReporter)
{
    ASSERT_TRUE(UseLocale("en_US.ISO-8859-1"));
    morvane::TargetIsPreV10 = true;
    TvxString out("stale");
    // Without a reporter the message is dropped, but the refusal is still returned and the old
    // content still cleared.
    EXPECT_FALSE(morvane::ToTvxStringForExport(String(u"\u65e5"), out, nullptr));
    EXPECT_TRUE(out.isEmpty());
}
