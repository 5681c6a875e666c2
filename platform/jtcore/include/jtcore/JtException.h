#pragma once

// The JT core library's exception, thrown by queries on data that is not there.

#include <stdexcept>
#include <string>

#include "jtcore/JtString.h"

namespace Jt {

class JT_API StdException : public std::runtime_error {
public:
    enum { kNullMesh = 1, kBadIndex = 2, kBadMatrix = 3, kFile = 4, kScratch = 5 };
    StdException(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    ~StdException() override;
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace Jt
