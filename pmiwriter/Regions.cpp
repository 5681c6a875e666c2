// A region annotation onto the toolkit region its entity creation made: whether it
// conforms to faces, its crosshatch pattern and its areas, lengths in the units of the
// node being written.

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

namespace {

// The toolkit's number for a crosshatch pattern, for instance 4 for steel. A pattern without a
// case gives -1, and ConvertCrosshatchValues then leaves the pattern unset, so a new enumerator
// stays unwritten until it has a case here.
int PatternCode(norix60::eAnn3DCrosshatchPatternEnum pattern)
{
    switch (pattern) {
        case norix60::eAnn3DCrosshatchPatternEnumRubber: return 1;
        case norix60::eAnn3DCrosshatchPatternEnumLead: return 2;
        case norix60::eAnn3DCrosshatchPatternEnumUser: return 3;
        case norix60::eAnn3DCrosshatchPatternEnumSteel: return 4;
        case norix60::eAnn3DCrosshatchPatternEnumBrass: return 5;
        case norix60::eAnn3DCrosshatchPatternEnumSolid: return 6;
        case norix60::eAnn3DCrosshatchPatternEnumIron: return 7;
        case norix60::eAnn3DCrosshatchPatternEnumAluminum: return 8;
        case norix60::eAnn3DCrosshatchPatternEnumGlass: return 9;
        default: return -1;
    }
}

// These codes start at 0, so 0 is a real answer (rectangular) and callers must test for code >= 0,
// not code > 0. A type without a case gives -1 and is not written.
int AreaTypeCode(norix60::eAnn3DAreaType type)
{
    switch (type) {
        case norix60::eAnn3DAreaTypeRectangular: return 0;
        case norix60::eAnn3DAreaTypeCircular: return 1;
        case norix60::eAnn3DAreaTypeAnnular: return 2;
        case norix60::eAnn3DAreaTypeCylindrical: return 3;
        case norix60::eAnn3DAreaTypeGeneral: return 4;
        default: return -1;
    }
}

}  // namespace

// Shared by ConvertRegion and ConvertCrosshatch, which both check their pointers first, since
// neither is tested here. Rotation, angle and spacing are written only when the crosshatch has
// them. Spacing is the one length among them and so the one value multiplied by scale.
void JTPMIWriterNew::ConvertCrosshatchValues(const norix60::Crosshatch* crosshatch, TvxPMICrosshatchPattern* pattern,
                                             double scale)
{
    if (crosshatch->HasRotate()) pattern->setRotate(crosshatch->GetRotate() ? 1 : 0, 1);
    if (int code = PatternCode(crosshatch->GetPattern()); code >= 0) pattern->setPattern(code, 0);
    if (crosshatch->HasAngle()) pattern->setAngle(crosshatch->GetAngle(), 1);
    if (crosshatch->HasSpacing()) pattern->setSpacing(crosshatch->GetSpacing() * scale, 1);
}

// A null region or entity gives a good result with nothing written. A point or plane that does not
// read ends the conversion with that failure, and the areas added up to then stay on the entity.
Result JTPMIWriterNew::ConvertRegion(norix60::Ann3DRegion* region, TvxPMIRegion* entity)
{
    Result r;
    if (!region || !entity) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    // Only a true value is written; false and absent both leave the entity as it was created.
    if (region->HasConformsToFaces() && region->GetConformsToFaces()) entity->setConformsToFaces(1, 0);
    if (region->HasPatternURI()) {
        norix_api::Handle handle;
        region->ResolvePatternURI(handle);
        if (auto* crosshatch = NxCast<norix60::Crosshatch>(handle.GetObject()))
            if (TvxPMICrosshatchPattern* pattern = entity->addPattern()) ConvertCrosshatchValues(crosshatch, pattern, scale);
    }
    for (size_t i = 0; i < region->NumberOfAreas(); ++i) {
        norix60::Ann3DArea* area = region->GetArea(i);
        // A null area, or one the toolkit does not add, is passed over before any index is taken.
        // With areas 0, 1 and 2 where 1 is null, area 2 is written at index 1, so i must not be
        // used as the toolkit index.
        if (!area || !entity->addArea()) continue;
        const int at = entity->numAreas() - 1;  // the area just added, whatever was skipped before
        if (int code = AreaTypeCode(area->GetType()); code >= 0) entity->setAreaType(at, code, 0);
        if (area->HasLength()) entity->setAreaLength(at, area->GetLength() * scale, 0);
        if (area->HasWidth()) entity->setAreaWidth(at, area->GetWidth() * scale, 0);
        if (area->HasDiameter()) entity->setAreaDiameter(at, area->GetDiameter() * scale, 0);
        if (area->HasInnerDiameter()) entity->setAreaInnerDiameter(at, area->GetInnerDiameter() * scale, 0);
        if (area->HasHeight()) entity->setAreaHeight(at, area->GetHeight() * scale, 0);
        if (area->HasInsidePoint()) {
            norix_api::Vector p;
            r.Merge(area->GetInsidePoint(p));
            if (!r.Ok()) return r;
            entity->setAreaInsidePoint(at, p.x * scale, p.y * scale, p.z * scale, 0);
        }
        // The code is preset to -1 so that an anchor MapOriginAnchor gives no code for can be told
        // from a mapped one and left out.
        if (area->GetOriginAnchor() != norix60::eAnn3DOriginAnchorEnumUnset) {
            int code = -1;
            MapOriginAnchor(area->GetOriginAnchor(), code);
            if (code >= 0) entity->setAreaOriginAnchor(at, code, 0);
        }
        if (norix60::Plane* plane = area->GetPlane()) {
            norix_api::Vector origin, x, z;
            // All three reads are merged before the test, so a plane is written whole or not at
            // all. The axes are directions and stay unscaled; the origin is a position and is
            // scaled.
            r.Merge(plane->GetOrigin(origin));
            r.Merge(plane->GetXAxis(x));
            r.Merge(plane->GetZAxis(z));
            if (!r.Ok()) return r;
            entity->setAreaPlaneOrigin(at, origin.x * scale, origin.y * scale, origin.z * scale, 0);
            entity->setAreaPlaneXAxis(at, x.x, x.y, x.z, 0);
            entity->setAreaPlaneZAxis(at, z.x, z.y, z.z, 0);
        }
    }
    return r;
}

}  // namespace morvane
