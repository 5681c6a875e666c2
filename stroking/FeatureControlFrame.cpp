// The feature-control-frame frame: what it gathers from the frame and its display, the
// choice of layout, the leader stubs, and the markup of compartment texts.

#include "stroking/FeatureControlFrame.h"

#include <algorithm>

namespace morvane {

using norix_api::Array;
using norix_api::String;

void TessellateFeatureControlFrame(const FcfTessRequest& request)
{
    // A request without a frame or display, or with an object of another class, ends here and
    // produces nothing.
    if (!request.fcf || !request.display || !request.fcf->Is(norix60::norixClassFeatureControlFrame)) return;
    PMITessFcfFrame frame(request.fcf, request.display);
    frame.Tessellate();
}

// The order matters: frame_ has to be set before the outline is measured, because
// ReadFrameGeometryExtents compares the number of curves with the frame's tolerance compartments.
PMITessFcfFrame::PMITessFcfFrame(norix_api::Object* fcf, norix60::Ann3DDisplay* display_)
    : PMITessFrame(fcf, display_), frame_(dynamic_cast<norix60::FeatureControlFrame*>(fcf))
{
    if (display && display->NumberOfGeometries() >= 1) {
        const norix60::eGeometryPurposeEnum outline(String("outline"));
        for (norix60::ConstructionGeometry* geometry : display->GetGeometries()) {
            // Either the name or the purpose is enough, and the first match wins; later geometries
            // are not looked at.
            if (geometry->GetName() != "Frame_Geometry" && geometry->GetPurpose() != outline) continue;
            // From here on the layouts take their band from the measured outline instead of the
            // default box.
            noFrameGeometry = 0;
            ReadFrameGeometryExtents(geometry, textHeight, textWidth);
            frameGeometry = geometry;
            break;
        }
    }
    if (!frame_) return;

    // The items of the frame's own text marked with their side, then the dimension
    // texts by position; a side's justification is that of its last dimension text.
    if (const norix60::Ann3DText* text = frame_->GetText()) {
        for (norix60::Ann3DTextItem* item : text->GetItems()) {
            String side;
            item->GetAttributeValue("justification", side);
            if (side == "above") aboveItems.Append(item);
            else if (side == "below") belowItems.Append(item);
            else if (side == "before") beforeItems.Append(item);
            else if (side == "after") afterItems.Append(item);
        }
    }
    for (const norix60::Ann3DDimensionText* dimensionText : frame_->GetFCFTexts()) {
        const norix60::Ann3DText* text = dimensionText->GetText();
        if (!text) continue;
        Array<norix60::Ann3DTextItem*>* items = nullptr;
        norix60::eTextJustificationType* justification = nullptr;
        switch (dimensionText->GetPosition()) {
        case norix60::eAnn3DDimensionTextPositionAfter:
            items = &afterItems;
            justification = &afterJustification;
            break;
        case norix60::eAnn3DDimensionTextPositionAbove:
            items = &aboveItems;
            justification = &aboveJustification;
            break;
        case norix60::eAnn3DDimensionTextPositionBelow:
            items = &belowItems;
            justification = &belowJustification;
            break;
        case norix60::eAnn3DDimensionTextPositionBefore:
            items = &beforeItems;
            justification = &beforeJustification;
            break;
        default:
            // Continues the loop over the dimension texts, so items and justification are set
            // whenever the lines after the switch run.
            continue;
        }
        *justification = text->GetJustification();
        items->Append(text->GetItems());
    }
}

PMITessFcfFrame::~PMITessFcfFrame() = default;

// Turns the outline's coordinates into the cell units the layouts work in, by dividing y by the
// text height and x by the text width. With a height of 2, a row from y -2 to 2 becomes -1 to 1.
void PMITessFcfFrame::ReadFrameGeometryExtents(norix60::ConstructionGeometry* geometry, double height, double width)
{
    needMiddleLine = 0;
    std::size_t count = 0;
    for (norix60::Curve* curve : geometry->GetCurves()) {
        // Counts curves that are not polylines too, as the total is compared with the compartments
        // below.
        ++count;
        const auto* line = dynamic_cast<const norix60::PolyLine*>(curve);
        if (!line) continue;
        const Array<double> values = line->GetPoints();
        const int dimension = line->GetDimension();
        // At least one whole point with x and y is needed, since the first two values seed the
        // extents.
        if (dimension < 2 || values.Count() < static_cast<std::size_t>(dimension)) continue;
        const std::size_t n = values.Count() / static_cast<std::size_t>(dimension);
        double minX = values[0], maxX = values[0], minY = values[1], maxY = values[1];
        for (std::size_t p = 0; p < n; ++p) {
            const double x = values[p * dimension];
            const double y = values[p * dimension + 1];
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        const double bottom = minY / height, top = maxY / height;
        const double left = minX / width, right = maxX / width;
        if (line->GetName().LowerCase() == "main") {
            mainRowBottom = bottom;
            mainRowTop = top;
            geometryLeft = left;
            mainRowRight = right;
        } else {
            secondRowBottom = bottom;
            geometryLeft = std::min(geometryLeft, left);
            secondRowRight = right;
        }
    }
    const std::size_t compartments = frame_ ? frame_->NumberOfToleranceCompartments() : 0;
    // With two compartments and one main curve from -2 to 2, mid is 0: the second row gets bottom
    // -2, the main row bottom 0, and the layout is told to draw the divider itself.
    if (compartments >= 1 && compartments > count) {
        // One outline for two rows: its main row is halved.
        const double mid = (mainRowTop - mainRowBottom) * 0.5 + mainRowBottom;
        secondRowBottom = mainRowBottom;
        mainRowBottom = mid;
        needMiddleLine = 1;
    }
}

int PMITessFcfFrame::BuildContent(Array<int>* breaks, Array<float>* points)
{
    if (!frame_) return 1;
    // A frame with no compartment also takes the single row and shows just its characteristic
    // cell. The two-row layout reads compartments 0 and 1.
    const int result = frame_->NumberOfToleranceCompartments() < 2 ? LayoutSingleRow(breaks, points)
                                                                    : LayoutCompartmentRows(breaks, points);
    if (frame_->HasAllAround() && frame_->GetAllAround()) StrokeAllAround(static_cast<float>(textHeight));
    return result;
}

// Has to run after the layout, which sets the row ends and frame extents read here. A frame that
// kept its own outline geometry gets no stubs; one whose outline was dropped does.
int PMITessFcfFrame::AddLeaderStubs()
{
    if (frameGeometry || !display || !display->GetLeader(0)) return 1;
    const float h = static_cast<float>(textHeight);
    const float w = static_cast<float>(textWidth);
    const float ls = static_cast<float>(lineSpacing);
    auto stub = [&](float left, float right, float top, float bottom) {
        AddLeaderStub(left * w, right * w, top * h, bottom * h);
    };
    // With top 2, bottom -2 and rows ending at 8 and 5, the shared stub reaches 5 over the full
    // height, and a second one reaches 8 between 2 and 0.
    if (row0End > 0 && row1End > 0) {
        // The part both rows share, then the longer row alone.
        stub(frameLeft, std::min(row0End, row1End), frameTop, frameBottom);
        const float mid = (frameTop - frameBottom) * 0.5f + frameBottom;
        // Already scaled by the text height, so the calls below bypass the stub lambda, which
        // would scale it again.
        const float midY = static_cast<float>(mid * textHeight);
        if (row1End > row0End) AddLeaderStub(frameLeft * w, row1End * w, midY, frameBottom * h);
        else AddLeaderStub(frameLeft * w, row0End * w, frameTop * h, midY);
    } else {
        stub(frameLeft, frameRight, frameTop, frameBottom);
    }
    switch (display->GetLeader(0)->GetStubDirection()) {
    case norix60::eAnn3DDimensionStubDirectionLeft:
        if (beforeLines >= 1) stub(beforeLeft, frameRight, frameTop, frameTop - ls * beforeLines);
        break;
    case norix60::eAnn3DDimensionStubDirectionRight:
        if (afterLines >= 1) stub(frameLeft, afterRight, frameTop, frameTop - ls * afterLines);
        break;
    default:
        // The smaller line count sets the depth: 3 lines before and 1 after give a stub one line
        // spacing deep.
        stub(beforeLeft, afterRight, frameTop, frameTop - ls * std::min(beforeLines, afterLines));
        break;
    }
    return 1;
}

// The pointer must be cleared along with the flag, because AddLeaderStubs tests it to decide
// whether stubs are needed.
void PMITessFcfFrame::DropFrameGeometry()
{
    delete frameGeometry;  // also takes it off the display
    frameGeometry = nullptr;
    noFrameGeometry = 1;
}

// Periods pass as digits and an empty text returns 1, so "1.2.3" passes while "-5" does not.
int IsAllDigits(const String& text)
{
    for (char16_t unit : text.Units())
        if (!(unit >= u'0' && unit <= u'9') && unit != u'.') return 0;
    return 1;
}

// Adds what IsAllDigits leaves open: at most one period and at least one digit. "12.5" passes;
// "1.2.3", "." and the empty text do not.
bool IsPlainNumber(const String& text)
{
    const auto& units = text.Units();
    return IsAllDigits(text) && std::count(units.begin(), units.end(), u'.') <= 1 &&
           std::any_of(units.begin(), units.end(), [](char16_t u) { return u >= u'0' && u <= u'9'; });
}

// The ">" must come after the first "<", so "a>b<c" is not marked up, while "<>" is.
bool IsMarkedUp(const String& text)
{
    const long open = text.Find("<");
    return open >= 0 && text.Find(">", static_cast<std::size_t>(open) + 1) >= 0;
}

// With null items this merely tests for a closed symbol and stops at the first. Otherwise it
// splits the text into new items, which are left to the caller: "A<x>B" gives content A, symbol x
// and content B, and returns 1.
int ParseSymbolMarkup(const String& text, Array<norix60::Ann3DTextItem*>* items)
{
    if (text.IsEmpty()) return 0;
    int closed = 0;
    String run;
    long open = -1;
    auto append = [&](auto&& fill) {
        auto* item = new norix60::Ann3DTextItem();
        if (!item) return;
        fill(*item);
        items->Append(item);
    };
    auto flushRun = [&] {
        if (!items || run.IsEmpty()) return;
        append([&](norix60::Ann3DTextItem& item) { item.SetContent(run); });
        run = String();
    };
    const std::u16string& units = text.Units();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit == u'<') {
            open = static_cast<long>(i);
            // The text before the bracket is flushed first to keep the items in reading order. A
            // second "<" before any ">" restarts the symbol, so "a<b<c>" gives a and the symbol c,
            // and b is lost.
            flushRun();
        } else if (unit == u'>' && open >= 0) {
            closed = 1;
            if (!items) return 1;
            const std::size_t from = static_cast<std::size_t>(open) + 1;
            const String name = text.SubString(from, i - from);
            append([&](norix60::Ann3DTextItem& item) { item.SetAttributeValue("symbol", name); });
            open = -1;
        } else if (items && open < 0) {
            // A ">" with no open bracket lands here as ordinary text.
            run += unit;
        }
    }
    // Appends the text after the last symbol. After an unclosed "<" nothing is collected, so
    // "AB<CD" yields just AB and returns 0.
    flushRun();
    return closed;
}

}  // namespace morvane
