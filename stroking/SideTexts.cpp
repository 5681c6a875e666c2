// The texts above, below, before and after a feature control frame.

#include <algorithm>

#include "stroking/FeatureControlFrame.h"
#include "stroking/RichText.h"

namespace morvane {

using norix_api::Array;
using norix_api::String;

namespace {

struct Measure {
    float end = 0.0f;  // the greatest pen x at a line's end
    int lines = 0;
};

// The items drawn as lines from pen x on penY into lists that are then dropped.
Measure Measured(const TextMetrics* metrics, const Array<norix60::Ann3DTextItem*>& items, float penX, float h,
                 float w, float penY)
{
    Measure m;
    Array<int> breaks;
    Array<float> points;
    StrokeTextLine(metrics, &items, &penX, h, w, &m.lines, &m.end, &breaks, &points, penY, nullptr);
    return m;
}

// The line feeds in the items' contents.
int LineFeeds(const Array<norix60::Ann3DTextItem*>& items)
{
    int count = 0;
    for (const norix60::Ann3DTextItem* item : items) {
        if (!item->HasContent()) continue;
        String content;
        item->GetContent(content);
        count += static_cast<int>(std::count(content.Units().begin(), content.Units().end(), u'\n'));
    }
    return count;
}

}  // namespace

void PMITessFcfFrame::StrokeSideTexts(float rightEdge, float h, float w, float aboveBase, Array<int>* breaks,
                                      Array<float>* points, float textPenY)
{
    const float ls = static_cast<float>(lineSpacing);
    if (!afterItems.IsEmpty()) {
        const float left = rightEdge + 0.5f;
        const Measure m = Measured(this, afterItems, left, h, w, textPenY);
        afterRight = m.end;
        afterLines = m.lines;
        StrokeJustifiedText(afterJustification, afterItems, left, afterRight, h, w, breaks, points, textPenY);
    }
    // The above text's first line stands as many line pitches higher as it has lines
    // after the first, so that its last line stands on the base.
    if (!aboveItems.IsEmpty())
        StrokeJustifiedText(aboveJustification, aboveItems, 0.0f, frameRight, h, w, breaks, points,
                            aboveBase + textPenY + ls * static_cast<float>(LineFeeds(aboveItems)));
    if (!belowItems.IsEmpty())
        StrokeJustifiedText(belowJustification, belowItems, 0.0f, frameRight, h, w, breaks, points,
                            frameBottom - ls);
    if (!beforeItems.IsEmpty()) {
        const Measure m = Measured(this, beforeItems, 0.0f, h, w, textPenY);
        beforeLeft = -m.end - 0.5f;
        beforeLines = m.lines;
        StrokeJustifiedText(beforeJustification, beforeItems, beforeLeft, -0.5f, h, w, breaks, points, textPenY);
    } else {
        beforeLeft = frameLeft;
    }
}

void PMITessFcfFrame::StrokeJustifiedText(norix60::eTextJustificationType justification,
                                          const Array<norix60::Ann3DTextItem*>& items, float left, float right,
                                          float h, float w, Array<int>* breaks, Array<float>* points, float penY)
{
    TextBlockBounds bounds{left, right,
                           justification == norix60::eTextJustificationTypeCentre  ? 1
                           : justification == norix60::eTextJustificationTypeRight ? 2
                                                                                   : 0};
    float pen = 0.0f;
    int lines = 0;
    float width = 0.0f;
    StrokeTextBlock(this, &bounds, &items, &pen, h, w, &lines, &width, breaks, points, penY);
}

}  // namespace morvane
