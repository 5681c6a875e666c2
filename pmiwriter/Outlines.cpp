// Outlines, anchors and display areas: the frame drawn around a text with its sides'
// styles, the code of an origin anchor, and the display-area geometry groups of a
// display, whose members are named by the indices the display's geometry was written
// under.

#include <cmath>
#include <iterator>

#include "frame/Casts.h"
#include "frame/DrawStyles.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Handle;

namespace {

// A colour of the outline, its components zeroed before the read.
template <class Read>
TvxString OutlineColour(Read read)
{
    // The read is passed in so that line colour and fill colour share one path. The array is empty
    // until then, and ColourComponents turns it into the four components that ColourTvxText needs.
    norix_api::Array<double> values;
    read(values);
    double rgba[4];
    ColourComponents(values, 0.0, rgba);
    return ColourTvxText(rgba);
}

}  // namespace

int JTPMIWriterNew::MapOutlineType(norix60::eAnn3DOutlineEnum value)
{
    // The code written is the position in kOutlineShapes, so the order of that table is the
    // mapping: its third shape gives 2. Reordering the table changes the output.
    for (int i = 0; i < static_cast<int>(std::size(kOutlineShapes)); ++i)
        if (value == kOutlineShapes[i]) return i;
    return -1;
}

norix_api::Result JTPMIWriterNew::ConvertAnnotationOutline(const norix60::AnnotationOutline* outline,
                                                           TvxPMIAnnotationOutline* target)
{
    using namespace norix60;
    if (!outline || !target) return norix_api::Result();
    double s = 1.0;
    UnitScale(writer->GetCurrentUnits(), s);
    // The last argument of every setter call in this method, kept in one place.
    constexpr int v = 1;
    if (outline->GetType() != eAnn3DOutlineEnumUnset) target->setType(MapOutlineType(outline->GetType()), v);
    if (outline->HasColour())
        target->setColour(OutlineColour([&](norix_api::Array<double>& c) { return outline->GetColour(c); }), v);
    // Besides a failed mapping, a code of 0 is left out too, so the target then keeps its own line
    // style.
    if (int code = 0; outline->GetStyle() != eAnn3DLineTypeUnset && MapLineType(outline->GetStyle(), code) && code)
        target->setStyle(code, v);
    // The mapping's return value is not used: code starts at 0, and that is what is written if
    // MapTextThickness assigns nothing.
    if (outline->GetThickness() != eTextLineThicknessTypeUnset) {
        int code = 0;
        MapTextThickness(outline->GetThickness(), code);
        target->setThickness(code, v);
    }
    if (outline->HasWidthURI()) {
        Handle handle;
        outline->ResolveWidthURI(handle);
        // WriteLineWidth is given both forms a width can take, a type with a value or a name, and
        // each lambda leads to the matching setWidth overload.
        WriteLineWidth(
            handle.GetObject(), [&](int type, double value) { target->setWidth(type, value, v); },
            [&](const TvxString& name) { target->setWidth(name, v); });
    }
    // An offset within 1e-10 of zero counts as none: 1e-12 is left out. The absolute value keeps
    // negative offsets, so -0.5 is written.
    if (outline->HasDoubleOffset() && std::fabs(outline->GetDoubleOffset()) > 1e-10)
        target->setDoubleOffset(outline->GetDoubleOffset(), v);
    // Visible and filled are written only in one direction, 0 for a hidden outline and 1 for a
    // filled one; a visible, unfilled outline writes neither.
    if (!outline->GetVisible()) target->setVisible(0, v);
    if (outline->GetFilled()) target->setFilled(1, v);
    if (outline->HasFillColour())
        target->setFillColour(OutlineColour([&](norix_api::Array<double>& c) { return outline->GetFillColour(c); }),
                              v);
    // Reused for the four sides: each add call hands out the element of its side, which is filled
    // before the next call replaces the pointer. The source side is tested first, so no element is
    // made for a side that has no style.
    TvxPMIAnnotationOutlineStyle* side = nullptr;
    if (const Ann3DOutlineStyle* top = outline->GetTop(); top && target->addTop(side) && side)
        ConvertOutlineStyle(top, side);
    if (const Ann3DOutlineStyle* bottom = outline->GetBottom(); bottom && target->addBottom(side) && side)
        ConvertOutlineStyle(bottom, side);
    if (const Ann3DOutlineStyle* right = outline->GetRight(); right && target->addRight(side) && side)
        ConvertOutlineStyle(right, side);
    if (const Ann3DOutlineStyle* left = outline->GetLeft(); left && target->addLeft(side) && side)
        ConvertOutlineStyle(left, side);
    if (outline->HasOrigin()) {
        // The origin, height and width are lengths and take the unit scale; the direction below
        // does not.
        const norix_api::Vector o = outline->GetOrigin() * s;
        target->setOrigin(o.x, o.y, o.z, v);
    }
    if (outline->HasDirection()) {
        const norix_api::Vector d = outline->GetDirection();
        target->setDirection(d.x, d.y, d.z, v);
    }
    if (outline->HasOutlineHeight()) target->setOutlineHeight(outline->GetOutlineHeight() * s, v);
    if (outline->HasOutlineWidth()) target->setOutlineWidth(outline->GetOutlineWidth() * s, v);
    return norix_api::Result();
}

void JTPMIWriterNew::ConvertDisplayAreaGeometryGroup(const norix60::Ann3DDisplayAreaGeometryGroup* group,
                                                     TvxPMIDisplayAreaGeometryGroup* target,
                                                     const ElementIndex* elementIndex)
{
    using namespace norix60;
    // The geometry of the display must have been written before this call, as elementIndex is only
    // read here. A null elementIndex is allowed and gives a group without members.
    if (!group || !target) return;
    double s = 1.0;
    UnitScale(writer->GetCurrentUnits(), s);
    target->setPurpose(1, 1);
    if (group->HasName()) target->setName(TvxText(group->GetName()), 1);
    // The codes start at 1 for horizontal, and None has the code 3; an unset value writes nothing,
    // which is not the same as None.
    switch (group->GetRotationAxes()) {
        case eAnn3DRotationAxesEnumHorizontal: target->setRotationAxes(1, 1); break;
        case eAnn3DRotationAxesEnumVertical: target->setRotationAxes(2, 1); break;
        case eAnn3DRotationAxesEnumNone: target->setRotationAxes(3, 1); break;
        default: break;
    }
    if (group->HasRotationPoint()) {
        const norix_api::Vector p = group->GetRotationPoint() * s;
        target->setRotationPoint(p.x, p.y, p.z, 1);
    }
    if (group->HasDirection()) {
        const norix_api::Vector d = group->GetDirection();
        target->setDirection(d.x, d.y, d.z, 1);
    }
    // Two parallel arrays: entry n of both describes the same member, so they must be appended to
    // together.
    norix_api::Array<int> components;
    norix_api::Array<unsigned int> indices;
    for (size_t i = 0; i < group->NumberOfGeometryURIs(); ++i) {
        Handle handle;
        group->ResolveGeometryURI(i, handle);
        auto* object = NxCast<EntityObject>(handle.GetObject());
        // Geometry that has no entry in elementIndex is skipped, since there is no index to name
        // it by.
        const unsigned int* index = object && elementIndex ? elementIndex->Find(object) : nullptr;
        if (!index) continue;
        // Curve gives 0, surface 1, composition 2, and the first match counts. A curve with index
        // 4, an object of another kind and a surface with index 2 give components 0, 1 and indices
        // 4, 2.
        const int component = NxCast<Curve>(object)                  ? 0
                              : NxCast<Surface>(object)              ? 1
                              : NxCast<GeometryComposition>(object) ? 2
                                                                     : -1;
        if (component < 0) continue;
        components.Append(component);
        indices.Append(*index);
    }
    // Called even when no member was found, then with a count of 0.
    target->setGeometry(static_cast<int>(components.Count()), components.Data(), indices.Data(), 1);
}

void JTPMIWriterNew::MapOriginAnchor(norix60::eAnn3DOriginAnchorEnum value, int& code)
{
    // Row by row from the top left: TopLeft 0 ... BottomRight 8.
    const int position = static_cast<int>(norix60::eAnn3DOriginAnchorEnumValue(value));
    // A value outside the nine anchors leaves code unchanged, so the caller must set its default
    // beforehand. With three anchors to a row, the middle one gives 1 * 3 + 1 = 4.
    if (position >= norix60::eAnn3DOriginAnchorEnumTopLeft && position <= norix60::eAnn3DOriginAnchorEnumBottomRight)
        code = position - norix60::eAnn3DOriginAnchorEnumTopLeft;
}

}  // namespace morvane
