// The display of an annotation: its plane and visual frame, turned to the text's own
// direction; its text and visual attributes; then its geometry, handed in a fixed
// order to the converters of leaders, glyphs, polylines, polygons and display areas;
// last how it behaves parallel to the screen. Also the colour texts and line widths
// every PMI conversion writes.

#include <algorithm>
#include <cmath>

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Handle;
using norix_api::Object;
using norix_api::Result;
using norix_api::String;
using norix_api::Vector;

// Fills all four components whatever the length of values: missing ones take preset and anything
// past the fourth is ignored. With values {0.2, 0.4, 0.6} and preset 1.0 the result is {0.2, 0.4,
// 0.6, 1.0}; an empty array gives four presets.
void ColourComponents(const norix_api::Array<double>& values, double preset, double rgba[4])
{
    for (size_t i = 0; i < 4; ++i) rgba[i] = i < values.Count() ? values[i] : preset;
}

// Renders the four components through ColourText and wraps the result as toolkit text, so rgba
// must be completely filled before the call.
TvxString ColourTvxText(const double rgba[4]) { return TvxText(ColourText(rgba)); }

namespace {

// x, y, z of a point times scale through a setter (x, y, z, visibility).
template <class Set>
void SetPoint(const Vector& p, double scale, int visibility, Set set)
{
    set(p.x * scale, p.y * scale, p.z * scale, visibility);
}

// A rotation by radians about the unit axis.
Vector Turned(const Vector& v, const Vector& axis, double radians)
{
    // Rodrigues' rotation formula, which holds only for an axis of length 1. Turning (1, 0, 0) by
    // 90 degrees about (0, 0, 1) gives c = 0 and s = 1, so only the cross product remains and the
    // result is (0, 1, 0).
    const double c = std::cos(radians), s = std::sin(radians);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1 - c));
}

// Maps the attachment type to its numeric code. A result of -1 means there is no code, and
// ConvertDisplayAttributes then writes no attachment type, so -1 must stay distinct from the valid
// code 0.
int AttachmentCode(norix60::eAnn3DAttachment type, const norix60::Ann3DDisplay* display)
{
    using namespace norix60;
    switch (type) {
        case eAnn3DAttachmentAngularDimension: return 0;
        case eAnn3DAttachmentOnGeometry: return 1;
        case eAnn3DAttachmentLinearDimension: return 2;
        case eAnn3DAttachmentLeader: return 3;
        case eAnn3DAttachmentStacked: return 4;
        case eAnn3DAttachmentOrdinateDimension: return 5;
        case eAnn3DAttachmentRadialDimension: return 6;
        case eAnn3DAttachmentDiametralDimension: return 7;
        case eAnn3DAttachmentNoLeader: return 8;
        case eAnn3DAttachmentStackedLeft: return 9;
        case eAnn3DAttachmentStackedRight: return 10;
        case eAnn3DAttachmentStackedAbove: return 11;
        // An unset type is settled by the display itself: one or more leaders give 3, the code of
        // a leader attachment, and none gives 8, the code of no leader.
        case eAnn3DAttachmentUnset: return display->NumberOfLeaders() > 0 ? 3 : 8;
        default: return -1;
    }
}

// Returns null for a unit outside the three known ones; the caller tests for this and then sets no
// unit from the enumeration.
const char* UnitsText(norix60::ePreferredPartUnitsType units)
{
    switch (units) {
        case norix60::ePreferredPartUnitsTypeMetres: return "meters";
        case norix60::ePreferredPartUnitsTypeMillimetres: return "millimeters";
        case norix60::ePreferredPartUnitsTypeInches: return "inches";
        default: return nullptr;
    }
}

// The plane frame of the display plane (its origin in the node's units) into g, and the
// visual frame: turned into the text's direction when the display has glyphs to draw and
// a direction of its own, with the text transform that goes with the turn; the display
// plane too once the frame differs from it. A plane that does not read gives its error.
Result PlaceFrame(norix60::Plane* plane, norix60::Ann3DDisplay* display, TvxPMIAnnotation* entity, bool turn,
                  JTPMIWriterNew::DisplayGeometry& g)
{
    Result r;
    Vector origin, x, z;
    r.Merge(plane->GetOrigin(origin));
    // Each read runs only if the one before it succeeded. Nothing in g or the entity changes until
    // all three values are in hand, so a failed read leaves both as they were.
    if (r.Ok()) r.Merge(plane->GetXAxis(x));
    if (r.Ok()) r.Merge(plane->GetZAxis(z));
    if (!r.Ok()) return r;
    g.origin = origin * g.scale;
    // A zero axis has no direction to normalise and dividing by its length would spoil it, so it
    // is kept as zero.
    if (x.Length() != 0) x.Normalise();
    if (z.Length() != 0) z.Normalise();
    g.xAxis = x;
    g.zAxis = z;
    // The order of the product makes the frame right-handed: z = (0, 0, 1) and x = (1, 0, 0) give
    // y = (0, 1, 0). It has length 1 only if x and z are perpendicular.
    g.yAxis = z.Cross(x);
    Vector frameOrigin = g.origin, frameX = g.xAxis;
    const Vector d = display->GetTextDirection();
    // The compositions must be collected before this test, or text with glyphs would never be
    // turned. A direction of exactly (1, 0, 0) already runs along the plane's x axis, and a zero
    // direction would divide by zero in the angle below.
    if (turn && !g.compositions.IsEmpty() && display->HasTextDirection() && d != Vector(1, 0, 0) && d.Length() > 0) {
        if (display->HasTextOrigin()) {
            frameOrigin = display->GetTextOrigin() * g.scale;
            // Both origins are scaled, so the scale is divided out again: the text transform works
            // in unscaled units, and ConvertGlyphs receives the scale separately.
            const Vector delta = (frameOrigin - g.origin) * (1 / g.scale);
            double m[16];
            g.textTransform.ToMatrix4x4(m);
            // Moves the glyphs' zero point from the plane origin to the text origin, measured
            // along the plane's axes. A text origin 10 units along x from the plane origin gives a
            // shift of -10 in x.
            m[3] = -delta.Dot(g.xAxis);
            m[7] = -delta.Dot(g.yAxis);
            g.textTransform.FromMatrix4x4(m);
        }
        // The turn from the x direction to the text's, signed by its y part, so that
        // text running down turns the other way from text running up.
        double angle = std::acos(std::clamp(d.x / d.Length(), -1.0, 1.0));
        // The arc cosine alone yields 0 to 180 degrees and cannot tell up from down: (0, 1, 0) and
        // (0, -1, 0) both give 90, and the second becomes -90 here. The clamp before it keeps
        // rounding from pushing the cosine outside the range where acos is defined.
        if (d.y < 0) angle = -angle;
        frameX = Turned(frameX, g.zAxis, angle);
        const double c = std::cos(angle), s = std::sin(angle);
        // The opposite turn to the one given to the frame, so that glyphs keep their place in
        // space while their coordinates become relative to the turned frame. At 90 degrees the
        // rows give x' = y and y' = -x, so text running along the plane's y runs along the frame's
        // x.
        const double back[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        norix_api::Transf into;
        into.FromMatrix4x4(back);
        g.textTransform = into * g.textTransform;
    }
    // The visual frame is passed as three points, not as directions: the origin, a point one step
    // along x and a point one step along y. The y step is derived from the turned x, so the two
    // stay consistent.
    const Vector xPoint = frameOrigin + frameX, yPoint = frameOrigin + g.zAxis.Cross(frameX);
    const double p0[3] = {frameOrigin.x, frameOrigin.y, frameOrigin.z};
    const double p1[3] = {xPoint.x, xPoint.y, xPoint.z}, p2[3] = {yPoint.x, yPoint.y, yPoint.z};
    entity->setVisualFrame(p0, p1, p2);
    // A move of the origin or a turn is enough on its own. The plane written here keeps its
    // unturned axes and its own origin; without it the entity would carry only the text's frame.
    if (frameX != g.xAxis || frameOrigin != g.origin) {
        // In the node's units, as every other length of the display.
        const double o[3] = {g.origin.x, g.origin.y, g.origin.z};
        const double xd[3] = {g.xAxis.x, g.xAxis.y, g.xAxis.z}, n[3] = {g.zAxis.x, g.zAxis.y, g.zAxis.z};
        entity->setDisplayPlane(o, xd, n, 1);
    }
    return r;
}

}  // namespace

// Returns 1 with code set, or 0 with code left untouched. Callers must test the return value and
// not the code, because 0 is the valid code of normal thickness.
int JTPMIWriterNew::MapTextThickness(norix60::eTextLineThicknessType value, int& code)
{
    switch (value) {
        case norix60::eTextLineThicknessTypeNormal: code = 0; return 1;
        case norix60::eTextLineThicknessTypeThick: code = 1; return 1;
        case norix60::eTextLineThicknessTypeThin: code = 2; return 1;
        default: return 0;
    }
}

// The order of the steps matters. Geometry is collected first because PlaceFrame looks at the
// compositions; the frame comes before the glyphs because it prepares their transform; the area
// groups come last because they use the id map handed to the converters before them. A null
// display, or a target that is no annotation, writes nothing and counts as success.
Result JTPMIWriterNew::ConvertDisplay(norix60::Ann3DDisplay* display, TvxPMIEntity* target, int layerFlag)
{
    Result r;
    auto* entity = TvxCast<TvxPMIAnnotation>(target);
    if (!display || !entity) return r;
    DisplayGeometry g;
    UnitScale(writer->GetCurrentUnits(), g.scale);

    // Leader lines are drawn from lines and polylines; every leader's own attributes
    // are written whatever its curve.
    for (norix60::Ann3DLeader* leader : display->GetLeaders()) {
        norix60::Curve* curve = leader->GetCurve();
        if (curve && (curve->Is(norix60::norixClassLine) || curve->Is(norix60::norixClassPolyLine))) {
            g.leaderCurves.Append(curve);
            ++g.leaderCount;
        }
        ConvertLeader(leader, entity);
    }
    for (norix60::ConstructionGeometry* geometry : display->GetGeometries()) {
        // The purpose decides only where curves, points and their count go, to the leader or the
        // text side. Surfaces and compositions share one list for both.
        if (geometry->GetPurpose() == norix60::eGeometryPurposeEnumLeader)
            CollectConstructionGeometry(geometry, g.leaderCurves, g.leaderPoints, g.surfaces, g.leaderCount,
                                        g.compositions);
        else
            CollectConstructionGeometry(geometry, g.textCurves, g.textPoints, g.surfaces, g.textCount, g.compositions);
    }

    // The plane frame, and the visual frame turned into the text's direction.
    if (norix60::Plane* plane = display->GetDisplayPlane()) {
        r.Merge(PlaceFrame(plane, display, entity, applyTextDirection != 0, g));
        // A plane that cannot be read ends the conversion here: the leaders' own attributes are
        // already written, but no text attributes or geometry follow. A display without a plane
        // carries on with the frame g was created with.
        if (!r.Ok()) return r;
    }

    ConvertDisplayAttributes(display, entity, layerFlag);

    // Only reading-direction groups are written. Another purpose costs the group
    // only: a warning, and the annotation goes on.
    norix_api::Array<norix60::Ann3DDisplayAreaGeometryGroup*> groups = display->GetDisplayAreaGeometryGroups();
    // Runs backwards because RemoveAt moves later elements down; going forwards would skip the
    // element after each removed one. Testing before decrementing also ends the unsigned index
    // correctly, with three groups visiting 2, 1, 0 and an empty list visiting none.
    for (size_t i = groups.Count(); i-- > 0;) {
        if (groups[i]->GetPurpose() == norix60::eAnn3DGeometryGroupPurposeEnumReadingDirection) continue;
        r.AddError(6, 1,
                   String("Failed to convert Ann3DDisplayGeometryGroup id=") + groups[i]->GetId() +
                       ". Unsupported display group purpose.");
        groups.RemoveAt(i);
    }
    // Must follow the filtering above: when every group has been removed, the counter starts at 0
    // just as for a display that had none.
    g.idCounter = groups.IsEmpty() ? 0 : 1;
    g.textHeight = display->GetTextHeight() * g.scale;

    if (!g.compositions.IsEmpty())
        ConvertGlyphs(&g.compositions, entity, g.scale, g.textHeight, &g.idCounter, &g.idMap, &g.textTransform);
    // Two pairs of limits, read below as [0] to [1] and [2] to [3]. If they stay zero, the ratio
    // below is zero and no text size is written.
    double extent[4] = {0, 0, 0, 0};
    r.Merge(ConvertVisualPolylines(g, display, entity, extent));
    if (!g.surfaces.IsEmpty())
        ConvertPolygonGlyph(&g.surfaces, entity, &g.origin, &g.xAxis, &g.yAxis, &g.zAxis, g.scale, &g.idCounter,
                            &g.idMap);
    // An empty map holds no ids for the groups to refer to, so no group entities are created.
    if (!g.idMap.IsEmpty())
        for (norix60::Ann3DDisplayAreaGeometryGroup* group : groups) {
            TvxPMIDisplayAreaGeometryGroup* made = nullptr;
            if (entity->addDisplayAreaGeometryGroup(made) && made && group)
                ConvertDisplayAreaGeometryGroup(group, made, &g.idMap);
        }

    if (display->GetParallelToScreen()) {
        const double h = g.textHeight;
        if (h > 0) {
            // The larger extent measured in text heights. With extents of 300 and 12 and a height
            // of 3 the ratio is 100, so n is 10 and is written. A ratio of 50 gives 20, outside 6
            // to 11, and no size is written.
            const double s = std::max(std::fabs(extent[1] - extent[0]) / h, std::fabs(extent[3] - extent[2]) / h);
            if (s > 0) {
                const int n = static_cast<int>(std::floor(1000 / s));
                if (n >= 6 && n <= 11) entity->addAttrProperty("PMITextSize", TvxString(std::to_string(n).c_str()), 1);
            }
        }
        // The writer's setting selects one form or the other; an annotation never gets both from
        // here.
        if (parallelToScreenAsProperty) entity->addAttrProperty("PMITextInPlane", "0", 1);
        else entity->setShowFlatToScreenOnly(1);
    }
    return r;
}

Result JTPMIWriterNew::ConvertDisplayAttributes(norix60::Ann3DDisplay* display, TvxPMIAnnotation* entity,
                                                int layerFlag)
{
    using namespace norix60;
    Result r;
    if (!display || !entity) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);

    if (display->GetBlanked()) {
        entity->addAttrProperty("TERVEX MULTICAD VISIBILITY", "FALSE", 1);
        entity->setBlanked(1, 1);
    }
    // The enumerated unit goes first so that the name of a unit resolved through the reference
    // below, when it has one, is set after it and has the last word.
    if (const char* units = UnitsText(display->GetUnits())) entity->setUnit(units, 0);
    if (display->HasUnitURI())
        if (auto* unit = NxCast<Unit>(Resolved([&](Handle& h) { return display->ResolveUnitURI(h); }))) {
            String name;
            norix_api::Array<Ann3DText*> symbols;
            ConvertAnn3DUnit(display, entity, unit, name, symbols);
            for (Ann3DText* symbol : symbols) {
                TvxPMIText* text = nullptr;
                if (entity->addUnitSymbol(text) && text) r.Merge(ConvertText(symbol, text));
            }
            if (!name.IsEmpty()) entity->setUnit(TvxText(name), 0);
        }
    if (display->HasSymbolColour()) {
        Result read;
        const TvxString colour =
            ReadColour([&](norix_api::Array<double>& v) { return display->GetSymbolColour(v); }, 1.0, read);
        r.Merge(read);
        if (r.Ok()) entity->setSymbolColour(colour, 1);
    }
    // A non-zero layerFlag suppresses the layer assignment even when the display names a layer.
    if (display->HasLayer() && layerFlag == 0) writer->AssignLayer(nullptr, entity, display->GetLayer());

    // Falls back from the text's own origin to the display plane's, then to zero, so a text origin
    // is written in every case. It is a position and is scaled; the direction below is not.
    const Vector origin = display->HasTextOrigin()   ? display->GetTextOrigin()
                          : display->HasDisplayPlane() ? display->GetDisplayPlane()->GetOrigin()
                                                       : Vector();
    SetPoint(origin, scale, 1, [&](double x, double y, double z, int v) { entity->setTextOrigin(x, y, z, v); });
    // The default is the same direction that PlaceFrame treats as needing no turn.
    const Vector direction = display->HasTextDirection() ? display->GetTextDirection() : Vector(1, 0, 0);
    entity->setTextDirection(direction.x, direction.y, direction.z, 1);

    if (display->HasOutlineURI()) {
        TvxPMIAnnotationOutline* outline = nullptr;
        if (entity->addOutline(outline) && outline) {
            Object* resolved = Resolved([&](Handle& h) { return display->ResolveOutlineURI(h); });
            ConvertAnnotationOutline(NxCast<AnnotationOutline>(resolved), outline);
        }
    }
    if (int code = AttachmentCode(display->GetAttachmentType(), display); code >= 0)
        entity->setAttachmentType(code, 1);
    if (display->HasLanguage()) entity->setLanguage(TvxText(display->GetLanguage()), 0);
    if (display->HasFont()) entity->setFont(TvxText(display->GetFont()), 0);
    // A zero or negative height writes neither value. Both setters receive the same scaled number,
    // narrowed to float.
    if (const double height = display->GetTextHeight() * scale; height > 0) {
        const auto f = static_cast<float>(height);
        entity->setTextHeight(f, 1);
        entity->setVisualTextHeight(f);
    }
    if (int code = 0; MapTextThickness(display->GetTextThickness(), code)) entity->setTextThickness(code, 1);
    if (display->HasTextAspect()) entity->setTextAspect(display->GetTextAspect(), 1);
    if (display->HasTextLineWidthURI())
        WriteLineWidth(
            Resolved([&](Handle& h) { return display->ResolveTextLineWidthURI(h); }),
            [&](int type, double value) { entity->setTextLineWidth(type, value, 1); },
            [&](const TvxString& name) { entity->setTextLineWidth(name, 1); });
    if (display->HasTextColour()) {
        Result read;
        const TvxString colour =
            ReadColour([&](norix_api::Array<double>& v) { return display->GetTextColour(v); }, 1.0, read);
        r.Merge(read);
        if (r.Ok()) {
            entity->addAttrProperty("PMITextForegroundColor", colour, 1);
            entity->setTextColour(colour, 0);
        }
    }
    ConvertTextMarks(display, entity, r, true);
    if (display->HasFlag() && display->GetFlag() != 0) entity->setFlag(display->GetFlag(), 1);
    // Unset and top left are left out rather than written, so their absence on the entity covers
    // both.
    if (const eAnn3DOriginAnchorEnum anchor = display->GetOriginAnchor();
        anchor != eAnn3DOriginAnchorEnumUnset && anchor != eAnn3DOriginAnchorEnumTopLeft) {
        int code = 0;
        MapOriginAnchor(anchor, code);
        entity->setOriginAnchor(code, 0);
    }
    // These flags are written only in one state: pan-zoom and prime when off, the decimal comma
    // when on. The opposite state is expressed by writing nothing.
    if (!display->GetPanZoom()) entity->setPanZoom(0, 1);
    if (display->GetCommaAsDecimal()) entity->setCommaAsDecimal(1, 1);
    if (!display->GetPrime()) entity->setPrime(0, 1);
    if (display->HasTextRotationPoint())
        SetPoint(display->GetTextRotationPoint(), scale, 1,
                 [&](double x, double y, double z, int v) { entity->setTextRotationPoint(x, y, z, v); });
    if (const Ann3DTextFormat* format = display->GetTextFormat()) {
        TvxPMITextFormat* made = nullptr;
        if (entity->addTextFormat(made) && made) ConvertTextFormat(format, made);
    }
    if (display->HasAttributeValue("stackFactor")) entity->setStackFactor(display->GetStackFactor(), 0);
    if (display->HasParallelToScreenRotationPoint())
        SetPoint(display->GetParallelToScreenRotationPoint(), scale, 1,
                 [&](double x, double y, double z, int v) { entity->setParallelToScreenRotationPoint(x, y, z, v); });
    // The anchor is a pair; an array of any other length is passed over, which also keeps the two
    // index reads within bounds.
    if (display->HasParallelToScreenAnchor())
        if (const norix_api::Array<double> anchor = display->GetParallelToScreenAnchor(); anchor.Count() == 2)
            entity->setParallelToScreenAnchor(anchor[0], anchor[1], 1);
    if (display->HasParallelToScreenScale()) entity->setParallelToScreenScale(display->GetParallelToScreenScale(), 1);
    // Zero and negative values are treated like a missing one.
    if (display->HasInFront() && display->GetInFront() > 0) entity->setInFront(display->GetInFront(), 1);
    return r;
}

// Writes only what the style actually sets. It reports success in every case, including a null
// style or target, so callers learn nothing from the result about a colour that failed to read.
Result JTPMIWriterNew::ConvertOutlineStyle(const norix60::Ann3DOutlineStyle* style,
                                           TvxPMIAnnotationOutlineStyle* target)
{
    using namespace norix60;
    if (!style || !target) return Result();
    if (style->HasColour()) {
        Result ignored;  // a colour that does not read is written as black
        target->setColour(ReadColour([&](norix_api::Array<double>& v) { return style->GetColour(v); }, 0.0, ignored),
                          1);
    }
    // Unlike text thickness, code 0 is not written here: a style is set only when it maps to a
    // non-zero code.
    if (int code = 0; style->GetStyle() != eAnn3DLineTypeUnset && MapLineType(style->GetStyle(), code) && code)
        target->setStyle(code, 1);
    // Uses the same codes as MapTextThickness, but any set value other than thick or thin is
    // written as 0, where that function would report no code.
    if (const eTextLineThicknessType thickness = style->GetThickness(); thickness != eTextLineThicknessTypeUnset)
        target->setThickness(thickness == eTextLineThicknessTypeThick  ? 1
                             : thickness == eTextLineThicknessTypeThin ? 2
                                                                       : 0,
                             1);
    if (style->HasWidthURI())
        WriteLineWidth(
            Resolved([&](Handle& h) { return style->ResolveWidthURI(h); }),
            [&](int type, double value) { target->setWidth(type, value, 1); },
            [&](const TvxString& name) { target->setWidth(name, 1); });
    return Result();
}

}  // namespace morvane
