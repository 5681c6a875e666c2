/*
 * Implements a string of UTF-16 units that takes in and gives back UTF-8. Byte input passes
 * through AppendUtf8, which turns malformed bytes into U+FFFD, and output passes through
 * EncodeUtf8, which does the same for unpaired surrogates, so neither direction reports an error.
 * Both have a fast path for leading ASCII. Positions and lengths count units, not characters, so a
 * character beyond U+FFFF takes two. The editing methods return new strings and leave their own
 * object unchanged.
 */
#include "norix_api/String.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace norix_api {

namespace {

void AppendUtf8(std::u16string& out, std::string_view in)
{
    // ASCII, the common text, unit for byte; the decoding takes over at the first other byte.
    size_t i = 0;
    const size_t start = out.size();
    // Sized for the case that every byte is ASCII; the resize after the loop cuts it back to the
    // units really written, so that decoding can append.
    out.resize(start + in.size());
    for (; i < in.size() && static_cast<unsigned char>(in[i]) < 0x80; ++i) out[start + i] = static_cast<char16_t>(in[i]);
    out.resize(start + i);
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        char32_t cp;
        size_t extra;
        // The lead byte gives the number of continuation bytes, and each of those adds six bits.
        // E2 82 AC starts with cp 0x02, becomes 0x82, then 0x20AC.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out += u'\uFFFD'; ++i; continue; }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= in.size()) { ok = false; break; }
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are bad bytes too: an
        // overlong form would let a control or markup character pass as something else.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kLeast[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)) ok = false;
        // Only one byte is skipped, so decoding resumes at the very next one and a valid character
        // after a broken sequence is kept. The overlong pair C0 AF thus yields two U+FFFD.
        if (!ok) { out += u'\uFFFD'; ++i; continue; }
        i += extra + 1;
        if (cp >= 0x10000) {
            // A surrogate pair carries the 20 bits left after the subtraction, ten in each unit:
            // U+1F600 leaves 0xF600 and becomes D83D DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
}

// Covers ASCII and Latin-1 letters only, always one unit for one. 0xD7, the multiplication sign,
// sits among the capitals but has no lower case.
char16_t Lower(char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    return c;
}

char16_t Upper(char16_t c)
{
    // 0xF7 is the division sign. 0xDF and 0xFF stay as they are, since their capitals do not lie
    // 32 below.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 32);
    return c;
}

}  // namespace

String::String(const char* utf8)
{
    if (utf8) AppendUtf8(units_, utf8);
}

String::String(std::string_view utf8) { AppendUtf8(units_, utf8); }

String::String(const char16_t* units)
{
    if (units) units_ = units;
}

String::String(const char16_t* units, size_t length)
{
    if (units) units_.assign(units, length);
}

String String::FromLatin1(std::string_view bytes)
{
    String s;
    s.units_.reserve(bytes.size());
    // The cast through unsigned char prevents sign extension where char is signed: byte E9 must
    // become U+00E9, not U+FFE9.
    for (char c : bytes) s.units_ += static_cast<char16_t>(static_cast<unsigned char>(c));
    return s;
}

// The formatted bytes are decoded as UTF-8. An empty result and a formatting error both give an
// empty string.
String String::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so it works on a copy and leaves args for the real
    // write.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string buffer;
    if (n > 0) {
        // vsnprintf also writes a terminating zero, which needs the extra byte and is cut off
        // afterwards. For 42, n is 2 and the buffer goes from 3 bytes to 2.
        buffer.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        buffer.resize(static_cast<size_t>(n));
    }
    va_end(args);
    return String(std::string_view(buffer));
}

String String::FromInt(long long value) { return Format("%lld", value); }

namespace {

// Units from i on into out, which has room for three bytes a unit; the end of what it wrote.
char* EncodeUtf8(const std::u16string& units, size_t i, char* out)
{
    for (; i < units.size(); ++i) {
        char32_t cp = units[i];
        // Both halves must be present to form a pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The extra step of i then skips the second half.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A half without its partner, such as SubString can leave by cutting through a pair,
            // has no valid UTF-8 form.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {  // from a pair of units
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace

std::string String::ToUtf8() const
{
    // ASCII, the common text, byte for unit; the encoding takes over at the first other unit.
    std::string out(units_.size(), '\0');
    size_t i = 0;
    for (; i < units_.size() && units_[i] < 0x80; ++i) out[i] = static_cast<char>(units_[i]);
    if (i == units_.size()) return out;
    // Three bytes a unit is the worst case, as a pair makes four bytes from two units. The resize
    // keeps the ASCII already written, and the next one trims the rest.
    out.resize(3 * units_.size());
    out.resize(static_cast<size_t>(EncodeUtf8(units_, i, out.data() + i) - out.data()));
    return out;
}

// The caller's buffer needs three bytes for each unit unless the text is known to be ASCII. The
// return value is the number of bytes written; no terminating zero is added.
size_t String::ToUtf8(char* out) const
{
    // ASCII eight units a step, then unit by unit; the encoding takes over at the first other
    // unit. Read through locals: out might otherwise be taken to alias the units.
    const char16_t* units = units_.data();
    const size_t n = units_.size();
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xff80));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        // A lane compares equal to zero only when its unit is below 0x80, and each lane gives two
        // mask bits, so 0xffff means that all eight are ASCII. On a break nothing of this block is
        // stored, and the loop below takes it up again from i.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) != 0xffff) break;
        // Packing saturates, which cannot alter values below 0x80. Only the low eight bytes are
        // stored, so the write stays within the first n bytes of out.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < n && units[i] < 0x80; ++i) out[i] = static_cast<char>(units[i]);
    if (i == n) return i;
    return static_cast<size_t>(EncodeUtf8(units_, i, out + i) - out);
}

long String::Find(const String& text, size_t from) const
{
    // A start beyond the end finds nothing and gives -1; an empty text is found at from itself
    // while from is not past the end.
    size_t p = units_.find(text.units_, from);
    return p == std::u16string::npos ? -1 : static_cast<long>(p);
}

long String::FindLast(const String& text) const
{
    size_t p = units_.rfind(text.units_);
    return p == std::u16string::npos ? -1 : static_cast<long>(p);
}

bool String::StartsWith(const String& text) const { return units_.starts_with(text.units_); }
bool String::EndsWith(const String& text) const { return units_.ends_with(text.units_); }

String String::SubString(size_t pos, size_t length) const
{
    // substr throws when pos is beyond the end, so that case returns an empty string here. A
    // length reaching past the end is clipped by substr.
    if (pos >= units_.size()) return String();
    return String(units_.substr(pos, length));
}

String String::LowerCase() const
{
    String s(*this);
    for (char16_t& c : s.units_) c = Lower(c);
    return s;
}

String String::UpperCase() const
{
    String s(*this);
    for (char16_t& c : s.units_) c = Upper(c);
    return s;
}

// Empty pieces are kept: a,,b split at the comma gives a, an empty string and b, and a trailing
// separator adds an empty last item. An empty string gives no items at all.
Array<String> String::Split(const String& separator) const
{
    Array<String> items;
    if (units_.empty()) return items;
    // An empty separator would be found at start every time without moving it on, and the loop
    // would never end.
    if (separator.IsEmpty()) {
        items.Append(*this);
        return items;
    }
    size_t start = 0;
    for (;;) {
        size_t p = units_.find(separator.units_, start);
        if (p == std::u16string::npos) {
            items.Append(String(units_.substr(start)));
            break;
        }
        items.Append(String(units_.substr(start, p - start)));
        start = p + separator.Length();
    }
    return items;
}

String String::Replace(const String& from, const String& to) const
{
    // An empty search text would match without advancing, so the string is returned as it is.
    if (from.IsEmpty()) return *this;
    std::u16string out;
    size_t start = 0;
    for (;;) {
        size_t p = units_.find(from.units_, start);
        if (p == std::u16string::npos) break;
        out.append(units_, start, p - start);
        out += to.units_;
        // The search goes on behind the match in the source, so inserted text is never searched
        // again: replacing aa by a in aaa gives aa.
        start = p + from.Length();
    }
    out.append(units_, start, std::u16string::npos);
    return String(std::move(out));
}

String String::Trim() const
{
    auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    size_t b = 0, e = units_.size();
    while (b < e && blank(units_[b])) ++b;
    while (e > b && blank(units_[e - 1])) --e;
    // For an all-blank string b reaches the end, and SubString returns an empty string.
    return SubString(b, e - b);
}

}  // namespace norix_api
