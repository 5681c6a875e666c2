#pragma once

#include "norix_api/Export.h"
#include "norix_api/String.h"

namespace norix_api {

// The texts of one enumeration of the model: value i has text texts[i].
struct NORIX_API EnumInfo {
    const char* name;
    const char* const* texts;
    int count;
    // The value of a text (exact match), or -1.
    int ValueOf(const char* text, std::size_t length) const;
};

// Base of the model's enumerations: a value with its text.
class NORIX_API EnumBase {
public:
    explicit EnumBase(const EnumInfo& info, int value) : info_(&info), value_(value) {}
    // The text of the value; "unset" for a value outside the enumeration.
    String ToString() const;
    int GetValue() const { return value_; }

protected:
    // The value of a text; unknown texts give the first value (Unset where there is one).
    static int FromText(const EnumInfo& info, const String& text);
    const EnumInfo* info_;
    int value_;
};

}  // namespace norix_api
