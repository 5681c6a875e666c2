// The datum references of a feature control frame: one group as one cell.

#include "stroking/FeatureControlFrame.h"
#include "stroking/Glyphs.h"
#include "stroking/TextStroking.h"

namespace morvane {

using norix_api::Array;
using norix_api::String;

void PMITessFcfFrame::StrokeDatumReferences(norix60::Ann3DFCFDatumGroup* group, float* pen, float h, float w,
                                            Array<int>* breaks, Array<float>* points, float penY, float height,
                                            float bottom, bool leadingSeparator)
{
    // A missing group leaves the pen alone and draws no separator, so callers can pass all three
    // groups unchecked without getting empty cells.
    if (!group) return;
    if (leadingSeparator) AddSeparatorLine(pen, h, w, height, bottom, 0, breaks, points);
    const Array<norix60::Ann3DFCFDatumReference*> datums = group->GetDatums();
    for (std::size_t i = 0; i < datums.Count(); ++i) {
        // A compound datum: A-B.
        if (i > 0) {
            *pen += 0.2f;
            // Slot 13 is code 45, the hyphen. The pen is shared by all the strokes of the cell, so
            // the next label starts where this glyph left it.
            StrokeBuiltinGlyph(this, 13, 1, pen, h, w, breaks, points, penY, 1.0f, 0.0f, 0.0f);
        }
        const String label = datums[i]->GetLabel();
        if (IsMarkedUp(label)) {
            // A label with markup goes through the markup routine alone; the continue skips the
            // datum's modifier, which is drawn just for plain labels.
            StrokeMarkedUpText(pen, h, w, label, breaks, points, penY);
            continue;
        }
        StrokeString(this, 1, pen, h, w, label, breaks, points, penY, 1.0f, 0.0f, 0.0f);
        const norix60::eAnn3DFCFModifier modifier = datums[i]->GetModifier();
        if (modifier != norix60::eAnn3DFCFModifierUnset)
            StrokeMaterialModifier(pen, h, w, modifier, breaks, points, penY);
    }
}

}  // namespace morvane
