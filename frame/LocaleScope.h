#pragma once

#include <clocale>
#include <cstring>

namespace morvane {

// The character-type locale of the user for the length of a read or write: switched
// only when it is exactly "C", and set back to "C" on every way out.
class UserCTypeLocaleScope {
public:
    UserCTypeLocaleScope()
    {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        if (current && std::strcmp(current, "C") == 0) {
            std::setlocale(LC_CTYPE, "");
            switched_ = true;
        }
    }
    ~UserCTypeLocaleScope()
    {
        if (switched_) std::setlocale(LC_CTYPE, "C");
    }
    UserCTypeLocaleScope(const UserCTypeLocaleScope&) = delete;
    UserCTypeLocaleScope& operator=(const UserCTypeLocaleScope&) = delete;

private:
    bool switched_ = false;
};

}  // namespace morvane
