/*
 * Converts text between the UTF-16 units a JtString holds and byte strings. The constructors take
 * UTF-16 units or UTF-8 bytes, the latter through FromUtf8, and leave the string empty for null
 * input. stringToMbs goes the other way, into the multibyte encoding of the current C locale, so
 * its result depends on the locale set at the time of the call.
 */
#include "jtcore/JtString.h"

#include <climits>
#include <cstring>
#include <cwchar>

#include "jtcore/JtException.h"

namespace {

std::u16string FromUtf8(const char* text)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        char32_t c = *p;
        // The lead byte's high bits give the number of continuation bytes: 0xE2 >> 4 is 14, so two
        // follow. A stray continuation byte such as 0x80 matches no case and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out += u'\uFFFD';
            ++p;
            continue;
        }
        c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The terminating zero fails this test too, so a sequence cut short never reads past
            // the end. p stays on the offending byte, which the outer loop then reads as a new
            // lead.
            if ((*p >> 6) != 2) {
                ok = false;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
        }
        if (!ok) {
            out += u'\uFFFD';
            continue;
        }
        // Needs a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDC00 + 0x200
        // = 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace

JtString::JtString(const char16_t* units)
{
    if (units) units_ = units;
}

JtString::JtString(const char16_t* units, int count)
{
    if (units && count > 0) units_.assign(units, units + count);
}

JtString::JtString(const char* text)
{
    if (text) units_ = FromUtf8(text);
}

int JtString::stringToMbs(char* buffer, int size) const
{
    if (!buffer || size <= 0) return -1;
    buffer[0] = '\0';
    std::mbstate_t state{};
    char one[MB_LEN_MAX];
    size_t used = 0;
    for (size_t i = 0; i < units_.size(); ++i) {
        char32_t c = units_[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 && units_[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units_[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            buffer[0] = '\0';
            return -1;  // an unpaired surrogate names no character
        }
        // The C library's conversion fails (EILSEQ) for characters outside the code page.
        size_t n = std::wcrtomb(one, static_cast<wchar_t>(c), &state);
        // The extra 1 keeps room for the terminator. Failure empties the buffer, so a caller never
        // sees half a text.
        if (n == static_cast<size_t>(-1) || used + n + 1 > static_cast<size_t>(size)) {
            buffer[0] = '\0';
            return -1;
        }
        std::memcpy(buffer + used, one, n);
        used += n;
    }
    // Shift-state encodings end in the initial state.
    size_t n = std::wcrtomb(one, L'\0', &state);
    if (n == static_cast<size_t>(-1) || used + n > static_cast<size_t>(size)) {
        buffer[0] = '\0';
        return -1;
    }
    std::memcpy(buffer + used, one, n);
    // n counts the terminating zero as well, which the returned length leaves out.
    return static_cast<int>(used + n - 1);
}

Jt::StdException::~StdException() = default;
