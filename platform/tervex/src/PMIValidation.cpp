// The validation values of PMI annotations.

#include "tervex/Tvx.h"

namespace {

// Linear search for the first entry whose leading tuple element equals type. The pointer goes
// straight into the list, so a caller can overwrite the entry in place, and it must not be kept
// across a later insertion.
template <class List>
auto* FindType(List& list, int type)
{
    for (auto& entry : list)
        if (std::get<0>(entry) == type) return &entry;
    // The decltype gives both returns one pointer type, const when the list is const. It is not
    // evaluated, so an empty list is no problem.
    return static_cast<decltype(&list.front())>(nullptr);
}

}  // namespace

int TvxPMIAnnotation::addValidationCentroid(int type, double x, double y, double z)
{
    if (TVX_REFUSED("addValidationCentroid")) return 0;
    // A type holds at most one centroid through this path: a second call for it replaces the point
    // and keeps its place in the list.
    if (auto* entry = FindType(fValidationCentroids.value(), type)) std::get<1>(*entry) = TvxVec3{x, y, z};
    else fValidationCentroids.value().emplace_back(type, TvxVec3{x, y, z});
    fValidationCentroids.mark(true);
    return 1;
}

int TvxPMIAnnotation::getValidationCentroid(int type, double& x, double& y, double& z) const
{
    const auto* entry = FindType(fValidationCentroids.value(), type);
    // On failure x, y and z keep what the caller had in them.
    if (!entry || TVX_REFUSED("getValidationCentroid")) return 0;
    x = std::get<1>(*entry)[0];
    y = std::get<1>(*entry)[1];
    z = std::get<1>(*entry)[2];
    return 1;
}

int TvxPMIAnnotation::addValidationOrigin(int type, double x, double y, double z)
{
    if (TVX_REFUSED("addValidationOrigin")) return 0;
    // Unlike a centroid, an origin is appended without a search, so one type can have several,
    // told apart by their order of adding.
    fValidationOrigins.value().emplace_back(type, TvxVec3{x, y, z});
    fValidationOrigins.mark(true);
    return 1;
}

int TvxPMIAnnotation::numValidationOrigins(int type) const
{
    int n = 0;
    for (const auto& entry : fValidationOrigins.value()) n += std::get<0>(entry) == type;
    return n;
}

int TvxPMIAnnotation::getValidationOrigin(int type, int index, double& x, double& y, double& z) const
{
    if (TVX_REFUSED("getValidationOrigin")) return 0;
    for (const auto& entry : fValidationOrigins.value()) {
        // The type test comes first, so index goes down only on entries of the asked type. With
        // types 3, 5, 3 and a request for type 3, index 1, the first 3 takes index to 0, the 5
        // leaves it, and the last 3 is read.
        if (std::get<0>(entry) != type || index-- != 0) continue;
        x = std::get<1>(entry)[0];
        y = std::get<1>(entry)[1];
        z = std::get<1>(entry)[2];
        return 1;
    }
    return 0;
}

namespace {

// Lengths and areas share this: value and unit are replaced together, so a stored value cannot end
// up with the unit of an earlier call.
int AddMeasure(TvxField<TvxValidationMeasures>& field, int type, double value, int unitCode)
{
    if (auto* entry = FindType(field.value(), type)) *entry = {type, value, unitCode};
    else field.value().emplace_back(type, value, unitCode);
    field.mark(true);
    return 1;
}

int GetMeasure(const TvxField<TvxValidationMeasures>& field, int type, double& value, int& unitCode)
{
    const auto* entry = FindType(field.value(), type);
    if (!entry) return 0;
    value = std::get<1>(*entry);
    unitCode = std::get<2>(*entry);
    return 1;
}

}  // namespace

int TvxPMIAnnotation::addValidationLength(int type, double value, int unitCode)
{
    return TVX_REFUSED("addValidationLength") ? 0 : AddMeasure(fValidationLengths, type, value, unitCode);
}

int TvxPMIAnnotation::getValidationLength(int type, double& value, int& unitCode) const
{
    return TVX_REFUSED("getValidationLength") ? 0 : GetMeasure(fValidationLengths, type, value, unitCode);
}

int TvxPMIAnnotation::addValidationArea(int type, double value, int unitCode)
{
    return TVX_REFUSED("addValidationArea") ? 0 : AddMeasure(fValidationAreas, type, value, unitCode);
}

int TvxPMIAnnotation::getValidationArea(int type, double& value, int& unitCode) const
{
    return TVX_REFUSED("getValidationArea") ? 0 : GetMeasure(fValidationAreas, type, value, unitCode);
}
