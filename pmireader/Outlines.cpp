// The outline of an annotation's text, a text item or a table cell: made only when
// one of its attributes reads, with the styles of its sides, its place and size in
// metres. Offsets and directions are taken as they are.

#include "frame/Casts.h"
#include "pmireader/DisplayConversions.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::Result;

namespace {

// The colour of a colour text, when it reads.
bool ColourOf(const TvxString& text, norix_api::Array<double>& colour)
{
    double rgba[4];
    // On an empty or unreadable text the caller's colour keeps its old value, so it must not be
    // used unless this returns true.
    if (text.isEmpty() || !ParseColour(text, rgba)) return false;
    colour = norix_api::Array<double>{rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

// An outline without owner, made on first need.
norix60::AnnotationOutline* EnsureAnnotationOutline(norix60::AnnotationOutline*& slot)
{
    // Callers go through here just when they have a value to set, which keeps the outline null
    // when no attribute reads.
    if (!slot) slot = new norix60::AnnotationOutline();
    return slot;
}

}  // namespace

// Makes the style object of one side, whose class alone tells which side it is. The result must be
// null on entry, as one already set is left alone, and it stays null when no attribute reads.
Result JTReader::ConvertOutlineStyle(TvxPMIAnnotationOutlineStyle* style, norix_api::ClassId side,
                                     norix60::Ann3DOutlineStyle*& result)
{
    if (!style || result) return Result();
    const norix_api::ClassInfo* info = norix_api::GetClass(side);
    auto* made = NxCast<norix60::Ann3DOutlineStyle>(info ? info->create() : nullptr);
    if (!made) return Result();
    // The object exists before it is known whether it is needed; this flag decides at the end
    // whether it is handed over or deleted.
    bool any = false;
    TvxString text;
    norix_api::Array<double> colour;
    if (style->getColour(text) && ColourOf(text, colour)) {
        made->SetColour(colour);
        any = true;
    }
    int code = 0;
    // Code 0 counts as no style given, so it neither sets a line type nor keeps the object alive.
    if (style->getStyle(code) && code != 0) {
        made->SetStyle(GetLineType(code));
        any = true;
    }
    // Starting at -1 makes a getter that succeeds without a real value look the same as one that
    // fails.
    if (int thickness = -1; style->getThickness(thickness) && thickness != -1) {
        made->SetThickness(GetLineThickness(thickness));
        any = true;
    }
    if (norix60::LineWidth* width = WidthOf(*this, style)) {
        made->SetWidthURI(width);
        any = true;
    }
    // Ownership goes to the caller here; otherwise the unused object is freed and the result stays
    // null.
    if (any) result = made;
    else delete made;
    return Result();
}

// Unlike ConvertOutlineStyle, this clears the result first, so an outline the caller still needs
// must be held elsewhere.
Result JTReader::ConvertAnnotationOutline(TvxPMIAnnotationOutline* outline, norix60::AnnotationOutline*& result)
{
    using namespace norix60;
    result = nullptr;
    if (!outline) return Result();
    int code = 0;
    double value = 0;
    TvxString text;
    norix_api::Array<double> colour;
    // The same code, value and text variables serve several getters, so each value may be used
    // just behind the success test of its own getter.
    if (outline->getType(code)) EnsureAnnotationOutline(result)->SetType(GetOutlineType(code));
    if (outline->getColour(text) && ColourOf(text, colour)) EnsureAnnotationOutline(result)->SetColour(colour);
    if (outline->getStyle(code) && code != 0) EnsureAnnotationOutline(result)->SetStyle(GetLineType(code));
    if (int thickness = -1; outline->getThickness(thickness) && thickness != -1)
        EnsureAnnotationOutline(result)->SetThickness(GetLineThickness(thickness));
    if (LineWidth* width = WidthOf(*this, outline)) EnsureAnnotationOutline(result)->SetWidthURI(width);
    if (outline->getDoubleOffset(value)) EnsureAnnotationOutline(result)->SetDoubleOffset(value);
    // Written for hidden outlines alone; a visible one is left at the toolkit's default and does
    // not cause an outline to be made.
    if (int visible = 1; outline->getVisible(visible) && visible == 0)
        EnsureAnnotationOutline(result)->SetVisible(false);
    if (outline->getFilled(code) && code != 0) EnsureAnnotationOutline(result)->SetFilled(true);
    // Does not depend on the filled flag: a fill colour that reads is kept even if the outline is
    // not marked as filled.
    if (outline->getFillColour(text) && ColourOf(text, colour)) EnsureAnnotationOutline(result)->SetFillColour(colour);

    struct Side {
        // A pointer to the getter, so that the four sides share one loop; each row pairs it with
        // the class made for that side.
        int (TvxPMIAnnotationOutline::*get)(TvxPMIAnnotationOutlineStyle*&) const;
        norix_api::ClassId cls;
    };
    static constexpr Side kSides[] = {
        {&TvxPMIAnnotationOutline::getTop, norixClassAnn3DOutlineTop},
        {&TvxPMIAnnotationOutline::getBottom, norixClassAnn3DOutlineBottom},
        {&TvxPMIAnnotationOutline::getLeft, norixClassAnn3DOutlineLeft},
        {&TvxPMIAnnotationOutline::getRight, norixClassAnn3DOutlineRight},
    };
    for (const Side& side : kSides) {
        TvxPMIAnnotationOutlineStyle* style = nullptr;
        if (!(outline->*side.get)(style) || !style) continue;
        // Must start at null for each side, because ConvertOutlineStyle does nothing when its
        // result is already set.
        Ann3DOutlineStyle* converted = nullptr;
        ConvertOutlineStyle(style, side.cls, converted);
        if (converted) EnsureAnnotationOutline(result)->AddElement(converted);
    }

    // Applies to origin, height and width. With a scale of 0.001 an origin of (10, 20, 0) is
    // stored as (0.01, 0.02, 0), while the direction goes through unscaled.
    const double scale = CurrentUnitScale();
    double x = 0, y = 0, z = 0;
    if (outline->getOrigin(x, y, z)) EnsureAnnotationOutline(result)->SetOrigin(x * scale, y * scale, z * scale);
    if (outline->getDirection(x, y, z)) EnsureAnnotationOutline(result)->SetDirection(x, y, z);
    if (outline->getOutlineHeight(value)) EnsureAnnotationOutline(result)->SetOutlineHeight(value * scale);
    if (outline->getOutlineWidth(value)) EnsureAnnotationOutline(result)->SetOutlineWidth(value * scale);
    // The document becomes owner at the end, once it is certain that at least one attribute or
    // side has made the outline.
    if (result) result->SetOwner(document);
    return Result();
}

}  // namespace morvane
