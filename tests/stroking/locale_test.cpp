// The PMI locale is worked out without switching the process's character-type
// locale, which other threads of the host may be using at the time. This program
// stands in for setlocale to count the switches; it links the system statically, so
// the system's calls come here.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "frame/TextConversions.h"

namespace {
int g_switches = 0;
}

extern "C" char* setlocale(int category, const char* locale)
{
    using Real = char* (*)(int, const char*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "setlocale"));
    if (locale) ++g_switches;
    return real(category, locale);
}

namespace {

class Variable {
public:
    Variable(const char* name, const char* value) : name_(name)
    {
        if (const char* v = std::getenv(name)) saved_ = v;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~Variable()
    {
        if (saved_) setenv(name_, saved_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(PmiLocale, TheUsersDefaultIsReadWithoutSwitching)
{
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    struct Case {
        const char* all;
        const char* ctype;
        const char* lang;
        int fontId;
    };
    const Case cases[] = {
        {nullptr, "ko_KR.UTF-8", nullptr, 104},
        {nullptr, nullptr, "zh_TW.BIG5", 103},
        {"ja_JP.SJIS", "ko_KR.UTF-8", nullptr, 101},  // LC_ALL comes first
        {"", "ja_JP.EUC-JP", "ko_KR.UTF-8", 102},     // an empty variable counts as unset
        {nullptr, "xx_YY.SJIS", nullptr, -1},         // a locale this machine lacks
        {nullptr, nullptr, nullptr, -1},
    };
    Variable pmi("PMI_LOCALE", nullptr);
    for (const Case& c : cases) {
        Variable all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang);
        morvane::ResetPmiLocaleFontId();
        g_switches = 0;
        EXPECT_EQ(morvane::GetPmiLocaleFontId(), c.fontId) << (c.ctype ? c.ctype : "-");
        EXPECT_EQ(g_switches, 0);
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    }
    morvane::ResetPmiLocaleFontId();
}

}  // namespace
