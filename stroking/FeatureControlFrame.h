#pragma once

// Feature control frames drawn as strokes: the characteristic cell, one or two rows of
// tolerance compartments with their datum references, the frame's own datum cells,
// the outline (or the display's own outline, when it is wide enough), the texts
// above, below, before and after the frame, and the all-around circle on the first
// leader. The strokes are placed in the display plane, the first leader is cut back
// to the frame and its texts, and the leaders get their arrowheads (PMITessFrame).
//
// Layout units: x in text widths, y in text heights; a position (x, y) is stored as
// the point (x textWidth, y textHeight). Every routine that draws moves the pen (an
// x in layout units) to the end of what it drew. The default frame of one row spans
// y = -1 to 1 and begins at x = 0, its first cell 0.3 to the right; two rows span
// y = -2 to 2 with the row divider at 0.

#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/String.h"
#include "stroking/PMITessFrame.h"

namespace morvane {

// What the JT PMI reader hands over: a feature control frame and its display (the
// display receives the strokes).
struct FcfTessRequest {
    norix_api::Object* fcf = nullptr;
    norix60::Ann3DDisplay* display = nullptr;
};

// Draws the request's frame into its display: the "Text_Stroking" construction
// geometry, the display's leaders fitted to the frame with their arrowheads. Nothing
// when the object is no feature control frame or there is no display. Run once per
// display: a second run draws everything again.
void TessellateFeatureControlFrame(const FcfTessRequest& request);

class PMITessFcfFrame : public PMITessFrame {
public:
    // Collects the side texts of fcf and measures an outline that display already
    // carries (a construction geometry named "Frame_Geometry", or else of purpose
    // outline; the first such).
    PMITessFcfFrame(norix_api::Object* fcf, norix60::Ann3DDisplay* display);
    ~PMITessFcfFrame() override;

    // One row for fewer than two compartments, else two; then the all-around circle.
    int BuildContent(norix_api::Array<int>* breaks, norix_api::Array<float>* points) override;
    // Cuts the first leader back to the frame and to the text on its side (not when the
    // display's own outline is in use). 1.
    int AddLeaderStubs() override;
    // Closes a frame whose cells lie in the band bottom .. bottom + height: keeps the
    // display's outline when the pen is not beyond it (and takes it off the display
    // when it is), else strokes the rectangle from x = 0 to 0.5 past the pen; records
    // the frame box and strokes the side texts. 1.
    virtual int AdjustFrameGeometry(float* pen, float textHeight, float textWidth, float bottom,
                                    norix_api::Array<int>* breaks, norix_api::Array<float>* points, float height);

    // The extents of the display's outline in layout units: its "main" polyline (any
    // letter case) gives the main row, the others the second row; when the frame has
    // more compartments than the outline has curves, the main row is split at mid-height.
    void ReadFrameGeometryExtents(norix60::ConstructionGeometry* geometry, double textHeight, double textWidth);

    // ---- rows
    int LayoutSingleRow(norix_api::Array<int>* breaks, norix_api::Array<float>* points);
    // Compartment 0 above compartment 1, sharing the characteristic cell and, when the
    // frame has datum groups of its own, the datum cells after the longer row.
    int LayoutCompartmentRows(norix_api::Array<int>* breaks, norix_api::Array<float>* points);
    // The characteristic symbols (the "characteristics" user data's list, or the frame's
    // own characteristic) in one column from the pen, one per row height r above bottom;
    // the pen goes to the end of the widest. The number drawn.
    int StrokeCharacteristicCell(float bottom, float rowHeight, float* pen, float textHeight, float textWidth,
                                 norix_api::Array<int>* breaks, norix_api::Array<float>* points);
    // A vertical line from bottom to bottom + height: mode 1 at the pen (the pen moves
    // 0.5), mode 2 at pen + 0.5 (the pen moves onto it), any other mode at pen + 0.5
    // with the pen moving 1.0 (between two cells). 1.
    int AddSeparatorLine(float* pen, float textHeight, float textWidth, float height, float bottom, int mode,
                         norix_api::Array<int>* breaks, norix_api::Array<float>* points);
    // Closes a frame of two rows without shared datum cells in the band bottom ..
    // bottom + height: the display's outline when both rows fit it, else an outline
    // stepped where the rows differ in length (each row's right edge 0.5 after its
    // end); the divider from dividerStart. *pen holds the lower row's end. 1.
    int AdjustSteppedFrameGeometry(float upperEnd, float* pen, float textHeight, float textWidth,
                                   float dividerStart, float bottom, float height, norix_api::Array<int>* breaks,
                                   norix_api::Array<float>* points);

    // ---- a tolerance compartment, on the baseline rowBottom + 0.5: prefix, zone shape,
    // value, material condition, unequal profile, projected zone, statistical, free
    // state, tangent plane, suffix, unit basis, then its datum groups. A value that
    // holds a symbol name in angle brackets is drawn whole as rich text and the items
    // between the value and the datum groups are not drawn.
    void StrokeToleranceCompartment(norix60::Ann3DFCFToleranceCompartment* compartment, float* pen,
                                    float rowBottom, float rowHeight, float textHeight, float textWidth,
                                    norix_api::Array<int>* breaks, norix_api::Array<float>* points);
    // 0.5 gap, then M, L or S in the modifier circle (nothing for another value). 1.
    int StrokeMaterialModifier(float* pen, float textHeight, float textWidth, norix60::eAnn3DFCFModifier modifier,
                               norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY);
    // 0.5 gap, the twelve-sided modifier circle, then slot glyphIndex of style 9 at 70 %
    // in it; nothing for a negative index. 1.
    int StrokeCircledModifier(float* pen, float textHeight, float textWidth, int glyphIndex,
                              norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY);
    // 0.5 gap, then S T in a hexagon. 1.
    int StrokeStatisticalSymbol(float* pen, float textHeight, float textWidth, norix_api::Array<int>* breaks,
                                norix_api::Array<float>* points, float penY);
    // Those present of: statistical, free state (a circled F), tangent plane (a circled
    // T), each after a further 0.5. 1.
    int StrokeRefinementSymbols(float* pen, float textHeight, float textWidth, int statistical, int tangentPlane,
                                int freeState, norix_api::Array<int>* breaks, norix_api::Array<float>* points,
                                float penY);
    // A text with symbol names in angle brackets, drawn as one line of rich text.
    void StrokeMarkedUpText(float* pen, float textHeight, float textWidth, const norix_api::String& text,
                            norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY);

    // ---- datum references: one group as one cell, its separator first when asked for
    // (from bottom to bottom + height), its references joined by hyphens, each its label
    // and its material modifier. A null group draws nothing.
    void StrokeDatumReferences(norix60::Ann3DFCFDatumGroup* group, float* pen, float textHeight, float textWidth,
                               norix_api::Array<int>* breaks, norix_api::Array<float>* points, float penY,
                               float height, float bottom, bool leadingSeparator);

    // ---- side texts, in the order after, above, below, before; each records where it
    // ends for the leader stubs. rightEdge is the frame's right end, textPenY the line
    // of the before and after texts; the above text's last line stands at aboveBase +
    // textPenY.
    void StrokeSideTexts(float rightEdge, float textHeight, float textWidth, float aboveBase,
                         norix_api::Array<int>* breaks, norix_api::Array<float>* points, float textPenY);
    // The items as a block whose lines are set between left and right by justification
    // (centre, right, anything else left).
    void StrokeJustifiedText(norix60::eTextJustificationType justification,
                             const norix_api::Array<norix60::Ann3DTextItem*>& items, float left, float right,
                             float textHeight, float textWidth, norix_api::Array<int>* breaks,
                             norix_api::Array<float>* points, float penY);

    // The all-around symbol: a circle of radius textHeight / 2 put into the first
    // leader about its last bend (the second-to-last point), in the plane of that point.
    void StrokeAllAround(float textHeight);

    // 1: the frame strokes its outline; 0: the display's outline (frameGeometry) is used.
    int noFrameGeometry = 1;
    // The outline in use has fewer curves than the frame has compartments: its main row
    // was split and the row divider is stroked.
    int needMiddleLine = 1;
    // The extents of the display's outline, layout units.
    double mainRowBottom = -1.0;
    double mainRowTop = 1.0;
    double secondRowBottom = -2.0;
    double geometryLeft = 0.3;
    double mainRowRight = 0.0;
    double secondRowRight = 0.0;
    // The frame box, layout units: the row ends of a two-row frame (-1 for one row),
    // the frame's edges, and the extents of the texts before and after it.
    float row0End = -1.0f;
    float row1End = -1.0f;
    float frameLeft = 0.0f;
    float frameRight = 0.0f;
    float frameTop = 0.0f;
    float frameBottom = 0.0f;
    float beforeLeft = 0.0f;
    int beforeLines = 0;
    float afterRight = 0.0f;
    int afterLines = 0;
    // The side texts: the document's items (not owned) and their justification.
    norix_api::Array<norix60::Ann3DTextItem*> aboveItems;
    norix60::eTextJustificationType aboveJustification;
    norix_api::Array<norix60::Ann3DTextItem*> belowItems;
    norix60::eTextJustificationType belowJustification;
    norix_api::Array<norix60::Ann3DTextItem*> beforeItems;
    norix60::eTextJustificationType beforeJustification;
    norix_api::Array<norix60::Ann3DTextItem*> afterItems;
    norix60::eTextJustificationType afterJustification;

private:
    // The display's outline is too narrow: it is taken off the display and deleted.
    void DropFrameGeometry();

    norix60::FeatureControlFrame* frame_ = nullptr;  // the annotation, when it is a frame
};

// Whether every character of text is a decimal digit or a full stop (1; also for the
// empty text), else 0.
int IsAllDigits(const norix_api::String& text);
// Whether text is a number the compartment formats: digits with at most one full stop
// and at least one digit (IsAllDigits, without the empty text and texts such as
// "1.2.3", which would be read as another number).
bool IsPlainNumber(const norix_api::String& text);
// Whether text holds a '<' with a '>' somewhere after it: symbol markup.
bool IsMarkedUp(const norix_api::String& text);

// Splits text into items: runs of plain text (content) and symbol names written in
// angle brackets (attribute "symbol"); an unclosed bracket and what follows it are
// dropped, a '>' without a '<' is plain text. The new items have no owner: the
// caller deletes them. Without items, only the result is worked out. 1 when a
// bracketed name was closed, else 0; an empty text gives 0.
int ParseSymbolMarkup(const norix_api::String& text, norix_api::Array<norix60::Ann3DTextItem*>* items);

// A tolerance number as the compartment shows it: fixed notation with precision
// decimals (six for -1), then without the lone 0 before the decimal point unless
// leadingZero, and without the zeros at the end of the decimals unless trailingZero;
// the empty text when nothing is left. The same whatever the process's locale; a
// precision beyond the last decimal a double can hold is taken as that. Always 1.
int FormatToleranceValue(norix_api::String& out, double value, int precision, int leadingZero, int trailingZero);

}  // namespace morvane
