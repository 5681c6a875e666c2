#pragma once

// The JT writer: one PLM XML object (a document, a product definition, an instance
// graph, a product view, a part, an instance or an occurrence) into an in-memory tree
// of JT assemblies, parts and instances. One writer serves one write request.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>

#include "frame/AddressRecords.h"
#include "frame/FlatMap.h"
#include "frame/HeldJt.h"
#include "frame/MessageLog.h"
#include "frame/Options.h"
#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Geometry.h"
#include "norix_api/Map.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"
#include "tervex/Tvx.h"

namespace morvane {

class JTPMIWriter;

// The name, version number and instance number of the JT node being built.
struct NodeSpec {
    norix_api::String name;
    int version = 0;
    int instance = -1;
};

class JTWriter : public JTBase {
public:
    using Object = norix_api::Object;
    using Result = norix_api::Result;
    using String = norix_api::String;
    template <class T>
    using Array = norix_api::Array<T>;
    template <class K, class V>
    using Map = norix_api::Map<K, V>;

    JTWriter(ConfigOptionSet* options, MessageLog* log);
    ~JTWriter();
    JTWriter(const JTWriter&) = delete;
    JTWriter& operator=(const JTWriter&) = delete;

    // Converts root; jtRoot receives the root of the built tree or null. Called once.
    // The nodes the writer built and did not attach to the tree are released at its
    // end; the returned root is the caller's from here on.
    Result Write(Object* root, TvxUnitHierarchy** jtRoot);
    // The root Write returned when its levels were counted (CheckStructureLevels), or null.
    TvxHierarchy* LevelsCheckedRoot() const { return levelsCheckedRoot; }
    // Forgets the view and usage registries of the graph before (reuse stays inside
    // one instance graph or product view).
    void ResetGraphState();

    Map<String, TvxHierarchy*>* GetNodeByNameMap() { return nodeByName; }
    FlatMap<norix60::ProductRevisionView*, TvxHierarchy*>* GetNodeByPRVMap() { return &nodeByPRV; }
    int GetPartAuthoringMode() const { return partAuthoringMode; }
    int GetCurrentUnits() const { return currentUnits; }

    // ---- structure walk
    Result ConvertDocument(norix60::Document* document, TvxUnitHierarchy** node);
    Result ConvertProductDef(norix60::ProductDef* productDef, TvxUnitHierarchy** node);
    Result ConvertInstanceGraph(norix60::InstanceGraph* graph, TvxUnitHierarchy** node);
    Result ConvertProductView(norix60::ProductView* productView, TvxUnitHierarchy** node);

    // ---- parts and assemblies
    // listedBy: the assembly object whose instance list names object, if any.
    Result ConvertNode(Object* object, TvxHierarchy** node, Object* listedBy = nullptr);
    Result ConvertPartOrAssembly(Object* object, TvxUnitHierarchy** node);
    Result ConvertAssemblyObject(Object* object, TvxUnitHierarchy** node);
    Result ConvertPartLeaf(Object* object, TvxUnitHierarchy** node);
    // An instance of equivalent, the node built before for an object equivalent to object;
    // view, instance and occurrence are object's, as GetPartInstanceOccurrence gives them.
    Result InstanceConvertedNode(Object* object, norix60::ProductRevisionView* view, norix60::StructureUsage* instance,
                                 norix60::Occurrence* occurrence, TvxHierarchy* equivalent, TvxHierarchy** node);
    Result AssembleChildren(const Array<TvxHierarchy*>& children, Object* object, TvxUnitHierarchy** node);
    Result ConvertAssembly(Object* object, TvxUnitHierarchy** node);
    // True for a view the writer made for one of an assembly view's representations.
    static bool IsSubnodeView(norix60::ProductRevisionView* view);
    Result LoadJtRepresentation(norix60::Representation* representation, Array<TvxEntity*>& out);

    // The nodes of one graph's usages (instances or occurrences): the first node of
    // each usage, and the usages in the order they came under a key that equivalent
    // usages share, so that looking for an equivalent earlier usage tries only those.
    template <class Usage>
    struct UsageRegistry {
        struct Entry {
            Usage* usage;
            TvxHierarchy* node;
        };
        absl::flat_hash_map<Usage*, TvxHierarchy*> nodeByUsage;
        absl::flat_hash_map<std::uint64_t, std::vector<Entry>> byKey;
        void Clear()
        {
            nodeByUsage.clear();
            byKey.clear();
        }
    };

    // ---- reuse of equivalent nodes and the node name registry
    // view: the object's part view, as GetPartInstanceOccurrence gives it.
    bool FindConvertedEquivalent(Object* object, norix60::ProductRevisionView* view, TvxHierarchy** node);
    void RegisterConvertedNode(Object* object, TvxHierarchy* node);
    void RegisterNodeName(const String& name, int id);

    // ---- resolution of usages, occurrences and views
    norix60::ProductRevisionView* GetUsagePart(norix60::StructureUsage* usage) const;
    norix60::StructureUsage* GetOccurrenceInstance(norix60::Occurrence* occurrence) const;
    norix60::ProductRevisionView* GetOccurrencePart(norix60::Occurrence* occurrence) const;
    // The view, instance and occurrence of a part, instance or occurrence; error 524
    // for any other class.
    Result GetPartInstanceOccurrence(Object* object, norix60::ProductRevisionView*& view,
                                     norix60::StructureUsage*& instance, norix60::Occurrence*& occurrence);
    Object* GetUsageRepresentationURI(norix60::StructureUsage* usage, long index) const;
    Object* GetUsageRepresentation(norix60::StructureUsage* usage, long index) const;
    norix60::eRepresentationFormatType GetRepresentationFormat(norix60::Representation* representation) const;
    bool IsAssemblyView(norix60::ProductRevisionView* view) const;
    bool IsAssembly(Object* object);
    TvxHierarchy* FindInstanceNode(Object* instance) const;

    // ---- transforms
    Result ReadUsageTransform(norix60::StructureUsage* usage, bool useWriterTransforms, norix_api::Transf& out) const;
    Result GetOccurrenceTransform(norix60::Occurrence* occurrence, bool useWriterTransforms, norix_api::Transf& out) const;
    Result ApplyTransform(const norix_api::Transf& transform, TvxTransform*& out) const;
    Result WriteBackOccurrenceTransform(norix60::Occurrence* occurrence, norix60::Transform* instanceTransform);
    void ClearFileNames(TvxHierarchy* node) const;

    // ---- representations into part nodes
    Result ConvertRepsToPart(Object* object, TvxUnitHierarchy*& node, String name, int& instanceNumber);
    Result AddRepsToPart(TvxUnitHierarchy* node, const NodeSpec& spec,
                         const Array<norix60::Representation*>& representations, const String& existingFileName);
    Result AdoptJtRepresentation(const Array<norix60::Representation*>& representations, TvxUnitHierarchy*& node);
    Result GetExistingJtFile(const Array<norix60::Representation*>& representations, String& fileName);
    Result ResolveRepresentationFiles(norix60::Representation* representation, Array<void*>& bodies,
                                      Array<void*>& entities);
    TvxUnitHierarchy* CreatePartNode(const String& name, int version, int instanceNumber,
                                     norix60::ProductRevisionView* view, int asPart);

    // ---- geometry of part nodes: representations, sub-parts, JT content, XT bodies,
    // tessellated shapes and curve samples
    // The conversion of one representation. brepTypeFlag, shapePart and primitivePart
    // are the state of the node, shared by all its representations.
    Result ConvertRepresentation(TvxUnitHierarchy* node, const NodeSpec& spec, norix60::Representation* representation,
                                 norix60::eRepresentationFormatType format, const String& existingFileName,
                                 int& brepTypeFlag, TvxPart*& shapePart, TvxPart*& primitivePart);
    Result LoadRepresentationEntities(norix60::Representation* representation, Array<void*>& bodies,
                                      Array<void*>& entities, bool resolveExternal);
    Result LoadCompoundRepEntities(norix60::CompoundRep* compound, norix60::eRepresentationFormatType parentFormat,
                                   Array<void*>& bodies, Array<void*>& entities, bool resolveExternal);
    // The part that takes owner's geometry: the node itself when it is a part, a new
    // child part when it is an assembly, null otherwise.
    TvxPart* CreateSubnodePart(TvxUnitHierarchy* node, const NodeSpec& spec, norix60::Entity3D* owner);
    Result ConvertJtEntities(const Array<void*>& entities, TvxUnitHierarchy* node, const NodeSpec& spec,
                             norix60::Entity3D* owner, int& brepTypeFlag, TvxPart*& shapePart,
                             TvxPart*& primitivePart, int shapeLevel, int primitiveLevel);
    // Kernel bodies (tags in the low 32 bits of each entry) as exact XT bodies, or as
    // tessellated shapes on shapeLevel of the shape part.
    Result ConvertXTBodies(const Array<void*>& bodies, TvxUnitHierarchy* node, const NodeSpec& spec,
                           norix60::Entity3D* owner, int& brepTypeFlag, TvxPart*& shapePart, int shapeLevel,
                           bool tessellate);
    // Each edge with usable geometry becomes a wire of brep, made when null.
    Result ConvertXTWireEdges(GX_BODY_t body, TvxEntityPtr<TvxBrep>& brep);
    // out stays null when the curve cannot be converted.
    Result ConvertBCurveToXYZCurve(GX_BCURVE_t curve, TvxEntityPtr<TvxXYZCurve>& out);
    using TriStripSets = Map<String, TvxEntityPtr<TvxTriStripSet>>;
    using LineStripSets = Map<String, TvxEntityPtr<TvxLineStripSet>>;
    Result MeshBodyToTriStrips(GX_BODY_t body, TriStripSets& sets);
    Result WireBodyToLineStrips(GX_BODY_t body, LineStripSets& sets);
    // set is made on the first point (also for a geometry that is not a point).
    Result PointBodyToPointSet(GX_BODY_t body, TvxEntityPtr<TvxPointSet>& set);

    // Curves as points (three values each) appended to coordinates in JT units; each
    // sampler that succeeds appends the running total to offsets after its points.
    Result SampleLine(double scale, norix60::Line* curve, Array<double>& coordinates, Array<int>& offsets, int& total);
    Result SamplePolyLine(double scale, norix60::PolyLine* curve, Array<double>& coordinates, Array<int>& offsets,
                          int& total);
    Result SampleCircle(double scale, norix60::Circle* curve, Array<double>& coordinates, Array<int>& offsets,
                        int& total);
    Result SampleEllipse(double scale, norix60::Ellipse* curve, Array<double>& coordinates, Array<int>& offsets,
                         int& total);
    Result SampleBSplineCurve(double scale, norix60::BSplineCurve* curve, Array<double>& coordinates,
                              Array<int>& offsets, int& total);

    // ---- node and file names
    String GetNodeName(Object* object);
    bool NeedsOwnFile(TvxHierarchy* node) const;
    String GetFileName(TvxHierarchy* node, Object* object);
    int GetInstanceNumber(Object* object, const String& nodeName);
    bool IsInstanceNumberUsed(const String& nodeName, int number) const;
    int GetVersionNumber(Object* object) const;
    String GetObjectDescriptor(Object* object) const;
    String GetAttributeValue(Object* object, const String& attributeName) const;
    String GetUserDataValue(Object* object, const String& userDataName, const String& valueTitle) const;
    String GetUserDataNamesValue(Object* object, const Array<String>& items) const;

    // ---- file header
    void SetFileHeaderProperties(TvxHierarchy* node, String fileName);
    // Gives a structure level's node a file name and header, unless it has one.
    void NameStructureNode(TvxHierarchy* node, Object* object);
    bool PassesMetadataFilter(const String& key) const;

    // ---- properties, property groups, units (the typed property conversion grows here)
    Result ConvertAttributes(Object* object, Array<TvxProperty*>& properties, TvxHierarchy* node);
    // The attributes of an instance or occurrence (use must be one), then those of below
    // (what ConvertAttributes takes below it), when the caller has it at hand.
    Result ConvertUseAttributes(Object* use, Object* below, Array<TvxProperty*>& properties, TvxHierarchy* node);
    // The user data of an attribute owner alone.
    Result ConvertOwnAttributes(Object* object, Array<TvxProperty*>& properties, TvxHierarchy* node);
    Result ConvertPropertyGroup(Object* object, TvxHierarchy* node);
    void CollectProperties(Object* object, bool propertyGroup, bool determinedGroup, bool propertyRefs,
                           Array<norix60::Property*>& out) const;
    void LengthUnitName(const norix60::Unit* unit, int& code) const;
    Result ConvertLayerProperties(norix60::StructureUsage* usage, norix60::PropertyGroup* group, TvxEntity* entity);
    void ConvertUsageLayers(norix60::Occurrence* occurrence, norix60::StructureUsage* instance, TvxEntity* node);

    // ---- colours and materials
    // What a use gives its node: the colours of the occurrence, the instance or the part
    // (the first that has any), appended to colours; without colours, the material of
    // the occurrence, the instance or the part and its material spec. material and
    // materialSpec are left as they are when there are colours.
    void GetAppearance(norix60::Occurrence* occurrence, norix60::StructureUsage* instance,
                       norix60::ProductRevisionView* part, Array<norix60::Colour*>& colours,
                       norix60::Material*& material, norix60::MaterialSpecification*& materialSpec);
    Array<norix60::Colour*>& CollectColourAndMaterialSpecs(Array<norix60::Colour*>& out, Object* object);
    norix60::MaterialSpecification* FindMaterialSpecification(Object* object);
    Result ConvertColour(norix60::Colour* colour, TvxMaterial*& out, norix60::MaterialSpecification* materialSpec);
    Result ConvertMaterial(norix60::Material* material, TvxMaterial*& out,
                           norix60::MaterialSpecification* materialSpec);

    // ---- design features: the feature descriptions of a view onto its node
    // References of a feature not consumed by its converter; each becomes associated
    // geometry of the toolkit feature.
    using ReferenceList = Array<norix60::GDEReference*>;
    // out is the writer's array of the view's descriptions, untouched when it has none.
    Result GetFeatureDescriptions(norix60::ProductRevisionView* view, Array<norix60::FeatureDescriptions*>*& out);
    Result ConvertFeatureGroup(norix60::FeatureDescriptions* descriptions, TvxUnitHierarchy* node);
    Result ConvertNestedFeatureGroup(norix60::FeatureDescriptions* descriptions, TvxFeatureGroup* group,
                                     TvxUnitHierarchy* node);
    // One toolkit feature per convertible feature, appended to list.
    Result ConvertFeatureDescriptions(norix60::FeatureDescriptions* descriptions, TvxEntityList* list,
                                      TvxUnitHierarchy* node);
    // The toolkit subtype code of the object's subtype text; code is left as it is for
    // any other text.
    static void GetFeatureSubtype(norix60::Managed* object, int& code);
    Result ConvertGenericFeature(norix60::Feature* object, TvxFeature* feature, TvxUnitHierarchy* node,
                                 ReferenceList& references);
    Result ConvertFeatureIdentity(norix60::DesignFeature* object, TvxFeature* feature, TvxUnitHierarchy* node,
                                  ReferenceList& references);
    Result ConvertFeatureCommon(norix60::DescriptionObject* object, TvxFeature* feature, TvxUnitHierarchy* node,
                                ReferenceList& references);
    void ConvertLayerSuppression(const Array<norix60::Property*>& properties, TvxFeature* feature);
    // Onto a feature, PMI annotation, model view or reference geometry.
    Result ConvertGeneralAttribute(int index, norix60::GeneralAttribute* attribute, TvxEntity* target);
    static void MeasureEnumName(norix60::eMeasureEnum measure, int& code);

    // Welds and joins. A converter's feature holds what it created (null when nothing).
    Result ConvertContinuousJoin(norix60::ContinuousJoinDesignFeature* object, TvxEntityPtr<TvxFeature>& feature,
                                 TvxUnitHierarchy* node);
    Result ConvertArcWeld(norix60::ArcWeldDesignFeature* object, TvxEntityPtr<TvxFeature>& feature,
                          ReferenceList& references);
    Result ConvertJoinLengthVolume(norix60::ContinuousJoinDesignFeature* object, TvxContinuousJoinFeature* feature,
                                   TvxUnitHierarchy* node, ReferenceList& references);
    Result ConvertDiscreteJoin(norix60::DiscreteJoinDesignFeature* object, TvxDiscreteJoinFeature* feature,
                               TvxUnitHierarchy* node);
    Result ConvertResistanceWeld(norix60::ResistanceWeldDesignFeature* object, TvxEntityPtr<TvxFeature>& feature);
    Result ConvertSurfaceAdd(norix60::SurfaceAddDesignFeature* object, TvxEntityPtr<TvxFeature>& feature,
                             TvxUnitHierarchy* node);

    // Holes, threads and datums.
    Result ConvertHoleFeature(norix60::HoleFeature* object, TvxEntityPtr<TvxFeature>& feature,
                              TvxUnitHierarchy* node, ReferenceList& references);
    Result ConvertHoleComponent(norix60::HoleComponent* object, TvxHoleComponent* element, TvxUnitHierarchy* node,
                                ReferenceList& references);
    Result ConvertCounterBore(norix60::CounterBore* object, TvxCounterBore* element, TvxUnitHierarchy* node,
                              ReferenceList& references);
    Result ConvertCounterSink(norix60::CounterSink* object, TvxCounterSink* element, TvxUnitHierarchy* node,
                              ReferenceList& references);
    Result ConvertThread(norix60::Thread* object, TvxThread* thread);
    Result ConvertThreadedFeature(norix60::ThreadedFeature* object, TvxEntityPtr<TvxFeature>& feature,
                                  TvxUnitHierarchy* node, ReferenceList& references);
    Result ConvertDatumFeature(norix60::DatumDesignFeature* object, TvxDatumFeature* feature, TvxUnitHierarchy* node);
    // A face of the element when the locator leads to one of the references that
    // resolves to a face; that reference then leaves the list.
    Result ConvertFeatureFaceRefs(norix60::EntityRef* entityRef, TvxUnitHierarchy* node, TvxHoleElement* element,
                                  ReferenceList& references);

    // ---- PMI references, locators and application references
    // The JT id of a converted object, given to entity when there is one; ids come from
    // the group counter for groups and folders, else from the entity counter. -1 for
    // a null object.
    int SetApplicationRefId(Object* object, TvxPMIEntity* entity, int* groupCounter, int* entityCounter);
    bool GetApplicationRefId(Object* object, int& id) const;
    // Links from below ancestor down to node; the reference's link count.
    int AddNodePathLinks(TvxHierarchy* ancestor, TvxHierarchy* node, TvxReference& reference) const;
    int GetNodePath(TvxHierarchy* ancestor, TvxHierarchy* node, TvxString& path) const;
    // 1 when the reference was formed (or there was nothing to form), 0 otherwise.
    int ResolveGDEReference(norix60::GDEReference* gdeReference, TvxPMIReference& reference, int associationsAllowed,
                            TvxUnitHierarchy* currentNode, int* groupCounter, int* entityCounter, int currentNodeId);
    int ResolveReferencePath(norix60::GDEReference* gdeReference, norix60::LocatorRef* locator,
                             TvxPMIReference& reference, TvxUnitHierarchy* currentNode);
    int ResolveLocatorRef(norix60::LocatorRef* locator, TvxPMIReference& reference, TvxUnitHierarchy* currentNode,
                          int associationsAllowed, int* groupCounter, int* entityCounter, int currentNodeId);
    // What a location path (steps such as type[@name='face'] and face[@ID='17']) names:
    // the entity type and id, and the node a part step named. The path an NGID step
    // gives goes to the reference. False when it names no entity, or when an entity
    // number in it does not read.
    struct LocationTarget {
        int type = -1;
        int entityId = -1;
        TvxHierarchy* node = nullptr;
    };
    bool ReadLocationPath(const String& text, TvxPMIReference& reference, LocationTarget& target) const;
    int GetPMIEntityType(Object* object) const;
    static int PMIEntityTypeFromName(const String& name);
    // The model views of a context view; out is left as it is when it has none.
    Result GetModelViews(Object* context, Array<norix60::ProductView*>*& out);
    // Whether the effective PMI option writes the node's PMI (its kind selected).
    bool PmiSelects(const TvxHierarchy* node) const;

    void CollectValidationProperties();
    void ConvertAssemblyValidation(norix60::ProductRevisionView* view, TvxUnitHierarchy* node);

    // ---- attributes: reuse tests, typed properties, units and layers, materials,
    // textures and entity attributes, validation
    bool GetConvertedNodeAt(norix60::ProductRevisionView* view, TvxHierarchy** node) const;
    // view: the instance's part (GetUsagePart).
    bool FindEquivalentInstance(norix60::StructureUsage* instance, norix60::ProductRevisionView* view,
                                TvxHierarchy** node);
    bool FindEquivalentOccurrence(norix60::Occurrence* occurrence, TvxHierarchy** node);
    bool IsEquivalentInstance(norix60::StructureUsage* a, norix60::StructureUsage* b);
    bool IsInstanceEquivalentToPart(norix60::ProductRevisionView* view, norix60::StructureUsage* instance);
    bool IsEquivalentOccurrence(norix60::StructureUsage* instance, norix60::Occurrence* occurrence);
    bool AreOccurrenceRefsEquivalent(norix60::ProductRevisionView* view, norix60::Occurrence* occurrence);
    bool IsEquivalentOccurrenceTree(norix60::Occurrence* a, norix60::Occurrence* b);
    void RegisterInstanceNode(norix60::StructureUsage* instance, TvxHierarchy* node);
    void RegisterOccurrenceNode(norix60::Occurrence* occurrence, TvxHierarchy* node);

    // User data as node properties (appended to out; the caller owns what it gets).
    Result ConvertUserData(norix60::UserData* userData, Array<TvxProperty*>& out, TvxHierarchy* node);
    Result ConvertUserValue(norix60::UserValue* userValue, TvxProperty*& out, TvxHierarchy* node);
    void RegisterPropertyOwners(norix60::Property* property, bool onlyAnnotationAndViewOwners);
    // Appends the rendering of the unit ("kilograms/metres^3") to text.
    void UnitString(const norix60::Unit* unit, String& text) const;
    void MassUnitName(const norix60::Unit* unit, int& code) const;
    // True for a mass per volume.
    bool UnitToJtUnits(const norix60::Unit* unit) const;
    int AssignLayer(const norix60::Layer* layer, TvxEntity* entity, int number);
    int ConvertLayerVisibility(const norix60::LayerVisibility* visibility, TvxEntity* entity);

    // Field-inheritance code of an override: Final 3, Inhibit 2, else 1.
    static int OverrideCode(norix60::ePropertyOverrideEnum value);
    // The pattern made once per definition (null ones are remembered too); the cache
    // holds its own reference.
    TvxCrosshatchPattern* ConvertCrosshatchPattern(norix60::CrosshatchPatternDefinition* definition);

    // A texture image of a texture (null when none can be made); the caller takes the
    // first reference.
    TvxTexImage* ConvertTexture(norix60::Texture* texture, norix60::EntityTexture* entityTexture);
    // The attributes onto the faces of the entities the locators name.
    Result ConvertEntityAttributes(Result& result, const Array<norix60::EntityRef*>& targets,
                                   TvxEntityList* attributes, norix60::eRepresentationFormatType format);
    // Entities are kernel body or face tags (their low 32 bits) for XT, toolkit
    // entities for JT.
    Result ApplyEntityAttributes(Result& result, const Array<void*>& entities, TvxEntityList* attributes,
                                 norix60::eRepresentationFormatType format);
    Result AttachFaceAttribute(Result& result, void* entity, TvxEntityList* attributes,
                               norix60::eRepresentationFormatType format);

    bool CheckValidationVersion(TvxEntity* entity, norix60::Property* property);
    int ConvertValidationCentroid(Object* ignored, norix60::Property* property, TvxPMIAnnotation* annotation);
    int ConvertValidationLength(Object* ignored, norix60::Property* property, TvxPMIAnnotation* annotation);
    int ConvertValidationOrigin(Object* ignored, norix60::Property* property, TvxPMIAnnotation* annotation);
    int ConvertValidationSurfaceArea(Object* ignored, norix60::Property* property, TvxPMIAnnotation* annotation);

    // ---- the tables (the PMI writer reads and fills several of them)
    Map<norix60::GDE*, norix60::GDEInstance*> gdeInstanceByGDE;
    Map<norix60::Annotation3D*, TvxPMIEntity*> pmiEntityByAnnotation;
    Map<norix60::Ann3DGroup*, TvxPMIEntity*> pmiEntityByAnn3DGroup;
    Map<norix60::Geometry*, TvxPMIEntity*> pmiEntityByGeometry;
    Map<TvxEntity::TypeID, String>* currentAssocUpdateTypes = nullptr;
    Map<TvxPMIEntity*, TvxUnitHierarchy*> nodeByPmiEntity;
    // Transforms made for occurrences without one of their own; owned.
    Map<norix60::Occurrence*, norix60::Transform*> transformByOccurrence;
    int instanceCounter = -1;
    ConfigOptionSet* options;  // the base's option set
    int nodeNamingMethod = 7;
    int entityAttributes = 0;
    int texturesMode = 0;
    Map<String, norix60::MappingGeometry*> mappingGeometryByTextureName;
    int authorMode = 0;
    Object* documentRoot = nullptr;
    JTPMIWriter* pmiWriter = nullptr;  // owned
    int currentUnits = 0;
    int parentUnits = 0;
    int exportUnits = 0;
    FlatMap<norix60::ProductRevisionView*, TvxHierarchy*> nodeByPRV;
    Map<norix60::Entity3D*, TvxPart*> partByEntity3D;
    // What the walk learnt of each instance: the object under whose node it hangs (the
    // assembly's part view, or the assembly's instance when the assembly was reached
    // through one) and the first node made for it. One record holds both, so an
    // instance costs one slot, looked up while it is still in cache.
    struct InstanceRecord {
        Object* parent = nullptr;  // null until the assembly records it (an assembly is never null)
        // The first node, with its low bit set once recorded (the node may be null).
        std::uintptr_t node = 0;
        bool HasNode() const { return node != 0; }
        TvxHierarchy* Node() const { return reinterpret_cast<TvxHierarchy*>(node & ~std::uintptr_t(1)); }
        void SetNode(TvxHierarchy* n) { node = reinterpret_cast<std::uintptr_t>(n) | 1; }
    };
    static_assert(alignof(TvxHierarchy) > 1, "the low bit of a node's address marks the record");
    // The records by instance (a loaded document's instances lie in document order in
    // its arena's blocks, the order the walk meets them in). The blocks (32 KB, as
    // aligned) come back from the allocator in any order: a stretch of one block keeps
    // its run filled from the end.
    using InstanceRecords = AddressRecords<InstanceRecord, 15>;
    InstanceRecords instanceRecords;
    // Assemblies whose children are being converted: an instance of one of them
    // below itself would make a tree that holds itself (and never frees).
    Array<TvxHierarchy*> assembliesInProgress;
    FlatMap<norix60::Occurrence*, norix60::Occurrence*> occurrenceByOccurrence;
    // The material made of a colour or a material (with its material spec, or null).
    using MaterialKey = std::pair<const void*, const void*>;
    absl::flat_hash_map<MaterialKey, TvxMaterial*> materialCache;
    int nodeIdScratch = 0;
    bool filterMetadataExclude = true;
    Array<String> filterMetadataKeys;
    Map<String, int>* nodeIdByName = nullptr;          // owned
    Map<String, TvxHierarchy*>* nodeByName = nullptr;  // owned
    // Units given to each converted view's node.
    FlatMap<Object*, TvxUnits> unitsByPRV;
    Map<Object*, Array<norix60::ProductView*>*>* modelViewsByContext = nullptr;  // owned
    bool modelViewsCollected = false;
    // The feature descriptions of each view, in document order; owned.
    Map<norix60::ProductRevisionView*, Array<norix60::FeatureDescriptions*>*>* featureDescriptionsByPRV = nullptr;
    Map<norix60::CrosshatchPatternDefinition*, TvxCrosshatchPattern*> crosshatchPatternCache;
    Array<String> geometryShareUserDataNames;
    TvxEntityRef xtEntityStack;
    int partAuthoringMode = 0;
    Map<TvxEntity::TypeID, String> pmiAssocUpdateTypes;
    Map<Object*, Array<norix60::Property*>*> validationPropertiesByOwner;  // owns the arrays
    // Every (view, node) pair recorded during the whole request, in order: the final
    // model-view and folder pass covers all graphs, not only the last one.
    Array<std::pair<norix60::ProductRevisionView*, TvxHierarchy*>> pmiPassPairs;
    // What the feature conversions reported. It reaches the caller with the whole
    // write: a feature that fails must not cost its node, and with it the tree.
    Result featureResults;
    // What the PMI of the nodes reported, for the same reason.
    Result pmiResults;

private:
    // Options read for every node, looked up once: the option set does not change
    // during a write.
    struct NodeOptions {
        String pmiOption;
        const ConfigOption* fileFormat = nullptr;
        const ConfigOption* instanceNumber = nullptr;
        Array<String> instanceNumberItems;
        const ConfigOption* versionNumber = nullptr;
        Array<String> versionNumberItems;
        bool assemblyOnlyTarget = false;
        int numLods = 0;
        String hiddenPropertyString;  // the user data type whose properties are hidden
    };
    // The file names handed out, lower-cased, with how often each base name was used.
    struct UsedFileNames {
        Map<String, int> countByKey;
        std::unordered_set<String> finalNames;
    };
    // A set of numbers. They mostly come in rising order: those are appended to a sorted
    // run of steps of equal size (the ids and numbers of one name's many uses mostly come
    // at a fixed distance, so a million of them take a few steps), the few others go to a
    // table of their own.
    class NumberSet {
    public:
        bool contains(int n) const
        {
            if (!rising_.empty() && n <= rising_.back().last) {
                auto after = std::upper_bound(rising_.begin(), rising_.end(), n,
                                              [](int v, const Steps& s) { return v < s.first; });
                if (after != rising_.begin()) {
                    const Steps& s = *(after - 1);
                    if (n <= s.last && (std::int64_t(n) - s.first) % s.step == 0) return true;
                }
            }
            return others_ && others_->contains(n);
        }
        void insert(int n)
        {
            if (rising_.empty() || n > rising_.back().last) {
                if (!rising_.empty()) {
                    Steps& s = rising_.back();
                    const std::int64_t step = std::int64_t(n) - s.last;
                    if (s.first == s.last && step <= kMaxStep) {
                        s.step = static_cast<int>(step);
                        s.last = n;
                        return;
                    }
                    if (step == s.step) {
                        s.last = n;
                        return;
                    }
                }
                rising_.push_back({n, n, 1});
            } else if (!contains(n)) {
                if (!others_) others_ = std::make_unique<absl::flat_hash_set<int>>();
                others_->insert(n);
            }
        }

    private:
        static constexpr std::int64_t kMaxStep = 0x7fffffff;
        // first, first + step, ... up to last.
        struct Steps {
            int first;
            int last;
            int step;
        };
        std::vector<Steps> rising_;
        std::unique_ptr<absl::flat_hash_set<int>> others_;
    };
    // What the write handed out under one node name: the ids of the nodes registered
    // under it and the instance numbers given for it.
    struct NameRecord {
        NumberSet ids;
        NumberSet used;
        int largest = -1;
        bool any = false;
    };
    // The record of a name, made when there is none; it stays where it is until the
    // walk's tables go.
    NameRecord& RecordOf(const String& name);
    int GetInstanceNumber(Object* object, NameRecord& record);

    void RecordViewNode(norix60::ProductRevisionView* view, TvxHierarchy* node);
    // The units of a view's new node: the export units, metres, or those of its
    // property group (which is converted onto the node too).
    void GiveViewUnits(norix60::ProductRevisionView* view, TvxUnitHierarchy* node);
    // The view's application references of other applications, onto the node.
    void HandApplicationRefs(norix60::ProductRevisionView* view, TvxHierarchy* node, bool prepared);
    // What a part view gives the nodes of its uses, worked out once per view.
    struct ViewAppearance {
        Array<norix60::Colour*> colours;
        norix60::Material* material = nullptr;
        norix60::MaterialSpecification* materialSpec = nullptr;
    };
    const ViewAppearance& AppearanceOf(norix60::ProductRevisionView* view);
    // What the objects of a document may carry: appearance when it holds a colour, a
    // material or a MaterialSpec, layers when it holds a layer or a layer visibility,
    // both when it refers to another file. Worked out once per document.
    struct Carried {
        bool appearance = false;
        bool layers = false;
    };
    // Siblings come one after the other: the owner asked last answers for them.
    const Carried& CarriedBy(Object* object)
    {
        const Object* owner = object->GetOwner();
        if (owner && owner == carriedAsked.owner) return carriedAsked.answer;
        return CarriedByTree(object);
    }
    const Carried& CarriedByTree(Object* object);
    bool MayCarryAppearance(Object* object) { return object && CarriedBy(object).appearance; }
    // Properties registered for owners may be layers of any document.
    bool MayCarryLayers(Object* object)
    {
        return object && (!validationPropertiesByOwner.IsEmpty() || CarriedBy(object).layers);
    }
    absl::flat_hash_map<const Object*, Carried> carriedByRoot;
    struct {
        const Object* owner = nullptr;
        Carried answer;
    } carriedAsked;  // the last owner asked about
    absl::flat_hash_map<norix60::ProductRevisionView*, ViewAppearance> appearanceByView;
    // What an object of the structure walk is: a part view, an instance or product
    // instance, an occurrence or something else; and whether it owns attributes, is
    // user data or a transform. The model answers it by class, so it is asked once per
    // class met.
    enum class UseKind : unsigned char { Other, Part, Instance, Occurrence };
    enum ClassFact : unsigned char { kAttribOwner = 4, kUserData = 8, kTransform = 16, kKnown = 128 };
    unsigned char FactsOf(const Object* object) const
    {
        const norix_api::ClassId id = object->GetClassId();
        if (id >= 0 && size_t(id) < factsOfClass.size() && factsOfClass[size_t(id)] != 0)
            return factsOfClass[size_t(id)];
        return LearnFacts(object);
    }
    UseKind KindOf(const Object* object) const { return static_cast<UseKind>(FactsOf(object) & 3); }
    bool Has(const Object* object, ClassFact fact) const { return (FactsOf(object) & fact) != 0; }
    unsigned char LearnFacts(const Object* object) const;
    mutable std::vector<unsigned char> factsOfClass;  // by class id; 0 not asked yet
    // The transform a usage holds as its element, else the one it refers to.
    norix60::Transform* UsageTransform(norix60::StructureUsage* usage) const;
    // The units of the object asked last that had some (units once given stay).
    struct {
        const Object* object = nullptr;
        TvxUnits units = 0;
    } unitsAsked;
    // The colours of a node as materials attached to it, or else its material; the
    // first failure ends it.
    Result ApplyAppearance(TvxHierarchy* node, const Array<norix60::Colour*>& colours, norix60::Material* material,
                           norix60::MaterialSpecification* materialSpec);
    // The name of a node that instances reuse and its record, taken once per node: the
    // node is built whole before it is reused, and each of its uses registers under its
    // name.
    struct ReusedName {
        String name;
        NameRecord* record;
    };
    const ReusedName& NameOfReusedNode(TvxHierarchy* node);
    absl::flat_hash_map<TvxHierarchy*, std::unique_ptr<ReusedName>> nameOfReusedNode;
    // Every node the writer creates is held until the writer goes, so that nodes left
    // out of the tree (after a failing child) are released then.
    template <class T>
    T* Track(T* node)
    {
        if (node) {
            node->ref();
            createdNodes.Append(node);
        }
        return node;
    }
    // A node just attached to a tracked parent (or one held so in turn) lives as long as
    // that parent: the writer's own hold on it goes, and with it its entry. The writer
    // never detaches a child.
    void HandOverToParent(TvxHierarchy* node)
    {
        if (createdNodes.IsEmpty() || createdNodes.Last() != node) return;
        createdNodes.RemoveAt(createdNodes.Count() - 1);
        node->unref();
    }
    void ReleaseCreatedNodes(TvxHierarchy* keep);
    // Empties the walk's per-instance tables at the end of a write.
    void ReleaseWalkTables();
    TvxHierarchy* levelsCheckedRoot = nullptr;
    void ReportUnexpected(const char* context, Object* object) const;
    Result UnexpectedClass(const char* context, Object* object) const;
    void SetFileNameUserData(norix60::ProductRevisionView* part, const String& fileName);
    norix60::ProductRevisionView* SubnodeViewFor(norix60::ProductRevisionView* view, size_t index);

    NodeOptions nodeOptions;
    UsedFileNames usedFileNames;
    absl::flat_hash_map<String, std::unique_ptr<NameRecord>, std::hash<String>> nameRecords;
    Array<TvxHierarchy*> createdNodes;  // each holds one reference
    // The views made in this write for an assembly view's representations.
    Map<std::pair<norix60::ProductRevisionView*, size_t>, norix60::ProductRevisionView*> subnodeViews;
    Array<Object*> detachedViews;  // made for views outside any document; owned
    UsageRegistry<norix60::StructureUsage> instanceRegistry;
    UsageRegistry<norix60::Occurrence> occurrenceRegistry;
    // The key of each occurrence asked for; an occurrence's key covers its tree.
    absl::flat_hash_map<norix60::Occurrence*, std::uint64_t> occurrenceKeys;

    // ---- attributes
    bool NamesAgree(norix60::ProductRevisionView* view, Object* a, Object* b);
    bool PlacementUnder(norix60::Occurrence* parent, norix60::Occurrence* child, norix_api::Transf& out) const;
    template <class Usage>
    static void RegisterUsageNode(UsageRegistry<Usage>& registry, Usage* usage, std::uint64_t key, TvxHierarchy* node);
    // Keys equal for equivalent usages (IsEquivalentInstance, IsEquivalentOccurrenceTree).
    std::uint64_t InstanceKey(norix60::StructureUsage* instance);
    std::uint64_t OccurrenceKey(norix60::Occurrence* occurrence);
    std::uint64_t LeafOccurrenceKey(norix60::ProductRevisionView* view, norix60::StructureUsage* instance);
    // Hands out the cached material of key, or caches material under it.
    TvxMaterial* CacheMaterial(const MaterialKey& key, TvxMaterial* material);
    TvxMaterial* NewColourMaterial(norix60::Colour* colour, norix60::MaterialSpecification* materialSpec);
    TvxMaterial* NewMaterial(norix60::Material* material, norix60::MaterialSpecification* materialSpec);
    // A material of its own for an occurrence override, of the colour or else of the
    // material.
    Result ConvertOverrideMaterial(norix60::Colour* colour, norix60::Material* material,
                                   norix60::MaterialSpecification* materialSpec, TvxMaterial*& out);
    // Names the material and gives it the pattern of its material spec.
    void NameMaterial(TvxMaterial* material, const String& name, norix60::MaterialSpecification* materialSpec);
    void ReleaseAppearanceCaches();
};

// A text for the toolkit.
inline TvxString TvxText(const norix_api::String& text) { return TvxString(text.Units()); }

// Adds what a step reported to into: most steps of the walk report nothing, and then
// cost no call.
inline void MergeReported(norix_api::Result& into, const norix_api::Result& step)
{
    if (!step.IsEmpty()) into.Merge(step);
}

// The view that holds an occurrence (view is left null when none is found; the
// errors of the attempts accumulate).
norix_api::Result ResolveOccurrencePRV(norix60::Occurrence* occurrence, norix60::ProductRevisionView*& view);
// The context view of a model view: the view of its first occurrence that has one.
norix_api::Result ResolveProductViewContext(norix60::ProductView* productView, norix60::ProductRevisionView*& view);
// Whether the view's instance or annotation group references hold object.
norix_api::Result ResolvePRVInstanceRefs(norix_api::Object* object, norix60::ProductRevisionView* view, bool& found);

// The text without leading and trailing Unicode white space.
norix_api::String TrimUnicodeWhitespace(const norix_api::String& text);
// Characters of a name that a file name may not carry (separators, drive and UNC
// prefixes, the characters Windows reserves, controls) become "_".
norix_api::String ConfineFileName(const norix_api::String& name);

// ---- geometry of part nodes
// The toolkit's line style code of a kernel draw-style name; 0 (solid) for any other.
int LineStyleCode(const char* name);

// ---- attributes
// The colour as the toolkit takes it: "0x00" and blue, green, red as two hex digits.
norix_api::String ColourText(const double rgb[3]);
// The toolkit's polyline style of a line style; 0 (solid) for any other.
int PolylineStyleCode(norix60::eLineStyleEnum style);
// The line width (pixels) and style code of a geometry appended to the lists; 1 when
// the geometry has a property group.
int GetLineDisplay(norix60::Geometry* geometry, norix_api::Array<int>& widths, int& widthGiven,
                   norix_api::Array<int>& styles, int& styleGiven, int defaultWidth, int defaultStyle,
                   bool addDefaults);
// The name of a length unit code in messages.
void JtUnitsName(int code, norix_api::String& out);

}  // namespace morvane
