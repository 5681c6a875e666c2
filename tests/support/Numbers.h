#pragma once

// Numbers as tests compare them: values within 1e-12 of zero as 0.

#include <cstdio>
#include <string>

namespace testsupport {

inline std::string Number(double v, const char* format = "%.9g")
{
    if (v > -1e-12 && v < 1e-12) v = 0;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

}  // namespace testsupport
