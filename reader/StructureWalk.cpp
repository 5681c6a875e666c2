// The structure walk: every converted JT node becomes an instance in the instance
// graph, and every assembly or part it refers to a product revision view, made once
// per node and shared by all instances of it.

#include <algorithm>

#include "frame/OptionTable.h"
#include "frame/TextConversions.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::String;
using norix60::ProductRevisionView;

namespace {

constexpr int kMeasurementLocatorType = 262;

// When replaced is given, it receives what ToNorixString reports. ConvertPart asks for the
// replacement of control characters and turns that flag into a warning; ConvertAssembly does not
// ask for it.
String NodeName(TvxHierarchy* node, bool replaceControls, bool* replaced = nullptr)
{
    TvxString name;
    node->getName(name);
    String text;
    bool changed = ToNorixString(name, text, replaceControls);
    if (replaced) *replaced = changed;
    return text;
}

int NodeUnits(TvxHierarchy* node)
{
    // Zero stands for "no units stated": it stays when the node is no TvxUnitHierarchy, and
    // TakeNodeUnits then looks elsewhere.
    int units = 0;
    if (auto* hierarchy = TvxCast<TvxUnitHierarchy>(node)) hierarchy->getUnits(units);
    return units;
}

// The "JtFileName" value: the file name without a trailing ".jt" (any letter case).
String WithoutJtExtension(const String& name)
{
    // Only one extension goes: "Wheel.JT" gives "Wheel", "a.jt.jt" gives "a.jt". The length test
    // keeps the subtraction from going below zero for short names.
    if (name.Length() >= 3 && name.SubString(name.Length() - 3).LowerCase() == ".jt")
        return name.SubString(0, name.Length() - 3);
    return name;
}

// Errors of a step that must not change the walk's course still reach the caller.
void MergeAsWarnings(Result& out, const Result& step)
{
    // Severity is capped at 1: a 2 becomes 1, while 0 stays 0.
    for (const norix_api::Error& e : step) out.AddError(e.code, e.severity < 1 ? e.severity : 1, e.message);
}

// Restores the walk's unit and file context when an assembly is left, on every way out.
struct AssemblyScope {
    JTReader& reader;
    int units;
    int parentUnits;
    // Set only once a folder was appended, so the destructor removes this assembly's entry and not
    // one of an enclosing assembly.
    bool pushed = false;
    ~AssemblyScope()
    {
        reader.currentUnits = units;
        reader.parentUnits = parentUnits;
        if (pushed) reader.fileContext.RemoveAt(reader.fileContext.Count() - 1);
    }
};

}  // namespace

// ---- shared walk operations ----

Result& JTReader::AddInstance(Result& out, TvxHierarchy* node, norix60::Instance** result)
{
    *result = nullptr;
    if (!node) return out;
    int number = -1;
    node->getInstanceNumber(number);

    // The view comes first because the instance must refer to it. For a TvxInstance it belongs to
    // the instanced node, for other nodes to the node itself.
    ProductRevisionView* view = nullptr;
    bool instanceNode = false;
    if (auto* instance = TvxCast<TvxInstance>(node)) {
        instanceNode = true;
        TvxHierarchy* target = instance->getInstancedNode();
        // A part placed four times is converted at the first instance; the other three find its
        // view here.
        if (ProductRevisionView** known = productRevisionViewByNode.Find(target)) {
            view = *known;
        } else {
            ConvertNodeContent(out, target, &view);
            // Having no view is an error for an instance node, even if the conversion itself
            // reported none. In the other branch it just ends the call with a null result, which
            // is why callers test the instance as well as out.
            if (!out.Ok() || !view) return Report(out, 5, __FILE__, __LINE__);
        }
    } else {
        ConvertNodeContent(out, node, &view);
        if (!out.Ok() || !view) return out;
    }

    norix60::Instance* instance = nullptr;
    bool known = false;
    // Only nodes with an instance number other than -1 are entered in this map further down, so a
    // node without a number gets a new instance at each call.
    if (norix60::Instance** found = instanceByNode.Find(node)) {
        instance = *found;
        known = true;
    } else {
        instance = new norix60::Instance(nullptr);
        if (!instance) return Report(out, 4, __FILE__, __LINE__);
    }
    Result step = instance->SetPartURI(view);
    // A reused instance is in the graph already.
    if (step.Ok() && !known) step = instanceGraph->AddInstance(instance);
    if (!step.Ok()) {
        // Without an owner nobody else would release the instance. One that the graph already
        // holds, such as a reused one, must stay.
        if (!instance->GetOwner()) delete instance;
        return out.Merge(step);
    }
    if (!known && number != -1) instanceByNode.Insert(node, instance);
    *result = instance;
    if (norix60::ApplicationRef* ref = AddApplicationRef(node)) instance->AddApplicationRef(ref);

    // If no elements are found, the instance gets no transform and the node is not marked as
    // applied.
    if (double elements[16]; AccumulatedElements(node, elements)) {
        norix60::Transform* converted = nullptr;
        ConvertNodeTransform(out, node, elements, &converted);
        if (!out.Ok()) return out;
        if (converted) {
            step = instance->SetTransform(converted);
            if (!step.Ok()) {
                // As with the instance above, the transform is deleted only while nothing has
                // taken ownership of it.
                if (!converted->GetOwner()) delete converted;
                return out.Merge(step);
            }
        }
        // The node's transforms count as used from now on; the caller's model keeps them.
        nodeRecords.At(node).transformApplied = true;
    }

    if (instanceNode) ConvertMaterials(out, node, instance);
    AddPropertyUserData(out, node, instance, 1);
    return out;
}

// Builds up to two user data blocks, one for ordinary properties and one for hidden ones, and
// hangs them on owner. ConvertPLMIdentifiers gets the address of the hidden block, so it can work
// on the one ConvertProperties made or supply one. AddInstance passes mode 1 for instances,
// NewView mode 0 for views.
bool JTReader::AddPropertyUserData(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner, int instanceMode)
{
    norix60::UserData* properties = nullptr;
    norix60::UserData* hidden = nullptr;
    ConvertProperties(out, node, owner, &properties, &hidden);
    ConvertPLMIdentifiers(out, node, &hidden, instanceMode);
    // out may carry an error from earlier steps; then neither block is attached.
    bool ok = out.Ok();
    // The loop goes on after a failure, so that a block which was not attached is still deleted
    // below.
    for (norix60::UserData* data : {properties, hidden}) {
        if (!data) continue;
        if (ok) {
            Result added = owner->AddAttribute(data);
            out.Merge(added);
            ok = added.Ok();
        }
        if (!data->GetOwner()) delete data;
    }
    return ok;
}

// Converts one node into a view: a TvxAssembly goes to ConvertAssembly, anything else to
// ConvertPart. What hangs on the node itself, namely display preferences, validation properties,
// features and PMI, follows once the view exists.
Result& JTReader::ConvertNodeContent(Result& out, TvxHierarchy* node, ProductRevisionView** view)
{
    *view = nullptr;
    if (!node) return out;
    if (auto* assembly = TvxCast<TvxAssembly>(node)) ConvertAssembly(out, assembly, view);
    else ConvertPart(out, node, view);
    // Without a view there is nothing to attach the rest to.
    if (!*view) return out;

    ConvertDisplayPreferences(out, node, view);
    CreateValidationPropertyGroup(node, *view, 1);

    const ConfigOption* features = FindOption(options, String("adapters/JT/general/Features"));
    // Features are converted unless the option is set to "false" in any letter case; a missing
    // option means yes.
    if (!features || features->GetString().LowerCase() != "false") {
        // A feature that fails does not end the loop, and one that cannot be read is a
        // warning: it must not cost the node (and with it the document) its conversion.
        for (int i = 0; i < node->numFeatures(); ++i) {
            TvxFeature* feature = nullptr;
            if (!node->getFeature(i, feature) || !feature) continue;
            if (feature->isOfType(kMeasurementLocatorType)) {
                // Severity 1 is a warning, so the node keeps its conversion and only this feature
                // is skipped.
                out.AddError(6, 1, "TvxFeature of type MeasurementLocator is not supported.");
                continue;
            }
            auto* descriptions = new norix60::FeatureDescriptions(document);
            if (!descriptions) {
                Report(out, 4, __FILE__, __LINE__);
                continue;
            }
            descriptions->SetOwnerURI(*view);
            ConvertFeature(out, node, *view, descriptions, feature);
        }
    }

    ConvertNodePMI(out, node, *view);
    return out;
}

// Makes the view, sets the file and unit context, converts the children into the view and at last
// folds in the surrogates found among them. The order matters, as children read the context this
// method leaves in the reader's members.
Result& JTReader::ConvertAssembly(Result& out, TvxAssembly* node, ProductRevisionView** result)
{
    *result = nullptr;
    if (!node) return out;
    String name = NodeName(node, false);
    currentNodeName = name;

    if (!NewView(out, node, name, norix60::ePartTypeAssembly, result)) return out;
    ProductRevisionView* view = *result;

    // Must stand before the first change to units or file context, since it captures the values to
    // go back to.
    AssemblyScope scope{*this, currentUnits, parentUnits};
    String fileName;
    AddJtFileUserData(out, node, view, &fileName);
    // AddJtFileUserData has just put the node's full file name into currentFileName. Children with
    // files of their own overwrite it, so it is kept here for the end.
    String fullFileName = currentFileName;
    // Either kind of slash counts, whichever comes last: "sub/gear" appends "sub/" to the context,
    // and plain "gear" appends nothing.
    long separator = std::max(fileName.FindLast("/"), fileName.FindLast("\\"));
    if (separator >= 0) {
        fileContext.Append(fileName.SubString(0, size_t(separator) + 1));
        scope.pushed = true;
    }

    int units = TakeNodeUnits(node);
    if (!UseUnitTransform(out, units)) return out;

    // Children must see this assembly's units as their parent's, so this comes after TakeNodeUnits
    // and before ConvertChildren.
    parentUnits = currentUnits;
    ConvertChildren(out, node, view);

    // ConvertChildren fills this map for the node, so the lookup has to come after it.
    if (const norix_api::Array<TvxAssembly*>* surrogates = surrogateByAssembly.Find(node)) {
        // Failures while a surrogate is folded in do not end the assembly, but they
        // are not hidden either.
        for (TvxAssembly* surrogate : *surrogates) MergeAsWarnings(out, FoldSurrogate(surrogate, view));
    }

    // Later nodes without a file of their own lie in this assembly's file.
    if (!fileName.IsEmpty()) currentFileName = fullFileName;
    scope.units = units;
    return out;
}

// Callers set *result to null first; it is filled only when type and name were accepted. A false
// return can still come with a view in *result, when only the property data failed.
bool JTReader::NewView(Result& out, TvxHierarchy* node, const String& name, norix60::ePartTypeValue type,
                       ProductRevisionView** result)
{
    auto* view = new ProductRevisionView(instanceGraph);
    if (!view) {
        Report(out, 4, __FILE__, __LINE__);
        return false;
    }
    Result step = view->SetType(type);
    if (step.Ok()) step = view->SetName(name);
    out.Merge(step);
    if (!step.Ok()) return false;
    *result = view;
    // Registered before the caller converts any children, so that an instance met further down
    // finds this view in the map and does not convert the node again.
    RememberProductRevisionView(node, view);
    if (norix60::ApplicationRef* ref = AddApplicationRef(node)) view->AddApplicationRef(ref);
    CreateValidationPropertyGroup(node, view, 0);
    return AddPropertyUserData(out, node, view, 0);
}

// Puts a surrogate's content straight into the view of the assembly that holds it, without a view
// or instance for the surrogate itself. Errors gather in a Result of their own, which the caller
// merges as warnings.
Result JTReader::FoldSurrogate(TvxAssembly* surrogate, ProductRevisionView* view)
{
    Result local;
    int savedUnits = currentUnits;
    int savedParentUnits = parentUnits;
    int savedMode = surrogateAssembly;

    TakeNodeUnits(surrogate);
    parentUnits = currentUnits;
    // Only in mode 2 did ConvertChildren hold the surrogate back from becoming an instance, so
    // only then are its children still to be converted. The mode must still be 2 during this call,
    // because ConvertChildren tests it to order the references.
    if (surrogateAssembly == 2) ConvertChildren(local, surrogate, view);
    // WantPMI turns down a surrogate's PMI in mode 3. Setting 0 lifts that rule while the PMI goes
    // into the parent's view.
    surrogateAssembly = 0;
    ConvertNodePMI(local, surrogate, view);
    ConvertDefaultSortOrder(local, surrogate, view);

    // Mode and units are shared by the whole walk, so they go back before the next node is
    // converted.
    surrogateAssembly = savedMode;
    currentUnits = savedUnits;
    parentUnits = savedParentUnits;
    return local;
}

bool JTReader::IsSubNode(TvxHierarchy* node) const
{
    if (!node) return false;
    if (TvxEnvironment::testOption(33, 1)) {
        if (auto* hierarchy = TvxCast<TvxUnitHierarchy>(node)) {
            int flag = 0;
            // With the option on, a TvxUnitHierarchy is judged by its flag alone; the property
            // below is not consulted, even if the flag cannot be read.
            return hierarchy->getSubNode(flag) && flag == 1;
        }
    }
    bool answer = false;
    TvxProperty* property = nullptr;
    if (node->getProperty(subNodeKey, property) && property) {
        int subType = -1;
        property->getSubType(subType);
        // The property counts as text "1" or as integer 1. Other values and other subtypes mean
        // no.
        if (subType == TvxProperty::kText) {
            TvxString value;
            answer = property->getTextValue(value) && value == "1";
        } else if (subType == TvxProperty::kInteger) {
            int value = 0;
            answer = property->getIntValue(value) && value == 1;
        }
    }
    // An instance that does not say yes itself takes the answer of the node it refers to. A null
    // target gives false.
    if (!answer)
        if (auto* instance = TvxCast<TvxInstance>(node)) return IsSubNode(instance->getInstancedNode());
    return answer;
}

bool JTReader::IsSurrogateAssembly(TvxHierarchy* node) const
{
    TvxProperty* property = nullptr;
    // The presence of the property is enough; its value is not read.
    return TvxCast<TvxAssembly>(node) && IsSubNode(node) && node->getProperty("JT_SURROGATE_ASM", property) && property;
}

Result& JTReader::AddJtFileInfo(Result& out, TvxHierarchy* node, ProductRevisionView* owner, int withContext,
                                int addRepresentation, String* fileName)
{
    if (fileName) *fileName = String();
    String name = NodeFileName(node);
    if (name.IsEmpty() || !owner) return out;
    // Changed only when the node names a file, so a node without one keeps the file of its
    // surroundings as the current one.
    currentFileName = name;

    String value = WithoutJtExtension(name);
    if (norix60::UserData* data = AddJtFileNameData(owner, name)) {
        // Joins the folders of the enclosing assemblies: "sub/" and "parts/" give "sub/parts/".
        // The node's own folder is not among them yet, because ConvertAssembly appends it after
        // this call.
        if (withContext && !fileContext.IsEmpty()) {
            String context;
            for (const String& folder : fileContext) context += folder;
            if (norix60::UserValue* v = data->AddUserValue()) {
                v->SetTitle("JtFileContext");
                v->SetValue(context);
            }
        }
    }
    if (fileName) *fileName = value;

    // An assembly without a parent gets no JT representation; a part gets one in either case. The
    // URI keeps the extension that the user data drops.
    if (addRepresentation && (TvxCast<TvxPart>(node) || node->getParent())) {
        if (norix60::Representation* representation = owner->AddRepresentation()) {
            representation->SetFormat(norix60::eRepresentationFormatTypeJT);
            representation->SetExternalRefURI(name);
        }
    }
    return out;
}

norix60::UserData* JTReader::AddJtFileNameData(norix60::AttribOwner* owner, const String& fileName)
{
    auto* data = new norix60::UserData(owner);
    if (!data) return nullptr;
    data->SetName("JtFileName");
    if (norix60::UserValue* v = data->AddUserValue()) {
        v->SetTitle("JtFileName");
        v->SetValue(WithoutJtExtension(fileName));
    }
    return data;
}

// Changes currentUnits as well as returning it. The node's own units win, then an entry in
// ownUnitsByNode, which may be null as a whole; failing both, the units already in force stay.
int JTReader::TakeNodeUnits(TvxHierarchy* node)
{
    int units = NodeUnits(node);
    if (units != 0) return currentUnits = units;
    if (const int* own = ownUnitsByNode ? ownUnitsByNode->Find(node) : nullptr) return currentUnits = *own;
    return currentUnits;
}

// Makes the transform for a unit number once and shares it through the graph. Units of 0 mean no
// transform. On failure currentUnitTransform keeps its former value.
bool JTReader::UseUnitTransform(Result& out, int units)
{
    norix60::Transform* unitTransform = nullptr;
    if (units != 0) {
        if (norix60::Transform** known = unitTransformByUnits.Find(units)) {
            unitTransform = *known;
        } else {
            CreateUnitTransform(out, units, &unitTransform);
            if (!out.Ok()) return false;
            if (unitTransform) {
                Result step = instanceGraph->AddTransform(unitTransform);
                if (!step.Ok()) {
                    // The graph did not take the transform, so it has to be deleted here.
                    delete unitTransform;
                    out.Merge(step);
                    return false;
                }
                // Remembered only after the graph accepted it, so the map holds no deleted
                // transform.
                unitTransformByUnits.Insert(units, unitTransform);
            }
        }
    }
    currentUnitTransform = unitTransform;
    return true;
}

void JTReader::RememberProductRevisionView(TvxHierarchy* node, ProductRevisionView* view)
{
    productRevisionViewByNode.Insert(node, view);
}

String JTReader::NodeFileName(TvxHierarchy* node) const
{
    TvxString name;
    // fileNameCleared is filled by MapDescendants: those nodes are treated as having no file,
    // although the toolkit still knows the name.
    if (!node || fileNameCleared.Contains(node) || !node->getFileName(name)) return String();
    String text;
    ToNorixString(name, text, false);
    return text;
}

// ---- the operations of the internal reader ----

Result& JTReaderInternal::ConvertStructure(Result& out, TvxHierarchy* root, norix60::InstanceGraph** graph)
{
    if (!graph || !*graph) return out;
    // Must be set before UseUnitTransform, which adds its transform to this graph.
    instanceGraph = *graph;

    if (!UseUnitTransform(out, currentUnits)) return out;

    norix60::Instance* instance = nullptr;
    AddInstance(out, root, &instance);
    // The root reference is added only after the whole tree below it was converted without error.
    if (out.Ok() && instance) out.Merge(instanceGraph->AddRootRef(instance));
    return out;
}

Result& JTReaderInternal::ConvertPart(Result& out, TvxHierarchy* node, ProductRevisionView** result)
{
    *result = nullptr;
    if (!node) return out;
    bool replaced = false;
    String name = NodeName(node, true, &replaced);
    if (replaced)
        out.AddError(523, 1,
                     String("Input JT Part name contained control characters which where replaced with a space, "
                            "resulting name :") +
                         name);
    currentNodeName = name;

    if (!NewView(out, node, name, norix60::ePartTypeSolid, result)) return out;
    ProductRevisionView* view = *result;

    String fileName;
    // Errors from the file name data stay in this local Result and do not stop the part.
    Result ignored;
    AddJtFileUserData(ignored, node, view, &fileName);
    // AddJtFileInfo adds the JT representation itself when it finds a name. This branch serves
    // parts for which it returned none, except those whose name was cleared.
    if (includeFileRepresentation && fileName.IsEmpty() && !fileNameCleared.Contains(node)) {
        JtString coreName;
        if (node->getFileName(coreName) && coreName.length() != 1) {
            if (norix60::Representation* representation = view->AddRepresentation()) {
                representation->SetFormat(norix60::eRepresentationFormatTypeJT);
                representation->SetExternalRefURI(String(coreName.units()));
            }
        }
    }

    if (!UseUnitTransform(out, TakeNodeUnits(node))) return out;
    // Reached only with a usable unit transform; a part that failed before this does not enter
    // partViews.
    partViews.Append(view);

    // In this setting the part gets only a reference to its JT data, and AddRepresentations is not
    // called.
    if (!includeFileRepresentation && includePartRepresentation) {
        norix60::Representation* representation = nullptr;
        return AddJtReferenceRepresentation(out, node, view, &representation);
    }
    norix_api::Array<norix60::Representation*> representations;
    AddRepresentations(out, node, view, representations);
    return out;
}

bool JTReaderInternal::AddRepresentations(Result& out, TvxHierarchy* node, ProductRevisionView* view,
                                          norix_api::Array<norix60::Representation*>& representations)
{
    // Kept apart from out so that a part whose geometry fails does not end the walk: the failure
    // goes to partFailures, and whatever representations came back are still attached.
    Result converted;
    ConvertRepresentations(converted, node, &representations);
    (converted.Ok() ? out : partFailures).Merge(converted);
    bool added = out.Ok();
    for (norix60::Representation* representation : representations) {
        if (added) {
            Result step = view->AddRepresentation(representation);
            out.Merge(step);
            added = step.Ok();
        }
        // What the view did not take has no other owner.
        if (!representation->GetOwner()) delete representation;
    }
    // After a false return the caller's array can hold deleted representations, so it must not be
    // used; ConvertChildren returns at once.
    return added;
}

// Decides for each child whether it becomes an instance, is noted as a surrogate to fold in later,
// or gives its geometry directly to this assembly's view. AddInstance leads back here for nested
// assemblies.
Result& JTReaderInternal::ConvertChildren(Result& out, TvxAssembly* node, ProductRevisionView* view)
{
    if (!node || !view) return out;
    bool surrogate = IsSurrogateAssembly(node);

    // While a surrogate is folded in, its children come before its parent's own, which
    // come back on every way out.
    struct SavedRefs {
        ProductRevisionView* view;
        norix_api::Array<norix_api::Handle> refs;
        ~SavedRefs()
        {
            // With A and B present and X coming from the surrogate, the view ends up with X, A, B.
            for (const norix_api::Handle& h : refs) view->AddInstanceRef(h);
        }
    } saved{view, {}};
    if (surrogateAssembly == 2 && view->NumberOfInstanceRefs() > 0 && node->numChildren() > 0 && surrogate) {
        view->ResolveInstanceRefs(saved.refs);
        view->RemoveInstanceRefs();
    }

    bool allSubNodes = true;
    // Stops at the first child that is no sub node. An assembly without children counts as having
    // only sub nodes.
    for (int i = 0; i < node->numChildren() && allSubNodes; ++i) allSubNodes = IsSubNode(node->getChild(i));
    // Mode 2 discards the sub nodes in any case, mode 1 only if all children are sub nodes. With
    // mixed children in mode 2 the others still become instances.
    bool discard = subNodeHierarchy == 2 || (subNodeHierarchy == 1 && allSubNodes);

    // One reference stands for the whole subtree, so no child is converted and all descendants are
    // mapped to that one representation.
    if (discard && allSubNodes && includePartRepresentation) {
        norix60::Representation* representation = nullptr;
        AddJtReferenceRepresentation(out, node, view, &representation);
        MapDescendants(node, true, representation);
    } else {
        for (int i = 0; i < node->numChildren(); ++i) {
            TvxHierarchy* child = node->getChild(i);
            if (!child) continue;
            bool subNode = IsSubNode(child);
            bool part = TvxCast<TvxPart>(child) != nullptr;
            // Surrogates are noted under their parent for ConvertAssembly to fold in; in mode 1
            // they are not noted at all. Mode 2 then skips the instance, while the other modes go
            // on to the checks below.
            if (subNode && !part && surrogateAssembly != 1) {
                auto* assembly = TvxCast<TvxAssembly>(child);
                if (assembly && IsSurrogateAssembly(assembly)) {
                    if (auto* known = surrogateByAssembly.Find(node)) known->Append(assembly);
                    else surrogateByAssembly.Insert(node, norix_api::Array<TvxAssembly*>{assembly});
                    if (surrogateAssembly == 2) continue;
                }
            }
            if (subNode && part && discard) {
                norix_api::Array<norix60::Representation*> representations;
                if (!AddRepresentations(out, child, view, representations)) return out;
                if (representations.IsEmpty()) {
                    // The child is entered even without geometry, so a lookup finds null and not a
                    // missing entry.
                    representationByNode.Insert(child, nullptr);
                } else {
                    representationByNode.Insert(child, representations[0]);
                    AddNodeAttributes(out, child, representations[0]);
                    ConvertMassProperties(out, child, representations[0]);
                }
                continue;
            }
            TvxProperty* hidden = nullptr;
            // Having the property is enough to skip the child, whatever its value.
            if (!hiddenNodes && child->getProperty(hiddenNodeKey, hidden) && hidden) continue;
            if (!BelowMaxDepth()) continue;

            ++currentDepth;
            norix60::Instance* instance = nullptr;
            AddInstance(out, child, &instance);
            // Lowered before the error check, so the early return leaves the depth balanced.
            --currentDepth;
            if (!out.Ok()) return out;
            if (instance) {
                Result step = view->AddInstanceRef(instance);
                if (!step.Ok()) return out.Merge(step);
            }
        }
    }

    // An assembly that ends up without instances is treated as a solid, but not at the depth
    // limit, where children may merely have been cut off. References held in saved return only
    // after this test; they are taken only for surrogates, which the first condition excludes.
    if (!surrogate && BelowMaxDepth() && view->NumberOfInstanceRefs() == 0) view->SetType(norix60::ePartTypeSolid);
    return out;
}

// Maps every node below to the given representation, which may be null. A child that is no
// TvxAssembly is mapped but not entered, so the target of an instance is not followed.
void JTReaderInternal::MapDescendants(TvxHierarchy* node, bool clearFileNames, norix60::Representation* representation)
{
    auto* assembly = TvxCast<TvxAssembly>(node);
    for (int i = 0; assembly && i < assembly->numChildren(); ++i) {
        TvxHierarchy* child = assembly->getChild(i);
        if (!child) continue;
        // The reader forgets the file names; the caller's model keeps them.
        if (clearFileNames && !fileNameCleared.Contains(child)) fileNameCleared.Insert(child, 1);
        representationByNode.Insert(child, representation);
        MapDescendants(child, clearFileNames, representation);
    }
}

int JTReaderInternal::WantPMI(TvxHierarchy* node, ProductRevisionView* view)
{
    String choice = EffectivePmiOption(options);
    if (TvxCast<TvxAssembly>(node)) {
        bool solidView = view && view->GetType() == norix60::ePartTypeSolid;
        // With "ASM_ONLY", an assembly whose view became a solid gives no PMI if part
        // representations are written; "PART_AND_ASM" has no such exception.
        bool want = choice == "PART_AND_ASM" || (choice == "ASM_ONLY" && !(includePartRepresentation && solidView));
        // In mode 3 the surrogate itself gives no PMI; FoldSurrogate switches the mode to 0 to
        // bring it into the parent's view.
        if (surrogateAssembly == 3 && IsSurrogateAssembly(node)) want = false;
        return want ? 1 : 0;
    }
    return choice == "PART_ONLY" || choice == "PART_AND_ASM" ? 1 : 0;
}

Result& JTReaderInternal::AddJtFileUserData(Result& out, TvxHierarchy* node, ProductRevisionView* owner,
                                            String* fileName)
{
    return AddJtFileInfo(out, node, owner, 1, includeFileRepresentation, fileName);
}

}  // namespace morvane
