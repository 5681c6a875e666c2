// Weld, join and surface design features: three chains from the derived kinds down to
// their bases (continuous join, discrete join, surface add), each ending in the common
// feature data; and the construction geometry of an arc weld's shape.

#include <cmath>

#include "frame/TextConversions.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

// The name of the node's units, empty when the node reports none.
String UnitNameOf(TvxHierarchy* node)
{
    int units = 0;
    auto* hierarchy = TvxCast<TvxUnitHierarchy>(node);
    // The name is looked up only when the cast succeeds and getUnits reports success, since units
    // keeps its placeholder 0 otherwise.
    return hierarchy && hierarchy->getUnits(units) ? JTReader::GetUnitName(units) : String();
}

// Properties in the design feature's group, made when the first one needs it.
class FeatureProperties {
public:
    // The group is read once, here. Properties added through another instance built later on the
    // same feature depend on GetPropertyGroup returning the group this one may have made.
    explicit FeatureProperties(norix60::DesignFeature* feature) : feature_(feature), group_(feature->GetPropertyGroup()) {}
    // Takes over the property in every case. Null is accepted, so the result of a creating call
    // can be passed straight in.
    void Add(norix60::Property* property)
    {
        if (!property) return;
        if (!group_) group_ = feature_->AddPropertyGroup();
        if (group_) group_->AddProperty(property);
        // A property that still has no owner was not taken by a group, either because none could
        // be made or because it was not accepted, so nobody else would free it.
        if (!property->GetOwner()) delete property;
    }

private:
    // Both pointers are borrowed; this class deletes neither the feature nor the group.
    norix60::DesignFeature* feature_;
    norix60::PropertyGroup* group_;
};

}  // namespace

// Attaches a feature's 4x4 matrix to the target after transposing it and bringing its translation
// to the current unit scale. The target is used unchecked, so callers must pass a real object.
void JTReader::SetFeatureTransform(Result& out, const double t[16], norix60::StructureUsage* target)
{
    const double scale = CurrentUnitScale();
    double m[16];
    // The source is indexed by column first and m by row first. A translation in t[12], t[13],
    // t[14] therefore lands in m[3], m[7], m[11].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) m[4 * row + column] = t[4 * column + row];
    // Only the last column of the first three rows is a length. Scaling the 3x3 part as well would
    // resize the feature, and the bottom row must stay as it is. With a scale of 0.001, an offset
    // of 250 in m[3] becomes 0.25.
    for (int row = 0; row < 3; ++row) m[4 * row + 3] *= scale;
    norix60::Transform* transform = nullptr;
    NewTransform(out, m, &transform);
    if (!transform) return;
    target->SetTransform(transform);
    // If SetTransform did not give the transform an owner, it is still ours to free.
    if (!transform->GetOwner()) delete transform;
}

// Turns each strip of the shape into a PolyTriangle under one ConstructionGeometry, then links
// that geometry to the usage by a reference. The usage must already exist: the double pointer is
// only read, and nothing is created through it.
void JTReader::ConvertShapeToConstructionGeometry(TvxTriStripSet* shape, norix60::StructureUsage** structureUsage)
{
    if (!shape || !structureUsage || !*structureUsage) return;
    TvxEntityRef held(shape);
    auto* geometry = new norix60::ConstructionGeometry(document);
    if (!geometry) return;
    const double scale = CurrentUnitScale();
    for (int i = 0; i < shape->numPrimitives(); ++i) {
        // Declared inside the loop so that each pass starts with null pointers and zero counts;
        // otherwise a pass that fills nothing would hand the previous strip's buffers to
        // deleteMemory again.
        float *vertices = nullptr, *normals = nullptr, *colours = nullptr, *texCoords = nullptr;
        int numVertices = 0, numNormals = 0, numColours = 0, numTexCoords = 0;
        if (shape->getPrimitive(i, vertices, numVertices, normals, numNormals, colours, numColours, texCoords,
                                numTexCoords)) {
            if (auto* strip = new norix60::PolyTriangle(geometry)) {
                strip->SetDimension(3);
                strip->SetType(norix60::ePolyTriangleEnumStrip);
                norix_api::Array<double> points;
                points.Reserve(size_t(numVertices) * 3);
                // Vertices are packed as x, y, z floats, so numVertices counts points and the loop
                // runs over three times as many numbers: 4 vertices give 12 coordinates. Each is
                // widened to double before scaling. A null array leaves the strip with an empty
                // point list.
                for (int v = 0; vertices && v < 3 * numVertices; ++v) points.Append(double(vertices[v]) * scale);
                strip->SetPoints(points);
                // The strip gets one fill colour, taken from the first three floats; colours of
                // later vertices are ignored.
                if (colours && numColours > 0) strip->SetFillColour(colours[0], colours[1], colours[2]);
            }
        }
        // The four buffers are released on every pass, whether or not getPrimitive succeeded. The
        // points were copied with scaling into their own array, so the strip does not need them.
        TvxEntityFactory::deleteMemory(vertices);
        TvxEntityFactory::deleteMemory(normals);
        TvxEntityFactory::deleteMemory(colours);
        TvxEntityFactory::deleteMemory(texCoords);
    }
    if (norix60::GDEReference* reference = (*structureUsage)->AddReference()) {
        reference->SetType(norix60::eGDERelationshipTypeImplementation);
        reference->SetTargetURI(geometry);
    }
}

// ---- continuous joins and arc welds ----

Result& JTReader::ConvertContinuousJoinFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                               TvxContinuousJoinFeature* feature,
                                               norix60::ContinuousJoinDesignFeature* designFeature)
{
    // Base step for continuous joins: it adds length and volume as properties, then goes on to the
    // common data. The values are passed unscaled because each carries the node's own unit, unlike
    // geometry, which is multiplied by the current unit scale.
    if (!feature || !designFeature) return out;
    FeatureProperties properties(designFeature);
    double value = 0;
    if (feature->getLength(value))
        properties.Add(CreateLengthProperty(value, GetLengthUnit(UnitNameOf(node), 1),
                                            norix60::ePropertyDeterminationEnumUnknown));
    if (feature->getVolume(value))
        properties.Add(
            CreateVolume(value, GetLengthUnit(UnitNameOf(node), 3), norix60::ePropertyDeterminationEnumUnknown));
    return ConvertFeatureCommon(out, node, view, feature, designFeature);
}

Result& JTReader::ConvertArcWeldFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                        norix60::FeatureDescriptions* descriptions, TvxArcWeldFeature* feature)
{
    // With no feature or no descriptions to put it in, out is returned unchanged and no weld is
    // made.
    if (!feature || !descriptions) return out;
    auto* weld = new norix60::ArcWeldDesignFeature(descriptions);
    if (!weld) return out;
    TvxTriStripSet* shape = nullptr;
    if (feature->getLightweightRepresentation(shape) && shape) {
        // ConvertShapeToConstructionGeometry takes the address of a StructureUsage pointer, so the
        // weld needs a variable of that base type.
        norix60::StructureUsage* usage = weld;
        ConvertShapeToConstructionGeometry(shape, &usage);
    }
    TvxString text;
    if (feature->getWeldProcess(text) && !text.isEmpty()) weld->SetWeldProcess(PlainText(text));

    // The codes below are offsets from the first enumerator of each target enum, so contour code 2
    // gives the value two after eContourEnumNone. This relies on both sides listing their kinds in
    // the same order without gaps. A code outside the range is dropped, leaving the attribute
    // unset.
    int code = -1;
    if (feature->getContour(code) && code >= 0 && code <= 3)
        weld->SetContour(norix60::eContourEnumValue(norix60::eContourEnumNone + code));
    if (feature->getGrooveType(code) && code >= 0 && code <= 6)
        weld->SetGrooveType(norix60::eGrooveEnumValue(norix60::eGrooveEnumSquare + code));
    if (feature->getJointType(code) && code >= 0 && code <= 4)
        weld->SetJointType(norix60::eArcWeldJointEnumValue(norix60::eArcWeldJointEnumButt + code));
    int flag = 0;
    // Flags are written only when true; a false or unavailable flag leaves the weld's attribute
    // untouched.
    if (feature->getHasFillet(flag) && flag) weld->SetHasFillet(true);
    if (feature->getContinuous(flag) && flag) weld->SetContinuous(true);

    const double scale = CurrentUnitScale();
    double value = 0;
    // Bead radius and pitch are plain numbers with no unit attached, so they are scaled here,
    // unlike the length and volume added by the base step.
    if (feature->getBeadRadius(value)) weld->SetBeadRadius(value * scale);
    if (feature->getPitch(value)) weld->SetPitch(value * scale);
    if (feature->getStaggered(flag) && flag) weld->SetStaggered(true);
    if (feature->getTangentialPropagation(flag) && flag) weld->SetTangentialPropagation(true);
    return ConvertContinuousJoinFeature(out, node, view, feature, weld);
}

// ---- discrete joins and resistance welds ----

Result& JTReader::ConvertDiscreteJoinFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                             TvxDiscreteJoinFeature* feature,
                                             norix60::DiscreteJoinDesignFeature* designFeature)
{
    // Base step for discrete joins: it builds a solid for the weld symbol, copies the group data
    // and flags, places the feature, then goes on to the common data.
    if (!feature || !designFeature) return out;
    const double scale = CurrentUnitScale();

    int shapeCode = -1;
    double radius = 0, height = 0;
    unsigned sides = 0;
    if (feature->getWeldSymbol(shapeCode, radius, height, sides)) {
        // Stays null for an unknown shape code or a cone without a usable angle, and then no
        // reference is added below.
        norix60::Surface* shape = nullptr;
        switch (shapeCode) {
            case TvxDiscreteJoinFeature::kSphere:
                if (auto* sphere = new norix60::Sphere(document)) {
                    sphere->SetRadius(radius * scale);
                    shape = sphere;
                }
                break;
            case TvxDiscreteJoinFeature::kCylinder:
                if (auto* cylinder = new norix60::Cylinder(document)) {
                    cylinder->SetRadius(radius * scale);
                    cylinder->SetEndV(height * scale);
                    cylinder->SetFilled(true);
                    shape = cylinder;
                }
                break;
            // The angle comes from the unscaled radius and height, since a common scale cancels in
            // their ratio. Radius 3 and height 4 give atan(0.75), about 0.64 radians. The height
            // itself is not stored on the cone.
            case TvxDiscreteJoinFeature::kCone: {
                // A cone of no height and no radius has no half angle: it is left out.
                const double halfAngle = std::atan(radius / height);
                // Only 0 / 0 ends here. A positive radius with zero height divides to infinity,
                // whose arctangent is pi/2, so that cone is still made.
                if (std::isnan(halfAngle)) break;
                if (auto* cone = new norix60::Cone(document)) {
                    cone->SetRadius(radius * scale);
                    cone->SetHalfAngle(halfAngle);
                    shape = cone;
                }
                break;
            }
            case TvxDiscreteJoinFeature::kPrism:
                if (auto* prism = new norix60::Prism(document)) {
                    prism->SetRadius(radius * scale);
                    prism->SetEndV(height * scale);
                    prism->SetFilled(true);
                    // The number of sides is a count, so it is not scaled like the radius and
                    // height.
                    prism->SetSides(int(sides));
                    shape = prism;
                }
                break;
            default: break;
        }
        if (shape)
            if (norix60::GDEReference* reference = designFeature->AddReference()) {
                reference->SetType(norix60::eGDERelationshipTypeImplementation);
                reference->SetTargetURI(shape);
            }
    }

    TvxString text;
    if (feature->getGroupId(text) && !text.isEmpty()) designFeature->SetGroupId(PlainText(text));
    unsigned count = 0;
    if (feature->getNumberOfSheetsJoined(count)) designFeature->SetNumberOfSheetsJoined(int(count));
    if (feature->getNumberOfJoinsInGroup(count)) designFeature->SetNumberOfJoinsInGroup(int(count));
    int flag = 0;
    if (feature->getAssociative(flag) && flag) designFeature->SetAssociative(true);
    if (feature->getChecked(flag) && flag) designFeature->SetChecked(true);
    double t[16] = {};
    // The matrix is used only when the getter succeeds; the all-zero initial value is never
    // applied as a placement.
    if (feature->getTransform(t)) SetFeatureTransform(out, t, designFeature);
    return ConvertFeatureCommon(out, node, view, feature, designFeature);
}

Result& JTReader::ConvertResistanceWeldFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                               norix60::FeatureDescriptions* descriptions,
                                               TvxResistanceWeldFeature* feature)
{
    if (!feature || !descriptions) return out;
    auto* weld = new norix60::ResistanceWeldDesignFeature(descriptions);
    if (!weld) return out;
    TvxString text;
    // Runs one text getter, chosen by member pointer, and is true only for non-empty text. The
    // result stays in the shared variable text, so it must be used before the next call.
    auto textOf = [&](int (TvxResistanceWeldFeature::*get)(TvxString&) const) {
        // Cleared first so that a getter which leaves its argument alone cannot pass on the
        // previous attribute's text.
        text = TvxString();
        return (feature->*get)(text) && !text.isEmpty();
    };
    int flag = 0;
    double value = 0;
    unsigned tolerance = 0;
    if (textOf(&TvxResistanceWeldFeature::getGoverningMetalThickness)) weld->SetGoverningMetalThickness(PlainText(text));
    if (textOf(&TvxResistanceWeldFeature::getMetalCombination)) weld->SetMetalCombination(PlainText(text));
    // Resistance and weld force are copied as read, without the unit scale, which applies to
    // lengths.
    if (feature->getResistance(value)) weld->SetResistance(value);
    if (feature->getSpotDimensionalControl(flag) && flag) weld->SetSpotDimensionalControl(true);
    if (feature->getSpotKeyProductCharacteristic(flag) && flag) weld->SetSpotKeyProductCharacteristic(true);
    if (textOf(&TvxResistanceWeldFeature::getSpotKPCJustification)) weld->SetSpotKPCJustification(PlainText(text));
    if (feature->getSpotProcessControl(flag) && flag) weld->SetSpotProcessControl(true);
    if (textOf(&TvxResistanceWeldFeature::getStackup)) weld->SetStackup(PlainText(text));
    if (feature->getTolerance(tolerance)) weld->SetTolerance(int(tolerance));
    if (textOf(&TvxResistanceWeldFeature::getWeldClass)) weld->SetWeldClass(PlainText(text));
    if (feature->getWeldForce(value)) weld->SetWeldForce(value);
    return ConvertDiscreteJoinFeature(out, node, view, feature, weld);
}

// ---- surface-add features, adhesive fills and surface welds ----

Result& JTReader::ConvertSurfaceAddFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                           TvxSurfaceAddFeature* feature, norix60::SurfaceAddDesignFeature* designFeature)
{
    // Base step for surface-add features: thickness and volume become properties in the node's own
    // unit, then the common data follows.
    if (!feature || !designFeature) return out;
    FeatureProperties properties(designFeature);
    double value = 0;
    if (feature->getThickness(value)) {
        // Built without a parent; the Add call below either finds it an owner or deletes it.
        auto* thickness = new norix60::MaterialThickness(nullptr);
        if (thickness) {
            thickness->SetDetermination(norix60::ePropertyDeterminationEnumUnknown);
            if (norix60::ValueWithUnit* v = thickness->AddValueWithUnit()) {
                v->SetValue(value);
                // The second argument of GetLengthUnit is 1 for a length or thickness and 3 for a
                // volume.
                v->SetUnitURI(norix_api::Handle(GetLengthUnit(UnitNameOf(node), 1)));
            }
        }
        properties.Add(thickness);
    }
    if (feature->getVolume(value))
        properties.Add(
            CreateVolume(value, GetLengthUnit(UnitNameOf(node), 3), norix60::ePropertyDeterminationEnumUnknown));
    return ConvertFeatureCommon(out, node, view, feature, designFeature);
}

Result& JTReader::ConvertAdhesiveFillFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                             norix60::FeatureDescriptions* descriptions, TvxAdhesiveFillFeature* feature)
{
    if (!feature || !descriptions) return out;
    auto* fill = new norix60::AdhesiveFillDesignFeature(descriptions);
    if (!fill) return out;
    double value = 0;
    // Length is added here because the surface-add step handles only thickness and volume. The
    // temporary helper ends with this statement, and the base step builds its own afterwards, so a
    // group made here already exists when that one asks for it.
    if (feature->getLength(value))
        FeatureProperties(fill).Add(CreateLengthProperty(value, GetLengthUnit(UnitNameOf(node), 1),
                                                         norix60::ePropertyDeterminationEnumUnknown));
    return ConvertSurfaceAddFeature(out, node, view, feature, fill);
}

Result& JTReader::ConvertSurfaceWeldFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                            norix60::FeatureDescriptions* descriptions, TvxSurfaceWeldFeature* feature)
{
    if (!feature || !descriptions) return out;
    auto* weld = new norix60::SurfaceWeldDesignFeature(descriptions);
    if (!weld) return out;
    int code = -1;
    // Codes 0 to 3 count from eSurfacingEnumBuildup, so 0 is build-up itself; others leave the
    // type unset.
    if (feature->getSurfacingType(code) && code >= 0 && code <= 3)
        weld->SetSurfacingType(norix60::eSurfacingEnumValue(norix60::eSurfacingEnumBuildup + code));
    TvxString text;
    if (feature->getWeldProcess(text) && !text.isEmpty()) weld->SetWeldProcess(PlainText(text));
    // Called last, once the weld's own attributes are set, to add the thickness, volume and common
    // data.
    return ConvertSurfaceAddFeature(out, node, view, feature, weld);
}

}  // namespace morvane
