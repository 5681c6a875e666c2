// Sections (with their cutting planes and crosshatch), cutting-plane symbols and
// crosshatches. Origins, distances and crosshatch spacings are written in the units of
// the node being written.

#include <cmath>

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Handle;
using norix_api::Result;
using norix_api::String;
using norix_api::Vector;

namespace {

constexpr double kRadiansToDegrees = 180.0 / 3.141592653589793;

// A plane's origin (times scale), x axis and z axis; false when one does not read.
bool ReadPlane(const norix60::Plane* plane, double scale, double origin[3], double xAxis[3], double zAxis[3],
               Result& r)
{
    // The output arrays are filled only after all three reads have succeeded, so on false they
    // hold nothing new and the caller must not use them.
    Vector o, x, z;
    r.Merge(plane->GetOrigin(o));
    r.Merge(plane->GetXAxis(x));
    r.Merge(plane->GetZAxis(z));
    if (!r.Ok()) return false;
    // One row for each output array. Only the first row, the origin, carries the scale; scaling
    // the axes would change their length.
    const double values[3][3] = {{o.x * scale, o.y * scale, o.z * scale}, {x.x, x.y, x.z}, {z.x, z.y, z.z}};
    for (int i = 0; i < 3; ++i) {
        origin[i] = values[0][i];
        xAxis[i] = values[1][i];
        zAxis[i] = values[2][i];
    }
    return true;
}

// The geometry type of a section group as the toolkit's number. Zero is a valid code, for parallel
// planes, so the caller tests for code >= 0; -1 leaves the group's type unset.
int SectionGroupGeometryCode(norix60::eSectionGeometryEnum type)
{
    switch (type) {
        case norix60::eSectionGeometryEnumParallelPlanes: return 0;
        case norix60::eSectionGeometryEnumBox: return 1;
        case norix60::eSectionGeometryEnumIntersectingPlanes: return 2;
        case norix60::eSectionGeometryEnumCorner: return 3;
        default: return -1;
    }
}

// A colour of the document (components preset to 1) as the toolkit's text, set only
// when it reads.
template <class Get, class Set>
void WriteColour(Get get, Set set)
{
    // The result is local on purpose: a colour that does not read is dropped here and cannot fail
    // the section being converted.
    Result read;
    const TvxString colour = ReadColour(get, 1.0, read);
    if (read.Ok()) set(colour);
}

// The crosshatch of a section: its pattern definition's pattern, method, parameters
// (spacing in the node's units, angle in degrees), rotation and colour.
void ConvertSectionCrosshatch(JTWriter& writer, const norix60::Section* section, TvxPMISection* target,
                              double scale)
{
    // The pattern sits two references away: section to crosshatch, crosshatch to pattern
    // definition. If either step leads nowhere, the section gets no crosshatch values at all, not
    // even its hatch colour.
    auto* crosshatch = NxCast<norix60::Crosshatch>(section->HasCrosshatchURI() ? section->ResolveCrosshatchURI() : nullptr);
    if (!crosshatch || !crosshatch->HasDefinitionURI()) return;
    norix_api::Object* definition = crosshatch->ResolveDefinitionURI();
    if (!definition) return;
    TvxCrosshatchPattern* pattern =
        writer.ConvertCrosshatchPattern(NxCast<norix60::CrosshatchPatternDefinition>(definition));
    // Method 2 hatches by material and method 1 by the crosshatch's own pattern. The default
    // material pattern is looked up only under method 2.
    const int method = section->GetHatchByMaterial() ? 2 : 1;
    target->setCrosshatchMethod(method, pattern, 1);
    if (method == 2 && section->HasDefaultMaterialPatternURI())
        if (auto* byDefault =
                NxCast<norix60::CrosshatchPatternDefinition>(section->ResolveDefaultMaterialPatternURI()))
            target->setCrosshatchDefaultMaterialPattern(writer.ConvertCrosshatchPattern(byDefault), 1);
    // With a scale of 1000, a spacing of 0.002 and an angle of 0.785398 are written as 2 and about
    // 45.
    target->setCrosshatchParameters(crosshatch->GetSpacing() * scale, crosshatch->GetAngle() * kRadiansToDegrees, 1);
    if (crosshatch->GetRotate()) target->setCrosshatchRotate(1, 1);
    if (section->HasHatchColour())
        WriteColour([&](norix_api::Array<double>& v) { return section->GetHatchColour(v); },
                    [&](const TvxString& c) { target->setCrosshatchColour(c, 1); });
}

}  // namespace

// Makes the section entity of a view on the current node, or returns null when there is nothing to
// make. The geometry gives either planes or a cutting-plane symbol, their number decides between a
// single section and a section group, and the remaining attributes are then written the same way
// to both. A symbol must already have gone through ConvertCuttingPlaneSymbol on this node, because
// that is what fills the map searched here.
TvxPMIEntity* JTPMIWriterNew::ConvertSection(norix60::ProductView* view)
{
    auto* section = NxCast<norix60::Section>(view && view->HasSectionURI() ? view->ResolveSectionURI() : nullptr);
    norix_api::Object* geometry = section && section->HasGeometryURI() ? section->ResolveGeometryURI() : nullptr;
    if (!geometry) return nullptr;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);

    // Construction geometry may hold surfaces other than planes. They are passed over, so the
    // count below is of planes and not of surfaces.
    norix_api::Array<norix60::Plane*> planes;
    if (auto* construction = NxCast<norix60::ConstructionGeometry>(geometry)) {
        for (size_t i = 0; i < construction->NumberOfSurfaces(); ++i)
            if (auto* plane = NxCast<norix60::Plane>(construction->GetSurface(i))) planes.Append(plane);
    } else if (auto* plane = NxCast<norix60::Plane>(geometry)) {
        planes.Append(plane);
    }
    // A section cut by a cutting-plane symbol takes its planes from the symbol's entity;
    // one whose symbol was not made on this node has no planes to give and is not made.
    TvxPMIEntity* symbol = nullptr;
    // Holds the number of planes for now; a symbol replaces it with the number of its plane
    // cutters, as planes is empty in that case.
    size_t count = planes.Count();
    // The node is part of the key because one symbol definition can have an entity on several
    // nodes, and the section must refer to the one on its own.
    if (auto* cps = NxCast<norix60::CuttingPlaneSymbol>(geometry)) {
        TvxPMIEntity* made = nullptr;
        if (!cuttingPlaneSymbolEntities.Get({currentNode, cps}, made) || !TvxCast<TvxPMICuttingPlaneSymbol>(made))
            return nullptr;
        symbol = made;
        count = cps->NumberOfPlaneCutters();
    }

    TvxPMISection* entity = nullptr;
    Result ignored;
    double origin[3], xAxis[3], zAxis[3];
    if (count == 1) {
        // The plane is read before the entity is created, so a plane that fails leaves no
        // half-made section on the node. With a symbol there is no plane to read, and planes[0]
        // must not be touched.
        if (!symbol && !ReadPlane(planes[0], scale, origin, xAxis, zAxis, ignored)) return nullptr;
        entity = TvxCast<TvxPMISection>(TvxEntityFactory::createPMI(159, currentNode));
        if (!entity) return nullptr;
        if (symbol) {
            entity->setDerivesFromCuttingPlaneSymbol(symbol, 1);
        } else {
            // The plane's origin becomes the position, its z axis the normal and its x axis the
            // reference axis.
            entity->setPosition(origin[0], origin[1], origin[2], 1);
            entity->setNormal(zAxis[0], zAxis[1], zAxis[2], 1);
            entity->setReferenceAxis(xAxis[0], xAxis[1], xAxis[2], 1);
        }
    } else if (count == 2 || count == 3 || count == 6) {
        // Two, three or six planes make a group. The group type derives from the section type, so
        // entity can point at it and everything after this branch works for both.
        auto* group = TvxCast<TvxPMISectionGroup>(TvxEntityFactory::createPMI(204, currentNode));
        if (!group) return nullptr;
        entity = group;
        if (symbol) {
            group->setDerivesFromCuttingPlaneSymbol(symbol, 1);
        } else {
            if (int code = SectionGroupGeometryCode(section->GetGeometryType()); code >= 0)
                group->setGeometryType(code, 1);
            for (size_t i = 0; i < count; ++i) {
                if (!ReadPlane(planes[i], scale, origin, xAxis, zAxis, ignored)) continue;
                // The reference axis belongs to the plane just added, which is the last one, so it
                // is set only when the add succeeded. Using i instead would point at the wrong
                // plane once one had been skipped.
                if (group->addPlane(origin, zAxis, 1))
                    group->setPlaneReferenceAxis(group->numSectionPlaness() - 1, xAxis, 1);
            }
        }
    } else {
        // Every other count, zero included, makes no section: construction geometry with four
        // planes ends here, as does one with none.
        return nullptr;
    }

    // From here on the entity exists and is returned whatever the attributes below do.
    writer->SetApplicationRefId(section, entity, &nextGroupId, &nextEntityId);
    String name;
    // The counter moves on for each section that gets this far, whether or not it has a name of
    // its own. Views that returned null earlier use up no number.
    DefaultName(section, "Section", ++nameCounters[kNameSection], name, this);
    entity->setName(TvxText(name));
    switch (section->GetDisplay()) {
        case norix60::eSectionDisplayEnumSlice: entity->setDisplay(0, 1); break;
        case norix60::eSectionDisplayEnumSection: entity->setDisplay(1, 1); break;
        default: break;
    }
    // The codes run against the order of the cases: wireframe is 1 and shaded is 0. A style other
    // than these two is not written.
    switch (section->GetRender()) {
        case norix60::eDrawingStyleTypeWireframe: entity->setRender(1, 1); break;
        case norix60::eDrawingStyleTypeShaded: entity->setRender(0, 1); break;
        default: break;
    }
    // The cap and curve flags are written only when true, while their colours depend on their own
    // presence and not on the flags.
    if (section->GetCapDisplay()) entity->setCapDisplay(1, 1);
    if (section->HasCapColour())
        WriteColour([&](norix_api::Array<double>& v) { return section->GetCapColour(v); },
                    [&](const TvxString& c) { entity->setCapColour(c, 1); });
    if (section->GetCurvesDisplay()) entity->setCurveDisplay(1, 1);
    if (section->HasCurvesColour())
        WriteColour([&](norix_api::Array<double>& v) { return section->GetCurvesColour(v); },
                    [&](const TvxString& c) { entity->setCurveColour(c, 1); });
    for (norix60::GDEReference* reference : section->GetReferences()) ConvertAttachedReference(reference, entity);
    ConvertSectionCrosshatch(*writer, section, entity, scale);
    // The reverse of the flags around it: here true is the value left out, and only false is
    // written, as 0.
    if (!section->GetRemoveCoincidentEntities()) entity->setRemoveCoincidentEntities(0, 0);
    if (section->GetCapColourFromBody()) entity->setCapColourFromBody(1, 0);
    if (section->GetCurvesColourFromBody()) entity->setCurveColourFromBody(1, 0);
    if (section->GetClipWireframeEntities()) entity->setClipWireframeEntities(1, 0);
    // A value within 1e-10 of 0.00127 counts as the default and is left out; 0.002 is written. The
    // tolerance is there because an exact comparison of doubles could miss a default that has been
    // through arithmetic.
    if (section->HasAssemblyCrosshatchAdjacency() &&
        std::fabs(section->GetAssemblyCrosshatchAdjacency() - 0.00127) > 1e-10)
        entity->setAssemblyCrosshatchAdjacency(section->GetAssemblyCrosshatchAdjacency(), 0);
    // Only the diagonal and variable methods are written, as 1 and 2; any other leaves the
    // attribute alone.
    switch (section->GetAssemblyCrosshatchMethod()) {
        case norix60::eAssemblyCrosshatchEnumDiagonal: entity->setAssemblyCrosshatchMethod(1, 0); break;
        case norix60::eAssemblyCrosshatchEnumVariable: entity->setAssemblyCrosshatchMethod(2, 0); break;
        default: break;
    }
    return entity;
}

// Writes what the symbol is (letters, standard, cutters) and then, if there is a display, how it
// is drawn. A plane that does not read returns the failure at once, with whatever was written
// before it still on the entity and the display values left out.
Result JTPMIWriterNew::ConvertCuttingPlaneSymbol(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    using namespace norix60;
    Result r;
    auto* cps = NxCast<CuttingPlaneSymbol>(definition);
    auto* target = TvxCast<TvxPMICuttingPlaneSymbol>(entity);
    if (!cps || !target) return r;
    // Recorded before anything that can fail, so that ConvertSection finds the entity on this node
    // even when a later plane does not read. Without this entry a section cut by the symbol is not
    // made.
    cuttingPlaneSymbolEntities.Insert({currentNode, definition}, entity);
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    if (Ann3DCpsLetters* letters = cps->GetCpsLetters()) {
        TvxPMIText* made = nullptr;
        if (target->addCpsLetters(made) && made) ConvertText(letters, made);
    }
    switch (cps->GetStandard()) {
        case eAnn3DCuttingPlaneSymbolStandardEnumASME: target->setStandard(2, 0); break;
        case eAnn3DCuttingPlaneSymbolStandardEnumISO: target->setStandard(1, 0); break;
        default: break;
    }
    double origin[3], xAxis[3], zAxis[3];
    // The cutter kinds are numbered 0 for plane cutters, 1 for an open cutter and 2 for a closed
    // one. The three blocks are tested independently, so if more than one kind were present the
    // last call would be the closed cutter's.
    if (cps->NumberOfPlaneCutters() > 0) {
        target->setCuttingPlaneSymbol(0, 1);
        for (Ann3DCPSPlaneCutter* cutter : cps->GetPlaneCutters()) {
            const Plane* plane = cutter ? cutter->GetPlane() : nullptr;
            if (!plane) continue;
            // The side is 0 only when the cutter has one and it equals 0. A missing side counts as
            // 1, because addPlane needs a value either way.
            const int side = cutter->HasMaterialSide() && cutter->GetMaterialSide() == 0 ? 0 : 1;
            if (!ReadPlane(plane, scale, origin, xAxis, zAxis, r)) return r;
            target->addPlane(origin, xAxis, zAxis, side, 0);
        }
    }
    // An open or a closed cutter: its material side and constraint plane.
    auto sideAndPlane = [&](const auto* cutter) {
        // A missing or zero side writes nothing here, unlike the plane cutters above. The lambda
        // returns false only when a constraint plane fails to read; having no such plane is normal
        // and returns true.
        if (cutter->HasMaterialSide() && cutter->GetMaterialSide() != 0) target->setMaterialSide(1, 1);
        const Plane* plane = cutter->GetConstraintPlane();
        if (!plane) return true;
        if (!ReadPlane(plane, scale, origin, xAxis, zAxis, r)) return false;
        target->setPlaneOrigin(origin[0], origin[1], origin[2], 1);
        target->setPlaneXAxis(xAxis[0], xAxis[1], xAxis[2], 1);
        target->setPlaneZAxis(zAxis[0], zAxis[1], zAxis[2], 1);
        return true;
    };
    if (const Ann3DCPSOpenCutter* open = cps->GetOpenCutter()) {
        target->setCuttingPlaneSymbol(1, 1);
        if (!sideAndPlane(open)) return r;
    }
    if (const Ann3DCPSClosedCutter* closed = cps->GetClosedCutter()) {
        target->setCuttingPlaneSymbol(2, 1);
        if (!sideAndPlane(closed)) return r;
        // The through-all flags and the distances are written independently of each other, so a
        // cutter may carry both. Only the distances are lengths and take the scale.
        if (closed->HasAftThroughAll() && closed->GetAftThroughAll()) target->setClosedCutterAftThroughAll(1, 1);
        if (closed->HasAftDistance()) target->setClosedCutterAftDistance(closed->GetAftDistance() * scale, 1);
        if (closed->HasForeThroughAll() && closed->GetForeThroughAll()) target->setClosedCutterForeThroughAll(1, 1);
        if (closed->HasForeDistance()) target->setClosedCutterForeDistance(closed->GetForeDistance() * scale, 1);
    }

    // A symbol without its display keeps what it is; how it is drawn is left out.
    auto* cpsDisplay = NxCast<CuttingPlaneSymbolDisplay>(display);
    if (!cpsDisplay) return r;
    if (cpsDisplay->HasTwoArrows() && cpsDisplay->GetTwoArrows() != 0) target->setTwoArrows(1, 1);
    // Written whenever the display has the value, zero included; anything other than 1 becomes 0.
    if (cpsDisplay->HasArrowTowardsCutter())
        target->setArrowTowardsCutter(cpsDisplay->GetArrowTowardsCutter() == 1 ? 1 : 0, 1);
    if (cpsDisplay->HasPlaneColour()) {
        Result ignoredRead;  // components that do not read keep their preset
        // Unlike WriteColour, this sets the colour even when the read fails.
        target->setPlaneColour(
            ReadColour([&](norix_api::Array<double>& v) { return cpsDisplay->GetPlaneColour(v); }, 1.0, ignoredRead), 0);
    }
    if (cpsDisplay->GetShadedPlane()) target->setShadedPlane(1, 1);
    // An unset or solid style is left out, and so is one that MapLineType has no code for.
    if (const eAnn3DLineType style = cpsDisplay->GetLineStyle();
        style != eAnn3DLineTypeUnset && style != eAnn3DLineTypeSolid)
        if (int code = 0; MapLineType(style, code)) target->setLineStyle(code, 0);
    switch (cpsDisplay->GetTextPlaneOrientation()) {
        case eAnn3DTextPlaneOrientationEnumParallel: target->setTextPlaneOrientation(1, 0); break;
        case eAnn3DTextPlaneOrientationEnumPerpendicular: target->setTextPlaneOrientation(2, 0); break;
        default: break;
    }
    // The placement codes start at 1, so the tests below can use code > 0 and drop the -1 of a
    // placement without a case.
    auto placement = [](eAnn3DArrowPlacementEnum value) {
        switch (value) {
            case eAnn3DArrowPlacementEnumOrigin: return 1;
            case eAnn3DArrowPlacementEnumTop: return 2;
            case eAnn3DArrowPlacementEnumBottomRight: return 3;
            case eAnn3DArrowPlacementEnumTopRight: return 4;
            default: return -1;
        }
    };
    if (int code = placement(cpsDisplay->GetArrowPlacement1()); code > 0) target->setArrowPlacement1(code, 0);
    if (int code = placement(cpsDisplay->GetArrowPlacement2()); code > 0) target->setArrowPlacement2(code, 0);
    if (cpsDisplay->HasSizeBasedOnCut() && cpsDisplay->GetSizeBasedOnCut()) target->setSizeBasedOnCut(1, 1);
    // A margin within 1e-10 of 0.05 is taken as the default and not written; 0.08 would be. The
    // arrow rotation below is treated the same way around zero.
    if (cpsDisplay->HasMarginFraction() && std::fabs(cpsDisplay->GetMarginFraction() - 0.05) > 1e-10)
        target->setMarginFraction(cpsDisplay->GetMarginFraction(), 1);
    if (cpsDisplay->HasArrowRotation() && std::fabs(cpsDisplay->GetArrowRotation()) > 1e-10)
        target->setArrowRotation(cpsDisplay->GetArrowRotation(), 1);
    return r;
}

// A crosshatch annotation standing on its own, as opposed to one belonging to a section. It gets
// one pattern, filled by the same function as a region's, and the result is good even when a cast
// fails or no pattern is added. The display is not used.
Result JTPMIWriterNew::ConvertCrosshatch(Definition* definition, Display*, TvxPMIEntity* entity)
{
    auto* crosshatch = NxCast<norix60::Crosshatch>(definition);
    auto* target = TvxCast<TvxPMICrosshatch>(entity);
    if (!crosshatch || !target) return Result();
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    if (TvxPMICrosshatchPattern* pattern = target->addPattern()) ConvertCrosshatchValues(crosshatch, pattern, scale);
    return Result();
}

}  // namespace morvane
