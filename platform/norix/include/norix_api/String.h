#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

#include "norix_api/Array.h"
#include "norix_api/Export.h"

namespace norix_api {

// The SDK's text: UTF-16 code units. Texts built from char data are read as UTF-8.
class NORIX_API String {
public:
    static constexpr size_t npos = std::u16string::npos;

    String() = default;
    String(const char* utf8);  // NOLINT(google-explicit-constructor): texts are built from literals everywhere
    String(std::string_view utf8);
    String(const std::string& utf8) : String(std::string_view(utf8)) {}
    String(const char16_t* units);
    String(const char16_t* units, size_t length);
    String(std::u16string units) : units_(std::move(units)) {}

    static String FromUtf8(std::string_view utf8) { return String(utf8); }
    // Bytes 0-255 taken as the code units of the same value.
    static String FromLatin1(std::string_view bytes);
    // printf-style formatting; arguments that are texts must be passed as UTF-8 char strings.
    static String Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static String FromInt(long long value);

    const char16_t* Data() const { return units_.c_str(); }
    size_t Length() const { return units_.size(); }
    bool IsEmpty() const { return units_.empty(); }
    char16_t operator[](size_t i) const { return units_[i]; }
    const std::u16string& Units() const { return units_; }
    std::u16string& Units() { return units_; }

    // UTF-8 form (unpaired surrogates become U+FFFD).
    std::string ToUtf8() const;
    // The same into out, which has room for three bytes a unit; the number of bytes written.
    size_t ToUtf8(char* out) const;

    bool operator==(const String& other) const = default;
    // The SDK's order: code unit by code unit.
    std::strong_ordering operator<=>(const String& other) const { return units_ <=> other.units_; }

    String operator+(const String& other) const { return String(units_ + other.units_); }
    String& operator+=(const String& other) { units_ += other.units_; return *this; }
    String& operator+=(char16_t unit) { units_ += unit; return *this; }

    // Position of the first occurrence at or after from, -1 when there is none.
    long Find(const String& text, size_t from = 0) const;
    long FindLast(const String& text) const;
    bool StartsWith(const String& text) const;
    bool EndsWith(const String& text) const;
    String SubString(size_t pos, size_t length = npos) const;
    // Letter case of the Basic Latin and Latin-1 letters.
    String LowerCase() const;
    String UpperCase() const;
    // Texts between separators, in order, empty ones included; an empty text gives no items.
    Array<String> Split(const String& separator) const;
    String Replace(const String& from, const String& to) const;
    String Trim() const;

private:
    std::u16string units_;
};

}  // namespace norix_api

template <>
struct std::hash<norix_api::String> {
    size_t operator()(const norix_api::String& s) const noexcept { return std::hash<std::u16string>()(s.Units()); }
};
