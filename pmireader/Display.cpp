// The display of an annotation read from its JT entity: the text attributes (with the
// entity's generic attributes where the toolkit's own value is missing), the display
// frame and plane, units, visibility, outline, layer, parallel-to-screen settings,
// text format and display-area groups; then the leaders and the visual geometry
// through their families' converters. Also the codes of colours, line styles and
// outline shapes that every display converter shares. Positions and lengths are
// turned into metres; directions, factors and angles are taken as they are.

#include <cmath>
#include <cstdio>

#include "frame/Casts.h"
#include "frame/DrawStyles.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmireader/DisplayConversions.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;
using norix_api::Vector;

// ---- colours, thicknesses, line styles, outline shapes ----

bool ParseColour(const TvxString& text, double colour[4])
{
    // The toolkit hands over this buffer and it must go back through deleteMemory, so it is
    // released right after the scan, before the result is tested. That way the failing exit frees
    // it too.
    char* bytes = text.getString();
    if (!bytes) return false;
    // The digits after "0x00" run blue, green, red, while the result is ordered red, green, blue,
    // alpha. "0x00FF8000" scans as blue 255, green 128, red 0 and gives {0, 0.502, 1, 1}. On
    // failure the colour array is left untouched, so a caller must test the return value before
    // using it.
    unsigned blue = 0, green = 0, red = 0;
    const bool read = std::sscanf(bytes, "0x00%02x%02x%02x", &blue, &green, &red) == 3;
    TvxEntityFactory::deleteMemory(bytes);
    if (!read) return false;
    colour[0] = red / 255.0;
    colour[1] = green / 255.0;
    colour[2] = blue / 255.0;
    colour[3] = 1.0;
    return true;
}

// Unknown codes give Unset, which ConvertAnn3DDisplay takes as "write nothing" rather than passing
// it on to the display.
norix60::eTextLineThicknessType GetLineThickness(int code)
{
    switch (code) {
        case 0: return norix60::eTextLineThicknessTypeNormal;
        case 1: return norix60::eTextLineThicknessTypeThick;
        case 2: return norix60::eTextLineThicknessTypeThin;
        default: return norix60::eTextLineThicknessTypeUnset;
    }
}

norix60::eAnn3DLineType JTReader::GetLineType(int code)
{
    // 1 LongDashed ... 14 Railway, the enumeration's order after Unset.
    if (code < 1 || code > 14) return norix60::eAnn3DLineTypeUnset;
    // Code 1 adds 0 and gives LongDashed, code 14 adds 13. This holds only while the fourteen
    // enumerators stay consecutive and in the order of the codes.
    return norix60::eAnn3DLineTypeValue(norix60::eAnn3DLineTypeLongDashed + code - 1);
}

norix60::eAnn3DOutlineEnum JTReader::GetOutlineType(int code)
{
    return code >= 0 && code < int(std::size(kOutlineShapes)) ? kOutlineShapes[code] : norix60::eAnn3DOutlineEnumUnset;
}

namespace {

// A generic attribute's text; false when the entity has none of the name.
bool Attribute(const TvxPMIAnnotation* entity, const char* name, TvxString& value)
{
    return entity->getAttrProperty(name, value) != 0;
}

// Exactly three numbers "x,y,z" of an attribute.
bool AttributePoint(const TvxPMIAnnotation* entity, const char* name, Vector& p, bool& present)
{
    // The result and the flag together tell three cases apart: no attribute (present false), an
    // attribute that does not parse (present true, result false) and a good point.
    // ConvertAnn3DDisplay needs the middle case for the text direction. A text such as "1,2" fails
    // after p.x and p.y are already overwritten, so p counts only when the result is true.
    TvxString value;
    present = Attribute(entity, name, value);
    if (!present) return false;
    const std::string text = value.toUtf8();
    return std::sscanf(text.c_str(), "%lf,%lf,%lf", &p.x, &p.y, &p.z) == 3;
}

// A layer number of the "layer" attribute, else of the "Layer" attribute; -1 for none.
int AttributeLayer(const TvxPMIAnnotation* entity)
{
    // The first attribute that exists decides. If "layer" is there but does not start with a
    // number, the answer is -1 and "Layer" is not tried. A negative number is returned as read,
    // which is why the callers test for >= 0.
    for (const char* name : {"layer", "Layer"}) {
        TvxString value;
        if (!Attribute(entity, name, value)) continue;
        int number = -1;
        return std::sscanf(value.toUtf8().c_str(), "%d", &number) == 1 ? number : -1;
    }
    return -1;
}

norix_api::Array<double> Colour(const double rgba[4])
{
    return norix_api::Array<double>{rgba[0], rgba[1], rgba[2], rgba[3]};
}

norix60::eAnn3DAttachment AttachmentOfCode(int code)
{
    using namespace norix60;
    // The position in the table is the entity's code, so the order must not change: 3 is Leader, 8
    // is NoLeader, 11 is StackedAbove, and 12 or a negative code gives Unset.
    static constexpr eAnn3DAttachmentValue kAttachments[] = {
        eAnn3DAttachmentAngularDimension,  eAnn3DAttachmentOnGeometry,        eAnn3DAttachmentLinearDimension,
        eAnn3DAttachmentLeader,            eAnn3DAttachmentStacked,           eAnn3DAttachmentOrdinateDimension,
        eAnn3DAttachmentRadialDimension,   eAnn3DAttachmentDiametralDimension, eAnn3DAttachmentNoLeader,
        eAnn3DAttachmentStackedLeft,       eAnn3DAttachmentStackedRight,      eAnn3DAttachmentStackedAbove,
    };
    return code >= 0 && code < int(std::size(kAttachments)) ? kAttachments[code] : eAnn3DAttachmentUnset;
}

}  // namespace

// ---- the frame ----

void JTReader::GetDisplayFrame(TvxPMIAnnotation* entity, Vector& origin, Vector& xAxis, Vector& yAxis, Vector& zAxis,
                               double scale, bool& displayPlaneFound)
{
    // One tolerance serves two tests: the shortest length that still counts as a direction, and
    // the largest dot product of two unit vectors that still counts as perpendicular.
    constexpr double kTolerance = 1e-10;
    displayPlaneFound = false;
    // Makes a vector unit length, or replaces it when it is too short to have a direction. A NaN
    // length fails the comparison as well, so it also ends in the replacement.
    auto unitOr = [&](Vector& v, const Vector& otherwise) {
        if (v.Length() > kTolerance) v.Normalise();
        else v = otherwise;
    };
    // A parameter dimension skips both sources and keeps the origin and axes the caller passed in,
    // so these must be initialised before the call. For other entities the display plane is tried
    // first and the visual frame is the fallback.
    if (!entity->isOfType(TvxPMIParameterDimension::classTypeID())) {
        double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, n[3] = {0, 0, 1};
        if (entity->getDisplayPlane(o, x, n)) {
            displayPlaneFound = true;
            // In the node's units, as every other length of the display.
            origin = Vector(o[0], o[1], o[2]) * scale;
            xAxis = Vector(x[0], x[1], x[2]);
            zAxis = Vector(n[0], n[1], n[2]);
            unitOr(xAxis, Vector(1, 0, 0));
            unitOr(zAxis, Vector(0, 0, 1));
            // Normal and x axis must be perpendicular for the cross product to complete a
            // right-handed unit frame: z (0,0,1) and x (1,0,0) give y (0,1,0). With normal
            // (0.6,0,0.8) and the same x the dot product is 0.6, so the plane is rejected.
            if (std::fabs(zAxis.Dot(xAxis)) <= kTolerance) {
                yAxis = zAxis.Cross(xAxis);
            } else {
                // Clearing the flag sends control on to the visual frame below. The reset matters
                // when that is missing too, because the rejected values would otherwise remain in
                // the output.
                displayPlaneFound = false;
                origin = Vector();
                xAxis = Vector(1, 0, 0);
                yAxis = Vector(0, 1, 0);
                zAxis = Vector(0, 0, 1);
            }
        }
        if (!displayPlaneFound) {
            double p0[3], p1[3], p2[3];
            if (entity->getVisualFrame(p0, p1, p2)) {
                // The three points are an origin and one point on each axis, so the axes are
                // differences. The origin stays unscaled until these are taken, or the subtraction
                // would mix units. With p0 (10,0,0), p1 (11,0,0) and scale 0.001, x is (1,0,0) and
                // the origin becomes (0.01,0,0).
                origin = Vector(p0[0], p0[1], p0[2]);
                xAxis = Vector(p1[0], p1[1], p1[2]) - origin;
                yAxis = Vector(p2[0], p2[1], p2[2]) - origin;
            }
            unitOr(xAxis, Vector(1, 0, 0));
            unitOr(yAxis, Vector(0, 1, 0));
            // Parallel x and y axes give a zero vector here, which the length test further down
            // turns into the default axes while the origin is kept.
            zAxis = xAxis.Cross(yAxis);
            origin = origin * scale;
        }
    }
    if (zAxis.Length() <= kTolerance) {
        xAxis = Vector(1, 0, 0);
        yAxis = Vector(0, 1, 0);
        zAxis = Vector(0, 0, 1);
    }
    // Each coordinate is checked by itself, so one NaN becomes 0 without losing the other two.
    for (double* c : {&origin.x, &origin.y, &origin.z})
        if (std::isnan(*c)) *c = 0;
}

void JTReader::ConvertDisplayAreaGeometryGroup(TvxPMIDisplayAreaGeometryGroup* group, norix60::Ann3DDisplay* display,
                                               GeometryGroupMap& polylineGroups, GeometryGroupMap& polygonGroups,
                                               GeometryGroupMap& textGroups)
{
    // Only groups of purpose 1 are converted, the one written as ReadingDirection. This exit comes
    // before getGeometry, so there are no arrays to release yet.
    int purpose = 0;
    if (!group || !display || !group->getPurpose(purpose) || purpose != 1) return;
    int count = 0;
    int* components = nullptr;
    unsigned int* ids = nullptr;
    // Both arrays are released at the end of the method whether or not a group was made. A new
    // early return after this call would have to release them too.
    group->getGeometry(count, components, ids);
    if (count > 0 && components && ids)
        if (norix60::Ann3DDisplayAreaGeometryGroup* made = display->AddDisplayAreaGeometryGroup()) {
            TvxString name;
            if (group->getName(name)) made->SetName(PlainText(name));
            made->SetPurpose(norix60::eAnn3DGeometryGroupPurposeEnumReadingDirection);
            int axes = -1;
            if (group->getRotationAxes(axes)) {
                if (axes == 0) made->SetRotationAxes(norix60::eAnn3DRotationAxesEnumHorizontalVertical);
                else if (axes == 1) made->SetRotationAxes(norix60::eAnn3DRotationAxesEnumHorizontal);
                else if (axes == 2) made->SetRotationAxes(norix60::eAnn3DRotationAxesEnumVertical);
            }
            const double scale = CurrentUnitScale();
            double x = 0, y = 0, z = 0;
            if (group->getRotationPoint(x, y, z)) made->SetRotationPoint(x * scale, y * scale, z * scale);
            if (group->getDirection(x, y, z)) made->SetDirection(x, y, z);
            // The component code is the index into this array: 0 polylines, 1 polygons, 2 texts. A
            // component 2 with id 5 enters the new group under key 5 of textGroups, where the text
            // conversion can look it up. Other component codes are skipped.
            GeometryGroupMap* maps[] = {&polylineGroups, &polygonGroups, &textGroups};
            for (int i = 0; i < count; ++i)
                if (components[i] >= 0 && components[i] <= 2) {
                    GeometryGroupMap& map = *maps[components[i]];
                    const int index = static_cast<int>(ids[i]);
                    // A piece two groups list goes to the first.
                    if (!map.Contains(index)) map.Insert(index, made);
                }
        }
    TvxEntityFactory::deleteMemory(components);
    TvxEntityFactory::deleteMemory(ids);
}

// ---- the display ----

norix60::Unit* JTReader::AnnotationUnit(const String& name, int symbols,
                                        const std::function<TvxPMIText*(int)>& symbolAt)
{
    using namespace norix60;
    Unit* unit = nullptr;
    // A unit with symbols is made afresh for each call and stays out of the map by name, since its
    // symbols belong to one annotation and must not show up on others that use the same name.
    if (symbols >= 1) {
        auto* own = new Ann3DUnit(document);
        for (int i = 0; own && i < symbols; ++i)
            if (TvxPMIText* symbol = symbolAt(i))
                if (Ann3DText* target = own->AddSymbol()) ConvertText(symbol, target, true);
        unit = own;
    } else if (Unit** known = pmi.annotationUnitByName.Find(name)) {
        // Returns at once because the shared unit received its length component when it was
        // created; falling through would add a second one.
        return *known;
    } else if ((unit = new Unit(document))) {
        pmi.annotationUnitByName.Insert(name, unit);
    }
    if (unit) AddLengthUnitComponent(unit, name, 1);
    return unit;
}

// The order of the steps matters. The frame comes before the visual geometry that is placed in it,
// the display-area groups fill their maps before the converters that take them, and the leader
// count is settled before the attachment type that may depend on it. The instance may be null.
Result& JTReader::ConvertAnn3DDisplay(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                                      norix60::Ann3DInstance* instance)
{
    using namespace norix60;
    if (!display || !entity) return out;
    const double scale = CurrentUnitScale();
    // Parameter dimensions take no height from the visual text, no display plane and no zero text
    // direction.
    const bool parameter = entity->isOfType(TvxPMIParameterDimension::classTypeID());
    TvxString text;
    double value = 0;
    int code = 0;

    if (entity->getLanguage(text) && !text.isEmpty()) out.Merge(display->SetLanguage(PlainText(text)));
    if (entity->getFont(text) || Attribute(entity, "Font", text)) display->SetFont(PlainText(text));
    float visual = 0;
    // A height of 0 counts as missing and lets the visual text's height stand in.
    if (entity->getTextHeight(value) && value != 0) out.Merge(display->SetTextHeight(value * scale));
    else if (!parameter && entity->getVisualTextHeight(visual)) display->SetTextHeight(visual * scale);
    if (entity->getTextThickness(code))
        if (eTextLineThicknessType thickness = GetLineThickness(code); thickness != eTextLineThicknessTypeUnset)
            display->SetTextThickness(thickness);
    if (LineWidth* width = TextLineWidthOf(*this, entity)) display->SetTextLineWidthURI(width);
    if (entity->getTextAspect(value)) out.Merge(display->SetTextAspect(value));
    double colour[4];
    // The attribute is asked only when the toolkit has no colour or an empty one. A non-empty
    // colour that does not parse leaves the text colour unset, without trying the attribute.
    if (TvxString c; ((entity->getTextColour(c) && !c.isEmpty()) || Attribute(entity, "PMITextForegroundColor", c)) &&
                     ParseColour(c, colour))
        display->SetTextColour(Colour(colour));
    if (entity->getBold(code)) out.Merge(display->SetBold(code != 0));
    if (entity->getItalic(code)) {
        out.Merge(display->SetItalic(code != 0));
        if (entity->getItalicAngle(value)) out.Merge(display->SetItalicAngle(value));
    }
    if (entity->getStrikethrough(code) && code >= 0 && code <= 2)
        display->SetStrikethrough(code == 0   ? eAnn3DTextStrikethroughEnumNone
                                  : code == 1 ? eAnn3DTextStrikethroughEnumSingle
                                              : eAnn3DTextStrikethroughEnumDouble);
    if (entity->getSubscript(code) && (code == 0 || code == 1))
        display->SetSubscript(code == 0 ? eAnn3DTextSubscriptEnumSub : eAnn3DTextSubscriptEnumSuper);
    if (entity->getUnderline(code) && (code == 0 || code == 1))
        out.Merge(display->SetUnderline(eTextUnderlineType(String(code == 0 ? "over" : "under"))));
    if (entity->getSpaceFactor(value)) out.Merge(display->SetSpaceFactor(value));
    if (entity->getLineFactor(value)) out.Merge(display->SetLineFactor(value));
    if (entity->getJustification(code)) {
        eTextJustificationType justification = eTextJustificationTypeUnset;
        GetTextJustification(code, justification);
        if (justification != eTextJustificationTypeUnset) display->SetJustification(justification);
    }
    if (entity->getFlag(code) && code != 0) display->SetFlag(1);
    // The nine codes follow the enumeration from TopLeft: code 0 is TopLeft itself, code 8 the
    // eighth value after it. The enumerators must stay consecutive.
    if (entity->getOriginAnchor(code) && code >= 0 && code <= 8)
        display->SetOriginAnchor(eAnn3DOriginAnchorEnumValue(eAnn3DOriginAnchorEnumTopLeft + code));
    if (entity->getPrime(code) && code == 0) display->SetPrime(false);

    // The frame, and the display plane it comes from.
    Vector origin, xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    bool displayPlaneFound = false;
    GetDisplayFrame(entity, origin, xAxis, yAxis, zAxis, scale, displayPlaneFound);
    if (!parameter && !(instance && instance->Is(norixClassAnn3DVirtualInstance)))
        if (Plane* plane = display->AddDisplayPlane()) {
            plane->SetOrigin(origin);
            plane->SetXAxis(xAxis);
            plane->SetZAxis(zAxis);
            // The frame's origin serves as the first text origin; an explicit one from the entity
            // or its "TextOrigin" attribute is set further down and must come after this line to
            // win.
            out.Merge(display->SetTextOrigin(origin));
        }
    double x = 0, y = 0, z = 0;
    Vector point;
    bool present = false;
    // The sources are tried in turn: the toolkit's direction, then the attribute, then a zero
    // direction. The zero is written only when the attribute is absent; one that is present but
    // unreadable leaves the direction unset.
    if (entity->getTextDirection(x, y, z)) display->SetTextDirection(x, y, z);
    else if (AttributePoint(entity, "TextDirection", point, present)) display->SetTextDirection(point);
    else if (!present && !parameter) display->SetTextDirection(0, 0, 0);
    if (entity->getTextOrigin(x, y, z)) out.Merge(display->SetTextOrigin(Vector(x, y, z) * scale));
    else if (AttributePoint(entity, "TextOrigin", point, present)) out.Merge(display->SetTextOrigin(point * scale));
    if (TvxString c; entity->getSymbolColour(c) && !c.isEmpty() && ParseColour(c, colour))
        display->SetSymbolColour(Colour(colour));

    // Units: a unit of the name, shared by the displays of the read, or a unit of the
    // display's own when it comes with symbols.
    TvxString unitName;
    const bool named = entity->getUnit(unitName) && !unitName.isEmpty();
    // The unit code is read only when there is no name. Code 1 becomes "millimeters", and that
    // name is then the key under which AnnotationUnit shares the unit.
    if (int units = -1; named || entity->getUnits(units)) {
        const String name = named       ? PlainText(unitName)
                            : units == 0 ? String("meters")
                            : units == 1 ? String("millimeters")
                            : units == 2 ? String("inches")
                                         : String();
        Unit* unit = AnnotationUnit(name, entity->numUnitSymbol(), [entity](int i) {
            TvxPMIText* symbol = nullptr;
            return entity->getUnitSymbol(i, symbol) ? symbol : nullptr;
        });
        if (unit) display->SetUnitURI(unit);
    }

    if ((entity->getBlanked(code) && code != 0) || (Attribute(entity, "TERVEX MULTICAD VISIBILITY", text) &&
                                                    text == TvxString("FALSE")))
        display->SetBlanked(true);

    TvxPMIAnnotationOutline* outline = nullptr;
    // The attributes are consulted only if the entity has no outline of its own; an outline that
    // fails to convert does not fall back to them. "TextFrame" also shuts out "TextBox", even when
    // its name maps to Unset.
    if (entity->getOutline(outline) && outline) {
        AnnotationOutline* converted = nullptr;
        ConvertAnnotationOutline(outline, converted);
        if (converted) display->SetOutlineURI(converted);
    } else {
        eAnn3DOutlineEnum type = eAnn3DOutlineEnumUnset;
        if (Attribute(entity, "TextFrame", text)) type = OutlineNameToEnum(text);
        else if (Attribute(entity, "TextBox", text) && PlainText(text).LowerCase() == String("true"))
            type = eAnn3DOutlineEnumBox;
        if (type != eAnn3DOutlineEnumUnset)
            if (auto* made = new AnnotationOutline(document)) {
                made->SetType(type);
                display->SetOutlineURI(made);
            }
    }

    // Mapping 1 puts layers on the instance, mapping 0 writes a number on the display itself, and
    // other values write no layer. In both modes the entity's own layers come first and the
    // attribute is the fallback.
    if (layerMapping == 1) {
        if (instance && !ConvertNodeLayers(entity, instance))
            if (const int number = AttributeLayer(entity); number >= 0) GetOrCreateLayer(number, instance);
    } else if (layerMapping == 0) {
        int number = GetEntityLayer(layerIndex, entity);
        if (number == -1) number = AttributeLayer(entity);
        if (number >= 0) display->SetLayer(number);
    }

    if (entity->getShowFlatToScreenOnly(code) && code != 0) display->SetParallelToScreen(true);
    if (entity->getPanZoom(code) && code == 0) display->SetPanZoom(false);
    TvxPMITextFormat* format = nullptr;
    if (entity->getTextFormat(format) && format) ConvertTextFormat(format, display->AddTextFormat());

    ConvertLeaders(out, entity, display, scale);
    // Each map leads from a piece's index to the display-area group that claimed it. They live
    // only for this call and go to the matching text, polyline and polygon converters.
    GeometryGroupMap polylineGroups, polygonGroups, textGroups;
    for (int i = 0; i < entity->numDisplayAreaGeometryGroup(); ++i) {
        TvxPMIDisplayAreaGeometryGroup* group = nullptr;
        if (entity->getDisplayAreaGeometryGroup(i, group) && group)
            ConvertDisplayAreaGeometryGroup(group, display, polylineGroups, polygonGroups, textGroups);
    }
    // Both pointers start null and are passed by address from one converter to the next, so
    // geometry stored by an earlier call is visible to the later ones. Swapping the calls would
    // change which of them finds it already made.
    ConstructionGeometry* constructionGeometry = nullptr;
    ConstructionGeometry* leaderGeometry = nullptr;
    ConvertVisualText(out, entity, display, origin, xAxis, yAxis, zAxis, scale, displayPlaneFound,
                      &constructionGeometry, &textGroups);
    ConvertVisualPolylines(out, entity, display, origin, xAxis, yAxis, zAxis, scale, &leaderGeometry,
                           &constructionGeometry, &polylineGroups);
    ConvertVisualPolygons(out, entity, display, origin, xAxis, yAxis, zAxis, scale, &leaderGeometry,
                          &constructionGeometry, &polygonGroups);

    // As many leaders as the entity says, and the terminator of one stored as text.
    const int leaders = entity->numLeaders();
    // Pads the list: an entity with 3 leaders of which 1 was converted gets two empty ones, and
    // surplus leaders are kept. Without the max, a count of -1 would turn into a huge size_t. The
    // break ends the loop if AddLeader fails, since the count would then stop growing.
    while (display->NumberOfLeaders() < size_t(std::max(leaders, 0)))
        if (!display->AddLeader()) break;
    // The entity reports no leaders here, so a first leader exists only if an earlier conversion
    // made one. A terminator it already has is kept.
    if (leaders == 0 && AttributePoint(entity, "Terminator", point, present))
        if (Ann3DLeader* first = display->GetLeader(0); first && !first->HasTerminator())
            first->SetTerminator(point * scale);

    // The code wins over the attribute, and the leader count decides only when both are absent.
    // That last choice reads the display's leaders, so this block must stay after the padding
    // above.
    if (entity->getAttachmentType(code)) {
        display->SetAttachmentType(AttachmentOfCode(code));
    } else if (Attribute(entity, "AttachmentType", text)) {
        String name = PlainText(text);
        if (name == String("stackedBelow")) name = String("stacked");
        const eAnn3DAttachment attachment(name);
        // Only a name that matches one of these values is written. Any other leaves the attachment
        // type unset and does not fall back to the leader count.
        for (eAnn3DAttachmentValue known :
             {eAnn3DAttachmentNoLeader, eAnn3DAttachmentLeader, eAnn3DAttachmentAngularDimension,
              eAnn3DAttachmentOnGeometry, eAnn3DAttachmentLinearDimension, eAnn3DAttachmentStacked,
              eAnn3DAttachmentOrdinateDimension, eAnn3DAttachmentRadialDimension, eAnn3DAttachmentDiametralDimension})
            if (attachment == known) display->SetAttachmentType(attachment);
    } else {
        display->SetAttachmentType(display->NumberOfLeaders() > 0 ? eAnn3DAttachmentLeader : eAnn3DAttachmentNoLeader);
    }

    if (entity->getCommaAsDecimal(code)) display->SetCommaAsDecimal(code != 0);
    if (entity->getTextRotationPoint(x, y, z)) display->SetTextRotationPoint(Vector(x, y, z) * scale);
    if (entity->getStackFactor(value)) display->SetStackFactor(value);
    if (entity->getParallelToScreenRotationPoint(x, y, z))
        display->SetParallelToScreenRotationPoint(Vector(x, y, z) * scale);
    // The anchor pair is written unscaled, unlike the rotation point before it, which is a
    // position and is turned into metres.
    if (double first = 0, second = 0; entity->getParallelToScreenAnchor(first, second))
        display->SetParallelToScreenAnchor(norix_api::Array<double>{first, second});
    if (entity->getParallelToScreenScale(value)) display->SetParallelToScreenScale(value);
    if (entity->getInFront(code) && code != 0) display->SetInFront(code);
    return out;
}

}  // namespace morvane
