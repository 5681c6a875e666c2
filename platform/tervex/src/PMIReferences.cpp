// PMI references and the PMI entities that are made of them: the references of visual
// entities and annotations, the members of design groups, the components and curves
// of sections; and the values of reference geometry that take more than one field.

#include <algorithm>

#include "Registry.h"
#include "tervex/Tvx.h"

namespace {

// A copy of n points (three values each) for TvxEntityFactory::deleteMemory.
int CopyPoints(const std::vector<double>& stored, int& n, double*& points)
{
    // Counts points, not numbers: nine stored doubles give n = 3. The setters store three doubles
    // for each point, so the division leaves no remainder.
    n = static_cast<int>(stored.size() / 3);
    points = tvx_detail::CopyOut(stored);
    return 1;
}

}  // namespace

// ---- references ----

int TvxPMIVisualEntity::addReference(const TvxPMIReference& reference, int kind, int origin)
{
    // Tested before the list is touched, so a refused call changes neither the entries nor the
    // mark.
    if (TVX_REFUSED("addReference")) return 0;
    fReferences.value().emplace_back(reference, kind, origin);
    // The value and its mark are kept apart, so every setter here must do both steps. Getters such
    // as getCoordinateFrame go by isSet and would not see a value stored without the mark.
    fReferences.mark(true);
    return 1;
}

int TvxPMIVisualEntity::getReference(int index, TvxPMIReference& reference, int& kind, int& origin) const
{
    // The range test must precede the cast below, which would turn a negative index into a huge
    // one. On failure the output arguments stay as they were.
    if (index < 0 || index >= numReferences() || TVX_REFUSED("getReference")) return 0;
    // The names bind by position, so their order must match the emplace_back in addReference:
    // reference, kind, origin. Swapping kind and origin would still compile, as both are int.
    const auto& [r, k, o] = fReferences.value()[static_cast<size_t>(index)];
    reference = r;
    kind = k;
    origin = o;
    return 1;
}

int TvxPMIAnnotation::addIntersectionReference(const TvxPMIReference& first, const TvxPMIReference& second, int kind,
                                               int origin)
{
    if (TVX_REFUSED("addIntersectionReference")) return 0;
    // Entries are appended as given, with no search for duplicates: the same pair added twice, or
    // with first and second swapped, gives two entries.
    fIntersectionReferences.value().emplace_back(first, second, kind, origin);
    fIntersectionReferences.mark(true);
    return 1;
}

int TvxPMIAnnotation::getIntersectionReference(int index, TvxPMIReference& first, TvxPMIReference& second, int& kind,
                                               int& origin) const
{
    if (index < 0 || index >= numIntersectionReferences() || TVX_REFUSED("getIntersectionReference")) return 0;
    const auto& [a, b, k, o] = fIntersectionReferences.value()[static_cast<size_t>(index)];
    first = a;
    second = b;
    kind = k;
    origin = o;
    return 1;
}

// ---- sections ----

int TvxPMISection::addComponentReference(int id, const TvxString& path)
{
    if (TVX_REFUSED("addComponentReference")) return 0;
    // The id and path form one entry, so they stay together under one index for
    // getComponentReference.
    fComponentReferences.value().emplace_back(id, path);
    fComponentReferences.mark(true);
    return 1;
}

int TvxPMISection::getComponentReference(int index, int& id, TvxString& path) const
{
    if (index < 0 || index >= numComponentReferences() || TVX_REFUSED("getComponentReference")) return 0;
    const auto& [i, p] = fComponentReferences.value()[static_cast<size_t>(index)];
    id = i;
    path = p;
    return 1;
}

int TvxPMISection::addCurveReference(int id, int entityType, const TvxString& path, int visibility)
{
    if (TVX_REFUSED("addCurveReference")) return 0;
    // Visibility is stored as the fourth field, although getCurveReference has no argument to hand
    // it back.
    fCurveReferences.value().emplace_back(id, entityType, path, visibility);
    fCurveReferences.mark(true);
    return 1;
}

int TvxPMISection::getCurveReference(int index, int& id, int& entityType, TvxString& path) const
{
    if (index < 0 || index >= numCurveReferences() || TVX_REFUSED("getCurveReference")) return 0;
    // A structured binding has to name every field, so v appears here without being used.
    const auto& [i, t, p, v] = fCurveReferences.value()[static_cast<size_t>(index)];
    id = i;
    entityType = t;
    path = p;
    return 1;
}

// ---- reference geometry ----

int TvxPMIReferenceGeometry::setWidth(int measurementType, double value)
{
    // Any other measurement type is turned away before fWidth is touched.
    if ((measurementType != kWidthMetres && measurementType != kWidthPixels) || TVX_REFUSED("setWidth")) return 0;
    auto& [given, metres, pixels, name] = fWidth.value();
    (measurementType == kWidthMetres ? metres : pixels) = value;
    // The first field is a set of bits telling which forms of the width were given: 1 for metres,
    // 2 for pixels, 4 for a name. Setting metres and then a name gives 1 | 4 = 5, so a later
    // request for pixels tests 5 & 2 = 0 and fails. The setters only add bits, so one form does
    // not displace another.
    given |= measurementType == kWidthMetres ? 1 : 2;
    fWidth.mark(true);
    return 1;
}

int TvxPMIReferenceGeometry::setWidth(const TvxString& name)
{
    if (TVX_REFUSED("setWidth")) return 0;
    std::get<3>(fWidth.value()) = name;
    // The name has its own bit, so an empty name still counts as given.
    std::get<0>(fWidth.value()) |= 4;
    fWidth.mark(true);
    return 1;
}

int TvxPMIReferenceGeometry::getWidth(int measurementType, double& value) const
{
    const auto& [given, metres, pixels, name] = fWidth.value();
    // An unknown measurement type maps to 0, which matches no bit, so the test below rejects it
    // together with a form that was not given.
    const int bit = measurementType == kWidthMetres ? 1 : measurementType == kWidthPixels ? 2 : 0;
    if (!(given & bit) || TVX_REFUSED("getWidth")) return 0;
    value = bit == 1 ? metres : pixels;
    return 1;
}

int TvxPMIReferenceGeometry::getWidth(TvxString& name) const
{
    if (!(std::get<0>(fWidth.value()) & 4) || TVX_REFUSED("getWidth")) return 0;
    name = std::get<3>(fWidth.value());
    return 1;
}

int TvxPMICoordinateSystem::setCoordinateFrame(const double origin[3], const double xAxis[3], const double yAxis[3])
{
    if (!origin || !xAxis || !yAxis || TVX_REFUSED("setCoordinateFrame")) return 0;
    for (int i = 0; i < 3; ++i) {
        // The frame is one run of nine doubles: origin in 0 to 2, x axis in 3 to 5, y axis in 6 to
        // 8. For i = 1, yAxis[1] goes to place 7. getCoordinateFrame reads the same layout, so the
        // two must change together.
        fCoordinateFrame.value()[size_t(i)] = origin[i];
        fCoordinateFrame.value()[size_t(i + 3)] = xAxis[i];
        fCoordinateFrame.value()[size_t(i + 6)] = yAxis[i];
    }
    fCoordinateFrame.mark(true);
    return 1;
}

int TvxPMICoordinateSystem::getCoordinateFrame(double origin[3], double xAxis[3], double yAxis[3]) const
{
    // A frame that was not set returns 0 and leaves the three arrays untouched.
    if (!fCoordinateFrame.isSet() || TVX_REFUSED("getCoordinateFrame")) return 0;
    for (int i = 0; i < 3; ++i) {
        origin[i] = fCoordinateFrame.value()[size_t(i)];
        xAxis[i] = fCoordinateFrame.value()[size_t(i + 3)];
        yAxis[i] = fCoordinateFrame.value()[size_t(i + 6)];
    }
    return 1;
}

int TvxPMIReferenceCircle::setCirclePoints(int n, const double* points)
{
    // Zero points with a null pointer is accepted. It stores an empty list that counts as set, so
    // getCirclePoints then returns 1 with n = 0.
    if (n < 0 || (n && !points) || TVX_REFUSED("setCirclePoints")) return 0;
    // Replaces any earlier points. n is widened to size_t before the multiplication, so the
    // product is not formed in int; n = 4 copies 12 doubles.
    fCirclePoints.value().assign(points, points + size_t(n) * 3);
    fCirclePoints.mark(true);
    return 1;
}

int TvxPMIReferenceCircle::getCirclePoints(int& n, double*& points) const
{
    // Both outputs are cleared first, so after a failure the caller holds no pointer to release.
    n = 0;
    points = nullptr;
    if (!fCirclePoints.isSet() || TVX_REFUSED("getCirclePoints")) return 0;
    return CopyPoints(fCirclePoints.value(), n, points);
}

int TvxPMIReferenceCylinder::setCylinderPoints(int n, const double* points)
{
    if (n < 0 || (n && !points) || TVX_REFUSED("setCylinderPoints")) return 0;
    // The array must hold three doubles for each point. They are copied, so the caller keeps its
    // own array.
    fCylinderPoints.value().assign(points, points + size_t(n) * 3);
    fCylinderPoints.mark(true);
    return 1;
}

int TvxPMIReferenceCylinder::getCylinderPoints(int& n, double*& points) const
{
    n = 0;
    points = nullptr;
    // Tells points that were not set, which return 0, from an empty list that was set, which goes
    // on to CopyPoints and returns 1.
    if (!fCylinderPoints.isSet() || TVX_REFUSED("getCylinderPoints")) return 0;
    return CopyPoints(fCylinderPoints.value(), n, points);
}
