#pragma once

// The toolkit's text: UTF-16 code units. Texts built from char data are read as UTF-8.

#include <string>

#define TVX_API __attribute__((visibility("default")))

class TVX_API TvxString {
public:
    TvxString() = default;
    TvxString(const char* text);  // NOLINT(google-explicit-constructor): built from literals everywhere
    TvxString(const char16_t* units);
    TvxString(const char16_t* units, int length);
    explicit TvxString(std::u16string units) : units_(std::move(units)) {}

    // Zero-terminated UTF-16; null clears.
    void setString(const char16_t* units);
    void setString(const char16_t* units, int length);
    // UTF-8; null clears.
    void setString(const char* text);

    // Copies handed out by the toolkit: null when the text is empty, otherwise
    // zero-terminated and released with TvxEntityFactory::deleteMemory.
    char* getString() const;
    int getString(char*& text) const;       // returns the byte count
    int getString(char16_t*& units) const;  // returns the code-unit count

    int length() const { return static_cast<int>(units_.size()); }
    bool isEmpty() const { return units_.empty(); }

    bool operator==(const TvxString& other) const { return units_ == other.units_; }
    bool operator==(const char* text) const { return *this == TvxString(text); }
    bool operator<(const TvxString& other) const { return units_ < other.units_; }

    const std::u16string& units() const { return units_; }
    std::string toUtf8() const;

private:
    std::u16string units_;
};
