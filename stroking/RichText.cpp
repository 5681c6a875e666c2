/*
 * Draws a list of text runs and named symbols as strokes in one walk over the items, moving a pen
 * right along each line and down at each line feed. Pen and height carry over from item to item,
 * so an item starts where the one before it ended. A justified block takes the walk twice: a first
 * pass into scratch lists records where each line ends, those ends become line starts, and a
 * second pass draws the same items into the caller's lists. Whether the line-start array is empty
 * tells the walk which pass it is in.
 */
#include "stroking/RichText.h"

#include <algorithm>
#include <string_view>

#include "norix60/Model.h"
#include "stroking/Glyphs.h"
#include "stroking/TextStroking.h"

namespace morvane {

using norix_api::Array;
using norix_api::String;

namespace {

enum class LineStarts { None, Collected, Given };

// An attribute's text; empty when the item has none.
String Attribute(const norix_api::Object& item, const char* name)
{
    String value;
    item.GetAttributeValue(name, value);
    return value;
}

// The text symbols of a document whose names the symbol vocabulary spells otherwise:
// the vocabulary's name, or the symbol character that draws the sign.
struct DocumentSymbol {
    std::u16string_view symbol;
    const char16_t* name;
    char16_t character;
};

// Matching is exact and case-sensitive: "mmc" becomes "MMC", while a name not listed here is
// passed on unchanged. A row gives either a name or a nonzero character; with a null name the
// character must be set, since the name is used whenever the character is 0.
constexpr DocumentSymbol kDocumentSymbols[] = {
    {u"mmc", u"MMC", 0},
    {u"lmc", u"LMC", 0},
    {u"rfs", u"RFS", 0},
    {u"plusMinus", u"plus-minus", 0},
    {u"projectedTolerance", u"projectedZone", 0},
    {u"tangentPlane", u"tangent", 0},
    {u"triangle", u"upTriangle", 0},
    {u"radius", u"radial", 0},
    {u"lessThanOrEqual", nullptr, 0x2264},
    {u"greaterThanOrEqual", nullptr, 0x2265},
};

const DocumentSymbol* FindDocumentSymbol(const String& name)
{
    for (const DocumentSymbol& s : kDocumentSymbols)
        if (name.Units() == s.symbol) return &s;
    return nullptr;
}

}  // namespace

int StrokeRichText(const TextMetrics* metrics, Array<float>* lineStarts, const Array<norix60::Ann3DTextItem*>* items,
                   float* penX, float cellHeight, float cellWidth, int* lineCount, float* maxPenX, Array<int>* breaks,
                   Array<float>* points, float penY)
{
    *lineCount = 0;
    *maxPenX = 0.0f;
    // Settled once, before the walk, because collecting appends to the same array and would make
    // it look like a given one after the first line.
    const LineStarts starts = !lineStarts             ? LineStarts::None
                              : lineStarts->IsEmpty() ? LineStarts::Collected
                                                      : LineStarts::Given;
    // The first entry replaces the caller's pen before the line start and the box defaults below
    // are taken from it.
    if (starts == LineStarts::Given) *penX = (*lineStarts)[0];
    float lineStart = *penX;
    if (breaks->IsEmpty()) breaks->Append(0);
    // The box opened by "borderBegin": where it starts, and the least x its right side
    // is measured from.
    float borderX = *penX;
    float borderY = penY;
    float borderFloor = *penX;
    float y = penY;

    for (norix60::Ann3DTextItem* item : *items) {
        if (!item) continue;
        // Opening a box comes before the item is drawn and closing it after, so the box encloses
        // both its first and its last item.
        const String value = Attribute(*item, "underline");
        const bool decorated = !value.IsEmpty() && value != "unset";
        if (decorated && value == "borderBegin") {
            borderX = *penX;
            borderY = y;
        }
        if (item->HasContent()) {
            const bool under = decorated && value == "under";
            const bool middle = decorated && !under && value.LowerCase() == "middle";
            String text;
            item->GetContent(text);
            if (*lineCount == 0) *lineCount = 1;
            // A decoration covers one item's part of one line: it begins at the pen where the item
            // starts, and again at the line start after each feed. A part with no width, such as
            // before a leading line feed, gets no line.
            float segmentStart = *penX;
            auto decorateLine = [&] {
                if (*penX <= segmentStart) return;
                if (under)
                    AppendStroke({{segmentStart, y - 0.1f}, {*penX, y - 0.1f}}, cellHeight, cellWidth, breaks, points);
                else if (middle)
                    AppendStroke({{segmentStart, y + 0.5f}, {*penX, y + 0.5f}}, cellHeight, cellWidth, breaks, points);
            };
            for (char16_t unit : text.Units()) {
                if (unit != u'\n') {
                    StrokeStringCharacter(metrics, unit, unit == u'|' ? 6 : 1, penX, cellHeight, cellWidth, breaks,
                                          points, y, 1.0f, 0.0f, 0.0f);
                    continue;
                }
                // The decoration needs the pen at the line's end and the old height, so it is
                // drawn before both are reset.
                decorateLine();
                // Until it is raised below, the line count is also the index of the next line's
                // start: at the first feed it is 1, which picks entry 1. If there is no such
                // entry, the previous line start is kept.
                if (starts == LineStarts::Collected) lineStarts->Append(*penX);
                else if (starts == LineStarts::Given && static_cast<std::size_t>(*lineCount) < lineStarts->Count())
                    lineStart = (*lineStarts)[*lineCount];
                *maxPenX = std::max(*maxPenX, *penX);
                *penX = segmentStart = lineStart;
                y -= static_cast<float>(metrics->lineSpacing);
                ++*lineCount;
            }
            decorateLine();
        } else if (String name = Attribute(*item, "symbol"); !name.IsEmpty()) {
            // A copy of the pen, so that drawing the line under or over the symbol does not
            // advance the real pen a second time.
            float symbolStart = *penX;
            int fontStyle = 1;
            int glyphIndex = 0;
            // A symbol read from a document may be named as the document names it.
            const DocumentSymbol* known = FindDocumentSymbol(name);
            if (known && known->character) {
                StrokeSymbolCharacter(metrics, known->character, penX, cellHeight, cellWidth, breaks, points, y, 1.0f,
                                      0.0f, 0.0f);
            } else {
                if (known) name = String(known->name);
                SymbolNameToGlyph(name, &fontStyle, &glyphIndex);
                // An index of -1 means the name has no built-in glyph, and the symbol is then
                // drawn by name.
                if (glyphIndex != -1)
                    StrokeBuiltinGlyph(metrics, glyphIndex, fontStyle, penX, cellHeight, cellWidth, breaks, points, y,
                                       1.0f, 0.0f, 0.0f);
                else
                    StrokeModifierSymbol(metrics, name, penX, cellHeight, cellWidth, breaks, points, y, 1.0f, 0.0f,
                                         0.0f);
            }
            // The line runs from the symbol's start; the pen stays after the symbol.
            if (decorated && (value == "under" || value == "over"))
                StrokeModifierSymbol(metrics, value, &symbolStart, cellHeight, cellWidth, breaks, points, y, 1.0f,
                                     0.0f, 0.0f);
        }
        if (decorated && value == "borderEnd") {
            // The box keeps the height of the line where it was opened. Opened at pen 0 on height
            // 0 and closed at pen 3, it runs from -0.25 to 3.25 across and from -0.25 to 1.2 up.
            const float right = std::max(*penX, borderFloor) + 0.25f;
            const float bottom = borderY - 0.25f;
            const float top = borderY + 1.2f;
            AppendStroke({{borderX + 0.05f, bottom},
                       {borderX - 0.25f, bottom},
                       {borderX - 0.25f, top},
                       {right, top},
                       {right, bottom},
                       {borderX + 0.05f, bottom}},
                      cellHeight, cellWidth, breaks, points);
            borderX = 0.0f;
            borderFloor = 0.0f;
        }
    }
    *maxPenX = std::max(*maxPenX, *penX);
    // The last line has no feed to record it. The array thus ends with one entry more than there
    // are feeds, and with one entry even when there are no items.
    if (starts == LineStarts::Collected) lineStarts->Append(*penX);
    return 1;
}

int StrokeTextLine(const TextMetrics* metrics, const Array<norix60::Ann3DTextItem*>* items, float* penX,
                   float cellHeight, float cellWidth, int* lineCount, float* maxPenX, Array<int>* breaks,
                   Array<float>* points, float penY, Array<float>* lineStarts)
{
    return StrokeRichText(metrics, lineStarts, items, penX, cellHeight, cellWidth, lineCount, maxPenX, breaks, points,
                          penY);
}

int StrokeTextBlock(const TextMetrics* metrics, TextBlockBounds* bounds, const Array<norix60::Ann3DTextItem*>* items,
                    float* penX, float cellHeight, float cellWidth, int* lineCount, float* maxPenX, Array<int>* breaks,
                    Array<float>* points, float penY)
{
    // Measured first: the end of every line, then where each line must begin.
    Array<float> lineStarts;
    {
        Array<int> scratchBreaks;
        Array<float> scratchPoints;
        // The empty array makes this the collecting pass. It records pen positions, which equal
        // line widths only if the caller's pen starts at 0.
        StrokeRichText(metrics, &lineStarts, items, penX, cellHeight, cellWidth, lineCount, maxPenX, &scratchBreaks,
                       &scratchPoints, penY);
    }
    const float left = bounds->left;
    const float right = bounds->right;
    float least = left;
    float greatest = right;
    // Between 0 and 10, a line of width 4 starts at 3 when centred and at 6 when flush right. A
    // centred line of width 12 starts at -1 and ends at 11, which widens the bounds; the other
    // lines are still placed by the original 0 and 10.
    for (float& entry : lineStarts) {
        const float width = entry;
        const float start = bounds->justification == 1   ? (right + left - width) * 0.5f
                            : bounds->justification == 2 ? right - width
                                                         : left;
        least = std::min(least, start);
        greatest = std::max(greatest, start + width);
        entry = start;
    }
    bounds->left = least;
    bounds->right = greatest;
    // The array now holds one start per line, so this pass takes its pen from entry 0 and ignores
    // where measuring left it. Line count and greatest pen are reset and found afresh.
    StrokeRichText(metrics, &lineStarts, items, penX, cellHeight, cellWidth, lineCount, maxPenX, breaks, points, penY);
    *maxPenX = bounds->right - bounds->left;
    return 1;
}

}  // namespace morvane
