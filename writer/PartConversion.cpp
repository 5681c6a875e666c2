// One part, instance or occurrence into one JT node: a new assembly or part, or an
// instance of an equivalent node built before; its per-occurrence overrides, PMI
// type properties, features and PMI; and the assembly of a level's child nodes.

#include <memory>

#include "frame/MessageHandler.h"
#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// The adjacent literals join into one string, so the tabs between entries are part of the value
// written on a node, not layout. Entries pair a code with its label, parted by commas.
const char* const kPmiTypeTable =
    "4.Spot Weld, 8.Line Weld, 10.Groove Weld,11.Fillet Weld,12.Plug/Slot Weld,\t\t\t\t\t 14.Edge Weld,\t\t\t\t\t "
    "18.Arc Spot Weld,20.Resistance Spot Weld,21.Resistance Seam Weld,\t\t\t\t\t 22.Bead Weld,24.Tape Weld,"
    "28.Dollop Weld,40.Clinch Weld,42.Measurement Point,\t\t\t\t\t 44.Datum Locator,48.Certification Point,"
    "81.Feature Control Frame,\t\t\t\t\t 82.Dimension,84.Datum Feature Symbol,88.Datum Target,100.Note,\t\t\t\t\t "
    "101.Face Attribute,104.Coordinate System,114.User Defined Symbol,\t\t\t\t\t 118.Measurement Locator,"
    "120.Datum Point,121.Surface Vector,\t\t\t\t\t 122.Hole/Slot/Stud Vector,124.Trim Vector,128.Hem Vector";

// The associative-update types written whenever the node's copy holds them.
bool AlwaysWrittenUpdateType(int code) { return code >= 148 && code <= 159 && ((0x813 >> (code - 148)) & 1); }

// The property is held before the null checks, so one that finds no node is released on return and
// callers need no cleanup. Either argument may be null.
void AddProperty(TvxHierarchy* node, TvxProperty* property)
{
    TvxEntityPtr<TvxProperty> hold(property);
    if (node && property) node->addProperty(property);
}

// Attaches the properties made for a node; those that find no node go.
void AttachProperties(TvxHierarchy* node, norix_api::Array<TvxProperty*>& properties)
{
    for (TvxProperty* p : properties) AddProperty(node, p);
    // The pointers were held and let go in the loop, so none may stay behind in the caller's
    // array.
    properties.Clear();
}

// Both arguments may be null; ConvertNode relies on that when it passes a representation transform
// that was not made.
void AttachAttribute(TvxHierarchy* node, TvxAttrib* attribute)
{
    TvxEntityPtr<TvxAttrib> hold(attribute);
    if (node && attribute) node->addAttrib(attribute);
}

// This sets the node's material through setMaterial, where AttachAttribute adds one attribute
// among others. ApplyAppearance uses it for a lone material and AttachAttribute for colours.
void SetMaterial(TvxHierarchy* node, TvxMaterial* material)
{
    TvxEntityPtr<TvxMaterial> hold(material);
    if (node && material) node->setMaterial(material);
}

}  // namespace

// Resolves the object to its view, instance and occurrence, then either builds a new node or makes
// an instance of an equivalent one. Afterwards it records the instance and adds the transforms.
// When building or instancing fails, *node stays null; an error in the later transform steps
// returns with *node already set.
Result JTWriter::ConvertNode(Object* object, TvxHierarchy** node, Object* listedBy)
{
    *node = nullptr;
    norix60::ProductRevisionView* view = nullptr;
    norix60::StructureUsage* instance = nullptr;
    norix60::Occurrence* occurrence = nullptr;
    Result r = GetPartInstanceOccurrence(object, view, instance, occurrence);
    if (!r.Ok()) return r;

    // An instance keeps the first assembly that listed it, recorded before the walk goes
    // below it. The record stays where it is while no other record is made.
    InstanceRecord* record = nullptr;
    size_t recordsMade = 0;
    // The test on object matters: an occurrence also resolves to an instance, but it must not set
    // that instance's parent.
    if (listedBy && instance && instance == object) {
        record = &instanceRecords.At(instance);
        // The first assembly wins, so a later listing of the same instance leaves the parent as it
        // was.
        if (!record->parent) record->parent = listedBy;
        recordsMade = instanceRecords.Count();
    }

    TvxHierarchy* equivalent = nullptr;
    bool reuse = FindConvertedEquivalent(object, view, &equivalent);

    bool useOccurrenceTransform = true;
    // An occurrence without a transform of its own is placed by its instance. That transform is
    // also written back to the occurrence, and the flag sends the code below into the instance
    // branch.
    if (occurrence && !UsageTransform(occurrence)) {
        useOccurrenceTransform = false;
        if (instance) r.Merge(WriteBackOccurrenceTransform(occurrence, UsageTransform(instance)));
    }

    TvxHierarchy* result = nullptr;
    if (!reuse) {
        TvxUnitHierarchy* n = nullptr;
        r.Merge(ConvertPartOrAssembly(object, &n));
        if (!r.Ok()) return r;
        result = n;
        // Registering the node lets a later use of an equivalent object find it and take the
        // instancing branch.
        if (n) RegisterConvertedNode(object, n);
    } else {
        // The equivalent may itself be an instance, so the chain is followed to the node at its
        // end. That node is what can be compared with the assemblies still being built.
        TvxHierarchy* target = equivalent;
        while (target && target->isOfType(TvxInstance::classTypeID()))
            target = static_cast<TvxInstance*>(target)->getInstancedNode();
        // Instancing an assembly inside itself would make an endless structure. If A holds B and B
        // holds A again, the inner A leads back to a node still in progress and the write of this
        // object ends with error 524.
        if (target && assembliesInProgress.Contains(target)) {
            String name = GetNodeName(object);
            r.Merge(Result(524, "Structure contains itself: " + name.ToUtf8(), 3));
            return r;
        }
        TvxHierarchy* n = nullptr;
        MergeReported(r, InstanceConvertedNode(object, view, instance, occurrence, equivalent, &n));
        if (!r.Ok()) return r;
        result = n;
    }
    // The object above the instance, as its assembly recorded it.
    Object* parent = nullptr;
    if (instance) {
        // Converting the levels below may have made more records and moved this one. An unchanged
        // count shows the pointer is still good; otherwise the record is looked up again.
        if (!record || instanceRecords.Count() != recordsMade) record = &instanceRecords.At(instance);
        // The first node made for the instance is kept; later nodes do not replace it.
        if (!record->HasNode()) record->SetNode(result);
        parent = record->parent;
    }
    *node = result;
    if (!result) return r;

    TvxTransform* representationTransform = nullptr;
    // The inverse is taken only for an occurrence with exactly one representation. A transform
    // that cannot be read or inverted leaves the pointer null, and nothing is added for it at the
    // end.
    if (authorMode == 3 && occurrence && occurrence->NumberOfRepresentations() == 1) {
        norix60::Representation* representation = occurrence->GetRepresentation(0);
        Object* t = representation ? representation->ResolveTransformRef() : nullptr;
        norix_api::Transf content, inverse;
        if (t && t->Is(norix60::norixClassTransform) && t->GetContent(content).Ok() && content.Inverse(inverse))
            ApplyTransform(inverse, representationTransform);
    }
    // The returns below can leave before the transform is attached, so it is held from here on.
    TvxEntityPtr<TvxTransform> holdRepresentation(representationTransform);

    if (occurrence && useOccurrenceTransform) {
        norix_api::Transf t;
        r.Merge(GetOccurrenceTransform(occurrence, true, t));
        if (!r.Ok()) return r;
        TvxTransform* b = nullptr;
        r.Merge(ApplyTransform(t, b));
        TvxEntityPtr<TvxTransform> hold(b);
        if (!r.Ok()) return r;
        AttachAttribute(result, b);
    } else if (instance) {
        // This branch serves an instance without an occurrence, and also an occurrence that has no
        // transform of its own. The units of the part and of its parent are looked up before the
        // transform is converted.
        norix60::Transform* transform = UsageTransform(instance);
        // A reused instance's part is the one resolved above (reuse changes nothing of
        // the document); a conversion may have added to it.
        norix60::ProductRevisionView* instanceView = reuse && !occurrence ? view : GetUsagePart(instance);
        unitsByPRV.Get(instanceView, currentUnits);
        // Siblings share their parent: its units are looked up once they are known. Only
        // views are given units, so a parent that is an instance has none to look up.
        if (parent && parent == unitsAsked.object) parentUnits = unitsAsked.units;
        else if (parent && KindOf(parent) == UseKind::Part && unitsByPRV.Get(parent, parentUnits))
            unitsAsked = {parent, parentUnits};
        if (transform) {
            norix_api::Transf content;
            transform->GetContent(content);
            TvxTransform* b = nullptr;
            MergeReported(r, ApplyTransform(content, b));
            TvxEntityPtr<TvxTransform> hold(b);
            if (!r.Ok()) return r;
            AttachAttribute(result, b);
        }
    }
    // This goes on after the placement transform, so the order of the two attributes on the node
    // is fixed: placement first, inverse of the representation second.
    AttachAttribute(result, representationTransform);
    return r;
}

// Builds the node through the assembly or the leaf path, then adds what depends on the finished
// node: usage layers, material overrides for occurrences, the PMI type table, features and PMI.
// The overrides need the parts below to exist, since they refer to them by node.
Result JTWriter::ConvertPartOrAssembly(Object* object, TvxUnitHierarchy** node)
{
    Result r;
    *node = nullptr;
    if (!object) return r;
    norix60::ProductRevisionView* view = nullptr;
    norix60::StructureUsage* instance = nullptr;
    norix60::Occurrence* occurrence = nullptr;
    r.Merge(GetPartInstanceOccurrence(object, view, instance, occurrence));
    if (!r.Ok()) return r;

    TvxUnitHierarchy* n = nullptr;
    if (IsAssembly(object)) r.Merge(ConvertAssemblyObject(object, &n));
    else r.Merge(ConvertPartLeaf(object, &n));
    *node = n;
    // *node is already set here, so a caller can receive a node together with a failed result and
    // must check the result first.
    if (!r.Ok()) return r;
    // The first node built for a use stands for it, as the instance made for a later
    // use does: the use's own layers go to it, not only those of later uses.
    if (n) ConvertUsageLayers(occurrence, instance, n);

    if (view) {
        // Each occurrence listed by the view can recolour something deeper in the structure. The
        // override becomes a material on this node, carrying a reference to what it applies to.
        for (norix60::Occurrence* o : view->GetOccurrences()) {
            Array<norix60::Colour*> colours;
            CollectColourAndMaterialSpecs(colours, o);
            // An occurrence needs both something to apply, a colour or a material, and at least
            // one instance URI saying where.
            if ((o->NumberOfMaterials() == 0 && colours.IsEmpty()) || o->NumberOfInstanceURIs() == 0) continue;
            TvxReference reference;
            String uri = o->GetInstanceURI(0);
            long at = uri.Find("id=");
            // For "x#id=ab12/cd" the match is at 2, so the id starts at 5, the slash is at 9, and
            // the id is the 4 characters "ab12". Without a slash the id runs to the end. A URI
            // that begins with "id=" enters neither branch, so its reference stays empty and the
            // occurrence is skipped.
            if (at > 0) {
                size_t start = static_cast<size_t>(at) + 3;
                long slash = uri.Find("/", start);
                String id = uri.SubString(start, slash < 0 ? String::npos : static_cast<size_t>(slash) - start);
                Object* target = !id.IsEmpty() && documentRoot ? documentRoot->ResolveId(id) : nullptr;
                // Only an external reference with a non-empty NGID gives a path; anything else
                // leaves the reference empty.
                if (target && target->Is(norix60::norixClassExternalReference)) {
                    String ngid = static_cast<norix60::ExternalReference*>(target)->GetNGID();
                    if (!ngid.IsEmpty()) {
                        PrepareExportText(ngid);
                        reference.setPath(TvxText(ngid));
                    }
                }
            } else if (at < 0) {
                // The links follow the order of the instance URIs, and a URI that does not resolve
                // adds none.
                for (size_t i = 0; i < o->NumberOfInstanceURIs(); ++i)
                    if (Object* target = o->ResolveInstanceURI(i)) reference.addLink()->setNode(FindInstanceNode(target));
                // An occurrence that names a representation means one part, not the whole
                // instance. The part must come from a single URI that resolves to an Entity3D
                // recorded by CreateSubnodePart. With two URIs, or no recorded part, the reference
                // is cleared rather than left pointing at too much.
                if (o->NumberOfRepresentationURIs() > 0) {
                    TvxPart* part = nullptr;
                    Object* rep = o->NumberOfRepresentationURIs() == 1 ? o->ResolveRepresentationURI(0) : nullptr;
                    if (rep && rep->Is(norix60::norixClassEntity3D))
                        partByEntity3D.Get(static_cast<norix60::Entity3D*>(rep), part);
                    if (part) reference.addLink()->setNode(part);
                    else reference.clear();
                }
            }
            if (reference.isEmpty()) continue;
            // The material is added as an attribute, so several overrides can stand side by side
            // on one node, each with its own reference.
            auto attach = [&](TvxMaterial* m) {
                TvxEntityPtr<TvxMaterial> hold(m);
                if (!m || !n) return;
                m->setReference(reference);
                n->addAttrib(m);
            };
            // Colours take precedence: an occurrence with both colours and materials gets
            // overrides for the colours alone.
            if (colours.IsEmpty()) {
                norix60::MaterialSpecification* materialSpec = FindMaterialSpecification(o);
                for (norix60::Material* material : o->GetMaterials()) {
                    TvxMaterial* m = nullptr;
                    r.Merge(ConvertOverrideMaterial(nullptr, material, materialSpec, m));
                    attach(m);
                }
            } else {
                for (norix60::Colour* colour : colours) {
                    TvxMaterial* m = nullptr;
                    r.Merge(ConvertOverrideMaterial(colour, nullptr, nullptr, m));
                    attach(m);
                }
            }
        }
    }

    if (!n) return r;
    // A node that is not selected here gets no type table, features, validation or PMI, but keeps
    // all that was added above.
    if (!PmiSelects(n)) return r;
    AddProperty(n, TvxEntityFactory::createProperty("PMI_TYPE_TABLE", kPmiTypeTable, 1, 0));
    Result features;
    if (view) {
        Array<norix60::FeatureDescriptions*>* descriptions = nullptr;
        features.Merge(GetFeatureDescriptions(view, descriptions));
        if (descriptions)
            for (norix60::FeatureDescriptions* d : *descriptions) features.Merge(ConvertFeatureGroup(d, n));
    }
    // Feature errors go to their own result instead of r, so a failed feature does not stop this
    // node or its siblings.
    featureResults.Merge(features);
    // The PMI writer gets a pointer to this local copy, so changes made through it stay with this
    // node and pmiAssocUpdateTypes is left alone. The same copy is read again below for the
    // property.
    Map<TvxEntity::TypeID, String> copy = pmiAssocUpdateTypes;
    if (auto* pmiNew = static_cast<JTPMIWriterNew*>(pmiWriter)) {
        // The writer must know the view, the node and the update types before WritePMI runs. An
        // empty map is passed as null.
        pmiNew->SetCurrentPart(view, n, copy.IsEmpty() ? nullptr : &copy);
        ConvertAssemblyValidation(view, n);
        // What the annotations of a node report reaches the caller with the whole write,
        // like the features: an annotation that fails must not cost later nodes.
        pmiResults.Merge(pmiNew->WritePMI());
        currentAssocUpdateTypes = nullptr;  // the copy goes with this call
    }
    if (!copy.IsEmpty()) {
        String text;
        for (auto e : copy) {
            // A type is listed if the node has PMI entities of it or if it is one of the fixed
            // codes. The mask 0x813 has bits 0, 1, 4 and 11 set, so the fixed codes are 148, 149,
            // 152 and 159. They still have to be in the copy to be written.
            if (!AlwaysWrittenUpdateType(e.key) && n->numPMIEntities(e.key) == 0) continue;
            if (!text.IsEmpty()) text += String(",");
            text += e.value;
        }
        if (!text.IsEmpty())
            AddProperty(n, TvxEntityFactory::createProperty("PMI_ASSOCIATIVE_UPDATE_TYPES", TvxText(text), 1, 0));
    }
    return r;
}

// An object that is null or no assembly gives an empty node and a good result. The lookup acts as
// a check: if the object cannot be resolved, ConvertAssembly is not called.
Result JTWriter::ConvertAssemblyObject(Object* object, TvxUnitHierarchy** node)
{
    Result r;
    *node = nullptr;
    if (!object || !IsAssembly(object)) return r;
    norix60::ProductRevisionView* view = nullptr;
    norix60::StructureUsage* instance = nullptr;
    norix60::Occurrence* occurrence = nullptr;
    r.Merge(GetPartInstanceOccurrence(object, view, instance, occurrence));
    if (r.Ok()) r.Merge(ConvertAssembly(object, node));
    return r;
}

// Tries the occurrence, the instance and the view in turn for geometry, and gives the first node
// found its appearance, attributes and place in geometry sharing. A null node with a good result
// means that none of them gave one.
Result JTWriter::ConvertPartLeaf(Object* object, TvxUnitHierarchy** node)
{
    Result r;
    *node = nullptr;
    if (!object || IsAssembly(object)) return r;
    norix60::ProductRevisionView* view = nullptr;
    norix60::StructureUsage* instance = nullptr;
    norix60::Occurrence* occurrence = nullptr;
    r.Merge(GetPartInstanceOccurrence(object, view, instance, occurrence));
    if (!r.Ok()) return r;

    Array<norix60::Colour*> colours;
    norix60::Material* material = nullptr;
    norix60::MaterialSpecification* materialSpec = nullptr;
    GetAppearance(occurrence, instance, view, colours, material, materialSpec);

    String name;
    // With naming method 10 the first non-empty name wins, in the order occurrence, instance,
    // view. With other methods the name stays empty and ConvertRepsToPart takes one from the
    // source it is given.
    if (nodeNamingMethod == 10) {
        Object* sources[] = {occurrence, instance, view};
        for (Object* s : sources)
            if (s && name.IsEmpty()) name = GetNodeName(s);
    }

    TvxUnitHierarchy* n = nullptr;
    Object* sources[] = {occurrence, instance, view};
    for (Object* s : sources) {
        // Once a source has given a node the rest are passed over, so geometry on an occurrence
        // hides that of its instance and view.
        if (!s || n) continue;
        // -1 asks ConvertRepsToPart to find the number itself. It is reset for each source, so a
        // number found for one is not carried to the next.
        int number = -1;
        r.Merge(ConvertRepsToPart(s, n, name, number));
        if (!r.Ok()) return r;
    }
    *node = n;

    if (n) {
        r.Merge(ApplyAppearance(n, colours, material, materialSpec));
        if (!r.Ok()) return r;
    }

    Array<TvxProperty*> properties;
    r.Merge(ConvertAttributes(object, properties, n));
    // The properties are handed over before the result is checked, so those made before a failure
    // are not left behind. Without a node they are released.
    AttachProperties(n, properties);
    if (!r.Ok()) return r;

    if (xtEntityStack && n) {
        TvxEntityPtr<TvxEntityList> list(TvxEntityFactory::createEntityList(0));
        if (list) {
            // A part is listed itself. When CreatePartNode made an assembly instead, its direct
            // children that are parts are listed, since they hold the geometry.
            if (!n->isOfType(TvxAssembly::classTypeID())) {
                list->add(n);
            } else {
                auto* assembly = static_cast<TvxAssembly*>(n);
                for (int i = 0; i < assembly->numChildren(); ++i)
                    if (TvxHierarchy* child = assembly->getChild(i); child && child->isOfType(TvxPart::classTypeID()))
                        list->add(child);
            }
            String value = GetUserDataValue(view, geometryShareUserDataNames[0], geometryShareUserDataNames[1]);
            TvxEntity* target = nullptr;
            // Without a user data value the group on top of the stack is used; with one, the
            // sharing manager's current group. If the entity found is no sharing group, the list
            // is dropped.
            if (value.IsEmpty()) {
                target = xtEntityStack.As<TvxEntityStack>()->top();
            } else if (TvxXTSharingManager* manager = TvxXTEntityFactory::getXTSharingManager()) {
                target = manager->getCurrentGroup();
            }
            if (target && target->isOfType(TvxXTSharingGroup::classTypeID()))
                static_cast<TvxXTSharingGroup*>(target)->addEntityList(list.get());
        }
    }
    return r;
}

// Caches the name and name record of a node that is reused, so many instances of one part cost one
// lookup. Each entry lives on the heap, so the returned reference stays good when the map grows.
const JTWriter::ReusedName& JTWriter::NameOfReusedNode(TvxHierarchy* node)
{
    std::unique_ptr<ReusedName>& reused = nameOfReusedNode[node];
    if (!reused) {
        String name;
        TvxString text;
        node->getName(text);
        ToNorixString(text, name, false);
        // The record must be looked up before the name is moved into the entry. It is kept by
        // address, so records from RecordOf have to stay where they are.
        NameRecord* record = &RecordOf(name);
        reused = std::make_unique<ReusedName>(ReusedName{std::move(name), record});
    }
    return *reused;
}

// Makes a TvxInstance of the equivalent node and gives it what belongs to this use: number, name,
// appearance, layers and attributes. An occurrence or instance without a view ends early with a
// null node and a good result.
Result JTWriter::InstanceConvertedNode(Object* object, norix60::ProductRevisionView* view,
                                       norix60::StructureUsage* instance, norix60::Occurrence* occurrence,
                                       TvxHierarchy* equivalent, TvxHierarchy** node)
{
    Result r;
    *node = nullptr;
    if (!object || !equivalent) return r;

    Array<norix60::Colour*> colours;
    norix60::Material* material = nullptr;
    norix60::MaterialSpecification* materialSpec = nullptr;
    String name;
    if (occurrence) {
        if (!view) return r;
        GetAppearance(occurrence, instance, view, colours, material, materialSpec);
        // The view's name is not consulted here. If neither the occurrence nor its instance has a
        // name, setName is not called on the new instance.
        if (nodeNamingMethod == 10) {
            name = GetNodeName(occurrence);
            if (name.IsEmpty() && instance) name = GetNodeName(instance);
        }
    } else if (instance) {
        if (!view) return r;
        GetAppearance(nullptr, instance, view, colours, material, materialSpec);
        if (nodeNamingMethod == 10) name = GetNodeName(instance);
    } else if (view) {
        GetAppearance(nullptr, nullptr, view, colours, material, materialSpec);
    } else {
        ReportUnexpected("Object for Convert Reps to Assembly", object);
    }

    // One lookup of the name serves its instance number and its registration.
    const ReusedName& reused = NameOfReusedNode(equivalent);
    const String& equivalentName = reused.name;
    int number = GetInstanceNumber(object, *reused.record);
    TvxInstance* created = nullptr;
    // The wanted number is used only if no node of that name has it. With ids 0 and 1 taken, a
    // wanted 1 goes to the call without a number, which also serves when the numbered call returns
    // null.
    if (number >= 0 && !reused.record->ids.contains(number))
        created = Track(TvxEntityFactory::createInstance(equivalent, number));
    if (!created) created = Track(TvxEntityFactory::createInstance(equivalent));
    if (!created) return r;

    // The id is read back because the toolkit may have chosen it. Recording it below keeps the
    // next instance of this name from asking for the same number.
    created->getId(nodeIdScratch);
    if (!name.IsEmpty() && name != equivalentName) created->setName(TvxText(name));
    reused.record->ids.insert(nodeIdScratch);

    MergeReported(r, ApplyAppearance(created, colours, material, materialSpec));
    if (!r.Ok()) return r;
    ConvertUsageLayers(occurrence, instance, created);

    Array<TvxProperty*> properties;
    // A plain instance needs the view as well for its attributes; an occurrence or a bare view
    // goes the general way.
    if (instance && !occurrence) MergeReported(r, ConvertUseAttributes(object, view, properties, created));
    else MergeReported(r, ConvertAttributes(object, properties, created));
    // On failure the properties are released, not attached, yet *node is still set.
    // ConvertPartLeaf differs here and attaches what it has.
    AttachProperties(r.Ok() ? created : nullptr, properties);
    *node = created;
    return r;
}

// Gives the level one top node: the lone child itself where allowed, otherwise a new assembly
// around the children. No children gives a null node and a good result.
Result JTWriter::AssembleChildren(const Array<TvxHierarchy*>& children, Object* object, TvxUnitHierarchy** node)
{
    Result r;
    *node = nullptr;
    if (children.IsEmpty()) return r;
    String mode;
    if (const ConfigOption* o = FindOption(options, "adapters/JT/export/ProductViewAsAssembly")) mode = o->GetString();
    bool productView = object && object->Is(norix60::norixClassProductView);
    // A lone child that is a unit hierarchy stands for the level itself; an instance
    // cannot be a file's top node, so it gets an assembly around it.
    if (children.Count() == 1 && children[0]->isOfSubType(TvxUnitHierarchy::classTypeID()) &&
        (mode == String("IF_REQUIRED") || !productView)) {
        *node = static_cast<TvxUnitHierarchy*>(children[0]);
        return r;
    }

    String name = GetNodeName(object);
    // The toolkit gets the prepared text while registration uses the raw name, so both forms are
    // kept.
    String prepared = name;
    PrepareExportText(prepared);
    TvxAssembly* assembly = Track(TvxEntityFactory::createAssembly(TvxText(prepared), 0));
    if (!assembly) return r;
    assembly->getId(nodeIdScratch);
    RegisterNodeName(name, nodeIdScratch);

    // The view is found only for a product view, through its primary occurrence. In other cases it
    // stays null and is passed on as null.
    norix60::ProductRevisionView* view = nullptr;
    if (productView)
        if (Object* primary = static_cast<norix60::ProductView*>(object)->ResolvePrimaryOccurrenceRef();
            primary && primary->Is(norix60::norixClassOccurrence))
            view = GetOccurrencePart(static_cast<norix60::Occurrence*>(primary));

    GiveViewUnits(view, assembly);
    HandApplicationRefs(view, assembly, true);
    Array<TvxProperty*> properties;
    r.Merge(ConvertAttributes(object, properties, assembly));
    // The children are added after this check, so a failure leaves them without this parent and
    // *node null.
    if (!r.Ok()) {
        AttachProperties(nullptr, properties);
        return r;
    }
    AttachProperties(assembly, properties);
    for (TvxHierarchy* child : children) assembly->addChild(child);
    *node = assembly;
    return r;
}

// Colours win over the material, which is used only when there are none. With neither, the node is
// left untouched.
Result JTWriter::ApplyAppearance(TvxHierarchy* node, const Array<norix60::Colour*>& colours,
                                 norix60::Material* material, norix60::MaterialSpecification* materialSpec)
{
    Result r;
    if (colours.IsEmpty()) {
        if (!material) return r;
        TvxMaterial* m = nullptr;
        r.Merge(ConvertMaterial(material, m, materialSpec));
        if (r.Ok()) SetMaterial(node, m);
        return r;
    }
    for (norix60::Colour* colour : colours) {
        TvxMaterial* m = nullptr;
        r.Merge(ConvertColour(colour, m, nullptr));
        // Colours attached before a failing one stay on the node.
        if (!r.Ok()) return r;
        AttachAttribute(node, m);
    }
    return r;
}

// The output is cleared first, so after a failure it is empty and not filled with earlier
// entities. Bodies found in the files are not returned, only the non-null entities.
Result JTWriter::LoadJtRepresentation(norix60::Representation* representation, Array<TvxEntity*>& out)
{
    out.Clear();
    Array<void*> bodies, entities;
    Result r = ResolveRepresentationFiles(representation, bodies, entities);
    if (r.Ok())
        for (void* e : entities)
            if (e) out.Append(static_cast<TvxEntity*>(e));
    return r;
}

}  // namespace morvane
