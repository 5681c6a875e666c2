#pragma once

// The toolkit's environment options: integers by id (0 to 63), process-wide.
// Defaults: option 17 is 1, every other option 0.

#include "tervex/TvxString.h"

class TVX_API TvxEnvironment {
public:
    // The option's value (0 for an id out of range).
    static int getOption(int id);
    // 1 when set; 0 for an id out of range.
    static int setOption(int id, int value);
    // 1 when the option is not 0.
    static int testOption(int id);
    // 1 when the option holds the value.
    static int testOption(int id, int value);
};
