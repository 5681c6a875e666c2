// The factory: every create call of the toolkit.

#include "Registry.h"
#include "tervex/Tvx.h"

namespace {

// New entities exist only while the toolkit runs, and tests can make a call fail.
template <class T>
T* Make(const char* call)
{
    // The call string and the class name form the key that RefusedCall looks up, such as
    // "TvxEntityFactory::createPart". Each caller therefore has to pass the exact name of its
    // public method, or a refusal set for that method does not reach it.
    if (!TvxSessionActive() || TVX_REFUSED_CALL("TvxEntityFactory", call)) return nullptr;
    // The cast is unchecked and relies on the registry creating a T for T's own code.
    // TvxCreateByCode gives null for a code without a create function, and null passes through the
    // cast, so callers test the result before using it.
    return static_cast<T*>(TvxCreateByCode(T::classTypeID()));
}

// The instance number comes as a pointer so that "not given" differs from 0: null skips
// setInstanceNumber, while a pointer to 0 sets it to 0. The node is returned unattached; linking
// it into a hierarchy is left to the caller.
template <class T>
T* MakeNode(const char* call, const TvxString& name, int version, const int* instanceNumber)
{
    T* node = Make<T>(call);
    if (!node) return nullptr;
    node->setName(name);
    node->setVersionNumber(version);
    if (instanceNumber) node->setInstanceNumber(*instanceNumber);
    return node;
}

// Shared by the three shape sets. The bindings are passed on unchecked, and a failed creation
// returns null before they are touched.
template <class T>
T* MakeShape(const char* call, int normal, int colour, int texture)
{
    T* shape = Make<T>(call);
    if (!shape) return nullptr;
    shape->setBindings(normal, colour, texture);
    return shape;
}

// The subtype a feature class is created with when it is made by class.
int DefaultSubType(int type)
{
    // The result -1 means "no default": MakeFeature then leaves the subtype as the constructor
    // made it. Codes that are no feature class also end here, and it is the cast in MakeFeature
    // that turns those away.
    switch (type) {
    case TvxEntity::kTvxThreadedFeature: return TvxFeature::kThreaded;
    case TvxEntity::kTvxHoleFeature: return TvxFeature::kHole;
    case TvxEntity::kTvxContinuousJoinFeature: return TvxFeature::kContinuousJoin;
    case TvxEntity::kTvxArcWeldFeature: return TvxFeature::kArcWeld;
    case TvxEntity::kTvxDatumFeature: return TvxFeature::kDatum;
    case TvxEntity::kTvxMeasurementLocatorFeature: return TvxFeature::kMeasurementLocator;
    case TvxEntity::kTvxDiscreteJoinFeature: return TvxFeature::kDiscreteJoin;
    case TvxEntity::kTvxResistanceWeldFeature: return TvxFeature::kResistanceWeld;
    case TvxEntity::kTvxAdhesiveFillFeature: return TvxFeature::kAdhesiveFill;
    case TvxEntity::kTvxSurfaceWeldFeature: return TvxFeature::kSurfaceWeld;
    case TvxEntity::kTvxFeatureGroup: return TvxFeature::kGroup;
    default: return -1;
    }
}

// Near inverse of DefaultSubType, but several subtypes share a class. kFilletWeld gives
// kTvxArcWeldFeature, and going back from that class gives kArcWeld, so the original subtype must
// be carried along separately. The result 0 stands for no class.
int ClassOfSubType(int subType)
{
    switch (subType) {
    case TvxFeature::kThreaded: return TvxEntity::kTvxThreadedFeature;
    case TvxFeature::kHole: return TvxEntity::kTvxHoleFeature;
    case TvxFeature::kContinuousJoin:
    case TvxFeature::kAdhesiveBead: return TvxEntity::kTvxContinuousJoinFeature;
    case TvxFeature::kArcWeld:
    case TvxFeature::kFilletWeld:
    case TvxFeature::kGrooveWeld:
    case TvxFeature::kPlugSlotWeld: return TvxEntity::kTvxArcWeldFeature;
    case TvxFeature::kDatum:
    case TvxFeature::kPinDatum:
    case TvxFeature::kSurfaceDatum: return TvxEntity::kTvxDatumFeature;
    case TvxFeature::kMeasurementLocator: return TvxEntity::kTvxMeasurementLocatorFeature;
    case TvxFeature::kResistanceWeld: return TvxEntity::kTvxResistanceWeldFeature;
    case TvxFeature::kAdhesiveFill: return TvxEntity::kTvxAdhesiveFillFeature;
    case TvxFeature::kSurfaceWeld: return TvxEntity::kTvxSurfaceWeldFeature;
    case TvxFeature::kGroup: return TvxEntity::kTvxFeatureGroup;
    default:
        // This relies on the order of the SubType enum: what lies from kDiscreteJoin to kJointMark
        // and has no case above is a discrete join. A new subtype placed inside that range becomes
        // a discrete join unless it gets a case of its own.
        return subType >= TvxFeature::kDiscreteJoin && subType <= TvxFeature::kJointMark ? TvxEntity::kTvxDiscreteJoinFeature
                                                                                       : 0;
    }
}

// Both createFeature overloads end here, so refusing "createFeature" stops either one. The type
// may come straight from a caller, which is why the class is checked after creation and not
// assumed as in Make.
TvxFeature* MakeFeature(int type, int subType)
{
    if (!TvxSessionActive() || TVX_REFUSED_CALL("TvxEntityFactory", "createFeature")) return nullptr;
    TvxEntity* entity = TvxCreateByCode(type);
    auto* feature = dynamic_cast<TvxFeature*>(entity);
    if (!feature) {
        // The object of the wrong class already exists at this point and nobody else holds it, so
        // it must be deleted here. An unknown code arrives as a null entity, for which delete does
        // nothing.
        delete entity;
        return nullptr;
    }
    // A negative subtype is the "no default" answer of DefaultSubType and must not be stored.
    if (subType >= 0) feature->setSubType(subType);
    return feature;
}

}  // namespace

TvxAssembly* TvxEntityFactory::createAssembly(const TvxString& name, int version)
{
    return MakeNode<TvxAssembly>("createAssembly", name, version, nullptr);
}

TvxAssembly* TvxEntityFactory::createAssembly(const TvxString& name, int version, int instanceNumber)
{
    // The address of the parameter is enough, since MakeNode reads the number before it returns.
    return MakeNode<TvxAssembly>("createAssembly", name, version, &instanceNumber);
}

TvxPart* TvxEntityFactory::createPart(const TvxString& name, int version)
{
    return MakeNode<TvxPart>("createPart", name, version, nullptr);
}

TvxPart* TvxEntityFactory::createPart(const TvxString& name, int version, int instanceNumber)
{
    return MakeNode<TvxPart>("createPart", name, version, &instanceNumber);
}

// The instance starts with the name and version its node has at this moment. Nothing here carries
// a later change of the node over to the instance.
TvxInstance* TvxEntityFactory::createInstance(TvxHierarchy* node)
{
    if (!node) return nullptr;
    auto* instance = Make<TvxInstance>("createInstance");
    if (!instance) return nullptr;
    instance->setInstancedNode(node);
    const TvxCompactText* name = nullptr;
    // The name pointer starts as null and is followed only when getName reports success, so a node
    // without a name leaves the instance's name alone. The version below is handled the same way.
    if (node->getName(name)) instance->setName(*name);
    int version = 0;
    if (node->getVersionNumber(version)) instance->setVersionNumber(version);
    return instance;
}

TvxInstance* TvxEntityFactory::createInstance(TvxHierarchy* node, int instanceNumber)
{
    // A null node, an inactive session and a refusal all show up as a null instance here, so one
    // test covers them.
    TvxInstance* instance = createInstance(node);
    if (instance) instance->setInstanceNumber(instanceNumber);
    return instance;
}

TvxTransform* TvxEntityFactory::createTransform(const double elements[16])
{
    auto* transform = Make<TvxTransform>("createTransform");
    // Null elements are no error: the transform is still returned, with its matrix left as the
    // constructor made it. Callers who want a defined matrix use the overload without arguments.
    if (transform && elements) transform->setElements(elements);
    return transform;
}

TvxTransform* TvxEntityFactory::createTransform()
{
    // The identity matrix reads the same by rows and by columns, so this table does not depend on
    // the element order of the transform.
    static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return createTransform(identity);
}

TvxMaterial* TvxEntityFactory::createMaterial(int code)
{
    auto* material = Make<TvxMaterial>("createMaterial");
    if (material) material->setInheritanceType(code);
    return material;
}

namespace {

// Sets what the property overloads have in common and leaves the value to them. The subtype has to
// agree with the value the overload stores next: kText with setTextValue, kInteger with
// setIntValue, kReal with setRealValue, kDate with fDateValue.
TvxProperty* MakeProperty(const TvxString& key, int subType, int arg1, int arg2)
{
    auto* property = Make<TvxProperty>("createProperty");
    if (!property) return nullptr;
    property->setKey(key);
    property->setSubType(subType);
    property->setCreationArg1(arg1);
    property->setCreationArg2(arg2);
    // The state is written explicitly, so a new property carries a state of 0 that was set and not
    // merely defaulted.
    property->setState(0);
    return property;
}

}  // namespace

TvxProperty* TvxEntityFactory::createProperty(const TvxString& key, const TvxString& value, int arg1, int arg2)
{
    TvxProperty* property = MakeProperty(key, TvxProperty::kText, arg1, arg2);
    if (property) property->setTextValue(value);
    return property;
}

TvxProperty* TvxEntityFactory::createProperty(const TvxString& key, int value, int arg1, int arg2)
{
    TvxProperty* property = MakeProperty(key, TvxProperty::kInteger, arg1, arg2);
    if (property) property->setIntValue(value);
    return property;
}

TvxProperty* TvxEntityFactory::createProperty(const TvxString& key, float value, int arg1, int arg2)
{
    TvxProperty* property = MakeProperty(key, TvxProperty::kReal, arg1, arg2);
    if (property) property->setRealValue(value);
    return property;
}

TvxProperty* TvxEntityFactory::createProperty(const TvxString& key, short year, short month, short day, short hour,
                                              short minute, short second, int arg1, int arg2, int utc)
{
    TvxProperty* property = MakeProperty(key, TvxProperty::kDate, arg1, arg2);
    if (property) {
        // The date is written straight into the field, in the order year to second and then utc.
        // The parts are stored as given, so checking their ranges is up to the caller. As with
        // other direct writes through value(), mark(true) has to follow.
        property->fDateValue.value() = TvxDate{year, month, day, hour, minute, second, utc};
        property->fDateValue.mark(true);
    }
    return property;
}

TvxBrep* TvxEntityFactory::createBrep(int id)
{
    auto* brep = Make<TvxBrep>("createBrep");
    if (brep) brep->setId(id);
    return brep;
}

TvxWire* TvxEntityFactory::createWire(int id)
{
    auto* wire = Make<TvxWire>("createWire");
    if (wire) {
        wire->setId(id);
        // A wire starts out visible. createEntity gives the same start to whatever it makes that
        // is a TvxEdge.
        wire->setVisibility(1);
    }
    return wire;
}

TvxXYZCurve* TvxEntityFactory::createXYZCurve(int degree, int numControlPoints)
{
    // Bad counts are turned away before anything is created, so there is nothing to clean up. Zero
    // is allowed for both, and the two numbers are not compared with each other.
    if (degree < 0 || numControlPoints < 0) return nullptr;
    auto* curve = Make<TvxXYZCurve>("createXYZCurve");
    if (curve) {
        curve->setDegree(degree);
        curve->setNumControlPoints(numControlPoints);
    }
    return curve;
}

TvxTriStripSet* TvxEntityFactory::createTriStripSet(int normal, int colour, int texture)
{
    return MakeShape<TvxTriStripSet>("createTriStripSet", normal, colour, texture);
}

TvxLineStripSet* TvxEntityFactory::createLineStripSet(int normal, int colour, int texture)
{
    return MakeShape<TvxLineStripSet>("createLineStripSet", normal, colour, texture);
}

TvxPointSet* TvxEntityFactory::createPointSet(int normal, int colour, int texture)
{
    return MakeShape<TvxPointSet>("createPointSet", normal, colour, texture);
}

TvxTexImage* TvxEntityFactory::createTexImage(int textureType)
{
    auto* image = Make<TvxTexImage>("createTexImage");
    if (image) image->setTextureType(textureType);
    return image;
}

TvxTexImageDescription* TvxEntityFactory::createTexImageDescription(const TvxString& location)
{
    auto* description = Make<TvxTexImageDescription>("createTexImageDescription");
    // An empty location is treated as "none given": the setter is skipped instead of storing an
    // empty string.
    if (description && !location.isEmpty()) description->setLocation(location);
    return description;
}

TvxCrosshatchPattern* TvxEntityFactory::createCrosshatchPattern(const TvxString& name)
{
    auto* pattern = Make<TvxCrosshatchPattern>("createCrosshatchPattern");
    if (pattern) pattern->setName(name);
    return pattern;
}

TvxPMIGlyph* TvxEntityFactory::createGlyph(TvxEntity::TypeID type, int dimension)
{
    // Outline glyphs exist in two dimensions, polygon glyphs in two or three. An outline with
    // dimension 3 makes both flags false and gives null before the session or the refusals are
    // looked at.
    const bool outline = type == TvxPMIOutlineGlyph::classTypeID() && dimension == 2;
    const bool polygon = type == TvxPMIPolygonGlyph::classTypeID() && (dimension == 2 || dimension == 3);
    if (!outline && !polygon) return nullptr;
    // The two branches yield different pointer types, so each is cast to the common base for the
    // conditional to compile. Past the test above, a false outline means a polygon.
    auto* glyph = outline ? static_cast<TvxPMIGlyph*>(Make<TvxPMIOutlineGlyph>("createGlyph"))
                          : static_cast<TvxPMIGlyph*>(Make<TvxPMIPolygonGlyph>("createGlyph"));
    if (glyph) glyph->setDimension(dimension);
    return glyph;
}

// For a class that is no feature, DefaultSubType gives -1, MakeFeature creates the object, finds
// that the cast fails, deletes it and returns null.
TvxFeature* TvxEntityFactory::createFeature(TvxEntity::TypeID type) { return MakeFeature(type, DefaultSubType(type)); }

TvxFeature* TvxEntityFactory::createFeature(TvxFeature::SubType subType)
{
    // The requested subtype is kept next to the class: kPinDatum makes a TvxDatumFeature whose
    // subtype is kPinDatum, not the kDatum it would get when made by class. A subtype without a
    // class gives null.
    int type = ClassOfSubType(subType);
    return type ? MakeFeature(type, subType) : nullptr;
}

namespace {

// The CAD type of a new PMI entity: the entity type references to it carry. Model
// views are 98; dimensions, datums, frames, welds, notes, surface finishes, locators,
// measurement points and the reference points, axes, planes and coordinate systems
// have types of their own (of the exact class); every other entity is 99.
int PMICadType(int type)
{
    // Each row is a class code and its CAD type. Type 148 gives 98, and both 124 and 165 give 20.
    // Base classes are not searched, so a new class that needs anything but 99 must have its own
    // row.
    static const struct {
        int type, cadType;
    } kCadTypes[] = {{148, 98}, {124, 20}, {165, 20}, {128, 34}, {129, 35}, {127, 36}, {139, 37}, {131, 38},
                     {138, 39}, {136, 40}, {126, 41}, {130, 42}, {154, 29}, {155, 26}, {156, 28}, {157, 19},
                     // folders (design groups and view sets) and containers
                     {150, 31}, {151, 31}, {152, 31}, {253, 100}};
    for (const auto& row : kCadTypes)
        if (row.type == type) return row.cadType;
    return 99;
}

}  // namespace

TvxPMIEntity* TvxEntityFactory::createPMI(int type, TvxUnitHierarchy* node)
{
    // The node is required because the new entity is added to it before the call returns.
    if (!node || !TvxSessionActive() || TVX_REFUSED_CALL("TvxEntityFactory", "createPMI")) return nullptr;
    TvxEntity* entity = TvxCreateByCode(type);
    auto* pmi = dynamic_cast<TvxPMIEntity*>(entity);
    if (!pmi) {
        // A code of a class outside PMI has produced an object that no node holds yet, so it is
        // deleted here.
        delete entity;
        return nullptr;
    }
    // The CAD type comes from the requested code and is in place before the node receives the
    // entity.
    pmi->setCadType(PMICadType(type));
    node->addPMIEntity(pmi);
    return pmi;
}

TvxPMIModelViewList* TvxEntityFactory::createModelViewList(TvxUnitHierarchy* node)
{
    if (!node) return nullptr;
    auto* list = Make<TvxPMIModelViewList>("createModelViewList");
    // The node can turn the list down. The list then belongs to nobody and is deleted, and the
    // caller sees the same null as for a failed creation.
    if (list && !node->addModelViewList(list)) {
        delete list;
        return nullptr;
    }
    return list;
}

TvxEntityList* TvxEntityFactory::createEntityList(int) { return Make<TvxEntityList>("createEntityList"); }

TvxEntityStack* TvxEntityFactory::createEntityStack() { return Make<TvxEntityStack>("createEntityStack"); }

TvxTessParams* TvxEntityFactory::createTessParams(float chordal, float angular, float length, float maxAspect,
                                                  float minAngle, float brepSimplify, float seventh, int flags,
                                                  const TvxString& label)
{
    auto* params = Make<TvxTessParams>("createTessParams");
    if (!params) return nullptr;
    // The order of this array fixes the parameter numbers. They start at 1, so chordal is
    // parameter 1, maxAspect 4 and seventh 7; swapping two entries would silently swap their
    // meaning.
    const float values[7] = {chordal, angular, length, maxAspect, minAngle, brepSimplify, seventh};
    for (int i = 0; i < 7; ++i) params->setParameter(i + 1, values[i]);
    params->setFlags(flags);
    params->setLabel(label);
    return params;
}

TvxTessAssociation* TvxEntityFactory::createTessAssociation() { return Make<TvxTessAssociation>("createTessAssociation"); }

TvxReferenceMap* TvxEntityFactory::createReferenceMap() { return Make<TvxReferenceMap>("createReferenceMap"); }

TvxCADImporter* TvxEntityFactory::createCADImporter() { return Make<TvxCADImporter>("createCADImporter"); }

TvxCADExporter* TvxEntityFactory::createCADExporter() { return Make<TvxCADExporter>("createCADExporter"); }

TvxEntity* TvxEntityFactory::createEntity(int type)
{
    if (!TvxSessionActive() || TVX_REFUSED_CALL("TvxEntityFactory", "createEntity")) return nullptr;
    TvxEntity* entity = TvxCreateByCode(type);
    // A dynamic_cast of null gives null, so an unknown code falls through and returns null without
    // a test of its own.
    if (auto* edge = dynamic_cast<TvxEdge*>(entity)) edge->setVisibility(1);
    return entity;
}

TvxXTTessParams* TvxXTEntityFactory::createXTTessParams()
{
    // Make is not used here because it looks refusals up under TvxEntityFactory, while these calls
    // are refused under TvxXTEntityFactory.
    if (!TvxSessionActive() || TVX_REFUSED_CALL("TvxXTEntityFactory", "createXTTessParams")) return nullptr;
    return static_cast<TvxXTTessParams*>(TvxCreateByCode(TvxEntity::kTvxXTTessParams));
}

TvxXTBody* TvxXTEntityFactory::createXTBody(GX_BODY_t body)
{
    if (body == GX_ENTITY_null || !TvxSessionActive() || TVX_REFUSED_CALL("TvxXTEntityFactory", "createXTBody"))
        return nullptr;
    // The entity is used directly below, so kTvxXTBody has to stay a class the registry can
    // create.
    auto* entity = static_cast<TvxXTBody*>(TvxCreateByCode(TvxEntity::kTvxXTBody));
    entity->setBody(TvxKernelBody{body});
    return entity;
}
