// The rows of a feature control frame: the characteristic cell, the compartments in
// one row or two, the cell separators and the stepped outline of two rows.

#include <algorithm>

#include "stroking/FeatureControlFrame.h"
#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;
using norix_api::String;

namespace {

// The slot of a characteristic's symbol in style 9; the position symbol for any other.
int CharacteristicGlyph(norix60::eAnn3DFCF characteristic)
{
    using namespace norix60;
    switch (characteristic) {
    case eAnn3DFCFProfileOfALine: return 75;
    case eAnn3DFCFCircularRunout: return 72;
    case eAnn3DFCFPerpendicularity: return 66;
    case eAnn3DFCFPosition: return 74;
    case eAnn3DFCFTotalRunout: return 84;
    case eAnn3DFCFProfileOfASurface: return 68;
    case eAnn3DFCFCylindricity: return 71;
    case eAnn3DFCFSymmetry: return 73;
    case eAnn3DFCFAngularity: return 65;
    case eAnn3DFCFParallelism: return 70;
    case eAnn3DFCFConcentricity: return 82;
    case eAnn3DFCFFlatness: return 67;
    case eAnn3DFCFCircularity: return 69;
    case eAnn3DFCFStraightness: return 85;
    default: return 74;
    }
}

// The characteristics a "characteristics" user data lists (a user value of type list),
// in order, over every such user data of the frame.
Array<norix60::eAnn3DFCF> ListedCharacteristics(const norix60::FeatureControlFrame& frame)
{
    Array<norix60::eAnn3DFCF> out;
    const norix60::eUserValueDataType list(String("list"));
    for (std::size_t i = 0; i < frame.NumberOfAttributes(); ++i) {
        const norix60::Attribute* attribute = frame.GetAttribute(i);
        if (!attribute->Is(norix60::norixClassUserData) || attribute->GetName() != "characteristics") continue;
        const norix60::UserValue* value = static_cast<const norix60::UserData*>(attribute)->GetUserValue(0);
        if (!value || value->GetType() != list) continue;
        if (const norix60::UserList* items = value->GetUserList())
            for (const norix60::UserListElement* item : items->GetItems())
                out.Append(norix60::eAnn3DFCF(item->GetValue()));
    }
    return out;
}

// The band a layout draws its cells in, and where its first cell begins: the
// default box, or the one of the display's own outline.
struct Box {
    float bottom, height, pen;
};

Box LayoutBox(const PMITessFcfFrame& frame, bool twoRows)
{
    if (frame.noFrameGeometry) return twoRows ? Box{-2.0f, 4.0f, 0.3f} : Box{-1.0f, 2.0f, 0.3f};
    const double bottom = twoRows ? frame.secondRowBottom : frame.mainRowBottom;
    return {static_cast<float>(bottom), static_cast<float>(frame.mainRowTop - bottom),
            static_cast<float>(frame.geometryLeft + 0.3)};
}

}  // namespace

int PMITessFcfFrame::StrokeCharacteristicCell(float bottom, float rowHeight, float* pen, float h, float w,
                                              Array<int>* breaks, Array<float>* points)
{
    Array<norix60::eAnn3DFCF> characteristics;
    if (frame_) characteristics = ListedCharacteristics(*frame_);
    if (characteristics.IsEmpty())
        characteristics.Append(frame_ ? frame_->GetCharacteristic() : norix60::eAnn3DFCF());
    const int n = static_cast<int>(characteristics.Count());
    const float start = *pen;
    // The last first; the first stands at the top, one row height above the next.
    for (int k = n - 1; k >= 0; --k) {
        const float penY = n == 1 ? bottom + rowHeight * 0.5f + 0.4f
                                  : bottom + static_cast<float>(n - 1 - k) * rowHeight + 0.4f;
        float local = start;
        StrokeBuiltinGlyph(this, CharacteristicGlyph(characteristics[static_cast<std::size_t>(k)]), 9, &local, h, w,
                           breaks, points, penY, 1.2f, 0.0f, 0.0f);
        *pen = std::max(*pen, local);
    }
    return n;
}

int PMITessFcfFrame::AddSeparatorLine(float* pen, float h, float w, float height, float bottom, int mode,
                                      Array<int>* breaks, Array<float>* points)
{
    const float x = *pen + (mode == 1 ? 0.0f : 0.5f);
    AppendStroke({{x, bottom}, {x, bottom + height}}, h, w, breaks, points);
    *pen += mode == 1 || mode == 2 ? 0.5f : 1.0f;
    return 1;
}

int PMITessFcfFrame::LayoutSingleRow(Array<int>* breaks, Array<float>* points)
{
    const float h = static_cast<float>(textHeight);
    const float w = static_cast<float>(textWidth);
    auto [bottom, height, pen] = LayoutBox(*this, false);
    if (breaks->IsEmpty()) breaks->Append(0);
    StrokeCharacteristicCell(bottom, 0.0f, &pen, h, w, breaks, points);
    if (norix60::Ann3DFCFToleranceCompartment* compartment = frame_->GetToleranceCompartment(0)) {
        AddSeparatorLine(&pen, h, w, height, bottom, 0, breaks, points);
        StrokeToleranceCompartment(compartment, &pen, bottom, height, h, w, breaks, points);
    }
    // The frame closes around the band the cells were laid out in.
    AdjustFrameGeometry(&pen, h, w, bottom, breaks, points, height);
    return 1;
}

int PMITessFcfFrame::LayoutCompartmentRows(Array<int>* breaks, Array<float>* points)
{
    const float h = static_cast<float>(textHeight);
    const float w = static_cast<float>(textWidth);
    auto [bottom, height, pen] = LayoutBox(*this, true);
    const float rowHeight = height / 2;
    if (breaks->IsEmpty()) breaks->Append(0);
    const int symbols = StrokeCharacteristicCell(bottom, rowHeight, &pen, h, w, breaks, points);
    AddSeparatorLine(&pen, h, w, height, bottom, 0, breaks, points);
    const float rowsStart = pen;
    StrokeToleranceCompartment(frame_->GetToleranceCompartment(0), &pen, bottom + rowHeight, rowHeight, h, w, breaks,
                               points);
    const float upperEnd = pen;
    pen = rowsStart;
    StrokeToleranceCompartment(frame_->GetToleranceCompartment(1), &pen, bottom, rowHeight, h, w, breaks, points);
    // Two symbols or more each stand in a row of their own: the divider runs across.
    const float dividerStart = symbols > 1 ? 0.0f : rowsStart - 0.5f;

    norix60::Ann3DFCFDatumGroup* groups[] = {frame_->GetPrimary(), frame_->GetSecondary(), frame_->GetTertiary()};
    if (!groups[0] && !groups[1] && !groups[2])
        return AdjustSteppedFrameGeometry(upperEnd, &pen, h, w, dividerStart, bottom, height, breaks, points);

    // The frame's datum cells, shared by both rows, after the longer one.
    pen = std::max(upperEnd, pen);
    const float mid = bottom + height * 0.5f;
    AppendStroke({{dividerStart, mid}, {pen + 0.5f, mid}}, h, w, breaks, points);
    const float datumY = rowHeight * 0.5f + bottom + 0.4f;
    for (norix60::Ann3DFCFDatumGroup* group : groups)
        StrokeDatumReferences(group, &pen, h, w, breaks, points, datumY, height, bottom, true);
    AdjustFrameGeometry(&pen, h, w, bottom, breaks, points, height);
    return 1;
}

int PMITessFcfFrame::AdjustSteppedFrameGeometry(float upperEnd, float* pen, float h, float w, float dividerStart,
                                                float bottom, float height, Array<int>* breaks, Array<float>* points)
{
    // The rows, the divider and the outline all lie in the band the cells used.
    const float mid = bottom + height * 0.5f;
    if (!noFrameGeometry && upperEnd <= mainRowRight && *pen <= secondRowRight) {
        if (needMiddleLine)
            AppendStroke({{dividerStart, mid}, {static_cast<float>(std::max(mainRowRight, secondRowRight)), mid}}, h,
                         w, breaks, points);
        *pen += 0.5f;
    } else {
        if (!noFrameGeometry) DropFrameGeometry();
        const float rowHeight = height * 0.5f;
        AddSeparatorLine(pen, h, w, rowHeight, bottom, 2, breaks, points);
        AddSeparatorLine(&upperEnd, h, w, rowHeight, mid, 2, breaks, points);
        float left = 0.0f;
        AddSeparatorLine(&left, h, w, height, bottom, 1, breaks, points);
        AppendStroke({{0.0f, bottom}, {*pen, bottom}}, h, w, breaks, points);
        AppendStroke({{dividerStart, mid}, {std::max(upperEnd, *pen), mid}}, h, w, breaks, points);
        AppendStroke({{0.0f, bottom + height}, {upperEnd, bottom + height}}, h, w, breaks, points);
    }
    row0End = upperEnd;
    row1End = *pen;
    frameRight = std::max(upperEnd, *pen);
    frameTop = bottom + height;
    frameBottom = bottom;
    *pen = frameRight;
    // The before and after texts stand on the upper row's line.
    StrokeSideTexts(*pen, h, w, frameTop, breaks, points, mid + 0.5f);
    return 1;
}

}  // namespace morvane
