#pragma once

// The JT writer: one PLM XML object (a document, a product definition, an instance
// graph, a product view, a part, an instance or an occurrence) into an in-memory tree
// of JT assemblies, parts and instances. One writer serves one write request.

#include <unordered_set>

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
    // Forgets the view and usage registries of the graph before (reuse stays inside
    // one instance graph or product view).
    void ResetGraphState();

    Map<String, TvxHierarchy*>* GetNodeByNameMap() { return nodeByName; }
    Map<norix60::ProductRevisionView*, TvxHierarchy*>* GetNodeByPRVMap() { return &nodeByPRV; }
    int GetPartAuthoringMode() const { return partAuthoringMode; }
    int GetCurrentUnits() const { return currentUnits; }

    // ---- structure walk
    Result ConvertDocument(norix60::Document* document, TvxUnitHierarchy** node);
    Result ConvertProductDef(norix60::ProductDef* productDef, TvxUnitHierarchy** node);
    Result ConvertInstanceGraph(norix60::InstanceGraph* graph, TvxUnitHierarchy** node);
    Result ConvertProductView(norix60::ProductView* productView, TvxUnitHierarchy** node);

    // ---- parts and assemblies
    Result ConvertNode(Object* object, TvxHierarchy** node);
    Result ConvertPartOrAssembly(Object* object, TvxUnitHierarchy** node);
    Result ConvertAssemblyObject(Object* object, TvxUnitHierarchy** node);
    Result ConvertPartLeaf(Object* object, TvxUnitHierarchy** node);
    Result InstanceConvertedNode(Object* object, TvxHierarchy** node);
    Result AssembleChildren(const Array<TvxHierarchy*>& children, Object* object, TvxUnitHierarchy** node);
    Result ConvertAssembly(Object* object, TvxUnitHierarchy** node);
    // True for a view the writer made for one of an assembly view's representations.
    static bool IsSubnodeView(norix60::ProductRevisionView* view);
    Result LoadJtRepresentation(norix60::Representation* representation, Array<TvxEntity*>& out);

    // ---- reuse of equivalent nodes and the node name registry
    bool FindConvertedEquivalent(Object* object, TvxHierarchy** node);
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
    Result ConvertPropertyGroup(Object* object, TvxHierarchy* node);
    void CollectProperties(Object* object, bool propertyGroup, bool determinedGroup, bool propertyRefs,
                           Array<norix60::Property*>& out) const;
    void LengthUnitName(const norix60::Unit* unit, int& code) const;
    Result ConvertLayerProperties(norix60::StructureUsage* usage, norix60::PropertyGroup* group, TvxEntity* entity);

    // ---- colours and materials
    Array<norix60::Colour*>& GetColourCandidates(Array<norix60::Colour*>& out, norix60::Occurrence* occurrence,
                                                 norix60::StructureUsage* instance, norix60::ProductRevisionView* part);
    norix60::Material* GetMaterialRef(norix60::Occurrence* occurrence, norix60::StructureUsage* instance,
                                      norix60::ProductRevisionView* part, norix60::MaterialSpecification*& specification);
    Array<norix60::Colour*>& CollectColourAndMaterialSpecs(Array<norix60::Colour*>& out, Object* object);
    norix60::MaterialSpecification* FindMaterialSpecification(Object* object);
    Result ConvertColour(norix60::Colour* colour, TvxMaterial*& out, norix60::MaterialSpecification* specification);
    Result ConvertMaterial(norix60::Material* material, TvxMaterial*& out,
                           norix60::MaterialSpecification* specification);

    // ---- design features and validation
    Result GetFeatureDescriptions(norix60::ProductRevisionView* view, Array<Object*>& out);
    Result ConvertFeatureGroup(Object* featureDescriptions, TvxUnitHierarchy* node);
    void CollectValidationProperties();
    void ConvertAssemblyValidation(norix60::ProductRevisionView* view, TvxUnitHierarchy* node);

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
    Map<norix60::ProductRevisionView*, TvxHierarchy*> nodeByPRV;
    Map<norix60::Entity3D*, TvxPart*> partByEntity3D;
    Map<norix60::ProductRevisionView*, Map<norix60::StructureUsage*, TvxHierarchy*>*> instanceNodesByPRV;
    Map<norix60::ProductRevisionView*, Map<norix60::Occurrence*, TvxHierarchy*>*> occurrenceNodesByPRV;
    Map<Object*, TvxHierarchy*> nodeByInstance;
    Map<norix60::Occurrence*, norix60::Occurrence*> occurrenceByOccurrence;
    Map<String, TvxMaterial*> materialCache;
    int nodeIdScratch = 0;
    bool filterMetadataExclude = true;
    Array<String> filterMetadataKeys;
    Map<String, int>* nodeIdByName = nullptr;          // owned
    Map<String, TvxHierarchy*>* nodeByName = nullptr;  // owned
    // Units given to each converted view's node.
    Map<Object*, TvxUnits> unitsByPRV;
    // The object under whose node an instance hangs: the assembly's part view, or the
    // assembly's instance when the assembly was reached through one.
    Map<norix60::StructureUsage*, Object*> partViewByInstance;
    Map<Object*, Array<Object*>*>* modelViewsByContext = nullptr;  // owned
    Map<norix60::CrosshatchPatternDefinition*, TvxCrosshatchPattern*> crosshatchPatternCache;
    Array<String> geometryShareUserDataNames;
    TvxEntityRef xtEntityStack;
    int partAuthoringMode = 0;
    Map<TvxEntity::TypeID, String> pmiAssocUpdateTypes;
    Map<Object*, Array<norix60::Property*>*> validationPropertiesByOwner;  // owns the arrays
    // Every (view, node) pair recorded during the whole request, in order: the final
    // model-view and folder pass covers all graphs, not only the last one.
    Array<std::pair<norix60::ProductRevisionView*, TvxHierarchy*>> pmiPassPairs;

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
    };
    // The file names handed out, lower-cased, with how often each base name was used.
    struct UsedFileNames {
        Map<String, int> countByKey;
        std::unordered_set<String> finalNames;
    };
    // How often a node name was registered, and the node ids registered under it.
    struct NameEntry {
        int count = 0;
        std::unordered_set<int> ids;
    };
    // The instance numbers handed out for one node name.
    struct InstanceNumbers {
        std::unordered_set<int> used;
        int largest = -1;
        bool any = false;
    };

    void RecordViewNode(norix60::ProductRevisionView* view, TvxHierarchy* node);
    // The units of a view's new node: the export units, metres, or those of its
    // property group (which is converted onto the node too).
    void GiveViewUnits(norix60::ProductRevisionView* view, TvxUnitHierarchy* node);
    // The view's application references of other applications, onto the node.
    void HandApplicationRefs(norix60::ProductRevisionView* view, TvxHierarchy* node, bool prepared);
    // The colours of a node as materials attached to it, or else its material; the
    // first failure ends it.
    Result ApplyAppearance(TvxHierarchy* node, const Array<norix60::Colour*>& colours, norix60::Material* material,
                           norix60::MaterialSpecification* specification);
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
    void ReleaseCreatedNodes(TvxHierarchy* keep);
    void ReportUnexpected(const char* context, Object* object) const;
    Result UnexpectedClass(const char* context, Object* object) const;
    void SetFileNameUserData(norix60::ProductRevisionView* part, const String& fileName);
    norix60::ProductRevisionView* SubnodeViewFor(norix60::ProductRevisionView* view, size_t index);

    NodeOptions nodeOptions;
    UsedFileNames usedFileNames;
    Map<String, NameEntry> nodeNames;
    Map<String, InstanceNumbers> instanceNumbersByName;
    Array<TvxHierarchy*> createdNodes;  // each holds one reference
    // The views made in this write for an assembly view's representations.
    Map<std::pair<norix60::ProductRevisionView*, size_t>, norix60::ProductRevisionView*> subnodeViews;
    Array<Object*> detachedViews;  // made for views outside any document; owned
};

// A text for the toolkit.
inline TvxString TvxText(const norix_api::String& text) { return TvxString(text.Units()); }

// An instance's or occurrence's transform: its own, else its transform reference.
norix60::Transform* GetUsageTransform(norix60::StructureUsage* usage);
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

}  // namespace morvane
