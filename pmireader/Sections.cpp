// Sections, crosshatches, cutting-plane symbols, regions and edge conditions. Origins,
// distances, lengths and crosshatch spacings come into the document in metres.

#include <cstdlib>

#include "frame/Casts.h"
#include "pmireader/DisplayConversions.h"
#include "pmireader/PartPMI.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;
using norix_api::Vector;

namespace {

// Only ConvertSection applies this factor: a crosshatch angle of 45 degrees is stored as about
// 0.785. ConvertCrosshatchPattern and ConvertCrosshatch pass their angles on as read.
constexpr double kDegreesToRadians = 3.141592653589793 / 180.0;

// A toolkit colour text as four components; false for a text that does not read.
bool ColourComponents(const TvxString& text, norix_api::Array<double>& out)
{
    double rgba[4];
    // On either failure out keeps what it held before, so a caller must test the return value
    // before it uses the array.
    if (text.isEmpty() || !ParseColour(text, rgba)) return false;
    // ConvertSection and ConvertCuttingPlaneSymbol pass the same array for one colour after
    // another. Without a new array here, the second colour would be appended to the first and give
    // eight components instead of four.
    out = norix_api::Array<double>();
    for (double c : rgba) out.Append(c);
    return true;
}

// The planes a section group of the geometry type holds, and the type.
int GroupPlanes(int code, norix60::eSectionGeometryEnum& type)
{
    // Codes 0 and 2 hold two planes and code 3 holds three. Any other code, including the 1 that
    // ConvertSection starts with, is taken as a box of six planes.
    switch (code) {
        case 0: type = norix60::eSectionGeometryEnumParallelPlanes; return 2;
        case 2: type = norix60::eSectionGeometryEnumIntersectingPlanes; return 2;
        case 3: type = norix60::eSectionGeometryEnumCorner; return 3;
        default: type = norix60::eSectionGeometryEnumBox; return 6;
    }
}

norix60::eAnn3DCrosshatchPatternEnumValue PatternOf(int code)
{
    using namespace norix60;
    // The place in this table is the code less one, so the order must follow codes 1 to 9: code 4
    // reads kPatterns[3], which is steel. The names in ConvertCrosshatch are listed in the same
    // order and rely on it.
    static constexpr eAnn3DCrosshatchPatternEnumValue kPatterns[] = {
        eAnn3DCrosshatchPatternEnumRubber, eAnn3DCrosshatchPatternEnumLead,  eAnn3DCrosshatchPatternEnumUser,
        eAnn3DCrosshatchPatternEnumSteel,  eAnn3DCrosshatchPatternEnumBrass, eAnn3DCrosshatchPatternEnumSolid,
        eAnn3DCrosshatchPatternEnumIron,   eAnn3DCrosshatchPatternEnumAluminum, eAnn3DCrosshatchPatternEnumGlass};
    // A code outside 1 to 9 gives Unset, which ConvertCrosshatchPattern takes as a sign to leave
    // the target's pattern alone.
    return code >= 1 && code <= 9 ? kPatterns[code - 1] : eAnn3DCrosshatchPatternEnumUnset;
}

// origin (times scale), x and z axis onto a surface position.
template <class Position>
void SetPlane(Position* plane, const double origin[3], const double xAxis[3], const double zAxis[3], double scale)
{
    // Callers pass the result of AddPlane or AddConstraintPlane straight in, so a plane that could
    // not be added ends here.
    if (!plane) return;
    plane->SetXAxis(Vector(xAxis[0], xAxis[1], xAxis[2]));
    plane->SetZAxis(Vector(zAxis[0], zAxis[1], zAxis[2]));
    // The origin is a length and is scaled, while the axes are directions and are not. With a
    // scale of 0.001, an origin of (10, 0, 5) becomes (0.01, 0, 0.005).
    plane->SetOrigin(Vector(origin[0], origin[1], origin[2]) * scale);
}

}  // namespace

// The new section is handed back through the reference parameter, which keeps its old value when
// entity is null. The geometry is settled first, from a symbol, a single plane or a group of
// planes; then come the look of the section, the targets it cuts and its crosshatch. An entity
// that is no TvxPMISection gets only the geometry.
Result& JTReader::ConvertSection(Result& out, TvxHierarchy* node, TvxPMIEntity* entity, norix60::Section*& section)
{
    using namespace norix60;
    if (!entity) return out;
    section = new Section(document);
    if (!section) return Report(out, 4, __FILE__, __LINE__);
    auto* jt = TvxCast<TvxPMISection>(entity);
    // The scale starts at 1, so lengths pass through unchanged if GetUnitScale writes no factor.
    double scale = 1.0;
    GetUnitScale(out, currentUnits, &scale);

    // A section cut by a cutting-plane symbol takes the symbol's definition as its
    // geometry, at once when the symbol is converted, else when it is.
    bool fromSymbol = false;
    // From here on fromSymbol stops the section from getting planes of its own, even when the
    // symbol has not been converted yet and the geometry is still to come.
    if (int id = -1, cadType = -1; jt && jt->getDerivesFromCuttingPlaneSymbol(id, cadType)) {
        fromSymbol = true;
        const PMITracker tracker{node, id, cadType};
        Ann3DInstance* instance = nullptr;
        // A tracker already in the instance map means the symbol was converted earlier and can be
        // linked now. Otherwise the section is queued under the same tracker, so the key must be
        // built from the same node, id and type on both sides.
        if (pmi.instanceByTracker.Get(tracker, instance)) {
            // The instance must resolve to a CuttingPlaneSymbol. If it is null or resolves to
            // something else, the section is neither linked nor queued and has no geometry.
            if (auto* symbol = NxCast<CuttingPlaneSymbol>(instance ? instance->ResolveInstancedURI() : nullptr))
                section->SetGeometryURI(symbol);
        } else if (norix_api::Array<Section*>* waiting = pmi.sectionsByTracker.Find(tracker)) {
            // Several sections may derive from one symbol, so a later one joins the list that the
            // first one started.
            waiting->Append(section);
        } else {
            norix_api::Array<Section*> first;
            first.Append(section);
            pmi.sectionsByTracker.Insert(tracker, first);
        }
    }

    // Without a group the section has one plane, described by the section itself. With a group the
    // planes are read by index from the group.
    auto* group = TvxCast<TvxPMISectionGroup>(entity);
    if (!group) {
        section->SetGeometryType(eSectionGeometryEnumSinglePlane);
        // The type is set to a single plane in both cases, but a plane is built only when no
        // symbol supplies the geometry.
        if (!fromSymbol) {
            auto* construction = new ConstructionGeometry(document);
            auto* plane = construction ? new Plane(nullptr) : nullptr;
            if (!plane) return Report(out, 4, __FILE__, __LINE__);
            // The three getters share these variables, and a setter runs only when its getter
            // succeeds. A missing position, normal or reference axis therefore leaves the default
            // of the new Plane in place.
            double x = 0, y = 0, z = 0;
            if (jt && jt->getPosition(x, y, z)) out.Merge(plane->SetOrigin(Vector(x, y, z) * scale));
            if (jt && jt->getNormal(x, y, z)) out.Merge(plane->SetZAxis(Vector(x, y, z)));
            if (jt && jt->getReferenceAxis(x, y, z)) out.Merge(plane->SetXAxis(Vector(x, y, z)));
            construction->AddSurface(plane);
            section->SetGeometryURI(construction);
        }
    } else {
        // A group cut by a symbol has no geometry type of its own.
        int code = 1;
        // The return value is kept apart from the code, because an untyped group still needs a
        // plane count. With the starting code of 1, GroupPlanes answers with a box and six planes.
        const bool typed = group->getGeometryType(code) != 0;
        eSectionGeometryEnum type = eSectionGeometryEnumBox;
        const int planes = GroupPlanes(code, type);
        // An untyped group is written as a box only if it brings its own planes. If a symbol cuts
        // it, the type stays unset, since the box would be a mere fallback.
        if (typed || !fromSymbol) section->SetGeometryType(type);
        if (!fromSymbol) {
            auto* construction = new ConstructionGeometry(document);
            if (!construction) return Report(out, 4, __FILE__, __LINE__);
            for (int i = 0; i < planes; ++i) {
                // The defaults are set anew for each plane, so one without a reference axis gets
                // (1, 0, 0) and not the axis of the plane before it.
                double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, axis[3] = {1, 0, 0};
                // A plane that can't be read is skipped without ending the loop, so the
                // construction may hold fewer planes than its type suggests.
                if (!group->getPlane(i, origin, normal)) continue;
                // The return value is not needed: when the group gives no axis, the default from
                // above stands.
                group->getPlaneReferenceAxis(i, axis);
                auto* plane = new Plane(nullptr);
                if (!plane) return Report(out, 4, __FILE__, __LINE__);
                out.Merge(plane->SetOrigin(Vector(origin[0], origin[1], origin[2]) * scale));
                out.Merge(plane->SetZAxis(Vector(normal[0], normal[1], normal[2])));
                out.Merge(plane->SetXAxis(Vector(axis[0], axis[1], axis[2])));
                construction->AddSurface(plane);
            }
            section->SetGeometryURI(construction);
        }
    }
    // A user-defined symbol of type "section" gives only its geometry.
    if (!jt) return out;

    AddPMIApplicationRef(section, entity);
    TvxString text;
    norix_api::Array<double> colour;
    // The variables text, colour and flag serve all the settings below. Each setter sits behind
    // its own getter, so a value left over from an earlier setting is not written for a later one.
    int flag = 0;
    if (jt->getCapColour(text) && ColourComponents(text, colour)) section->SetCapColour(colour);
    if (jt->getCapDisplay(flag)) section->SetCapDisplay(flag != 0);
    if (jt->getCurveColour(text) && ColourComponents(text, colour)) section->SetCurvesColour(colour);
    if (jt->getCurveDisplay(flag)) section->SetCurvesDisplay(flag != 0);
    // Only 0 and 1 have a meaning here. Any other number leaves the display mode unset instead of
    // falling into the second choice, and the render mode below works in the same way.
    if (jt->getDisplay(flag) && (flag == 0 || flag == 1))
        section->SetDisplay(flag == 0 ? eSectionDisplayEnumSlice : eSectionDisplayEnumSection);
    if (jt->getRender(flag) && (flag == 0 || flag == 1))
        section->SetRender(flag == 0 ? eDrawingStyleTypeShaded : eDrawingStyleTypeWireframe);
    if (jt->getName(text) && !text.isEmpty()) section->SetName(PlainText(text));

    // What it cuts: components, then curves, one list of targets for both.
    auto* map = referenceMap.As<TvxReferenceMap>();
    norix_api::Array<ReferenceTargets> targets;
    for (int i = 0; i < jt->numComponentReferences(); ++i) {
        int id = -1;
        TvxString path;
        // A component is found by its path, so one with an empty path is dropped. The curve loop
        // below has no such test and goes on with an empty path.
        if (!jt->getComponentReference(i, id, path) || path.isEmpty()) continue;
        TvxPMIReference reference;
        reference.setPath(path);
        reference.setEntityId(id);
        reference.setEntityType(55);
        TvxHierarchy* target = nullptr;
        // The same reference object goes to ResolveReference first and to ConvertReference after
        // it. The resolved node itself is not looked at for components, while the curve loop does
        // inspect it.
        ResolveReference(reference, currentPmiNode, target, map);
        ConvertReference(entity, targets, section, currentPmiNode, reference, 78, 0);
    }
    for (int i = 0; i < jt->numCurveReferences(); ++i) {
        int id = -1, type = -1;
        TvxString path;
        if (!jt->getCurveReference(i, id, type, path)) continue;
        TvxPMIReference reference;
        reference.setPath(path);
        reference.setEntityId(id);
        reference.setEntityType(type);
        TvxHierarchy* target = nullptr;
        ResolveReference(reference, currentPmiNode, target, map);
        // If the reference leads to an assembly whose one child is a part, a link to that part is
        // added before the conversion. With two or more children there is no single part to
        // choose, and the reference stays as it was.
        if (auto* assembly = TvxCast<TvxAssembly>(target); assembly && assembly->numChildren() == 1)
            if (auto* part = TvxCast<TvxPart>(assembly->getChild(0)))
                if (TvxReferenceLink* link = reference.addLink()) link->setNode(part);
        TvxProperty* hidden = nullptr;
        // The presence of the property is enough, its value is not read. The test has to come
        // after ResolveReference, which supplies the target; a curve whose target was not resolved
        // is not filtered out.
        if (!hiddenNodes && target && target->getProperty("__PLM_PS_Hidden", hidden) && hidden) continue;
        ConvertReference(entity, targets, section, currentPmiNode, reference, 10, 0);
    }

    int method = 0;
    TvxCrosshatchPattern* pattern = nullptr;
    // Method 0 means that the section gets no Crosshatch at all, as does a method that can't be
    // read.
    if (jt->getCrosshatchMethod(method, pattern) && method != 0) {
        // Hatching by material adds the flag and a default pattern, then goes on to the Crosshatch
        // below like the other methods. Spacing, angle and colour are therefore kept for it too.
        if (method == 2) {
            section->SetHatchByMaterial(true);
            TvxCrosshatchPattern* byDefault = nullptr;
            // A default pattern that is absent or does not convert leaves the URI unset, but the
            // section stays marked as hatched by material.
            if (jt->getCrosshatchDefaultMaterialPattern(byDefault) && byDefault)
                if (CrosshatchPatternDefinition* converted = ConvertCrosshatchPatternDefinition(byDefault))
                    section->SetDefaultMaterialPatternURI(converted);
        }
        if (auto* crosshatch = new Crosshatch(document)) {
            section->SetCrosshatchURI(crosshatch);
            // Both values come from one call, so they are set together or not at all. In a part
            // with a scale of 0.001, a spacing of 3 at 30 degrees is stored as 0.003 and about
            // 0.524.
            if (double spacing = 0, degrees = 0; jt->getCrosshatchParameters(spacing, degrees)) {
                crosshatch->SetSpacing(spacing * scale);
                crosshatch->SetAngle(degrees * kDegreesToRadians);
            }
            if (jt->getCrosshatchColour(text) && ColourComponents(text, colour)) section->SetHatchColour(colour);
            // Rotation is written only when it is on, so an explicit "off" looks the same in the
            // document as a missing value.
            if (jt->getCrosshatchRotate(flag) && flag != 0) crosshatch->SetRotate(true);
            // The pattern was filled in by getCrosshatchMethod above and may be null even when a
            // method is given. The crosshatch then keeps its spacing and angle without a
            // definition.
            if (CrosshatchPatternDefinition* converted = pattern ? ConvertCrosshatchPatternDefinition(pattern) : nullptr)
                crosshatch->SetDefinitionURI(converted);
        }
    }
    // These switches are written only when they are turned on, and a zero or a missing value
    // leaves the Section's default. The one for coincident entities is the reverse: only a zero is
    // written, as false.
    if (jt->getNameFromCps(flag) && flag != 0) section->SetNameFromCps(true);
    if (jt->getRemoveCoincidentEntities(flag) && flag == 0) section->SetRemoveCoincidentEntities(false);
    if (jt->getCapColourFromBody(flag) && flag != 0) section->SetCapColourFromBody(true);
    if (jt->getCurveColourFromBody(flag) && flag != 0) section->SetCurvesColourFromBody(true);
    if (jt->getClipWireframeEntities(flag) && flag != 0) section->SetClipWireframeEntities(true);
    if (double adjacency = 0; jt->getAssemblyCrosshatchAdjacency(adjacency))
        section->SetAssemblyCrosshatchAdjacency(adjacency);
    if (jt->getAssemblyCrosshatchMethod(flag)) {
        static constexpr eAssemblyCrosshatchEnumValue kMethods[] = {
            eAssemblyCrosshatchEnumNone, eAssemblyCrosshatchEnumDiagonal, eAssemblyCrosshatchEnumVariable};
        // The codes here start at 0 and index the table directly, unlike the pattern codes, which
        // start at 1. Other codes leave the method unset.
        if (flag >= 0 && flag <= 2) section->SetAssemblyCrosshatchMethod(kMethods[flag]);
    }
    return out;
}

// ---- crosshatches and regions

Result& JTReader::ConvertCrosshatchPattern(Result& out, TvxPMICrosshatchPattern* pattern, norix60::Crosshatch* target)
{
    // ConvertCrosshatch and ConvertRegion both come through here. A value the pattern does not
    // give is not written, so the target keeps what it has.
    if (!pattern || !target) return out;
    int code = 0;
    double value = 0;
    // An unknown code must not overwrite the pattern with Unset, so it is filtered out before the
    // setter.
    if (pattern->getPattern(code))
        if (const auto p = PatternOf(code); p != norix60::eAnn3DCrosshatchPatternEnumUnset) out.Merge(target->SetPattern(p));
    if (pattern->getSpacing(value)) out.Merge(target->SetSpacing(value * CurrentUnitScale()));
    // The angle is neither scaled nor turned into radians, unlike the angle of a section's
    // crosshatch.
    if (pattern->getAngle(value)) out.Merge(target->SetAngle(value));
    if (pattern->getRotate(code)) out.Merge(target->SetRotate(code != 0));
    return out;
}

// The values have two possible sources: a pattern object on the entity, or text properties kept as
// attributes. The pattern object wins and the properties are then not read at all, even for values
// that the pattern lacks.
Result& JTReader::ConvertCrosshatch(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                    norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    auto* target = NxCast<norix60::Crosshatch>(definition);
    if (!target || !entity) return out;
    TvxPMICrosshatchPattern* pattern = nullptr;
    if (auto* crosshatch = TvxCast<TvxPMICrosshatch>(entity); crosshatch && crosshatch->getPattern(pattern) && pattern)
        return ConvertCrosshatchPattern(out, pattern, target);
    // The values kept as attribute properties.
    TvxString text;
    if (entity->getAttrProperty("pattern", text)) {
        static constexpr const char* kNames[] = {"rubber", "lead", "user", "steel", "brass",
                                                 "solid", "iron", "aluminum", "glass"};
        // The name's place plus one is the pattern code: "steel" stands at index 3 and gives
        // PatternOf(4). A name that is not in the list leaves the pattern unset.
        for (int i = 0; i < 9; ++i)
            if (text == TvxString(kNames[i])) out.Merge(target->SetPattern(PatternOf(i + 1)));
    }
    // The spacing is a length like the pattern's, in the part's units.
    if (entity->getAttrProperty("spacing", text))
        out.Merge(target->SetSpacing(std::atof(PlainText(text).ToUtf8().c_str()) * CurrentUnitScale()));
    // For text that does not start with a number atof returns 0, and that 0 is written as the
    // angle. Text after a number is ignored, so "45 deg" gives 45.
    if (entity->getAttrProperty("angle", text)) out.Merge(target->SetAngle(std::atof(PlainText(text).ToUtf8().c_str())));
    if (entity->getAttrProperty("rotate", text)) {
        // Only these four spellings are understood. Any other text leaves the rotation unset
        // rather than counting as false.
        if (text == TvxString("true") || text == TvxString("1")) out.Merge(target->SetRotate(true));
        else if (text == TvxString("false") || text == TvxString("0")) out.Merge(target->SetRotate(false));
    }
    return out;
}

Result& JTReader::ConvertRegion(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    using namespace norix60;
    auto* region = TvxCast<TvxPMIRegion>(entity);
    auto* target = NxCast<Ann3DRegion>(definition);
    if (!region || !target) return out;
    int code = 0;
    if (region->getConformsToFaces(code)) target->SetConformsToFaces(code != 0);
    TvxPMICrosshatchPattern* pattern = nullptr;
    if (region->getPattern(pattern) && pattern)
        if (auto* crosshatch = new Crosshatch(target->GetOwner())) {
            // The pattern's results go into a local Result and are not merged into out. A failed
            // pattern value thus does not show in the region's result, and the crosshatch is
            // attached all the same.
            Result dropped;
            ConvertCrosshatchPattern(dropped, pattern, crosshatch);
            target->SetPatternURI(crosshatch);
        }
    const double scale = CurrentUnitScale();
    // Area types are indexed from 0, so the order of the table is the meaning of the codes: 2 is
    // annular and 4 is general.
    static constexpr eAnn3DAreaTypeValue kTypes[] = {eAnn3DAreaTypeRectangular, eAnn3DAreaTypeCircular,
                                                eAnn3DAreaTypeAnnular, eAnn3DAreaTypeCylindrical,
                                                eAnn3DAreaTypeGeneral};
    // The anchors run row by row from the top left, with codes starting at 0. Code 4 is therefore
    // the middle centre and code 5 the middle right.
    static constexpr eAnn3DOriginAnchorEnumValue kAnchors[] = {
        eAnn3DOriginAnchorEnumTopLeft,     eAnn3DOriginAnchorEnumTopCentre,    eAnn3DOriginAnchorEnumTopRight,
        eAnn3DOriginAnchorEnumMiddleLeft,  eAnn3DOriginAnchorEnumMiddleCentre, eAnn3DOriginAnchorEnumMiddleRight,
        eAnn3DOriginAnchorEnumBottomLeft,  eAnn3DOriginAnchorEnumBottomCentre, eAnn3DOriginAnchorEnumBottomRight};
    for (int i = 0; i < region->numAreas(); ++i) {
        // The area is added before its values are read, so one with no readable values still
        // appears in the region, in its turn.
        Ann3DArea* area = target->AddArea();
        if (!area) continue;
        double value = 0, x = 0, y = 0, z = 0;
        // A code beyond the table leaves the type of the area unset, but its sizes and plane are
        // still converted.
        if (region->getAreaType(i, code) && code >= 0 && code <= 4) area->SetType(kTypes[code]);
        if (region->getAreaLength(i, value)) area->SetLength(value * scale);
        if (region->getAreaWidth(i, value)) area->SetWidth(value * scale);
        if (region->getAreaDiameter(i, value)) area->SetDiameter(value * scale);
        if (region->getAreaInnerDiameter(i, value)) area->SetInnerDiameter(value * scale);
        if (region->getAreaHeight(i, value)) area->SetHeight(value * scale);
        if (region->getAreaInsidePoint(i, x, y, z)) area->SetInsidePoint(Vector(x, y, z) * scale);
        if (region->getAreaOriginAnchor(i, code) && code >= 0 && code <= 8) area->SetOriginAnchor(kAnchors[code]);
        // These arrays start without values, which is why all three getters must succeed before
        // they are used. AddPlane is called only as an argument after that test, so an area with
        // an incomplete plane gets no empty one.
        double origin[3], xAxis[3], zAxis[3];
        if (region->getAreaPlaneOrigin(i, origin[0], origin[1], origin[2]) &&
            region->getAreaPlaneXAxis(i, xAxis[0], xAxis[1], xAxis[2]) &&
            region->getAreaPlaneZAxis(i, zAxis[0], zAxis[1], zAxis[2]))
            SetPlane(area->AddPlane(), origin, xAxis, zAxis, scale);
    }
    return out;
}

// ---- cutting-plane symbols

Result& JTReader::ConvertCuttingPlaneSymbol(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                            norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    using namespace norix60;
    // The definition receives the letters, standard and cutters, and the display receives the
    // look. A section that derives from this symbol refers to the definition for its geometry.
    auto* symbol = TvxCast<TvxPMICuttingPlaneSymbol>(entity);
    auto* target = NxCast<CuttingPlaneSymbol>(definition);
    if (!symbol || !target) return out;
    TvxPMIText* letters = nullptr;
    // Letters are added only when the text has at least one item, which avoids an empty text on
    // the symbol.
    if (symbol->getCpsLetters(letters) && letters && letters->numItem() > 0)
        ConvertText(letters, target->AddCpsLetters(), false);
    const double scale = CurrentUnitScale();
    int code = 0;
    if (symbol->getStandard(code) && (code == 1 || code == 2))
        target->SetStandard(code == 1 ? eAnn3DCuttingPlaneSymbolStandardEnumISO : eAnn3DCuttingPlaneSymbolStandardEnumASME);

    double origin[3], xAxis[3], zAxis[3];
    // Open and closed cutters are different types that both offer AddConstraintPlane, hence the
    // generic parameter. The plane is added only if origin and both axes can be read.
    auto constraintPlane = [&](auto* cutter) {
        if (symbol->getPlaneOrigin(origin[0], origin[1], origin[2]) &&
            symbol->getPlaneXAxis(xAxis[0], xAxis[1], xAxis[2]) && symbol->getPlaneZAxis(zAxis[0], zAxis[1], zAxis[2]))
            SetPlane(cutter->AddConstraintPlane(), origin, xAxis, zAxis, scale);
    };
    int side = 0;
    // Code 0 gives plane cutters, 1 an open cutter and 2 a closed one. With another code no cutter
    // is added, but the display settings further down are still converted.
    if (symbol->getCuttingPlaneSymbol(code)) {
        if (code == 0) {
            int count = 0;
            symbol->numPlanes(count);
            for (int i = 0; i < count; ++i) {
                // One cutter is made for each readable plane, with its own material side from the
                // same call. Three planes give three cutters, and an unreadable one is left out.
                if (!symbol->getPlane(i, origin, xAxis, zAxis, side)) continue;
                if (Ann3DCPSPlaneCutter* cutter = target->AddPlaneCutter()) {
                    SetPlane(cutter->AddPlane(), origin, xAxis, zAxis, scale);
                    cutter->SetMaterialSide(side);
                }
            }
            // When the symbol lists no planes, its own plane and material side make a single
            // cutter instead. This cutter is added even if the plane turns out to be incomplete.
            // The test looks at the stated count, so listed planes that could not be read do not
            // lead here.
            if (count < 1)
                if (Ann3DCPSPlaneCutter* cutter = target->AddPlaneCutter()) {
                    if (symbol->getPlaneOrigin(origin[0], origin[1], origin[2]) &&
                        symbol->getPlaneXAxis(xAxis[0], xAxis[1], xAxis[2]) &&
                        symbol->getPlaneZAxis(zAxis[0], zAxis[1], zAxis[2]))
                        SetPlane(cutter->AddPlane(), origin, xAxis, zAxis, scale);
                    if (symbol->getMaterialSide(side)) out.Merge(cutter->SetMaterialSide(side));
                }
        } else if (code == 1) {
            if (Ann3DCPSOpenCutter* cutter = target->AddOpenCutter()) {
                if (symbol->getMaterialSide(side)) out.Merge(cutter->SetMaterialSide(side));
                constraintPlane(cutter);
            }
        } else if (code == 2) {
            if (Ann3DCPSClosedCutter* cutter = target->AddClosedCutter()) {
                if (symbol->getMaterialSide(side)) out.Merge(cutter->SetMaterialSide(side));
                constraintPlane(cutter);
                int flag = 0;
                double distance = 0;
                // The through-all flag and the distance of each side are converted independently,
                // so a distance is written even when its flag is on.
                if (symbol->getClosedCutterAftThroughAll(flag)) out.Merge(cutter->SetAftThroughAll(flag != 0));
                if (symbol->getClosedCutterAftDistance(distance)) out.Merge(cutter->SetAftDistance(distance * scale));
                if (symbol->getClosedCutterForeThroughAll(flag)) out.Merge(cutter->SetForeThroughAll(flag != 0));
                if (symbol->getClosedCutterForeDistance(distance)) out.Merge(cutter->SetForeDistance(distance * scale));
            }
        }
    }

    // The settings below belong to the look of the symbol. If the display is null or of another
    // kind, the method ends here and the definition keeps what it was given.
    auto* cpsDisplay = NxCast<CuttingPlaneSymbolDisplay>(display);
    if (!cpsDisplay) return out;
    double value = 0;
    TvxString text;
    norix_api::Array<double> colour;
    if (symbol->getTwoArrows(code)) out.Merge(cpsDisplay->SetTwoArrows(code));
    // Any nonzero code is reduced to 1 here, while the two-arrows code above is passed on as it
    // is.
    if (symbol->getArrowTowardsCutter(code)) cpsDisplay->SetArrowTowardsCutter(code != 0 ? 1 : 0);
    if (symbol->getPlaneColour(text) && ColourComponents(text, colour)) cpsDisplay->SetPlaneColour(colour);
    if (symbol->getShadedPlane(code) && code != 0) cpsDisplay->SetShadedPlane(true);
    if (symbol->getLineStyle(code) && code != 0) cpsDisplay->SetLineStyle(GetLineType(code));
    if (symbol->getTextPlaneOrientation(code) && (code == 1 || code == 2))
        cpsDisplay->SetTextPlaneOrientation(code == 1 ? eAnn3DTextPlaneOrientationEnumParallel
                                                      : eAnn3DTextPlaneOrientationEnumPerpendicular);
    // Placement codes start at 1, so 3 reads kPlacements[2], the bottom right. A 0 or a code above
    // 4 leaves that arrow's placement unset, and the two arrows are checked separately.
    static constexpr eAnn3DArrowPlacementEnumValue kPlacements[] = {
        eAnn3DArrowPlacementEnumOrigin, eAnn3DArrowPlacementEnumTop, eAnn3DArrowPlacementEnumBottomRight,
        eAnn3DArrowPlacementEnumTopRight};
    if (symbol->getArrowPlacement1(code) && code >= 1 && code <= 4) cpsDisplay->SetArrowPlacement1(kPlacements[code - 1]);
    if (symbol->getArrowPlacement2(code) && code >= 1 && code <= 4) cpsDisplay->SetArrowPlacement2(kPlacements[code - 1]);
    if (symbol->getSizeBasedOnCut(code)) cpsDisplay->SetSizeBasedOnCut(code != 0);
    // The margin is a fraction and the rotation an angle, so neither takes the length scale.
    if (symbol->getMarginFraction(value)) cpsDisplay->SetMarginFraction(value);
    if (symbol->getArrowRotation(value)) cpsDisplay->SetArrowRotation(value);
    return out;
}

// ---- edge conditions

Result& JTReader::ConvertEdgeCondition(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                       norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    using namespace norix60;
    auto* condition = TvxCast<TvxPMIEdgeCondition>(entity);
    auto* target = NxCast<EdgeCondition>(definition);
    if (!condition || !target) return out;
    // The limits of one direction become StringFields in the same order, and an unreadable one is
    // passed over without an empty field. Both pointers are tested because the second is the
    // unchecked result of an Add call.
    auto limits = [](TvxPMIEdgeConditionDirection* direction, Ann3DEdgeConditionDirection* made) {
        if (!direction || !made) return;
        for (int i = 0; i < direction->numLimit(); ++i) {
            TvxString limit;
            if (!direction->getLimit(i, limit)) continue;
            if (StringField* field = made->AddLimit()) field->SetContent(PlainText(limit));
        }
    };
    TvxPMIEdgeConditionDirection* direction = nullptr;
    // The Add call is an argument behind the test, so the target gets a direction only when the
    // source has one. A direction without limits is still added, just empty.
    if (condition->getVertical(direction) && direction) limits(direction, target->AddVertical());
    if (condition->getHorizontal(direction) && direction) limits(direction, target->AddHorizontal());
    if (condition->getVerticalHorizontal(direction) && direction) limits(direction, target->AddVerticalHorizontal());
    int code = 0;
    if (condition->getAllAround(code)) target->SetAllAround(code != 0 ? 1 : 0);
    // The all-around value is still in code at this point, so it is set back to 1 before the
    // terminator is read. Codes 1 to 3 then index the table less one, with 1 as the plain arrow.
    if (code = 1; condition->getTerminator(code) && code >= 1 && code <= 3) {
        static constexpr eAnn3DEdgeConditionTerminatorEnumValue kTerminators[] = {
            eAnn3DEdgeConditionTerminatorEnumArrow, eAnn3DEdgeConditionTerminatorEnumArrowExternal,
            eAnn3DEdgeConditionTerminatorEnumArrowInternal};
        target->SetTerminator(kTerminators[code - 1]);
    }
    // The display is tested before the getter is called, so without an EdgeConditionDisplay the
    // reference line is not read.
    if (auto* conditionDisplay = NxCast<EdgeConditionDisplay>(display); conditionDisplay &&
                                                                       condition->getExtendedReferenceLine(code))
        conditionDisplay->SetExtendedReferenceLine(code != 0 ? 1 : 0);
    return out;
}

}  // namespace morvane
