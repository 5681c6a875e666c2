#pragma once

// The JT core library's text: UTF-16 code units.

#include <string>

#define JT_API __attribute__((visibility("default")))

class JT_API JtString {
public:
    JtString() = default;
    // Zero-terminated UTF-16 (null gives the empty text).
    JtString(const char16_t* units);  // NOLINT(google-explicit-constructor)
    JtString(const char16_t* units, int count);
    // UTF-8.
    JtString(const char* text);  // NOLINT(google-explicit-constructor)

    // The length field counts the terminating zero: 1 for the empty text.
    int length() const { return static_cast<int>(units_.size()) + 1; }
    bool isEmpty() const { return units_.empty(); }
    const std::u16string& units() const { return units_; }

    // The text in the multibyte encoding of the C library's current LC_CTYPE locale,
    // zero-terminated, into buffer (size bytes). Returns the byte count without the
    // zero, or -1 when a character has no form in the locale's code page or the
    // buffer is too small (the buffer then holds the empty text).
    int stringToMbs(char* buffer, int size) const;

private:
    std::u16string units_;
};
