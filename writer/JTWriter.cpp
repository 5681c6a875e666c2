// The writer object: its options, the write entry with its class dispatch and the
// final model-view and folder pass, and its end.

#include "writer/JTWriter.h"

#include <type_traits>

#include "frame/DeepStructures.h"
#include "frame/MessageHandler.h"
#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// Turns one source object into a JT tree and keeps the bookkeeping around that conversion. The
// constructor copies options into plain fields and makes the tables that the conversion methods
// share. Write picks a conversion by the root's class; while it runs, nodes gather in
// createdNodes, view and node pairs in pmiPassPairs, and reports in featureResults and pmiResults.
// Write then walks the pairs for model views and folders, merges the reports, counts the levels
// and drops the writer's references. Those references must go before the walk tables are emptied,
// because createdNodes is one of these tables.
const ConfigOption* Option(const ConfigOptionSet* options, const char* key)
{
    return options ? FindOption(options, key) : nullptr;
}

}  // namespace

// An option that is absent leaves its field at the initialiser given in the class, so each block
// below changes something only when its option is found.
JTWriter::JTWriter(ConfigOptionSet* options, MessageLog* log) : JTBase(options, log), options(options)
{
    if (const ConfigOption* o = Option(options, "adapters/JT/export/Units")) exportUnits = o->GetEnum();
    // The value is a list separated by semicolons: "A;B" gives the keys A and B. An empty value is
    // passed over, so the key list stays empty.
    if (const ConfigOption* o = Option(options, "adapters/JT/export/FilterMetadataKeys"); o && !o->GetString().IsEmpty())
        filterMetadataKeys = o->GetString().Split(";");
    // Upper-casing makes the test blind to case: "include" switches the flag as "INCLUDE" does,
    // and any other text leaves it true.
    if (const ConfigOption* o = Option(options, "adapters/JT/general/FilterMetadata");
        o && o->GetString().UpperCase() == String("INCLUDE"))
        filterMetadataExclude = false;
    nodeIdByName = new Map<String, int>();
    nodeByName = new Map<String, TvxHierarchy*>();
    const ConfigOption* version = Option(options, "adapters/JT/Tervex/exporter/JTVersion");
    // Without a version option the flag is true, as it is for code 18; code 19 and above make it
    // false.
    TargetIsPreV10 = !version || version->GetEnum() < 19;
    // The PMI writer receives this while construction is still under way: modelViewsByContext is
    // still null and nodeOptions unfilled, so its constructor must not rely on them.
    pmiWriter = new JTPMIWriterNew(this, options, log);
    modelViewsByContext = new Map<Object*, Array<norix60::ProductView*>*>();
    if (const ConfigOption* o = Option(options, "adapters/JT/export/PartAuthoringMode");
        o && (o->GetEnum() == 1 || o->GetEnum() == 2))
        partAuthoringMode = o->GetEnum();
    if (const ConfigOption* o = Option(options, "adapters/JT/export/XTSharingOption"); o && o->GetEnum() == 17) {
        const ConfigOption* names = Option(options, "adapters/JT/export/GeometryShareNaming/UserDataNames");
        Array<String> items;
        if (names) names->GetStringList(items);
        // The names are a user-data name and a value title: any other count would
        // leave the lookup without its title, so sharing stays off then.
        if (items.Count() == 2) {
            // Names and stack are set together, so a stack made here implies exactly two names.
            geometryShareUserDataNames = items;
            xtEntityStack = TvxEntityFactory::createEntityStack();
        }
    }
    if (const ConfigOption* o = Option(options, "adapters/JT/export/PMIAssociativeUpdateTypes")) {
        Array<String> items;
        o->GetStringList(items);
        for (const String& item : items) {
            Array<String> parts = item.Split(":");
            // An entry must have the form class:text. With a class name that maps to toolkit name
            // T, "C:x" is stored as "T:x" under the mapped type; entries with no colon or with two
            // are skipped.
            if (parts.Count() != 2) continue;
            String toolkitName;
            int code = MapPmiClassName(parts[0], toolkitName, true);
            if (code == 0) continue;
            auto type = static_cast<TvxEntity::TypeID>(code);
            // The first entry for a type wins; later ones that map to the same type are ignored.
            if (pmiAssocUpdateTypes.Contains(type)) continue;
            pmiAssocUpdateTypes.Insert(type, toolkitName + String(":") + parts[1]);
        }
    }
    // Codes 7 to 10 are accepted; 6 or 11 would leave the default of 7.
    if (const ConfigOption* o = Option(options, "adapters/JT/export/Nodenaming/Method");
        o && o->GetEnum() >= 7 && o->GetEnum() <= 10)
        nodeNamingMethod = o->GetEnum();
    nodeOptions.pmiOption = EffectivePmiOption(options);
    // The pointer itself is kept, not the value, so the option set must outlive the writer. Null
    // stands for an option that is not set.
    nodeOptions.fileFormat = Option(options, "adapters/JT/export/FileFormat");
    // The assignment inside the condition is intended: the pointer is stored even when null, and
    // the item list is filled only when the option exists.
    if ((nodeOptions.instanceNumber = Option(options, "adapters/JT/export/InstanceNumber")))
        nodeOptions.instanceNumber->GetStringList(nodeOptions.instanceNumberItems);
    if ((nodeOptions.versionNumber = Option(options, "adapters/JT/export/VersionNumber")))
        nodeOptions.versionNumber->GetStringList(nodeOptions.versionNumberItems);
    if (const ConfigOption* o = Option(options, "adapters/JT/Tervex/exporter/TargetType"))
        nodeOptions.assemblyOnlyTarget = o->GetEnum() == 1;
    if (const ConfigOption* o = Option(options, "adapters/JT/Tervex/exporter/NumLODs")) nodeOptions.numLods = o->GetInt();
    if (const ConfigOption* o = Option(options, "adapters/JT/general/HiddenPropertyString"))
        nodeOptions.hiddenPropertyString = o->GetString();
    // This comparison is exact, so "true" does not count. The texture option is read only inside
    // this block: without entity attributes texturesMode stays 0.
    if (const ConfigOption* o = Option(options, "adapters/JT/export/EntityAttributes");
        o && o->GetString() == String("TRUE")) {
        entityAttributes = 1;
        if (const ConfigOption* t = Option(options, "adapters/JT/export/Textures")) {
            if (t->GetString() == String("EMBED")) texturesMode = 2;
            else if (t->GetString() == String("VERBATIM")) texturesMode = 1;
        }
    }
}

JTWriter::~JTWriter()
{
    // The map holds pointers to arrays it owns, so the arrays go first and the map after them.
    for (auto e : *modelViewsByContext) delete e.value;
    delete modelViewsByContext;
    // This table starts out null, and the loop needs the test that delete does not.
    if (featureDescriptionsByPRV)
        for (auto e : *featureDescriptionsByPRV) delete e.value;
    delete featureDescriptionsByPRV;
    delete pmiWriter;
    xtEntityStack = nullptr;
    for (auto e : transformByOccurrence) delete e.value;
    for (auto e : validationPropertiesByOwner) delete e.value;
    validationPropertiesByOwner.Clear();
    delete nodeIdByName;
    delete nodeByName;
    ReleaseAppearanceCaches();
    // With no node to keep, each reference still held is dropped. After a completed Write the list
    // is already empty and this does nothing.
    ReleaseCreatedNodes(nullptr);
    for (Object* view : detachedViews) delete view;
}

// Leaves pmiPassPairs and unitsByPRV alone. A view met again in the next graph can therefore be
// recorded a second time, with that graph's node.
void JTWriter::ResetGraphState()
{
    nodeByPRV.Clear();
    instanceRegistry.Clear();
    occurrenceRegistry.Clear();
}

// A null node is never selected. PART_ONLY refuses an assembly and ASM_ONLY a part; any option
// text other than these two and NONE selects every node.
bool JTWriter::PmiSelects(const TvxHierarchy* node) const
{
    const String& pmi = nodeOptions.pmiOption;
    return node && pmi != String("NONE") && (pmi != String("PART_ONLY") || node->isOfType(TvxPart::classTypeID())) &&
           (pmi != String("ASM_ONLY") || node->isOfType(TvxAssembly::classTypeID()));
}

// The first node of a view wins: later calls for the same view change nothing until
// ResetGraphState empties nodeByPRV. The map and the pair list grow together here.
void JTWriter::RecordViewNode(norix60::ProductRevisionView* view, TvxHierarchy* node)
{
    if (!view || !node || nodeByPRV.Contains(view)) return;
    nodeByPRV.Insert(view, node);
    pmiPassPairs.Append({view, node});
}

// Three cases: export units override everything; without them, a view with no property group gets
// code 5; a view that has one gets no units here, and its group conversion is left to supply them.
void JTWriter::GiveViewUnits(norix60::ProductRevisionView* view, TvxUnitHierarchy* node)
{
    if (exportUnits) {
        node->setUnits(exportUnits);
        currentUnits = exportUnits;
        if (view) unitsByPRV.Insert(view, exportUnits);
    } else if (!view || !view->HasPropertyGroup()) {
        // What follows (its geometry, its children's placements) is in metres too,
        // whatever the node before was in.
        node->setUnits(5);
        currentUnits = 5;
        if (view) unitsByPRV.Insert(view, 5);
    }
    // Runs after the units are set, and also when export units are forced. A view with just a
    // determined group takes the metre branch above and still has that group converted.
    if (view && (view->HasPropertyGroup() || view->HasDeterminedPropertyGroup())) ConvertPropertyGroup(view, node);
}

// The lambda takes its text by value, so preparing it alters a copy and not the model. Application
// and label are tested separately: a reference carrying just one of them adds just that one.
void JTWriter::HandApplicationRefs(norix60::ProductRevisionView* view, TvxHierarchy* node, bool prepared)
{
    if (!view) return;
    auto text = [prepared](String t) {
        if (prepared) PrepareExportText(t);
        return TvxString(t.Units());
    };
    for (norix60::ApplicationRef* a : view->GetApplicationRefs()) {
        if (a->GetApplication() == String("Morvane")) continue;
        if (a->HasApplication()) node->addApplicationRef(text(a->GetApplication()));
        if (a->HasLabel()) node->addApplicationLabel(text(a->GetLabel()));
    }
}

void JTWriter::ReleaseCreatedNodes(TvxHierarchy* keep)
{
    // The tree holds the nodes it contains; what nobody else holds goes now. The
    // returned root keeps the count it had when it was made: it is the caller's.
    for (TvxHierarchy* node : createdNodes) {
        // Track added one reference; this takes it back without deleting, even if the count falls
        // to zero. A plain unref could destroy the root about to be returned.
        if (node == keep) node->unrefNoDelete();
        else node->unref();
    }
    // Emptying the list keeps a later call, such as the destructor's, from dropping the same
    // references twice.
    createdNodes.Clear();
}

void JTWriter::ReportUnexpected(const char* context, Object* object) const
{
    // Without a handler nothing is reported. The temporary behind c_str() lives until the whole
    // call ends, so the pointer stays valid for Warning.
    if (MessageHandler* handler = GetMessageHandler())
        handler->Warning("MRV_UNEXPECTED_OBJECT_TYPE", context,
                         object ? object->GetClassName().ToUtf8().c_str() : "None");
}

Result JTWriter::UnexpectedClass(const char* context, Object* object) const
{
    ReportUnexpected(context, object);
    return Result(524, "Unable to locate Occurrence, ProductInstance or ProductRevisionView", 3);
}

// The root Part's record of its file name: a second write updates it rather than
// adding another one.
void JTWriter::SetFileNameUserData(norix60::ProductRevisionView* part, const String& fileName)
{
    const String title("Jt File Name");
    norix60::UserData* data = nullptr;
    for (norix60::Attribute* a : part->GetAttributes())
        if (a->Is(norix60::norixClassUserData) && a->GetName() == title) {
            data = static_cast<norix60::UserData*>(a);
            break;
        }
    if (!data) {
        data = new norix60::UserData(part);
        if (!data) return;
        data->SetName(title);
    }
    // User data found without a value of this title falls through to the block below, which adds
    // one.
    for (norix60::UserValue* v : data->GetUserValues())
        if (v->GetTitle() == title) {
            v->SetValue(fileName);
            return;
        }
    if (norix60::UserValue* v = data->AddUserValue()) {
        v->SetTitle(title);
        v->SetValue(fileName);
    }
}

Result JTWriter::Write(Object* root, TvxUnitHierarchy** jtRoot)
{
    Result r;
    *jtRoot = nullptr;
    // A null root is no error: the caller gets an empty result and a null tree.
    if (!root) return r;
    std::string className = root->GetClassName().ToUtf8();
    Info(13, className.c_str());
    documentRoot = root->GetRoot();
    if (documentRoot) {
        String author;
        documentRoot->GetAttributeValue("author", author);
        if (author.StartsWith("Velo Adapter")) authorMode = 3;
    }
    // Must come before any conversion: MayCarryLayers looks at whether validationPropertiesByOwner
    // is empty while nodes are being made.
    CollectValidationProperties();

    if (root->Is(norix60::norixClassDocument)) {
        r.Merge(ConvertDocument(static_cast<norix60::Document*>(root), jtRoot));
        // A written document must hold something to look at.
        bool empty = false;
        TvxUnitHierarchy* node = *jtRoot;
        if (!node) {
            empty = true;
        } else if (node->isOfType(TvxAssembly::classTypeID())) {
            // Only the direct children are counted; an assembly holding one empty part is not
            // reported as empty.
            empty = static_cast<TvxAssembly*>(node)->numChildren() == 0;
        } else if (node->isOfType(TvxPart::classTypeID())) {
            auto* part = static_cast<TvxPart*>(node);
            int bodies = 0;
            part->getXTBodyCount(bodies);
            // Once a part has a brep, that alone decides; bodies, wireframe, primitive sets and
            // shape LODs are weighed only when there is none.
            if (TvxBrep* brep = part->getBrep())
                empty = brep->numEntities(39) == 0 && brep->numEntities(7) == 0;
            else
                empty = bodies == 0 && !part->getWireframe() && part->numPrimitiveSets() == 0 &&
                        part->numShapeLODs() == 0;
        }
        if (empty) r.AddError(1, 2, "Model does not contain any geometry");
    } else if (root->Is(norix60::norixClassProductDef)) {
        r.Merge(ConvertProductDef(static_cast<norix60::ProductDef*>(root), jtRoot));
    } else if (root->Is(norix60::norixClassInstanceGraph)) {
        r.Merge(ConvertInstanceGraph(static_cast<norix60::InstanceGraph*>(root), jtRoot));
    } else if (root->Is(norix60::norixClassProductView)) {
        r.Merge(ConvertProductView(static_cast<norix60::ProductView*>(root), jtRoot));
    } else if (root->Is(norix60::norixClassPart)) {
        r.Merge(ConvertPartOrAssembly(root, jtRoot));
        if (TvxUnitHierarchy* node = *jtRoot) {
            // The node must be named before its file name is read back. That name is then stored
            // on the source part, so writing a root part changes the input model.
            NameStructureNode(node, root);
            TvxString name;
            node->getFileName(name);
            String fileName;
            ToNorixString(name, fileName, false);
            SetFileNameUserData(static_cast<norix60::ProductRevisionView*>(root), fileName);
        }
    } else if (IsInstanceOrProductInstance(root) || root->Is(norix60::norixClassOccurrence)) {
        r.Merge(ConvertPartOrAssembly(root, jtRoot));
    } else if (root->Is(norix60::norixClassRepresentation) &&
               static_cast<norix60::Representation*>(root)->GetFormat() == norix60::eRepresentationFormatTypeJT) {
        Array<void*> bodies, entities;
        ResolveRepresentationFiles(static_cast<norix60::Representation*>(root), bodies, entities);
        // The loaded node becomes the root only when it is the single entity and a unit hierarchy;
        // with two entities *jtRoot stays null.
        if (entities.Count() == 1 && entities[0] &&
            static_cast<TvxEntity*>(entities[0])->isOfSubType(TvxUnitHierarchy::classTypeID()))
            *jtRoot = static_cast<TvxUnitHierarchy*>(static_cast<TvxEntity*>(entities[0]));
    }

    // The downcast holds because the constructor creates the object as a JTPMIWriterNew.
    if (auto* pmi = static_cast<JTPMIWriterNew*>(pmiWriter)) {
        for (const auto& [view, node] : pmiPassPairs) {
            // Nodes of other kinds become null here, and PmiSelects turns null away, so unit can
            // be dereferenced below.
            auto* unit = node->isOfSubType(TvxUnitHierarchy::classTypeID()) ? static_cast<TvxUnitHierarchy*>(node)
                                                                             : nullptr;
            // Model views and folders are PMI: the nodes whose PMI is written get them.
            if (!PmiSelects(unit)) continue;
            // The model views of a node are written in its units, not those of the node
            // the tree ended with.
            if (TvxUnits units = 0; unit->getUnits(units) && units != 0) currentUnits = units;
            pmi->SetCurrentPart(view, unit, nullptr);
            // What they report reaches the caller with the annotations' (below).
            pmiResults.Merge(pmi->WriteModelViews());
            pmiResults.Merge(pmi->WriteFolders());
        }
    }
    // Merged before the level count: a feature error that makes r.Ok() false skips the count, yet
    // *jtRoot stays set. From here on only a failed count clears it.
    r.Merge(featureResults);
    featureResults = Result();
    // What is written must be read: a tree deeper than the reader takes is not handed out.
    if (r.Ok() && *jtRoot) {
        Result levels = CheckStructureLevels(*jtRoot);
        if (levels.Ok()) levelsCheckedRoot = *jtRoot;
        if (!levels.Ok()) {
            r.Merge(levels);
            // Passing null releases a tracked root as well, since the caller will not receive it.
            // The later call then finds an empty list.
            ReleaseCreatedNodes(nullptr);
            *jtRoot = nullptr;
        }
    }
    // The annotations' failures are reported; they do not cost the tree.
    r.Merge(pmiResults);
    pmiResults = Result();
    // Tested after the annotation reports are merged, so an error among them withholds this
    // message although the tree is still returned.
    if (r.Ok()) Info(14, className.c_str());
    // Must precede ReleaseWalkTables, which replaces createdNodes by an empty array and would lose
    // the references still to be dropped.
    ReleaseCreatedNodes(*jtRoot);
    ReleaseWalkTables();
    return r;
}

// Each table is overwritten with a new empty one, because clearing a container may keep its
// memory.
void JTWriter::ReleaseWalkTables()
{
    // Tables of every instance and occurrence the walk met: nothing asks them once the
    // tree is made, and they would stay while the tree is saved.
    auto release = [](auto& table) { table = std::decay_t<decltype(table)>(); };
    release(instanceRecords);
    release(occurrenceByOccurrence);
    release(instanceRegistry.nodeByUsage);
    release(instanceRegistry.byKey);
    release(occurrenceRegistry.nodeByUsage);
    release(occurrenceRegistry.byKey);
    release(occurrenceKeys);
    release(nameRecords);
    // These entries point at records owned by nameRecords, so the two tables must be emptied
    // together.
    release(nameOfReusedNode);
    release(createdNodes);
}

}  // namespace morvane
