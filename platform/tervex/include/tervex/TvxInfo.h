#pragma once

// The toolkit's message streams: codes 1 errors, 16 warnings, 256 messages and 4096
// debug output. A stream is the host's output stream; none is set at first.

#include <ostream>

#include "tervex/TvxString.h"

class TVX_API TvxInfo {
public:
    static void setStream(int code, std::ostream* stream);
    static std::ostream* getStream(int code);
    // Filters the stream (nothing is posted to it) or, with 0, lets it through again.
    static void setFilter(int code, int filtered = 1);
    static int isFiltered(int code);
    // Writes the text to the stream of the code unless it is filtered or unset.
    static void post(int code, const TvxString& text);
    static void post(int code, const char* text);
};
