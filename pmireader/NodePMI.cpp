// The JT PMI reader's entry for one node, its validation groups and the node
// identifiers of the reference map.

#include "pmireader/NodePMI.h"

#include <vector>

#include <absl/container/flat_hash_set.h>

#include "frame/HeldJt.h"
#include "frame/TextConversions.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

void RegisterNodeIdentifiers(TvxHierarchy* root, TvxReferenceMap* referenceMap)
{
    if (!root || !referenceMap) return;
    // Every node in the order of a walk through instances into the instanced assemblies.
    // The first node of an id stays, so an assembly's children, registered once, need
    // not be walked again for each further instance of it: the walk stays linear in the
    // nodes however much they are instanced.
    absl::flat_hash_set<const TvxAssembly*> walked;
    std::vector<TvxHierarchy*> open{root};
    while (!open.empty()) {
        TvxHierarchy* node = open.back();
        open.pop_back();
        for (int kind : {6, 1, 3, 2, 4, 5}) {
            TvxString id;
            if (node->getReferenceId(kind, id) && !id.isEmpty()) referenceMap->add(id, node);
        }
        if (node->isOfType(TvxEntity::kTvxPart)) continue;
        TvxHierarchy* children = node;
        if (auto* instance = TvxCast<TvxInstance>(node)) {
            children = instance->getInstancedNode();
            if (!children || !children->isOfType(TvxEntity::kTvxAssembly)) continue;
        }
        auto* assembly = TvxCast<TvxAssembly>(children);
        if (!assembly || !walked.insert(assembly).second) continue;
        for (int i = assembly->numChildren(); i-- > 0;)
            if (TvxHierarchy* child = assembly->getChild(i)) open.push_back(child);
    }
}

Result& JTReader::ConvertNodePMI(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view)
{
    // JT PMI ids are unique within a part only: the application references given so far
    // count for this node's entities alone.
    currentPmiNode = node;
    if (!WantPMI(node, view)) return out;
    // A node met again (a part placed twice) gives no second copy of its PMI. The JT
    // model is the caller's and keeps its PMI.
    auto* unit = TvxCast<TvxUnitHierarchy>(node);
    if (!unit || !view || pmi.nodesRead.Contains(node)) return out;
    pmi.nodesRead.Insert(node, 1);

    PmiReadSelection selection;
    if (pmiContainers) selection.bits |= PmiReadSelection::Containers;
    if (const ConfigOption* o = FindOption(options, String("adapters/JT/import/ModelViews"))) {
        const String value = o->GetString().LowerCase();
        if (value == "true")
            selection.bits |= PmiReadSelection::ModelViews;
        else if (value == "false_skip_related")
            selection.bits &= ~(PmiReadSelection::PartTransforms | PmiReadSelection::Sections |
                                PmiReadSelection::RelatedContent);
    }
    ConvertPartPMI(out, node, view, selection);

    const int folderType = TvxPMIFolder::classTypeID();
    for (int i = 0; i < unit->numPMIEntities(folderType); ++i) {
        TvxPMIEntity* folder = unit->getPMIEntity(folderType, i);
        int id = -1;
        if (folder && folder->getId(id) && id != -1) pmi.pmiEntityById.Insert(id, folder);
    }

    ProductViewsByName productViewsByName;
    ProductViewsByModelView productViewsByModelView;
    Result dropped;
    if (selection.Has(PmiReadSelection::ModelViews)) {
        ModelViewAssociations associations;
        auto* referenceMapEntity = referenceMap.As<TvxReferenceMap>();
        for (int i = 0; i < unit->numPMIAssociations(); ++i) {
            int kind = 0;
            TvxPMIReference first, second;
            if (!unit->getPMIAssociation(i, kind, first, second, referenceMapEntity)) continue;
            for (const TvxPMIReference* end : {&first, &second})
                if (end->getEntityType() == 98) AddToIntListMap(associations, end->getEntityId(), i);
        }
        // What the members report (a design group whose id does not match) reaches the read.
        ConvertModelView(out, node, view, associations, productViewsByName, productViewsByModelView);
        for (auto e : associations) delete e.value;
    }
    ConvertModelViewContent(dropped, node, view, productViewsByName, productViewsByModelView,
                            selection.Has(PmiReadSelection::RelatedContent) ? 150 : 151);
    if (selection.Has(PmiReadSelection::Containers))
        ConvertModelViewContent(dropped, node, view, productViewsByName, productViewsByModelView, 253);
    if (selection.Has(PmiReadSelection::ModelViews)) ConvertModelViewList(out, node, view, productViewsByModelView);

    pmi.modelViewById.Clear();
    pmi.pmiEntityById.Clear();
    pmi.unknownTypesReported.Clear();
    if (partTransformById) {
        for (auto e : *partTransformById) delete e.value;
        partTransformById->Clear();
    }
    return out;
}

void JTReader::CreateValidationPropertyGroup(TvxHierarchy* node, norix60::ProductRevisionView* view, int pass)
{
    currentValidationGroup = nullptr;
    if (!pmiValidation || !node) return;

    String version;
    int major = 0, minor = 0;
    TvxProperty* property = nullptr;
    if (node->getValidationVersion(major, minor)) {
        version = minor >= 1 ? String::Format("%d.%d", major, minor) : String::Format("%d", major);
    } else if (node->getProperty("PMI_FIDELITY_VERSION", property) && property) {
        int subType = -1;
        property->getSubType(subType);
        TvxString text;
        int number = 0;
        if (subType == TvxProperty::kText && property->getTextValue(text)) ToNorixString(text, version, false);
        else if (subType == TvxProperty::kInteger && property->getIntValue(number)) version = String::Format("%d", number);
    }
    if (version.IsEmpty()) return;

    if (norix60::ValidationPropertyGroup** known = validationGroupByVersion.Find(version)) {
        currentValidationGroup = *known;
    } else {
        auto* group = new norix60::ValidationPropertyGroup(document);
        if (!group) return;
        group->SetVersion(version);
        validationGroupByVersion.Insert(version, group);
        currentValidationGroup = group;
    }
    if (pass != 1) return;

    auto addCount = [&](norix60::eValidationCountEnumValue kind, int count) {
        auto* property = new norix60::ValidationCount(nullptr);
        if (!property) return;
        property->SetCount(kind);
        property->SetValue(count);
        AddPropertyToGroup(currentValidationGroup, property, view);
        if (!property->GetOwner()) delete property;
    };
    for (const ValidationCountRow& row : NodeValidationCounts) {
        int count = 0;
        if (node->getValidationCount(row.code, count)) addCount(row.kind, count);
    }
    auto* assembly = TvxCast<TvxAssembly>(node);
    if (!assembly) return;
    int children = 0;
    if (assembly->getChildInstanceCount(0, children)) addCount(norix60::eValidationCountEnumChildInstance, children);
    double x = 0, y = 0, z = 0;
    if (assembly->getNotionalSolidCentroid(0, x, y, z)) {
        const double s = CurrentUnitScale();
        auto* centroid = new norix60::ValidationCentroid(nullptr);
        if (!centroid) return;
        centroid->SetValidation(norix60::eValidationEnumNotionalSolid);
        centroid->SetValue(x * s, y * s, z * s);
        AddPropertyToGroup(currentValidationGroup, centroid, view);
        if (!centroid->GetOwner()) delete centroid;
    }
}

}  // namespace morvane
