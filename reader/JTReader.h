#pragma once

// The JT reader: turns one JT model (the root of an in-memory toolkit tree) into a
// new PLM XML document with one product definition and one instance graph.

#include "frame/HeldJt.h"
#include "frame/MessageLog.h"
#include "frame/Options.h"
#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Map.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"
#include "tervex/Tvx.h"

namespace morvane {

using norix_api::Result;

// Set by every reader constructor from "adapters/JT/import/ResolvePaths".
extern int ResolvePathsEnabled;

// The matrix of a "Part Transform" symbol and the reference it applies through.
struct PartTransformInfo {
    PartTransformInfo(const TvxPMIReference& reference, bool relative, const TvxString& matrixText);

    TvxPMIReference reference;
    TvxEntityRef transform;  // a TvxTransform; empty unless the text held 16 numbers
    bool relative = false;
};

class JTReader : public JTBase {
public:
    JTReader(ConfigOptionSet* options, MessageLog* log);
    // Deletes what the reader's maps own; never the document.
    virtual ~JTReader();
    JTReader(const JTReader&) = delete;
    JTReader& operator=(const JTReader&) = delete;

    // ---- the reader's operations, specialised by its variants
    virtual Result& Read(Result& out, TvxHierarchy* root, norix60::Document** document) = 0;
    virtual int WantPMI(TvxHierarchy* node, norix60::ProductRevisionView* view) = 0;
    virtual Result& AddJtFileUserData(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* owner,
                                      norix_api::String* fileName) = 0;
    virtual Result& ConvertRepresentations(Result& out, TvxHierarchy* node,
                                           norix_api::Array<norix60::Representation*>* representations) = 0;
    virtual Result& ConvertStructure(Result& out, TvxHierarchy* root, norix60::InstanceGraph** graph) = 0;
    virtual Result& ConvertPart(Result& out, TvxHierarchy* part, norix60::ProductRevisionView** view) = 0;
    virtual Result& ConvertChildren(Result& out, TvxAssembly* assembly, norix60::ProductRevisionView* view) = 0;

    // Appends "/" unless the path ends with a separator.
    void SetBasePath(norix_api::String path);
    const norix_api::String& GetBasePath() const { return basePath; }

    // ---- the document
    Result& ReadDocument(Result& out, TvxHierarchy* root, norix60::Document** document);
    Result& CreateProductDef(Result& out, TvxHierarchy* root, norix60::ProductDef** productDef);

    // ---- the structure walk
    Result& AddInstance(Result& out, TvxHierarchy* node, norix60::Instance** instance);
    Result& ConvertNodeContent(Result& out, TvxHierarchy* node, norix60::ProductRevisionView** view);
    Result& ConvertAssembly(Result& out, TvxAssembly* node, norix60::ProductRevisionView** view);
    bool IsSubNode(TvxHierarchy* node) const;
    bool IsSurrogateAssembly(TvxHierarchy* node) const;
    Result& AddJtFileInfo(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* owner, int withContext,
                          int addRepresentation, norix_api::String* fileName);
    void RememberProductRevisionView(TvxHierarchy* node, norix60::ProductRevisionView* view);

    // ---- units and transforms
    Result& GetUnitScale(Result& out, int units, double* factor) const;
    static norix_api::String GetUnitName(int units);
    Result& CreateUnitTransform(Result& out, int units, norix60::Transform** transform);
    // A new transform nobody holds yet (callers take a reference), or null.
    TvxTransform* GetAccumulatedTransform(TvxHierarchy* node) const;
    Result& ConvertNodeTransform(Result& out, TvxHierarchy* node, TvxTransform* transform, norix60::Transform** result);
    Result& AdjustUnits(Result& out, TvxHierarchy* assembly);
    Result& ResolveNodeUnits(Result& out, TvxHierarchy* node, int inheritedUnits);
    bool GetNodeUnits(TvxHierarchy* node, int* units);
    bool ChildrenAgreeOnUnits(TvxHierarchy* node, int* units);
    Result& CorrectUnitsByScale(Result& out, TvxHierarchy* node, int* units, int direction, bool* nonUniform);

    // ---- node content converted by the reader's other parts
    norix60::ApplicationRef* AddApplicationRef(TvxHierarchy* node);
    Result& ConvertMaterials(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner);
    Result& ConvertProperties(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner,
                              norix60::UserData** properties, norix60::UserData** hidden);
    Result& ConvertPLMIdentifiers(Result& out, TvxHierarchy* node, norix60::UserData** hidden, int instanceMode);
    Result& ConvertDisplayPreferences(Result& out, TvxHierarchy* node, norix60::ProductRevisionView** view);
    Result& ConvertDefaultSortOrder(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view);
    Result& AddNodeAttributes(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner);
    Result& ConvertMassProperties(Result& out, TvxHierarchy* node, norix60::Object* owner);
    Result& ConvertFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                           norix60::FeatureDescriptions* descriptions, TvxFeature* feature);

    // ---- services of the JT PMI reader (pmireader/)
    Result& ConvertNodePMI(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view);
    void CreateValidationPropertyGroup(TvxHierarchy* node, norix60::ProductRevisionView* view, int pass);

protected:
    // Adds a numbered message to out (the frame's reporting) and returns out.
    template <class... Args>
    Result& Report(Result& out, int id, Args... args)
    {
        ReportError(out, id, args...);
        return out;
    }
    // A new, unowned transform holding the matrix (M[row][column] at 4 * row + column).
    Result& NewTransform(Result& out, const double matrix[16], norix60::Transform** transform);
    // Deletes a document that is not handed out, and forgets what lay in it.
    void DropDocument();
    // A new view of the node in the instance graph with its name, type, identity,
    // validation group, properties and PLM identifiers; false when the conversion of
    // the node ends there (*view is set once the view exists).
    bool NewView(Result& out, TvxHierarchy* node, const norix_api::String& name, norix60::ePartTypeValue type,
                 norix60::ProductRevisionView** view);
    // Converts the properties and PLM identifiers of a node onto an owner and adds the
    // user data they made; false when the user data could not be added.
    bool AddPropertyUserData(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner, int instanceMode);
    // A node's own units, or when unset those recorded by the unit adjustment, or the
    // units it inherits; currentUnits takes them.
    int TakeNodeUnits(TvxHierarchy* node);
    // Makes the unit transform of the units current (none for unset units or metres),
    // adding a new one to the instance graph; false when that fails.
    bool UseUnitTransform(Result& out, int units);
    // The JT file name of a node as the walk sees it ("" for one the walk has cleared).
    norix_api::String NodeFileName(TvxHierarchy* node) const;
    // Folds a surrogate child into its parent's view (the assembly's step after its children).
    Result FoldSurrogate(TvxAssembly* surrogate, norix60::ProductRevisionView* view);

public:
    // ---- fields
    ConfigOptionSet* options;  // every option read goes through it
    norix_api::String currentFileName;
    norix_api::String currentNodeName;
    norix_api::String basePath;
    int currentUnits = 0;
    int parentUnits = 0;
    norix60::Transform* currentUnitTransform = nullptr;
    norix60::ProductDef* productDef = nullptr;
    norix60::InstanceGraph* instanceGraph = nullptr;
    norix60::Document* document = nullptr;
    TvxHierarchy* rootNode = nullptr;

    norix_api::Map<norix_api::String, norix60::Unit*> unitByName;
    norix_api::Map<norix_api::String, norix60::Unit*> measureUnitByName;
    norix_api::Map<TvxHierarchy*, norix60::Instance*> instanceByNode;
    norix_api::Map<TvxHierarchy*, norix60::Representation*> representationByNode;
    // A parent to its surrogate children, in the order they were met.
    norix_api::Map<TvxAssembly*, norix_api::Array<TvxAssembly*>> surrogateByAssembly;
    norix_api::Map<TvxHierarchy*, norix60::ProductRevisionView*> productRevisionViewByNode;
    norix_api::Map<int, norix60::Transform*> unitTransformByUnits;
    norix_api::Map<int, PartTransformInfo*>* partTransformById = nullptr;  // made on first use, owned
    norix_api::Array<norix60::ProductRevisionView*> partViews;
    norix_api::Array<norix_api::String> fileContext;  // folders of the JT files of the enclosing assemblies

    // Unit adjustment: the units of the context each node is placed in, and its own.
    int adjustUnits = 0;
    norix_api::Map<TvxHierarchy*, int>* resolvedUnitsByNode = nullptr;
    norix_api::Map<TvxHierarchy*, int>* ownUnitsByNode = nullptr;

    TvxHierarchy* referenceMapRoot = nullptr;
    TvxEntityRef referenceMap;

    // Validation of PMI fidelity.
    norix_api::Map<norix_api::String, norix60::ValidationPropertyGroup*> validationGroupByVersion;
    norix60::ValidationPropertyGroup* currentValidationGroup = nullptr;

    // Option flags.
    int ensureUniqueNames = 0;
    int supportReasonCode99 = 0;
    int removeUnitaryScaling = 0;
    int associativeUpdateApplicationRefs = 0;
    int hiddenNodes = 1;
    int pmiContainers = 0;
    int pmiTessellation = 0;
    int pmiValidation = 0;
    int materialMapping = 1;
    int sanitizeUserData = 0;
    int importPmiEnv = 0;
    int layerMapping = 1;
    int makeOpaque = 0;
    int reverseOrthographic = 0;
    int subNodeHierarchy = 0;   // 0 retain, 1 discard when all children are sub-nodes, 2 discard
    int surrogateAssembly = 1;  // 1 retain, 2 remove, 3 move PMI; 0 while a surrogate's PMI is moved

protected:
    // What the walk has applied without changing the caller's model: nodes whose
    // transforms are already converted, and nodes whose file names count as cleared.
    norix_api::Map<TvxHierarchy*, int> transformApplied;
    norix_api::Map<TvxHierarchy*, int> fileNameCleared;
};

// The reader that operation 1 uses.
class JTReaderInternal : public JTReader {
public:
    JTReaderInternal(ConfigOptionSet* options, MessageLog* log);

    Result& Read(Result& out, TvxHierarchy* root, norix60::Document** document) override;
    int WantPMI(TvxHierarchy* node, norix60::ProductRevisionView* view) override;
    Result& AddJtFileUserData(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* owner,
                              norix_api::String* fileName) override;
    Result& ConvertRepresentations(Result& out, TvxHierarchy* node,
                                   norix_api::Array<norix60::Representation*>* representations) override;
    Result& ConvertStructure(Result& out, TvxHierarchy* root, norix60::InstanceGraph** graph) override;
    Result& ConvertPart(Result& out, TvxHierarchy* part, norix60::ProductRevisionView** view) override;
    Result& ConvertChildren(Result& out, TvxAssembly* assembly, norix60::ProductRevisionView* view) override;

    // Converts the node's representations and adds them to the view; false when that fails.
    bool AddRepresentations(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                            norix_api::Array<norix60::Representation*>& representations);
    // The JT model becomes the "source" data set of the view.
    void AddSourceDataSet(TvxHierarchy* root, norix60::ProductRevisionView* view);
    void MapDescendants(TvxHierarchy* node, bool clearFileNames, norix60::Representation* representation);
    bool BelowMaxDepth() const { return maxDepth == -1 || maxDepth > currentDepth; }
    // One reference to the JT node itself as the view's representation.
    Result& AddJtReferenceRepresentation(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                         norix60::Representation** representation);

    int includeFileRepresentation = 0;  // "FILE" is in adapters/JT/import/IncludeRepresentations
    int includePartRepresentation = 0;  // "PART" is, and "FILE" is not
    int maxDepth = -1;                  // levels below the root that are converted; -1 all
    int currentDepth = 0;
};

}  // namespace morvane
