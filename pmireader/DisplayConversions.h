#pragma once

// Small conversions every display converter of the JT PMI reader shares: colour texts,
// line thickness, justification and text symbol codes.

#include "norix60/Model.h"
#include "tervex/Tvx.h"

namespace morvane {

// A toolkit colour text "0x00BBGGRR" as red, green, blue and alpha 1; false (and the
// colour untouched) for any other text.
bool ParseColour(const TvxString& text, double colour[4]);
// Thickness codes: 0 Normal, 1 Thick, 2 Thin, any other Unset.
norix60::eTextLineThicknessType GetLineThickness(int code);
// Justification codes: 0 Right, 1 Centre, 2 Left, 3 TopLeft ... 8 BottomCentre; any
// other Unset.
void GetTextJustification(int code, norix60::eTextJustificationType& target);
// Text symbol codes 0 (Centreline) to 63 (DatumTranslation); any other Unset.
norix60::eAnn3DTextSymbol GetTextSymbol(int code);

}  // namespace morvane
