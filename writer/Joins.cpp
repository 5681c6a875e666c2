// Weld and join features: continuous joins (arc welds with their bead strips),
// discrete joins with their placement and weld symbol, resistance welds, adhesive
// fills and surface welds.

#include <cmath>

#include "writer/FeatureSupport.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;

namespace {

using features::EnumCode;
using features::ScaleOf;

// The value of the last property of class cls with a value in the group; false when
// there is none.
template <class Property>
bool GroupValue(norix60::PropertyGroup* group, norix_api::ClassId cls, double& value)
{
    // A null group counts as having no properties. On a false return the caller's value is left as
    // it was, so callers may share one variable between lookups but must test the result before
    // using it.
    bool found = false;
    if (!group) return false;
    // The loop runs to the end without a break, which is what makes the last match win: with
    // lengths 4 and then 7 in the group, value ends as 7. A later property without a value does
    // not undo an earlier find.
    for (norix60::Property* p : group->GetProperties()) {
        if (!p || !p->Is(cls)) continue;
        // The cast is unchecked, so the Property type argument has to be the class that cls stands
        // for. The two are passed separately and nothing here compares them.
        norix60::ValueWithUnit* v = static_cast<Property*>(p)->GetValueWithUnit();
        if (v && v->HasValue()) {
            value = v->GetValue();
            found = true;
        }
    }
    return found;
}

}  // namespace

// Creates the feature and returns it through the feature argument, which is emptied first so that
// a null object cannot leave an older feature in it. Arc welds go to ConvertArcWeld, other joins
// are created here, and both then share ConvertJoinLengthVolume. The reference list has to be
// filled before that last step, which passes it on.
Result JTWriter::ConvertContinuousJoin(norix60::ContinuousJoinDesignFeature* object, TvxEntityPtr<TvxFeature>& feature,
                                       TvxUnitHierarchy* node)
{
    Result r;
    feature.reset();
    if (!object) return r;
    ReferenceList references;
    if (object->Is(norix60::norixClassArcWeldDesignFeature)) {
        r.Merge(ConvertArcWeld(static_cast<norix60::ArcWeldDesignFeature*>(object), feature, references));
    } else {
        int code = 0;
        GetFeatureSubtype(object, code);
        // Only codes 2 and 3 are cast straight to a feature subtype. Any other code, including the
        // initial 0, falls back to the general continuous join class; a 5, for example, is not
        // used as a subtype here.
        feature = code == 2 || code == 3 ? TvxEntityFactory::createFeature(static_cast<TvxFeature::SubType>(code))
                                         : TvxEntityFactory::createFeature(TvxContinuousJoinFeature::classTypeID());
        for (norix60::GDEReference* reference : object->GetReferences()) references.Append(reference);
    }
    // The type test guards the static_cast. Identity conversion sits inside
    // ConvertJoinLengthVolume, so a feature that fails the test gets neither length and volume nor
    // identity.
    if (feature && feature->isOfSubType(TvxContinuousJoinFeature::classTypeID()))
        r.Merge(ConvertJoinLengthVolume(object, static_cast<TvxContinuousJoinFeature*>(feature.get()), node,
                                        references));
    return r;
}

// Creates the weld, copies its attributes and builds bead strips from the referenced geometry. It
// does not convert the identity: it only fills references, and ConvertContinuousJoin passes them
// on once this returns.
Result JTWriter::ConvertArcWeld(norix60::ArcWeldDesignFeature* object, TvxEntityPtr<TvxFeature>& feature,
                                ReferenceList& references)
{
    Result r;
    if (!object) return r;
    int code = 0;
    GetFeatureSubtype(object, code);
    // Codes 4 to 7 inclusive are used as subtypes directly; 3 or 8 would give the general arc weld
    // class instead.
    feature = code >= 4 && code <= 7 ? TvxEntityFactory::createFeature(static_cast<TvxFeature::SubType>(code))
                                     : TvxEntityFactory::createFeature(TvxArcWeldFeature::classTypeID());
    if (!feature || !feature->isOfSubType(TvxArcWeldFeature::classTypeID())) return r;
    auto* weld = static_cast<TvxArcWeldFeature*>(feature.get());
    const double scale = ScaleOf(currentUnits);

    // Each attribute is copied only when the source has it, so one that is absent never reaches
    // the weld as a made-up value. Lengths such as bead radius and pitch are multiplied by scale,
    // and flags are passed as 1 or 0.
    if (object->HasContinuous()) weld->setContinuous(object->GetContinuous() ? 1 : 0);
    if (object->HasWeldProcess()) weld->setWeldProcess(TvxText(object->GetWeldProcess()));
    if (object->HasBeadRadius()) weld->setBeadRadius(object->GetBeadRadius() * scale);
    if (object->HasTangentialPropagation()) weld->setTangentialPropagation(object->GetTangentialPropagation() ? 1 : 0);
    if (object->HasGrooveType())
        if (int c = EnumCode(object->GetGrooveType(), norix60::eGrooveEnumSquare, norix60::eGrooveEnumFlaredBevel);
            c >= 0)
            weld->setGrooveType(c);
    if (object->HasLength()) weld->setLength(object->GetLength() * scale);
    if (object->HasPitch()) weld->setPitch(object->GetPitch() * scale);
    if (object->HasHasFillet()) weld->setHasFillet(object->GetHasFillet() ? 1 : 0);
    if (object->HasJointType())
        if (int c = EnumCode(object->GetJointType(), norix60::eArcWeldJointEnumButt, norix60::eArcWeldJointEnumTee);
            c >= 0)
            weld->setJointType(c);
    if (object->HasStaggered()) weld->setStaggered(object->GetStaggered() ? 1 : 0);
    if (object->HasContour())
        if (int c = EnumCode(object->GetContour(), norix60::eContourEnumNone, norix60::eContourEnumConcave); c >= 0)
            weld->setContour(c);

    // After a bad polytriangle no further bead is built, but the references left are
    // still listed, so that none of them is lost as associated geometry.
    bool beadFailed = false;
    for (norix60::GDEReference* reference : object->GetReferences()) {
        if (!reference) continue;
        Object* target = features::ImplementationTarget(reference, norix60::norixClassConstructionGeometry, references);
        if (!target || beadFailed) continue;
        auto* geometry = static_cast<norix60::ConstructionGeometry*>(target);
        Array<norix60::PolyTriangle*> triangles;
        // Surfaces of other classes are ignored. Collecting the polytriangles first allows two
        // passes over them, one for the colour and one for the strips.
        for (norix60::Surface* s : geometry->GetSurfaces())
            if (s && s->Is(norix60::norixClassPolyTriangle)) triangles.Append(static_cast<norix60::PolyTriangle*>(s));
        float colour[3] = {0, 0, 0};
        bool coloured = false;
        // The first polytriangle with a readable fill colour decides the colour of the whole bead.
        // Missing components become 0, so a fill of 0.5, 0.2 gives 0.5, 0.2, 0. This pass has to
        // come before the set is created, because the way it is created depends on whether a
        // colour was found.
        for (norix60::PolyTriangle* t : triangles) {
            Array<double> fill;
            if (!t->HasFillColour() || !t->GetFillColour(fill).Ok()) continue;
            for (size_t i = 0; i < 3; ++i) colour[i] = i < fill.Count() ? static_cast<float>(fill[i]) : 0.0f;
            coloured = true;
            break;
        }
        TvxEntityPtr<TvxTriStripSet> set(coloured ? TvxEntityFactory::createTriStripSet(0, 3, 0)
                                                  : TvxEntityFactory::createTriStripSet());
        for (norix60::PolyTriangle* t : triangles) {
            // A polytriangle that states no dimension is accepted and read as three-dimensional;
            // only a stated value other than 3 is an error. The break ends this bead alone, and
            // beadFailed then keeps later ones from being built.
            if (t->HasDimension() && t->GetDimension() != 3) {
                r.AddError(2, norix_api::Result::kDefaultSeverity, "Unexpected Dimension of PolyTriangle");
                beadFailed = true;
                break;
            }
            if (t->GetType() != norix60::ePolyTriangleEnumStrip) {
                r.AddError(2, norix_api::Result::kDefaultSeverity, "Unexpected Type of PolyTriangle");
                beadFailed = true;
                break;
            }
            // The points are a flat list of coordinates, three to a vertex, scaled one by one.
            // Twelve values give 4 vertices; with ten, the integer division gives 3 and the last
            // value is not used.
            Array<double> points = t->GetPoints();
            Array<float> vertices;
            vertices.Reserve(points.Count());
            for (double p : points) vertices.Append(static_cast<float>(p * scale));
            int count = static_cast<int>(vertices.Count() / 3);
            // An empty polytriangle adds no primitive. When there is a colour, it is passed as a
            // single entry for the whole strip, not one per vertex.
            if (set && count > 0)
                set->addPrimitive(vertices.Data(), count, nullptr, 0, coloured ? colour : nullptr, coloured ? 1 : 0,
                                  nullptr, 0, 0);
        }
        // A bead is attached only when complete: if its second strip is bad, the first one,
        // already in the set, is dropped with it. Beads attached for earlier references are not
        // touched.
        if (!beadFailed && set && set->numPrimitives() > 0) weld->setLightweightRepresentation(set.get());
    }
    return r;
}

// Last step for arc welds and other continuous joins alike. Length and volume come from the
// property group and are written as found there, without the unit scale.
Result JTWriter::ConvertJoinLengthVolume(norix60::ContinuousJoinDesignFeature* object,
                                         TvxContinuousJoinFeature* feature, TvxUnitHierarchy* node,
                                         ReferenceList& references)
{
    Result r;
    if (!object || !feature) return r;
    double value = 0;
    norix60::PropertyGroup* group = object->GetPropertyGroup();
    if (GroupValue<norix60::LengthProperty>(group, norix60::norixClassLengthProperty, value)) feature->setLength(value);
    if (GroupValue<norix60::Volume>(group, norix60::norixClassVolume, value)) feature->setVolume(value);
    r.Merge(ConvertFeatureIdentity(object, feature, node, references));
    return r;
}

// Fills a feature that the caller has already created. Without an object, feature or node it
// returns an empty result and writes nothing.
Result JTWriter::ConvertDiscreteJoin(norix60::DiscreteJoinDesignFeature* object, TvxDiscreteJoinFeature* feature,
                                     TvxUnitHierarchy* node)
{
    Result r;
    if (!object || !feature || !node) return r;
    const double scale = ScaleOf(currentUnits);
    if (object->HasNumberOfJoinsInGroup())
        feature->setNumberOfJoinsInGroup(static_cast<unsigned>(object->GetNumberOfJoinsInGroup()));
    if (object->HasAssociative()) feature->setAssociative(object->GetAssociative() ? 1 : 0);
    if (object->HasChecked()) feature->setChecked(object->GetChecked() ? 1 : 0);
    if (object->HasNumberOfSheetsJoined())
        feature->setNumberOfSheetsJoined(static_cast<unsigned>(object->GetNumberOfSheetsJoined()));
    if (object->HasGroupId()) feature->setGroupId(TvxText(object->GetGroupId()));
    // The array is not initialised, so it may be read only when TransformElements returns true.
    double elements[16];
    if (features::TransformElements(object, scale, elements)) feature->setTransform(elements);

    ReferenceList references;
    // Each referenced shape of a known class sets the weld symbol, in list order. Shapes of other
    // classes set no symbol.
    for (norix60::GDEReference* reference : object->GetReferences()) {
        if (!reference) continue;
        Object* target = features::ImplementationTarget(reference, norix60::norixClassGeometry, references);
        if (!target) continue;
        if (target->Is(norix60::norixClassSphere)) {
            // A sphere has no height, so 0.0 is passed. The last argument is a number of sides,
            // which matters for the prism; the other shapes pass 3.
            feature->setWeldSymbol(TvxDiscreteJoinFeature::kSphere,
                                   static_cast<norix60::Sphere*>(target)->GetRadius() * scale, 0.0, 3);
        } else if (target->Is(norix60::norixClassCone)) {
            auto* cone = static_cast<norix60::Cone*>(target);
            // The height follows from the radius and half angle, as radius / tan(half angle). With
            // radius 3 and a tangent of 0.75 the height is 4, before scaling. std::tan expects the
            // angle in radians.
            feature->setWeldSymbol(TvxDiscreteJoinFeature::kCone, cone->GetRadius() * scale,
                                   cone->GetRadius() / std::tan(cone->GetHalfAngle()) * scale, 3);
        } else if (target->Is(norix60::norixClassCylinder)) {
            auto* cylinder = static_cast<norix60::Cylinder*>(target);
            feature->setWeldSymbol(TvxDiscreteJoinFeature::kCylinder, cylinder->GetRadius() * scale,
                                   cylinder->GetEndV() * scale, 3);
        } else if (target->Is(norix60::norixClassPrism)) {
            auto* prism = static_cast<norix60::Prism*>(target);
            int sides = prism->GetSides();
            // Too few sides is reported but does not drop the symbol: 2 becomes 3, while 6 is
            // kept. The clamp also keeps a negative count from turning into a huge number in the
            // unsigned cast below.
            if (sides < 3) {
                r.AddError(1, 2, "Minimum Number of Sides for Prism is 3 ignored lesser value and 3 is used.");
                sides = 3;
            }
            feature->setWeldSymbol(TvxDiscreteJoinFeature::kPrism, prism->GetRadius() * scale,
                                   prism->GetEndV() * scale, static_cast<unsigned>(sides));
        }
    }
    // This has to follow the loop, since the reference list is filled while the shapes are
    // resolved.
    r.Merge(ConvertFeatureIdentity(object, feature, node, references));
    return r;
}

// Creates the feature and copies the weld's own attributes. It takes no node and, unlike the other
// converters here, neither gathers references nor converts the identity.
Result JTWriter::ConvertResistanceWeld(norix60::ResistanceWeldDesignFeature* object, TvxEntityPtr<TvxFeature>& feature)
{
    Result r;
    feature.reset();
    if (!object) return r;
    int code = 0;
    GetFeatureSubtype(object, code);
    // Code 19 selects the resistance weld subtype; all other codes, including the initial 0,
    // create the feature by class.
    feature = code == 19 ? TvxEntityFactory::createFeature(TvxFeature::kResistanceWeld)
                         : TvxEntityFactory::createFeature(TvxResistanceWeldFeature::classTypeID());
    if (!feature || !feature->isOfSubType(TvxResistanceWeldFeature::classTypeID())) return r;
    auto* weld = static_cast<TvxResistanceWeldFeature*>(feature.get());
    if (object->HasSpotDimensionalControl())
        weld->setSpotDimensionalControl(object->GetSpotDimensionalControl() ? 1 : 0);
    if (object->HasMetalCombination()) weld->setMetalCombination(TvxText(object->GetMetalCombination()));
    if (object->HasWeldForce()) weld->setWeldForce(object->GetWeldForce());
    if (object->HasSpotKPCJustification()) weld->setSpotKPCJustification(TvxText(object->GetSpotKPCJustification()));
    if (object->HasGoverningMetalThickness())
        weld->setGoverningMetalThickness(TvxText(object->GetGoverningMetalThickness()));
    if (object->HasStackup()) weld->setStackup(TvxText(object->GetStackup()));
    if (object->HasResistance()) weld->setResistance(object->GetResistance());
    if (object->HasTolerance()) weld->setTolerance(static_cast<unsigned>(object->GetTolerance()));
    if (object->HasSpotKeyProductCharacteristic())
        weld->setSpotKeyProductCharacteristic(object->GetSpotKeyProductCharacteristic() ? 1 : 0);
    if (object->HasWeldClass()) weld->setWeldClass(TvxText(object->GetWeldClass()));
    if (object->HasSpotProcessControl()) weld->setSpotProcessControl(object->GetSpotProcessControl() ? 1 : 0);
    return r;
}

// Handles adhesive fills and surface welds, each with its own attributes first, then the volume,
// thickness and identity that both share. An object of any other class leaves feature empty and
// returns without an error.
Result JTWriter::ConvertSurfaceAdd(norix60::SurfaceAddDesignFeature* object, TvxEntityPtr<TvxFeature>& feature,
                                   TvxUnitHierarchy* node)
{
    Result r;
    feature.reset();
    if (!object || !node) return r;
    double value = 0;
    if (object->Is(norix60::norixClassAdhesiveFillDesignFeature)) {
        feature = TvxEntityFactory::createFeature(TvxFeature::kAdhesiveFill);
        // The order of the conditions matters: the cast in the body is reached only after the
        // feature is known to exist, to be an adhesive fill and to have a length to write.
        if (feature && feature->isOfSubType(TvxAdhesiveFillFeature::classTypeID()) &&
            GroupValue<norix60::LengthProperty>(object->GetPropertyGroup(), norix60::norixClassLengthProperty, value))
            static_cast<TvxAdhesiveFillFeature*>(feature.get())->setLength(value);
    } else if (object->Is(norix60::norixClassSurfaceWeldDesignFeature)) {
        auto* source = static_cast<norix60::SurfaceWeldDesignFeature*>(object);
        feature = TvxEntityFactory::createFeature(TvxFeature::kSurfaceWeld);
        if (feature && feature->isOfSubType(TvxSurfaceWeldFeature::classTypeID())) {
            auto* weld = static_cast<TvxSurfaceWeldFeature*>(feature.get());
            // The surfacing type is read without a Has test, so the sign of the EnumCode result
            // alone decides whether it is written.
            if (int c = EnumCode(source->GetSurfacingType(), norix60::eSurfacingEnumBuildup,
                                 norix60::eSurfacingEnumHardfacing);
                c >= 0)
                weld->setSurfacingType(c);
            if (source->HasWeldProcess()) weld->setWeldProcess(TvxText(source->GetWeldProcess()));
        }
    }
    if (!feature) return r;
    if (feature->isOfSubType(TvxSurfaceAddFeature::classTypeID())) {
        auto* add = static_cast<TvxSurfaceAddFeature*>(feature.get());
        norix60::PropertyGroup* group = object->GetPropertyGroup();
        // value may still hold the adhesive length from above. That does no harm, because each
        // setter runs only after its own lookup has succeeded.
        if (GroupValue<norix60::Volume>(group, norix60::norixClassVolume, value)) add->setVolume(value);
        if (GroupValue<norix60::MaterialThickness>(group, norix60::norixClassMaterialThickness, value))
            add->setThickness(value);
    }
    // No geometry is resolved for these features, so the references are listed as they come and
    // handed to the identity conversion.
    ReferenceList references;
    for (norix60::GDEReference* reference : object->GetReferences()) references.Append(reference);
    r.Merge(ConvertFeatureIdentity(object, feature.get(), node, references));
    return r;
}

}  // namespace morvane
