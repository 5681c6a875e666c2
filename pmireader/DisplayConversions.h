#pragma once

// Small conversions every display converter of the JT PMI reader shares: colour texts,
// line thickness, justification and text symbol codes.

#include "norix60/Model.h"
#include "reader/JTReader.h"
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
// Stub direction codes: 0 Left, 1 Right, 2 Inferred, any other Unset.
norix60::eAnn3DDimensionStubDirection GetStubDirection(unsigned code);
// Draws the arrowhead of each leader of a display read from JT at its tip, once its
// curves are in place; a feature control frame's display is left to its own stroking.
void StrokeReadLeaders(norix60::Ann3DDisplay* display);
// Text symbol codes 0 (Centreline) to 63 (DatumTranslation); any other Unset.
norix60::eAnn3DTextSymbol GetTextSymbol(int code);

// The shared line width of an owner's text line width (getTextLineWidth) or width
// (getWidth): its pixels (measurement type 1), metres (type 0) and name, each read
// when the owner has it; null when none of them says anything.
template <class Owner>
norix60::LineWidth* TextLineWidthOf(JTReader& reader, const Owner* owner)
{
    double pixels = -1, metres = -1;
    TvxString name;
    owner->getTextLineWidth(1, pixels);
    owner->getTextLineWidth(0, metres);
    owner->getTextLineWidth(name);
    return reader.ConvertLineWidth(pixels, metres, name);
}
template <class Owner>
norix60::LineWidth* WidthOf(JTReader& reader, const Owner* owner)
{
    double pixels = -1, metres = -1;
    TvxString name;
    owner->getWidth(1, pixels);
    owner->getWidth(0, metres);
    owner->getWidth(name);
    return reader.ConvertLineWidth(pixels, metres, name);
}

}  // namespace morvane
