#pragma once

// UTF-8 and UTF-16 conversions inside the toolkit.

#include <string>
#include <string_view>

std::u16string TvxUtf8To16(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string TvxUtf16To8(std::u16string_view units);
