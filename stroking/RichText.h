#pragma once

// Rich text: lists of annotation text items, each a run of text or a symbol given by
// name (of the symbol vocabulary, or the document's text symbol), drawn one after the
// other over several lines into a stroke list (see stroking/Glyphs.h), in cell units
// from the frame's own origin at glyph scale 1.
//
// An item's "underline" value decorates it: "under" (a line under a text run or a
// symbol), "over" (a line over a symbol), "middle" in any letter case (a line through
// a text run), "borderBegin" and "borderEnd" (a box from the one item to the other).
// The other values, and "unset", draw nothing.

#include "norix_api/Array.h"
#include "stroking/TextMetrics.h"

namespace norix60 {
class Ann3DTextItem;
}

namespace morvane {

// A block of lines set between two x (cell units): justification 1 centres each line,
// 2 sets it flush right, any other value flush left.
struct TextBlockBounds {
    float left = 0.0f;
    float right = 0.0f;
    int justification = 0;
};

// Draws the items from the pen, a line feed starting a new line lineSpacing lower.
// lineStarts chooses where lines begin: null, at the pen given; empty, the same, and
// the pen x at the end of every line is appended to it; holding one entry per line,
// line k begins at entry k. On return *penX is the pen after the last item,
// *lineCount the number of lines (0 when no item holds text: symbols alone count
// none), *maxPenX the greatest of 0 and the pen at each line's end. Always 1.
int StrokeRichText(const TextMetrics* metrics, norix_api::Array<float>* lineStarts,
                   const norix_api::Array<norix60::Ann3DTextItem*>* items, float* penX, float cellHeight,
                   float cellWidth, int* lineCount, float* maxPenX, norix_api::Array<int>* breaks,
                   norix_api::Array<float>* points, float penY);

// StrokeRichText with the line starts given last.
int StrokeTextLine(const TextMetrics* metrics, const norix_api::Array<norix60::Ann3DTextItem*>* items, float* penX,
                   float cellHeight, float cellWidth, int* lineCount, float* maxPenX, norix_api::Array<int>* breaks,
                   norix_api::Array<float>* points, float penY, norix_api::Array<float>* lineStarts);

// Draws the items with each line justified between bounds->left and bounds->right,
// which widen to hold every line drawn; *maxPenX becomes the block's width. Always 1.
int StrokeTextBlock(const TextMetrics* metrics, TextBlockBounds* bounds,
                    const norix_api::Array<norix60::Ann3DTextItem*>* items, float* penX, float cellHeight,
                    float cellWidth, int* lineCount, float* maxPenX, norix_api::Array<int>* breaks,
                    norix_api::Array<float>* points, float penY);

}  // namespace morvane
