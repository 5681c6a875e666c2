// The symbol characters of plain text (tolerance signs, circled capitals, the euro
// sign, ...) are not drawn yet: each goes on to the stroke fonts.

#include "stroking/Glyphs.h"

namespace morvane {

int StrokeSymbolCharacter(const TextMetrics*, char16_t, float*, float, float, norix_api::Array<int>*,
                          norix_api::Array<float>*, float, float, float, float)
{
    return 0;
}

}  // namespace morvane
