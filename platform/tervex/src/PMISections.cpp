// Sections, section groups, cutting-plane symbols, crosshatches and the getters of a
// region's areas: the members that take or give more than one field.

#include "Registry.h"
#include "tervex/Tvx.h"

using tvx_detail::MakeHeld;

namespace {

// Lets a getter that fills three separate doubles write into an array, and passes its result
// through. The array must have room for three values.
template <class Getter>
int Triple(double out[3], Getter get)
{
    return get(out[0], out[1], out[2]);
}

}  // namespace

// ---- sections ----

int TvxPMISection::setDerivesFromCuttingPlaneSymbol(const TvxPMIEntity* symbol, int visibility)
{
    // Only the id and CAD type of the symbol are recorded, not the pointer. A symbol without an id
    // is refused, whereas the result of getCadType is not tested, so a missing CAD type does not
    // stop the call.
    int id = -1, cadType = -1;
    if (!symbol || !symbol->getId(id) || TVX_REFUSED("setDerivesFromCuttingPlaneSymbol")) return 0;
    symbol->getCadType(cadType);
    // The CAD type is stored only if the id was accepted, and the result is 1 only when both were.
    return setCuttingPlaneSymbolId(id, visibility) && setCuttingPlaneSymbolCadType(cadType, visibility);
}

int TvxPMISection::getDerivesFromCuttingPlaneSymbol(int& id, int& cadType) const
{
    if (TVX_REFUSED("getDerivesFromCuttingPlaneSymbol") || !getCuttingPlaneSymbolId(id)) return 0;
    // The id is required, but a missing CAD type is reported as -1 and the call still succeeds.
    if (!getCuttingPlaneSymbolCadType(cadType)) cadType = -1;
    return 1;
}

int TvxPMISection::setCrosshatchMethod(int method, TvxCrosshatchPattern* pattern, int visibility)
{
    // The test stands before the pattern is set, so a refused call leaves both pattern and method
    // as they were.
    if (TVX_REFUSED("setCrosshatchMethod")) return 0;
    setCrosshatchPattern(pattern);
    // This picks the overload with two arguments, so it is not a recursion. The result speaks for
    // the method only, not for the pattern set just before.
    return setCrosshatchMethod(method, visibility);
}

int TvxPMISection::getCrosshatchMethod(int& method, TvxCrosshatchPattern*& pattern) const
{
    // The pattern is written whatever the method getter returns, so the return value says nothing
    // about it; test the pointer by itself.
    pattern = getCrosshatchPattern();
    return getCrosshatchMethod(method);
}

int TvxPMISection::setCrosshatchDefaultMaterialPattern(TvxCrosshatchPattern* pattern, int)
{
    // A null pattern returns 0 without reaching the setter, so this call cannot be used to clear
    // the pattern. The unnamed int is ignored.
    return pattern ? setCrosshatchDefaultMaterialPattern(pattern) : 0;
}

int TvxPMISection::setCrosshatchParameters(double spacing, double degrees, int visibility)
{
    if (TVX_REFUSED("setCrosshatchParameters")) return 0;
    // Runs in order and stops at the first failure: if the spacing is not accepted, the angle is
    // not tried. If only the angle fails, the result is 0 but the new spacing stays.
    return setCrosshatchSpacing(spacing, visibility) && setCrosshatchAngle(degrees, visibility);
}

int TvxPMISection::getCrosshatchParameters(double& spacing, double& degrees) const
{
    if (TVX_REFUSED("getCrosshatchParameters")) return 0;
    // The angle is read only when a spacing was found, so 0 can come back with spacing already
    // written.
    return getCrosshatchSpacing(spacing) && getCrosshatchAngle(degrees);
}

int TvxPMISectionGroup::addPlane(const double origin[3], const double normal[3], int visibility)
{
    auto* plane = MakeHeld<TvxPMISectionPlane>(this, "addPlane");
    if (!plane) return 0;
    // The plane is filled before it joins the group, so the group receives it with its origin and
    // normal already passed in. The results of these two setters are not looked at; the return
    // value is that of addSectionPlanes.
    plane->setOrigin(origin[0], origin[1], origin[2], visibility);
    plane->setNormal(normal[0], normal[1], normal[2], visibility);
    return addSectionPlanes(plane);
}

int TvxPMISectionGroup::setPlaneReferenceAxis(int index, const double axis[3], int visibility)
{
    if (TVX_REFUSED("setPlaneReferenceAxis")) return 0;
    // The plane must already have been added, as the axis is kept on the plane object itself. A
    // null plane gives 0.
    TvxPMISectionPlane* plane = getSectionPlanes(index);
    return plane ? plane->setReferenceAxis(axis[0], axis[1], axis[2], visibility) : 0;
}

int TvxPMISectionGroup::getPlane(int index, double origin[3], double normal[3]) const
{
    const TvxPMISectionPlane* plane = getSectionPlanes(index);
    if (!plane) return 0;
    // The normal is read only after the origin succeeded, so a return of 0 may leave origin
    // filled. Callers should use neither array unless the result is 1.
    return Triple(origin, [&](double& x, double& y, double& z) { return plane->getOrigin(x, y, z); }) &&
           Triple(normal, [&](double& x, double& y, double& z) { return plane->getNormal(x, y, z); });
}

int TvxPMISectionGroup::getPlaneReferenceAxis(int index, double axis[3]) const
{
    const TvxPMISectionPlane* plane = getSectionPlanes(index);
    return plane && Triple(axis, [&](double& x, double& y, double& z) { return plane->getReferenceAxis(x, y, z); });
}

// ---- cutting-plane symbols and crosshatches ----

int TvxPMICuttingPlaneSymbol::addCpsLetters(TvxPMIText*& made)
{
    // As made is assigned first, it is null when no text could be created, and 0 is returned
    // without touching the letters.
    made = MakeHeld<TvxPMIText>(this, "addCpsLetters");
    return made ? setCpsLetters(made) : 0;
}

int TvxPMICuttingPlaneSymbol::addPlane(const double origin[3], const double xAxis[3], const double zAxis[3],
                                       int materialSide, int visibility)
{
    auto* plane = MakeHeld<TvxPMICuttingPlane>(this, "addPlane");
    if (!plane) return 0;
    // The frame is given by origin, x axis and z axis; no y axis is taken or stored. The axes are
    // passed on as they come, with no scaling to unit length here.
    plane->setOrigin(origin[0], origin[1], origin[2], visibility);
    plane->setXAxis(xAxis[0], xAxis[1], xAxis[2], visibility);
    plane->setZAxis(zAxis[0], zAxis[1], zAxis[2], visibility);
    plane->setMaterialSide(materialSide, visibility);
    return addCuttingPlanes(plane);
}

int TvxPMICuttingPlaneSymbol::numPlanes(int& count) const
{
    count = 0;
    if (TVX_REFUSED("numPlanes")) return 0;
    // The list is called CuttingPlanes, and the count method adds one more s to that name.
    count = numCuttingPlaness();
    return 1;
}

int TvxPMICuttingPlaneSymbol::getPlane(int index, double origin[3], double xAxis[3], double zAxis[3],
                                       int& materialSide) const
{
    const TvxPMICuttingPlane* plane = getCuttingPlanes(index);
    if (!plane) return 0;
    // The material side is optional: when the plane has none, 1 is reported and the call goes on,
    // unlike the three vectors below, where a missing one makes the result 0.
    if (!plane->getMaterialSide(materialSide)) materialSide = 1;
    return Triple(origin, [&](double& x, double& y, double& z) { return plane->getOrigin(x, y, z); }) &&
           Triple(xAxis, [&](double& x, double& y, double& z) { return plane->getXAxis(x, y, z); }) &&
           Triple(zAxis, [&](double& x, double& y, double& z) { return plane->getZAxis(x, y, z); });
}

// Hands back the pattern itself and not a status, so null is the only sign of failure. The result
// of setPattern is not passed on.
TvxPMICrosshatchPattern* TvxPMICrosshatch::addPattern()
{
    auto* pattern = MakeHeld<TvxPMICrosshatchPattern>(this, "addPattern");
    if (pattern) setPattern(pattern);
    return pattern;
}

// ---- the getters of a region's areas ----

int TvxPMIRegion::getPattern(TvxPMICrosshatchPattern*& pattern) const
{
    // Gives the first pattern, at index 0, through the overload that takes an index; a null there
    // becomes a return of 0.
    pattern = getPattern(0);
    return pattern != nullptr;
}

// Looks up the area by index and forwards to its own getter of the same name: getAreaLength(2,
// value) asks area 2 for getLength. With no such area the result is 0 and value is not written.
#define TVX_AREA_GETTER(Name, T)                                         \
    int TvxPMIRegion::getArea##Name(int area, T& value) const            \
    {                                                                    \
        const TvxPMIRegionArea* a = getArea(area);                       \
        return a ? a->get##Name(value) : 0;                              \
    }
// The same lookup for members made of three doubles, which go straight to the area's getter.
#define TVX_AREA_POINT_GETTER(Name)                                                    \
    int TvxPMIRegion::getArea##Name(int area, double& x, double& y, double& z) const   \
    {                                                                                  \
        const TvxPMIRegionArea* a = getArea(area);                                     \
        return a ? a->get##Name(x, y, z) : 0;                                          \
    }

// Each name is used twice, in getArea##Name on the region and get##Name on the area, so a new line
// needs both declared. The type given must be the one the area's getter takes by reference.
TVX_AREA_GETTER(Type, int)
TVX_AREA_GETTER(Length, double)
TVX_AREA_GETTER(Width, double)
TVX_AREA_GETTER(Diameter, double)
TVX_AREA_GETTER(InnerDiameter, double)
TVX_AREA_GETTER(Height, double)
TVX_AREA_GETTER(OriginAnchor, int)
TVX_AREA_POINT_GETTER(InsidePoint)
TVX_AREA_POINT_GETTER(PlaneOrigin)
TVX_AREA_POINT_GETTER(PlaneXAxis)
TVX_AREA_POINT_GETTER(PlaneZAxis)

#undef TVX_AREA_GETTER
#undef TVX_AREA_POINT_GETTER
