/*
 * Converts text between UTF-8 and UTF-16 and holds it in two forms. TvxString keeps plain 16-bit
 * units, and TvxCompactText packs such units into its own bytes or into one heap block, with one
 * byte per unit when every high byte is 0. Assigning picks the form, and the readers recover it
 * from the flags in bytes_[0] and from the length in bytes_[1] or the block's head, so these must
 * agree. The old content is dropped before a new form is written, because dropping frees the block
 * those bytes point to.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "Text.h"
#include "jtcore/JtString.h"
#include "tervex/Tvx.h"

std::u16string TvxUtf8To16(std::string_view utf8)
{
    // The JT core library reads UTF-8 the same way.
    return JtString(std::string(utf8).c_str()).units();
}

std::string TvxUtf16To8(std::u16string_view units)
{
    std::string out;
    // Only a starting size: a unit can need up to three bytes, and the string grows as required.
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
            // below as F0 9F 98 80. The extra step of i skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            // A surrogate without its partner has no UTF-8 form, so U+FFFD takes its place.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TvxString::TvxString(const char* text) { setString(text); }

TvxString::TvxString(const char16_t* units) { setString(units); }

TvxString::TvxString(const char16_t* units, int length) { setString(units, length); }

void TvxString::setString(const char16_t* units)
{
    if (units)
        units_ = units;
    else
        units_.clear();
}

void TvxString::setString(const char16_t* units, int length)
{
    // A null pointer or a length of 0 or less empties the text, and the cast-free range never runs
    // backwards.
    if (units && length > 0)
        units_.assign(units, units + length);
    else
        units_.clear();
}

void TvxString::setString(const char* text)
{
    if (text)
        units_ = TvxUtf8To16(text);
    else
        units_.clear();
}

char* TvxString::getString() const
{
    char* text = nullptr;
    getString(text);
    return text;
}

// The buffer comes from tvx_detail::Allocate and passes to the caller. The result counts bytes
// without the closing zero; an empty text gives a null pointer and 0.
int TvxString::getString(char*& text) const
{
    text = nullptr;
    if (units_.empty()) return 0;
    std::string utf8 = TvxUtf16To8(units_);
    text = static_cast<char*>(tvx_detail::Allocate(utf8.size() + 1));
    if (!text) return 0;
    std::memcpy(text, utf8.c_str(), utf8.size() + 1);
    return static_cast<int>(utf8.size());
}

int TvxString::getString(char16_t*& units) const
{
    units = nullptr;
    if (units_.empty()) return 0;
    // Sized in bytes with room for the closing zero unit, while the result counts units.
    units = static_cast<char16_t*>(tvx_detail::Allocate((units_.size() + 1) * sizeof(char16_t)));
    if (!units) return 0;
    std::memcpy(units, units_.c_str(), (units_.size() + 1) * sizeof(char16_t));
    return static_cast<int>(units_.size());
}

std::string TvxString::toUtf8() const { return TvxUtf16To8(units_); }

void TvxCompactText::assign(const void* data, size_t n)
{
    const auto* from = static_cast<const unsigned char*>(data);
    bool narrow = true;
    for (size_t i = 0; i < n && narrow; ++i) narrow = from[2 * i + 1] == 0;  // little-endian units
    // Narrow text needs n bytes and wide text 2n, hence half the room. An empty text counts as
    // narrow and fits here, so no block is made for it.
    const bool here = narrow ? n <= kRoom : n <= kRoom / 2;
    // The head, then the units: one allocation for the whole text, made before the old
    // text goes, so that a failed one leaves the old text as it was.
    auto* made = here ? nullptr : static_cast<unsigned char*>(::operator new(sizeof(uint32_t) + (narrow ? n : n * 2)));
    drop();
    if (n == 0) return;
    unsigned char* to = nullptr;
    if (here) {
        bytes_[0] = static_cast<unsigned char>(bytes_[0] | kHere | (narrow ? kNarrow : 0));
        bytes_[1] = static_cast<unsigned char>(n);
        to = bytes_ + 2;
    } else {
        // The low bit says narrow and the rest is the length: 40 narrow units give 81, read back
        // as 81 >> 1 = 40 and 81 & 1 = 1.
        const uint32_t head = static_cast<uint32_t>(n) << 1 | uint32_t(narrow);
        std::memcpy(made, &head, sizeof head);
        // The pointer is copied bytewise because bytes_ is a plain byte array; block reads it from
        // the same offset 8.
        std::memcpy(bytes_ + 8, &made, sizeof made);
        to = made + sizeof head;
    }
    // The source is read after the drop, so data must not point into this text's own storage.
    if (narrow)
        for (size_t i = 0; i < n; ++i) to[i] = from[2 * i];
    else
        std::memcpy(to, data, n * 2);
}

void TvxCompactText::assign(const TvxCompactText& other)
{
    if (this == &other) return;
    if (other.bytes_[0] & kHere) {
        drop();
        // Takes over just the two form flags. The other bits of bytes_[0] belong to this object
        // and survive an assignment.
        const auto flags = static_cast<unsigned char>(bytes_[0] | (other.bytes_[0] & (kHere | kNarrow)));
        std::memcpy(bytes_ + 1, other.bytes_ + 1, sizeof bytes_ - 1);
        bytes_[0] = flags;
        return;
    }
    const unsigned char* from = other.block();
    if (!from) {
        drop();
        return;
    }
    // The head and the units, as they are.
    const Units u = other.units();
    const size_t size = sizeof(uint32_t) + (u.narrow ? u.n : u.n * 2);
    auto* made = static_cast<unsigned char*>(::operator new(size));
    std::memcpy(made, from, size);
    drop();
    std::memcpy(bytes_ + 8, &made, sizeof made);
}

// Null both for a text kept in place and for an empty one, so callers test kHere first when they
// must tell these apart.
unsigned char* TvxCompactText::block() const
{
    if (bytes_[0] & kHere) return nullptr;
    unsigned char* b = nullptr;
    std::memcpy(&b, bytes_ + 8, sizeof b);
    return b;
}

TvxCompactText::Units TvxCompactText::units() const
{
    if (bytes_[0] & kHere) return {bytes_ + 2, bytes_[1], (bytes_[0] & kNarrow) != 0};
    const unsigned char* b = block();
    // The state that drop leaves behind: no flag and no block, read as an empty text.
    if (!b) return {nullptr, 0, true};
    uint32_t head = 0;
    std::memcpy(&head, b, sizeof head);
    return {b + sizeof head, head >> 1, (head & 1) != 0};
}

// The caller provides room for size() units; no closing zero is written.
void TvxCompactText::widen(char16_t* out) const
{
    const Units u = units();
    if (u.narrow)
        for (size_t i = 0; i < u.n; ++i) out[i] = u.at[i];
    else if (u.n)
        std::memcpy(out, u.at, u.n * 2);
}

std::u16string TvxCompactText::wide() const
{
    std::u16string text(size(), u'\0');
    widen(text.data());
    return text;
}

void TvxCompactText::copyTo(TvxString& text) const
{
    const size_t n = size();
    char16_t near[64];
    if (n > std::size(near)) {
        text = TvxString(wide());
        return;
    }
    // Into the text's own buffer, as a copy of a text would go.
    widen(near);
    text.setString(near, static_cast<int>(n));
}

void TvxCompactText::put(TvxOut& out) const
{
    const Units u = units();
    // The output has the unit count and then two bytes per unit in either form, so narrow storage
    // does not show in the written data.
    out.putU32(static_cast<uint32_t>(u.n));
    if (!u.narrow) {
        out.putBytes(u.at, u.n * 2);
        return;
    }
    // Widened straight into the output (little-endian units).
    unsigned char* to = out.extend(u.n * 2);
    if (!to) return;
    for (size_t i = 0; i < u.n; ++i) {
        to[2 * i] = u.at[i];
        to[2 * i + 1] = 0;
    }
}

void TvxCompactText::drop()
{
    if (unsigned char* b = block()) ::operator delete(b);
    // The block is found before the flags change, since block depends on kHere. Clearing the bytes
    // also nulls the pointer, so a second drop frees nothing.
    const auto kept = static_cast<unsigned char>(bytes_[0] & ~(kHere | kNarrow));
    std::memset(bytes_, 0, sizeof bytes_);
    bytes_[0] = kept;
}
