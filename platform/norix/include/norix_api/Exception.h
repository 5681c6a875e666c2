#pragma once

#include <exception>
#include <string>

#include "norix_api/Export.h"
#include "norix_api/String.h"

namespace norix_api {

// The SDK's exception: an integer code and a text.
class NORIX_API Exception : public std::exception {
public:
    Exception(int code, const String& message);
    ~Exception() override;
    int GetCode() const { return code_; }
    const String& GetMessage() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    int code_;
    String message_;
    std::string utf8_;
};

}  // namespace norix_api
