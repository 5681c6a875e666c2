/*
 * Converts texts between the SDK and the JT toolkit and works out the locale rules for it. A
 * cached font id and a keep-signs flag are shared by the functions here. Computing the id also
 * sets the flag, so code that reads the flag depends on GetPmiLocaleFontId having run since the
 * last reset. On export to an old target, the signs are spelled out first and the result is then
 * tested against the code page. In the other direction a text is copied, with its control
 * characters blanked on request.
 */
#include "frame/TextConversions.h"

#include <cerrno>
#include <clocale>
#include <locale.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/MessageLog.h"
#include "jtcore/JtString.h"
#include "tervex/TvxEntityFactory.h"

namespace morvane {

using norix_api::String;

bool TargetIsPreV10 = true;

namespace {

int g_fontId = 0;
bool g_keepSigns = false;

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The code set of a locale name ("ja_JP.EUC-JP@x" gives "eucjp"): lower case,
// without '-' and '_', so that the spellings of one code page compare equal.
std::string CodeSet(const std::string& name)
{
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return "";
    std::string set;
    for (size_t i = dot + 1; i < name.size() && name[i] != '@'; ++i) {
        char c = name[i];
        if (c == '-' || c == '_') continue;
        set += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return set;
}

// The code set is compared before the territory, and the territory serves where the code set
// decides nothing. "ko_KR.UTF-8" has the code set "utf8" and gets 104 by its prefix, while
// "ja_JP.UTF-8" matches no row and gets -1. The Korean and simplified Chinese rows also raise the
// keep-signs flag.
int FontIdOfLocale(const std::string& name)
{
    std::string set = CodeSet(name);
    if (set == "932" || set == "sjis" || set == "shiftjis") return 101;
    if (set == "20932" || set == "eucjp") return 102;
    if (set == "950" || StartsWith(name, "zh_TW")) return 103;
    if (set == "949" || StartsWith(name, "ko_KR")) {
        g_keepSigns = true;
        return 104;
    }
    if (set == "936" || StartsWith(name, "zh_CN")) {
        g_keepSigns = true;
        return 105;
    }
    return -1;
}

// The character-type locale that setlocale(LC_CTYPE, "") would choose, found without
// switching the process's locale, which other threads of the host may be using:
// the first of LC_ALL, LC_CTYPE and LANG that is set, when such a locale exists.
std::string UserCTypeLocaleName()
{
    const char* name = "C";
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    // Creating a locale object tests the name without touching the process's locale; the object is
    // freed at once, as only the name is needed.
    locale_t probe = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    if (!probe) return "";
    freelocale(probe);
    return name;
}

int ComputeFontId()
{
    if (const char* env = std::getenv("PMI_LOCALE"); env && *env) {
        errno = 0;
        long value = std::strtol(env, nullptr, 10);
        // A text without a number gives 0, which is outside both accepted ranges, so the locale
        // decides instead. errno is cleared first because strtol sets it on a range error but does
        // not reset it.
        if (errno == 0 && (value == -1 || (value >= 101 && value <= 106))) return static_cast<int>(value);
    }
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (!current) return -1;
    std::string name(current);
    if (name == "C") name = UserCTypeLocaleName();
    return FontIdOfLocale(name);
}

}  // namespace

int GetPmiLocaleFontId()
{
    // 0 marks "not computed yet". ComputeFontId returns -1 or 101 to 106, so a result of -1 is
    // cached as well.
    if (g_fontId == 0) g_fontId = ComputeFontId();
    return g_fontId;
}

void ResetPmiLocaleFontId()
{
    g_fontId = 0;
    // The computation can only raise this flag, so it has to be lowered together with the id.
    g_keepSigns = false;
}

bool PmiLocaleKeepsSigns() { return g_keepSigns; }

namespace {

void ReplaceSigns(String& text)
{
    if (text.Units().find_first_of(u"\u2264\u2265") == std::u16string::npos) return;
    std::u16string out;
    out.reserve(text.Length() + 8);
    for (char16_t c : text.Units()) {
        if (c == u'\u2264') out += u"<=";
        else if (c == u'\u2265') out += u">=";
        else out += c;
    }
    text = String(std::move(out));
}

}  // namespace

bool ToNorixString(const TvxString& in, String& out, bool replaceControls)
{
    out = String();
    if (in.isEmpty()) return false;
    std::u16string copy = in.units();
    bool replaced = false;
    if (replaceControls) {
        for (char16_t& c : copy) {
            if (c < 32 && c != 9 && c != 10 && c != 13) {
                c = 32;
                replaced = true;
            }
        }
    }
    out = String(std::move(copy));
    return replaced;
}

bool ToTvxStringForExport(const String& text, TvxString& out, JTBase* reporter)
{
    out.setString(static_cast<const char16_t*>(nullptr));
    String work = text;
    if (!work.IsEmpty() && TargetIsPreV10) {
        // Called for its side effect: the flag tested next is set while the id is computed.
        GetPmiLocaleFontId();
        if (!g_keepSigns) ReplaceSigns(work);
        // The multibyte form is only the test that an old JT file can hold the text.
        JtString wide(work.Data(), static_cast<int>(work.Length()));
        // Four bytes for each UTF-16 unit and one for the terminator: 10 units get 41 bytes.
        std::vector<char> bytes(4 * work.Length() + 1);
        if (wide.stringToMbs(bytes.data(), static_cast<int>(bytes.size())) < 0) {
            if (reporter)
                reporter->Warning(7, "Export of PMI string with non-locale supported content detected and skipped "
                                     "due to pre v10 JT File format target.");
            return false;
        }
    }
    out.setString(work.Data(), static_cast<int>(work.Length()));
    return true;
}

const char16_t* PrepareExportText(String& text)
{
    if (TargetIsPreV10 && !g_keepSigns) ReplaceSigns(text);
    // The pointer leads into text itself, so it holds only until text is changed or destroyed.
    return text.Data();
}

}  // namespace morvane
