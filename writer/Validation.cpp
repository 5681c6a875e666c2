// Validation properties: gathered by owner at the start of a write, the counts and
// the notional-solid centroid of a node onto it, and the validation values of PMI
// annotations. A JT entity holds one validation version, set by the first property
// it accepts.

#include <cstdlib>

#include "frame/SharedFunctions.h"
#include "pmireader/ValidationTables.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::String;

namespace {

// The version of the property's validation group as (major, minor); false when the
// property stands in no such group or the group gives no version.
bool GroupVersion(norix60::Property* property, int& major, int& minor)
{
    // The cast below holds because the class is tested first. A property without an owner, or
    // owned by an ordinary property group, has no version to compare.
    Object* owner = property->GetOwner();
    if (!owner || !owner->Is(norix60::norixClassValidationPropertyGroup)) return false;
    String version = static_cast<norix60::ValidationPropertyGroup*>(owner)->GetVersion();
    if (version.IsEmpty()) return false;
    norix_api::Array<String> pieces = version.Split(".");
    // Parts past the second are dropped and a missing minor counts as 0: "3" gives (3, 0) and
    // "2.1.7" gives (2, 1). Text that atoi cannot read as a number also becomes 0.
    major = pieces.Count() > 0 ? std::atoi(pieces[0].ToUtf8().c_str()) : 0;
    minor = pieces.Count() > 1 ? std::atoi(pieces[1].ToUtf8().c_str()) : 0;
    return true;
}

// The factor multiplies coordinates on their way into JT; at a factor of 1000, a coordinate of
// 0.25 is written as 250. The starting value of 1 leaves coordinates as they are should UnitScale
// not set its output.
double Scale(int units)
{
    double scale = 1;
    UnitScale(units, scale);
    return scale;
}

}  // namespace

// Walks the direct elements of the document root. The flag passed on tells properties from a
// validation group (true) from those that stand alone or in a plain group (false).
void JTWriter::CollectValidationProperties()
{
    if (!documentRoot) return;
    for (Object* e : documentRoot->GetElements()) {
        if (e->Is(norix60::norixClassProperty)) {
            RegisterPropertyOwners(static_cast<norix60::Property*>(e), false);
        } else if (e->Is(norix60::norixClassPropertyGroup)) {
            for (norix60::Property* p : static_cast<norix60::PropertyGroup*>(e)->GetProperties())
                RegisterPropertyOwners(p, false);
        } else if (e->Is(norix60::norixClassValidationPropertyGroup)) {
            auto* group = static_cast<norix60::ValidationPropertyGroup*>(e);
            // Properties of a group without a version could not pass CheckValidationVersion later,
            // so the group is passed over as a whole.
            if (!group->HasVersion()) continue;
            for (norix60::Property* p : group->GetProperties()) RegisterPropertyOwners(p, true);
        }
    }
}

// Versions compare as numbers: "2" and "2.0" are one version.
bool JTWriter::CheckValidationVersion(TvxEntity* entity, norix60::Property* property)
{
    // This is a test with a side effect: on an entity without a version, a successful call stamps
    // the group's version on it. Call it once the property is otherwise known to be wanted,
    // because the stamp decides which later properties are accepted.
    if (!entity || !property) return false;
    int major = 0, minor = 0, groupMajor = 0, groupMinor = 0;
    if (!GroupVersion(property, groupMajor, groupMinor)) return false;
    // The entity already has a version, so the property must match both numbers: an entity at (2,
    // 0) accepts a group of "2" and refuses one of "2.1".
    if (entity->getValidationVersion(major, minor)) return major == groupMajor && minor == groupMinor;
    entity->setValidationVersion(groupMajor, groupMinor);
    return true;
}

// Goes through the properties registered for this owner in their stored order. That order matters,
// as the first one to pass the version check settles the version for the rest.
void JTWriter::ConvertAssemblyValidation(norix60::ProductRevisionView* owner, TvxUnitHierarchy* node)
{
    if (!owner || !node) return;
    Array<norix60::Property*>* registered = nullptr;
    if (!validationPropertiesByOwner.Get(owner, registered)) return;
    // The child instance count and the centroid have setters that are used on assemblies alone;
    // other counts are written on whatever node type comes in.
    const bool assembly = node->isOfType(TvxAssembly::classTypeID());
    for (norix60::Property* p : *registered) {
        if (p->Is(norix60::norixClassValidationCount)) {
            if (!CheckValidationVersion(node, p)) continue;
            auto* count = static_cast<norix60::ValidationCount*>(p);
            norix60::eValidationCountEnum kind = count->GetCount();
            int code = 0;
            // The child instance count has its own setter and no lookup in the table. On a node
            // that is not an assembly it is dropped here and does not fall through to the general
            // counts.
            if (kind == norix60::eValidationCountEnumChildInstance) {
                if (assembly) node->setChildInstanceCount(0, count->GetValue());
            } else if (FindValidationCode(NodeValidationCounts, static_cast<norix60::eValidationCountEnumValue>(kind),
                                          code)) {
                node->setValidationCount(code, count->GetValue());
            }
        } else if (p->Is(norix60::norixClassValidationCentroid) && assembly && CheckValidationVersion(node, p)) {
            auto* centroid = static_cast<norix60::ValidationCentroid*>(p);
            // Of the centroid kinds, the node takes the one of the notional solid; the others are
            // passed over.
            if (centroid->GetValidation() != norix60::eValidationEnumNotionalSolid) continue;
            norix_api::Vector c = centroid->GetValue();
            double s = Scale(currentUnits);
            node->setNotionalSolidCentroid(0, c.x * s, c.y * s, c.z * s);
        }
    }
}

// Returns 1 when a centroid was added to the annotation and 0 when nothing was written. The first
// parameter is unnamed because the conversion does not need it.
int JTWriter::ConvertValidationCentroid(Object*, norix60::Property* property, TvxPMIAnnotation* annotation)
{
    if (!annotation || !property || !property->Is(norix60::norixClassValidationCentroid)) return 0;
    auto* centroid = static_cast<norix60::ValidationCentroid*>(property);
    int code = 0;
    norix60::eValidationEnum kind = centroid->GetValidation();
    // A kind without an entry in the table has no JT code, so the annotation stays untouched.
    if (!FindValidationCode(ValidationCentroidTypes, static_cast<norix60::eValidationEnumValue>(kind), code)) return 0;
    norix_api::Vector c = centroid->GetValue();
    double s = Scale(currentUnits);
    annotation->addValidationCentroid(code, c.x * s, c.y * s, c.z * s);
    return 1;
}

// Works like ConvertValidationCentroid with its own code table, except that reading the point can
// fail as well.
int JTWriter::ConvertValidationOrigin(Object*, norix60::Property* property, TvxPMIAnnotation* annotation)
{
    if (!annotation || !property || !property->Is(norix60::norixClassValidationOrigin)) return 0;
    auto* origin = static_cast<norix60::ValidationOrigin*>(property);
    int code = 0;
    norix60::eValidationEnum kind = origin->GetValidation();
    norix_api::Vector o;
    // The code is looked up first, so GetOrigin runs for known kinds alone. If either step fails,
    // the function leaves before o is used.
    if (!FindValidationCode(ValidationOriginTypes, static_cast<norix60::eValidationEnumValue>(kind), code) ||
        !origin->GetOrigin(o).Ok())
        return 0;
    double s = Scale(currentUnits);
    annotation->addValidationOrigin(code, o.x * s, o.y * s, o.z * s);
    return 1;
}

namespace {

// The value and the length unit code of a length or area; false without both.
bool ValueAndUnit(const JTWriter& writer, norix60::ValueWithUnit* value, double& number, int& unitCode)
{
    // A number without its unit could not be interpreted by a reader of the JT file, so both must
    // be present before anything is taken.
    if (!value || !value->HasValue() || !value->HasUnitURI()) return false;
    norix_api::Handle unit;
    value->ResolveUnitURI(unit);
    Object* target = unit.GetObject();
    // This null test is what catches a unit reference that led to no object.
    if (!target) return false;
    // The number is passed on as stored, without the currentUnits factor, because its unit code
    // goes with it: 12.5 stays 12.5.
    number = value->GetValue();
    // Called for the code it puts into unitCode; the returned name is not used. A target of
    // another class is handed over as null instead of being cast wrongly.
    writer.LengthUnitName(target->Is(norix60::norixClassUnit) ? static_cast<norix60::Unit*>(target) : nullptr,
                          unitCode);
    return true;
}

}  // namespace

// Unlike centroids and origins, a length is not scaled: it is written in its own unit together
// with that unit's code. The result is 1 when added, 0 otherwise.
int JTWriter::ConvertValidationLength(Object*, norix60::Property* property, TvxPMIAnnotation* annotation)
{
    if (!annotation || !property || !property->Is(norix60::norixClassValidationLength)) return 0;
    auto* length = static_cast<norix60::ValidationLength*>(property);
    int code = 0, unitCode = 0;
    double value = 0;
    norix60::eValidationEnum kind = length->GetValidation();
    // Both the kind's code and a value with its unit are required; the value is not read when the
    // kind is unknown.
    if (!FindValidationCode(ValidationLengthTypes, static_cast<norix60::eValidationEnumValue>(kind), code) ||
        !ValueAndUnit(*this, length->GetValueWithUnit(), value, unitCode))
        return 0;
    annotation->addValidationLength(code, value, unitCode);
    return 1;
}

// The same steps as for a length, with the area code table. The unit code again comes from
// ValueAndUnit, and the area value is not converted.
int JTWriter::ConvertValidationSurfaceArea(Object*, norix60::Property* property, TvxPMIAnnotation* annotation)
{
    if (!annotation || !property || !property->Is(norix60::norixClassValidationSurfaceArea)) return 0;
    auto* area = static_cast<norix60::ValidationSurfaceArea*>(property);
    int code = 0, unitCode = 0;
    double value = 0;
    norix60::eValidationEnum kind = area->GetValidation();
    if (!FindValidationCode(ValidationAreaTypes, static_cast<norix60::eValidationEnumValue>(kind), code) ||
        !ValueAndUnit(*this, area->GetValueWithUnit(), value, unitCode))
        return 0;
    annotation->addValidationArea(code, value, unitCode);
    return 1;
}

}  // namespace morvane
