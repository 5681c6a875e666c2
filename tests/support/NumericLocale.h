#pragma once

// Switches the numeric locale for a test and back: numbers the system formats must not
// take the user's decimal comma.

#include <clocale>
#include <string>

namespace testsupport {

class NumericLocale {
public:
    explicit NumericLocale(const char* name)
    {
        saved_ = std::setlocale(LC_ALL, nullptr);
        ok_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    ~NumericLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    bool Ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_;
};

}  // namespace testsupport
