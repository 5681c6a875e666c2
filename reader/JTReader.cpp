/*
 * Sets up a reader from its options and drives the reading of one JT tree into a new document.
 * Read calls ReadDocument, which checks the depth of the tree, settles the units, names the tree
 * for the lazy identifier map and creates the document; CreateProductDef then starts the structure
 * walk. The document is held in a member while it is built and handed out only when the walk
 * succeeded, otherwise DropDocument deletes it. Failures of single parts are gathered apart, so
 * they are reported without costing the caller the document.
 */
#include "reader/JTReader.h"

#include <cstdlib>

#include "frame/DeepStructures.h"
#include "frame/OptionTable.h"
#include "frame/TextConversions.h"
#include "norix_api/Arena.h"
#include "norix_api/Exception.h"
#include "pmireader/NodePMI.h"

namespace morvane {

using norix_api::String;

int ResolvePathsEnabled = 1;

namespace {

const ConfigOption* Option(const ConfigOptionSet* options, const char* key)
{
    return FindOption(options, String(key));
}

// The option's text; false when the option set lacks the key.
bool OptionText(const ConfigOptionSet* options, const char* key, String& text)
{
    const ConfigOption* o = Option(options, key);
    if (o) text = o->GetString();
    return o != nullptr;
}

// An empty text passes, so the caller has to test for that separately.
bool IsDigitsOrMinus(const String& text)
{
    for (char16_t c : text.Units())
        if (!((c >= u'0' && c <= u'9') || c == u'-')) return false;
    return true;
}

}  // namespace

// An option that is absent keeps the default from the class definition, since each field is
// assigned only when its key is found. Some values are compared as written and others in lower
// case, so "true" does not switch on ensureUniqueNames but does switch on pmiContainers.
JTReader::JTReader(ConfigOptionSet* optionSet, MessageLog* messageLog)
    : JTBase(optionSet, messageLog), options(optionSet)
{
    String text;
    if (OptionText(options, "adapters/JT/import/ensureUniqueNames", text)) ensureUniqueNames = text == "TRUE";
    if (OptionText(options, "adapters/JT/import/SupportReasonCode99", text)) supportReasonCode99 = text == "TRUE";
    if (const ConfigOption* o = Option(options, "adapters/JT/import/removeUnitaryScaling"))
        removeUnitaryScaling = o->GetEnum() == 1;
    if (OptionText(options, "adapters/JT/import/PMI/ApplicationRefs", text))
        associativeUpdateApplicationRefs = text == "ASSOCIATIVE_UPDATE_TYPES";
    // Only the exact text "FALSE" turns this off; any other text keeps hidden nodes.
    if (OptionText(options, "adapters/JT/import/HiddenNodes", text)) hiddenNodes = text == "FALSE" ? 0 : 1;
    if (OptionText(options, "adapters/JT/import/PMI/Containers", text)) pmiContainers = text.LowerCase() == "true";
    if (OptionText(options, "adapters/JT/import/PMI/IncludeTessellation", text)) {
        String lower = text.LowerCase();
        // "Shared" gives 2 and "TRUE" gives 1; an unknown text gives 0, the same as the default.
        pmiTessellation = lower == "true" ? 1 : lower == "shared" ? 2 : 0;
    }
    if (OptionText(options, "adapters/JT/import/PMI/Validation", text)) pmiValidation = text.LowerCase() == "true";
    if (OptionText(options, "adapters/JT/import/mapping/Material", text)) {
        String lower = text.LowerCase();
        // An unknown text falls to 1, which is also the default; the layer mapping below follows
        // the same pattern.
        materialMapping = lower == "material" ? 0 : lower == "none" ? 2 : 1;
    }
    if (OptionText(options, "adapters/JT/import/SanitizeUserData", text))
        sanitizeUserData = text.LowerCase() == "true";
    // The presence of the variable counts, not its value.
    importPmiEnv = std::getenv("KQII_JT2KQ_IMPORT_PMI") != nullptr;
    if (OptionText(options, "adapters/JT/import/mapping/Layers", text)) {
        String lower = text.LowerCase();
        layerMapping = lower == "legacy" ? 0 : lower == "none" ? 2 : 1;
    }
    if (OptionText(options, "adapters/JT/general/Alpha", text)) makeOpaque = text == "MAKE_OPAQUE";
    if (OptionText(options, "adapters/JT/general/ModelViews/Orthographic", text))
        reverseOrthographic = text == "VZJT_REVERSE";
    // The flag is global, so it is put back to 1 first; otherwise a "FALSE" given to an earlier
    // reader would still hold for this one.
    ResolvePathsEnabled = 1;
    if (OptionText(options, "adapters/JT/import/ResolvePaths", text) && text.UpperCase() == "FALSE")
        ResolvePathsEnabled = 0;
}

// Frees the maps made on first use and the values that two maps own. Most other maps hold pointers
// to elements of the document, which belong to it and must not be deleted here.
JTReader::~JTReader()
{
    if (partTransformById) {
        for (auto e : *partTransformById) delete e.value;
        delete partTransformById;
    }
    delete resolvedUnitsByNode;
    delete ownUnitsByNode;
    delete cadIdLabels;
    for (auto e : intListByKey) delete e.value;
}

// Clears the members that point into the document along with the document itself, so that none is
// left dangling. Without a document it does no harm, since delete accepts null.
void JTReader::DropDocument()
{
    delete document;
    document = nullptr;
    productDef = nullptr;
    instanceGraph = nullptr;
    currentUnitTransform = nullptr;
}

// Just notes the tree and drops the former map; the walk for the ids waits until As is first
// called.
void NodeIdentifierMap::Start(TvxHierarchy* root)
{
    root_ = root;
    map_ = nullptr;
    made_ = false;
}

// Const for its callers, though the first call fills the mutable members.
TvxEntity* NodeIdentifierMap::Made() const
{
    if (!made_) {
        // Kept only once whole: a walk that fails leaves the next call to try again.
        TvxEntityRef map(TvxEntityFactory::createReferenceMap());
        // If this throws, map_ and made_ are still untouched and the local reference gives the
        // unfinished map back.
        RegisterNodeIdentifiers(root_, map.As<TvxReferenceMap>());
        map_ = map.Get();
        made_ = true;
    }
    return map_.Get();
}

void JTReader::SetBasePath(String path)
{
    // Lets later code append a file name directly: "parts" becomes "parts/", while a path ending
    // in either separator stays as given.
    if (!path.EndsWith("/") && !path.EndsWith("\\")) path += u'/';
    basePath = path;
}

// Fills *result only on success; on an early return the document, if already made, remains in the
// member for Read to drop. The units must be settled before the walk starts, because lengths are
// scaled by currentUnits.
Result& JTReader::ReadDocument(Result& out, TvxHierarchy* root, norix60::Document** result)
{
    *result = nullptr;
    rootNode = root;
    // What the walks below can take, and what the writer writes, before any of them starts.
    Result levels = CheckStructureLevels(root);
    if (!levels.Ok()) return out.Merge(levels);

    TvxHierarchy* unitNode = root;
    // Units are looked up on the node that an instance places, not on the instance.
    if (auto* instance = TvxCast<TvxInstance>(root)) unitNode = instance->getInstancedNode();
    auto* unitHierarchy = TvxCast<TvxUnitHierarchy>(unitNode);
    if (auto* assembly = TvxCast<TvxAssembly>(unitNode)) {
        Result ignored;
        // The outcome is dropped on purpose: what counts afterwards is whether adjustUnits and the
        // map of resolved units are set.
        AdjustUnits(ignored, assembly);
    }
    int units = 0;
    if (adjustUnits && resolvedUnitsByNode) {
        // When the map has no entry for the node, currentUnits stays as it was and no error is
        // raised, unlike in the last branch.
        if (const int* recorded = resolvedUnitsByNode->Find(unitNode)) currentUnits = *recorded;
    } else if (unitHierarchy && unitHierarchy->getUnits(units)) {
        currentUnits = units;
    } else {
        return Report(out, 3, "getUnits", __FILE__, __LINE__);
    }

    referenceMap.Start(root);

    // The document's elements in one arena, given back with the document.
    norix_api::ArenaScope arena;
    document = new norix60::Document();
    if (!document) return Report(out, 4, __FILE__, __LINE__);
    document->SetAuthor("Morvane");

    norix60::ProductDef* def = nullptr;
    CreateProductDef(out, root, &def);
    // Must follow the whole walk, since a reference can wait for a node converted later. Null
    // stands for the references of any node.
    DropPendingReferences(nullptr);
    // The test comes before the part failures are merged. A part whose geometry failed thus shows
    // up in the returned result while the document is still handed out.
    if (out.Ok()) *result = document;
    return out.Merge(partFailures);
}

// Sets *result and the member as soon as the definition exists. The early returns below delete
// nothing, because the definition was created in the document and goes with it.
Result& JTReader::CreateProductDef(Result& out, TvxHierarchy* root, norix60::ProductDef** result)
{
    auto* def = new norix60::ProductDef(document);
    if (!def) return Report(out, 4, __FILE__, __LINE__);
    *result = productDef = def;

    Result step = def->SetRevision("1.0");
    if (!step.Ok()) return out.Merge(step);
    TvxString name;
    root->getName(name);
    String text;
    ToNorixString(name, text, false);
    step = def->SetName(text);
    if (!step.Ok()) return out.Merge(step);

    norix60::InstanceGraph* graph = def->AddInstanceGraph();
    if (!graph) return Report(out, 4, __FILE__, __LINE__);
    return ConvertStructure(out, root, &graph);
}

// ---- JTReaderInternal ----

JTReaderInternal::JTReaderInternal(ConfigOptionSet* optionSet, MessageLog* messageLog)
    : JTReader(optionSet, messageLog)
{
    if (const ConfigOption* o = FindOption(options, String("adapters/JT/import/IncludeRepresentations"))) {
        norix_api::Array<String> items;
        for (const String& item : o->GetStringList(items)) {
            // "FILE" wins wherever it stands in the list: with "PART" before it, the flag already
            // set is cleared again, and the break ignores what follows.
            if (item == "FILE") {
                includeFileRepresentation = 1;
                includePartRepresentation = 0;
                break;
            }
            if (item == "PART") includePartRepresentation = 1;
        }
    }
    String text;
    if (OptionText(options, "adapters/JT/import/SubNodeHierarchy", text))
        subNodeHierarchy = text == "DISCARD_IF_ALL" ? 1 : text == "DISCARD" ? 2 : 0;
    if (OptionText(options, "adapters/JT/import/SurrogateAssembly", text)) {
        String upper = text.UpperCase();
        // Unknown texts mean 1, retain. The comparison ignores case, so "Move_PMI" gives 3.
        surrogateAssembly = upper == "REMOVE" ? 2 : upper == "MOVE_PMI" ? 3 : 1;
    }
    currentDepth = 0;
    if (OptionText(options, "adapters/JT/import/Depth", text)) {
        // Anything that is not a number means no limit. With "2", BelowMaxDepth holds at depths 0
        // and 1 and fails at 2.
        if (text.IsEmpty() || text.UpperCase() == "ALL" || !IsDigitsOrMinus(text)) maxDepth = -1;
        else maxDepth = std::atoi(text.ToUtf8().c_str());
    }
}

// A null root is no error: *result is null and out unchanged. Otherwise exceptions of the
// library's own type are turned into errors here, while others pass through to the caller.
Result& JTReaderInternal::Read(Result& out, TvxHierarchy* root, norix60::Document** result)
{
    *result = nullptr;
    if (!root) return out;

    // Errors gathered before an exception are kept, and a document that is not
    // handed out is deleted.
    Result gathered;
    try {
        ReadDocument(gathered, root, result);
        // The JT model is attached as a data set of the first part only when neither file nor part
        // representations were asked for.
        if (*result && instanceGraph->GetPart(0) && !includeFileRepresentation && !includePartRepresentation)
            AddSourceDataSet(root, instanceGraph->GetPart(0));
    } catch (const norix_api::Exception& e) {
        gathered.Merge(Result(e.GetCode(), e.GetMessage()));
        ReportError(gathered, 1, "JtReader::Read");
        *result = nullptr;
    }
    // Covers both failures, a result that is not ok and an exception, as each leaves *result null.
    if (!*result) DropDocument();
    return out.Merge(gathered);
}

// Links the view to the JT model in steps: the associated data set lies in the view and points at
// a data set, whose member is an external file, both made in the document.
void JTReaderInternal::AddSourceDataSet(TvxHierarchy* root, norix60::ProductRevisionView* view)
{
    auto* associated = new norix60::AssociatedDataSet(view);
    auto* dataSet = new norix60::DataSet(document);
    auto* file = new norix60::ExternalFile(document);
    if (!associated || !dataSet || !file) return;
    associated->SetRole("source");
    associated->SetDataSetURI(dataSet);
    dataSet->AddMemberURI(file);
    file->SetFormat("JT");
    // The location is a handle to the node in memory, not a path, so it is good only while that
    // node exists.
    file->SetLocationURI(norix_api::Handle(root, "JT"));
    // The model stays alive, with the whole tree it lies in, while the document
    // refers to it.
    HoldJtObject(root, TopOfTree(root));
}

}  // namespace morvane
